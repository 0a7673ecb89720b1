// The same seed and the same button presses give byte-identical hero positions, frame after frame,
// over a long run through walls, ceilings, platforms, monsters and coins, with the pet acting.
#include "Classes/World/HeroStage.h"

#include "World/SpriteMgr.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

using herotest::HeroStage;

class ReplayTest : public HeroStage {
protected:
    void writeLevel() {
        std::vector<std::string> walls(17, std::string(30, '.'));
        walls[13] = walls[14] = walls[15] = walls[16] = std::string(30, '#');
        walls[12][12] = walls[11][12] = '#';         // a wall two blocks high
        walls[9] = "..................######......"; // a platform
        std::vector<std::string> roof(17, std::string(30, '.'));
        roof[13] = roof[14] = roof[15] = roof[16] = std::string(30, '#');
        roof[10] = ".........##########..........."; // low enough to slide under
        std::vector<std::string> mops(17, std::string(30, '.'));
        mops[14][8] = 'm';
        mops[14][20] = 'w';
        std::vector<std::string> coins(17, std::string(30, '.'));
        coins[10] = "....ooooo.....OOOO...ooooo....";
        std::vector<std::string> floor(17, std::string(30, '.'));
        floor[13] = floor[14] = floor[15] = floor[16] = std::string(30, '#');
        writeSegment(1, "walls", 30, {{"BlockLayer", walls}, {"ItemLayer0", coins}, {"ItemLayer1", coins}});
        writeSegment(1, "roof", 30, {{"BlockLayer", roof}, {"ItemLayer2", coins}});
        writeSegment(
            1, "mops", 30,
            {{"BlockLayer", floor}, {"MopLayer0", mops}, {"MopLayer1", mops}, {"ItemLayer2", coins}});
        // Twelve positions: a round of the list takes long enough that the speed stays in reach.
        std::vector<bridgetest::ListEntry> list;
        for (int i = 0; i < 4; ++i)
            for (const char* name : {"walls", "roof", "mops"})
                list.push_back({name, 0, true});
        writeList(1, list, true, true, 4);
    }

    // One whole run: every frame's hero position, as the bytes of its floats.
    std::vector<float> play(float dtSeconds, int frames) {
        stage()->releaseStage();
        stage()->pet = nullptr;
        setWindow(960, 640);
        buildWorld();
        stage()->startStage();
        stage()->setPowerMgr(powers);
        srand48(20261224);
        SpriteMgr* pool = SpriteMgr::Create(false);
        world->addChild(pool, 4);
        stage()->effectPool = pool;
        heroOnBridges();
        stage()->petNum = 2;
        Pet* pet = Pet::Create(2);
        world->addChild(pet, 2);
        stage()->pet = pet;

        std::vector<float> track;
        track.reserve(static_cast<size_t>(frames) * 2);
        for (int i = 0; i < frames; ++i) {
            // The presses: a jump every 53 frames (a second press 20 frames later every third time),
            // slide held for 25 frames out of every 97.
            if (i % 53 == 0 || (i % 159 == 20)) {
                hero->heroJump(true);
                hero->jumpHeld = true;
            } else if (i % 53 == 1 || i % 159 == 21) {
                hero->jumpHeld = false;
            }
            hero->slideHeld = i % 97 < 25;
            hero->tick(dtSeconds);
            pool->tick(dtSeconds);
            pet->tick(dtSeconds);
            step(dtSeconds);
            track.push_back(hero->getPositionX());
            track.push_back(hero->getPositionY());
        }
        return track;
    }
};

TEST_F(ReplayTest, TheSameSeedAndPressesGiveByteIdenticalHeroPositions) {
    writeLevel();
    for (const float dt : {1.f / 60.f, 1.f / 30.f}) {
        const std::vector<float> first = play(dt, 5000);
        const float metersFirst = static_cast<float>(stage()->getMeter());
        const std::vector<float> second = play(dt, 5000);
        ASSERT_EQ(first.size(), second.size());
        EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0) << dt;
        EXPECT_FLOAT_EQ(static_cast<float>(stage()->getMeter()), metersFirst) << dt;
        // The run really went somewhere: jumps and landings at many heights, and the world moved.
        std::set<float> heights;
        for (size_t i = 1; i < first.size(); i += 2)
            heights.insert(first[i]);
        EXPECT_GT(heights.size(), 50u) << dt;
        EXPECT_GT(metersFirst, 1000.f) << dt;
    }
}

} // namespace

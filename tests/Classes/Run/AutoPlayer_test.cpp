#include "Run/AutoPlayer.h"

#include "Run/RunButtons.h"

#include "Classes/World/HeroStage.h"

#include <string>
#include <vector>

namespace {

using herotest::HeroStage;

// The run's buttons as GameMgr presses them for the hero on the run.
class HeroButtons : public RunButtons {
public:
    explicit HeroButtons(Hero* runner) : hero(runner) {}
    void jumpBtnClicked() override {
        hero->heroJump(true);
        hero->jumpHeld = true;
    }
    void jumpBtnUp() override { hero->jumpHeld = false; }
    void slideBtnClicked() override { hero->slideHeld = true; }
    void slideBtnUp() override { hero->slideHeld = false; }

private:
    Hero* hero;
};

class AutoPlayerTest : public HeroStage {};

// The world speed of the third round of a bridge list (1.2, and 10 % more each round).
constexpr float kThirdRoundSpeed = 1.2f * 1.1f * 1.1f;

// Segments a player gets through without a scratch, each played at the frame times a phone runs
// at and at the third round's speed: the bot must foresee where the hero really lands (at 1/30 s a
// frame moves the world half a tile and drops the hero 18 points) and must never fall or bump.
TEST_F(AutoPlayerTest, ClearsJumpsClimbsAndStonesWithoutAScratchAtEveryFrameTime) {
    struct Case {
        const char* what;
        std::vector<std::string> rows; // the lowest rows of the segment, top first
    };
    const std::string floor(30, '#');
    const Case cases[] = {
        {"islands of 7 with gaps of 3",
         {"###...#######...#######...####", "###...#######...#######...####",
          "###...#######...#######...####", "###...#######...#######...####"}},
        {"stones one tile wide",
         {"##...#....#...#....#..#...####", "##...#....#...#....#..#...####",
          "##...#....#...#....#..#...####", "##...#....#...#....#..#...####"}},
        {"two steps up of 3 tiles",
         {".............#########........", ".............#########........",
          ".............#########........", "....##################........",
          "....##################........", "....##################........", floor, floor, floor, floor}},
    };
    for (const Case& c : cases) {
        writeBlocks("flat", {floor, floor, floor, floor});
        writeBlocks("ahead", c.rows);
        writeList(1, {{"flat"}, {"ahead"}, {"ahead"}, {"ahead"}, {"ahead"}, {"flat"}});
        for (const float dt : {1.f / 60.f, 1.f / 30.f}) {
            SCOPED_TRACE(std::string(c.what) + (dt > 0.02f ? " at 1/30 s" : " at 1/60 s"));
            heroOnBridges();
            stage()->curSpeed = kThirdRoundSpeed;
            HeroButtons buttons(hero);
            AutoPlayer bot;
            const float fullLife = stage()->life;
            const int frames = static_cast<int>(5.f * BridgeMgr::kSegmentWidthPoints /
                                                (BridgeMgr::kSegmentSpeedPoints * kThirdRoundSpeed * dt));
            float lowest = hero->getPositionY();
            for (int i = 0; i < frames; ++i) {
                bot.update(dt, buttons);
                frame(dt);
                lowest = std::min(lowest, hero->getPositionY());
            }
            EXPECT_GE(lowest, 0.f) << "the hero fell";
            EXPECT_FLOAT_EQ(stage()->life, fullLife) << "the hero bumped into something";
            EXPECT_GT(bot.getJumpPresses(), 0);
            bot.releaseAll();
            stage()->hero = nullptr;
            world->removeFromParent();
            buildWorld();
        }
    }
}

} // namespace

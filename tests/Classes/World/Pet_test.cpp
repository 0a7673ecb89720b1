/*
 * Checks how a pet trails the hero, flies to its act point, heals or switches on its arms, and
 * comes back, by stepping frames by hand and comparing state after counted times. A test first
 * puts the hero on a floor, then calls makePet, because the pet's expected positions are taken
 * from the hero's. tickForAct(0.f) makes the pet ready without waiting, and the act itself starts
 * in a later runFrame. runFrame needs hero and pet to be set, while the effect pool and the arms
 * may stay null.
 */
#include "Classes/World/HeroStage.h"

#include "Progress/InfoTable.h"
#include "World/BridgeLayer.h"
#include "World/Monster.h"
#include "World/PetArm.h"
#include "World/SpriteMgr.h"

#include <array>
#include <vector>

namespace {

using herotest::HeroStage;
using herotest::kFloorY;

constexpr float kDt = bridgetest::kFrameSeconds;

class PetTest : public HeroStage {
protected:
    // Gives the same number to the stage and to Pet::Create so that the two agree, and registers
    // the pet on the stage as the run would. The world must already exist, since the pet is added
    // to it.
    Pet* makePet(int number) {
        stage()->petNum = number;
        pet = Pet::Create(number);
        world->addChild(pet, 2);
        stage()->pet = pet;
        return pet;
    }
    // One run frame in the run loop's order: hero, effect pool, pet, arms, then the director.
    void runFrame() {
        hero->tick(kDt);
        if (pool != nullptr)
            pool->tick(kDt);
        pet->tick(kDt);
        for (PetArm* arm : arms)
            if (arm != nullptr)
                arm->tick(kDt);
        step(kDt);
    }
    // Adding a half before the cast rounds to the nearest frame, so a quotient just under a whole
    // number loses none: at 60 frames a second, 0.65 s gives 39 frames.
    void runSeconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i)
            runFrame();
    }

    Pet* pet = nullptr;
    SpriteMgr* pool = nullptr;
    // Null in tests without arms. A test that fills it must clear it before the world holding the
    // arms is replaced.
    std::array<PetArm*, StageMgr::petArmCount> arms = {};
};

TEST_F(PetTest, ThePetFollowsFortyPointsBehindAtTheHeightTheHeroHadNineFramesEarlier) {
    heroOnFeverFloor();
    makePet(1);
    EXPECT_FLOAT_EQ(pet->getPositionX(), hero->getPositionX() - 40.f);
    EXPECT_FLOAT_EQ(pet->getPositionY(), hero->getPetPosY());
    std::vector<float> heroHeights;
    hero->heroJump(true);
    for (int frame = 0; frame < 60; ++frame) {
        // Ticked piece by piece instead of through runFrame, because the hero's height has to be
        // recorded after his tick and before the pet's.
        hero->tick(kDt);
        heroHeights.push_back(hero->getPetPosY());
        pet->tick(kDt);
        step(kDt);
        // The newest height is at size - 1, so size - 10 lies nine frames earlier: at frame 12
        // there are 13 heights and index 3 is expected.
        const size_t late = heroHeights.size() >= 10 ? heroHeights.size() - 10 : 0;
        // Before ten frames have passed the trail still holds the start height.
        const float expected = heroHeights.size() >= 10 ? heroHeights[late] : kFloorY + 53.f + 20.f;
        ASSERT_FLOAT_EQ(pet->getPositionY(), expected) << "frame " << frame;
        ASSERT_FLOAT_EQ(pet->getHeightTrail().front(), heroHeights.back());
    }
}

TEST_F(PetTest, AfterARevivalThePetDropsInFromAboveTheScreenWithinTenFrames) {
    heroOnFeverFloor();
    makePet(2);
    pet->readyReborn();
    const float top = GameCommon::getInstance()->designSize.height + 10.f;
    // The trail delays heights by nine frames, so the first nine ticks still show the height above
    // the screen and the tenth shows the first one taken from the hero.
    for (int frame = 0; frame < 9; ++frame) {
        runFrame();
        EXPECT_FLOAT_EQ(pet->getPositionY(), top) << frame;
    }
    runFrame();
    // The hero's present height can stand for the delayed one only because he makes no jump in
    // this test.
    EXPECT_FLOAT_EQ(pet->getPositionY(), hero->getPetPosY());
}

// Pets without arms heal a tenth of the default life 1.5 s after reaching the act point, then fly
// back behind the hero.
TEST_F(PetTest, PetsWithoutArmsHealATenthOfTheDefaultLife) {
    for (const int number : {1, 2, 4, 5}) {
        heroOnFeverFloor(); // the fever floor without the fever power: life still changes
        makePet(number);
        const float defaultLife = static_cast<float>(InfoTable::getInstance()->getCurDefaultLife());
        // Starting at half leaves room below maxLife, so a full life bar cannot hide the gain.
        stage()->life = stage()->maxLife * 0.5f;
        const float before = stage()->life;
        pet->tickForAct(0.f);
        ASSERT_TRUE(pet->isActReady()) << number;
        runFrame();
        EXPECT_EQ(pet->getPetState(), Pet::kFlyingToAct) << number;
        EXPECT_TRUE(powers->peekPower(19)) << "the pet banner";
        // The flight takes 0.6 s, and the extra 0.05 s is a margin for frame rounding. It counts
        // towards the wait at the act point, so the checks below fall at about 1.45 s and 1.6 s
        // after arrival, on either side of the 1.5 s heal.
        runSeconds(0.6f + 0.05f);
        EXPECT_EQ(pet->getPetState(), Pet::kActing) << number;
        EXPECT_EQ(pet->getPosition(), pet->getActPoint()) << number;
        runSeconds(1.4f);
        EXPECT_FLOAT_EQ(stage()->life, before) << "not yet, " << number;
        runSeconds(0.15f);
        EXPECT_NEAR(stage()->life - before, 0.1f * defaultLife, 1e-3f) << number;
        runSeconds(0.2f); // power 20 after 0.1 s: the pet returns
        EXPECT_EQ(pet->getPetState(), Pet::kReturning) << number;
        runSeconds(3.f);
        EXPECT_EQ(pet->getPetState(), Pet::kFollowing) << number;
        EXPECT_FLOAT_EQ(pet->getPositionX(), hero->getPositionX() - 40.f) << number;
        EXPECT_FALSE(pet->isFlashOn()) << number;
        pet->removeFromParent();
        hero->removeFromParent();
    }
}

// While the hero is dead (a continuation is being offered) a pet ready to act waits: it acts once
// the hero is back.
TEST_F(PetTest, APetReadyToActWaitsWhileTheHeroIsDead) {
    heroOnFeverFloor();
    makePet(1);
    pet->tickForAct(0.f);
    ASSERT_TRUE(pet->isActReady());
    stage()->isHeroDead = true;
    // A living hero's pet leaves on the very next frame, so a whole second without leaving shows
    // that it is held back.
    runSeconds(1.f);
    EXPECT_EQ(pet->getPetState(), Pet::kFollowing);
    EXPECT_FALSE(powers->peekPower(19)) << "no pet banner";
    // Waiting must not use up the readiness, or the single frame after the revival would not start
    // the flight.
    EXPECT_TRUE(pet->isActReady());
    stage()->isHeroDead = false;
    runFrame();
    EXPECT_EQ(pet->getPetState(), Pet::kFlyingToAct);
}

// Half a second after reaching the act point the pet flashes, switching every 0.1 s for as long
// as it stays there (the same wait runs again at every switch).
TEST_F(PetTest, ThePetFlashesEveryTenthOfASecondAtTheActPoint) {
    heroOnFeverFloor();
    makePet(1);
    pet->tickForAct(0.f);
    runFrame();
    runSeconds(0.6f + 0.05f);
    ASSERT_EQ(pet->getPetState(), Pet::kActing);
    runSeconds(0.5f);
    int switches = 0;
    bool before = pet->isFlashOn();
    // 0.8 s at one switch per 0.1 s makes eight; the bounds allow one more or less for where the
    // window falls between switches. The window closes about 1.35 s after arrival, before the pet
    // leaves.
    for (int frame = 0; frame < 48; ++frame) { // 0.8 s
        runFrame();
        switches += pet->isFlashOn() != before ? 1 : 0;
        before = pet->isFlashOn();
    }
    EXPECT_GE(switches, 7);
    EXPECT_LE(switches, 9);
    pet->removeFromParent();
    hero->removeFromParent();
}

TEST_F(PetTest, PetsWithArmsShootTheMonsterAheadAndTheArmIsFreeAgain) {
    // Two plain segments, then one with a monster standing on the floor at column 15.
    writeFloorSegment(1, "plain");
    // Segments are 17 rows of 30 columns counted from the top, so solid rows 15 and 16 form the
    // floor and a monster in row 14 stands on it.
    std::vector<std::string> blocks(17, std::string(30, '.'));
    blocks[15] = blocks[16] = std::string(30, '#');
    std::vector<std::string> mop(17, std::string(30, '.'));
    mop[14][15] = 'm';
    writeSegment(1, "mop", 30,
                 {{"BlockLayer", blocks}, {"MopLayer0", mop}, {"MopLayer1", mop}, {"MopLayer2", mop}});
    for (const int number : {0, 3}) {
        // The stage keeps plain pointers to the world and the pet, so both are let go before
        // buildWorld makes the next round's.
        stage()->releaseStage(); // the last round's world is gone with its scene
        stage()->pet = nullptr;
        setWindow(960, 640);
        buildWorld();
        writeList(1, {{"plain"}, {"plain"}, {"mop", 0, true}, {"plain"}}, true, true, 2);
        pool = SpriteMgr::Create(false);
        world->addChild(pool, 4);
        stage()->effectPool = pool;
        heroOnBridges();
        makePet(number);
        for (size_t i = 0; i < arms.size(); ++i) {
            arms[i] = PetArm::create();
            arms[i]->Create(0, 50.f, 200.f, 16.f, 16.f);
            world->addChild(arms[i], 3);
            // The stage gets the same arms that runFrame ticks, so an arm given a target through
            // the stage is one that moves here.
            stage()->petArms[i] = arms[i];
        }
        const float fullLife = stage()->life;
        pet->tickForAct(0.f);
        runSeconds(0.6f + 1.5f + 0.1f);
        ASSERT_TRUE(powers->peekPower(33)) << "pet " << number << " turns the arms on";

        Monster* monster = nullptr;
        bool shot = false;
        // Ends at the hit, or after 600 frames so that a missed monster fails the checks below
        // instead of looping forever.
        for (int frame = 0; frame < 600 && (monster == nullptr || !monster->hit); ++frame) {
            runFrame();
            // The search stops at the first active monster, so later segments flowing in cannot
            // replace the one being followed.
            if (monster == nullptr)
                for (int i = 0; i < bridges->getFlowCount(); ++i)
                    for (const auto& item : bridges->getFlowLayer(i)->items)
                        if (item->kind == GameItem::kKindMonster && item->active)
                            monster = static_cast<Monster*>(item.get());
            for (PetArm* arm : arms)
                shot = shot || (arm->getTarget() != nullptr && arm->getTarget() == monster);
        }
        ASSERT_NE(monster, nullptr) << number;
        EXPECT_TRUE(shot) << number;
        EXPECT_TRUE(monster->hit) << "broken, pet " << number;
        EXPECT_FALSE(monster->active) << number;
        EXPECT_GT(monster->getScreenX(), hero->getPositionX()) << "broken ahead of the hero";
        // Unchanged life shows both that the monster did not hurt the hero and that a pet with
        // arms does not heal.
        EXPECT_FLOAT_EQ(stage()->life, fullLife) << number;
        for (PetArm* arm : arms)
            EXPECT_TRUE(arm->isShootable()) << number;
        // These nodes belong to this round's world, so no pointer to them may be left for runFrame
        // to tick in the next.
        arms = {};
        pool = nullptr;
    }
}

TEST_F(PetTest, AnArmReachingAMonsterThatWasAlreadyBrokenIsFreedAndBreaksNothing) {
    writeFloorSegment(1, "plain");
    std::vector<std::string> blocks(17, std::string(30, '.'));
    blocks[15] = blocks[16] = std::string(30, '#');
    std::vector<std::string> mop(17, std::string(30, '.'));
    mop[14][10] = 'm';
    writeSegment(1, "mop", 30, {{"BlockLayer", blocks}, {"MopLayer0", mop}});
    writeList(1, {{"mop", 0, true}, {"plain"}}, true, true, 2);
    heroOnBridges();
    makePet(0);
    PetArm* arm = PetArm::create();
    arm->Create(0, 50.f, 200.f, 16.f, 16.f);
    world->addChild(arm, 3);
    Monster* monster = nullptr;
    // The monster's segment is first in the list, so it is already the current layer and no frames
    // need to run to find it.
    for (const auto& item : bridges->getCurBridgeLayer()->items)
        if (item->kind == GameItem::kKindMonster)
            monster = static_cast<Monster*>(item.get());
    ASSERT_NE(monster, nullptr);
    monster->active = false; // gone (passed, or broken by the crusher) while the arm flies
    monster->hit = true;
    // Taking a target makes the arm busy and starts it from the pet's position, even though this
    // target is already broken.
    arm->setTarget(monster);
    EXPECT_FALSE(arm->isShootable());
    EXPECT_EQ(arm->getPosition(), pet->getPosition());
    // Only the arm and the director advance, at most 120 frames or 2 s; hero and pet are not
    // ticked, so neither can affect the result.
    for (int i = 0; i < 120 && !arm->isShootable(); ++i) {
        arm->tick(kDt);
        step(kDt);
    }
    EXPECT_TRUE(arm->isShootable());
    EXPECT_EQ(arm->getTarget(), nullptr);
}

} // namespace

#include "Classes/World/HeroStage.h"

#include "App/ExternMgr.h"
#include "App/JNIFunctions.h"
#include "World/BlockBox.h"
#include "World/BridgeLayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

using herotest::HeroStage;
using herotest::kFloorY;

using HeroTest = HeroStage;

// One free-standing block at column 10, row 12 of a 17-row segment: x 190..209, y 76..95.
constexpr float kBlockLeft = 190.f;
constexpr float kBlockRight = 209.f;
constexpr float kBlockBottom = 76.f;
constexpr float kBlockTop = 95.f;
// Half the running contact rect's width: the hero's x is the middle of its feet.
constexpr float kHalfWidth = 19.f;
constexpr float kHeight = 53.f;

TEST_F(HeroTest, CornerAndSideContactsFollowTheDepthOfTheCorner) {
    std::vector<std::string> rows(17, std::string(30, '.'));
    rows[12][10] = '#';
    writeSegment(1, "one", 30, {{"BlockLayer", rows}});
    BridgeLayer* segment = BridgeLayer::Create("one", false, -1, 1.f);
    ASSERT_NE(segment, nullptr);
    world->addChild(segment);
    segment->width = 570.f;
    segment->setVisible(true);

    const struct {
        const char* what;
        float heroX, heroY; // the middle of the feet
        bool landingPass;
        bool landed, frontWall, headHit, backWall;
    } cases[] = {
        // Running into a block whose top is 3 points above the feet: no wall (the step needs more
        // than 4), and still vertical 1 point in, so no landing either.
        {"step 3 up, 1 in, side", kBlockLeft + 1.f - kHalfWidth, kBlockTop - 3.f, false, false, false, false,
         false},
        {"step 3 up, 1 in, landing", kBlockLeft + 1.f - kHalfWidth, kBlockTop - 3.f, true, false, false,
         false, false},
        // 4 in and 3 down the corner is no longer vertical: the hero lands on the step.
        {"step 3 up, 4 in, landing", kBlockLeft + 4.f - kHalfWidth, kBlockTop - 3.f, true, true, false, false,
         false},
        // 5 points up is a wall.
        {"step 5 up, 1 in, side", kBlockLeft + 1.f - kHalfWidth, kBlockTop - 5.f, false, false, true, false,
         false},
        // Within 2 points of the block's corner in both axes is not vertical: a head hit from below...
        {"head at the corner", kBlockLeft + 1.f - kHalfWidth, kBlockBottom + 1.f - kHeight, false, false,
         false, true, false},
        // ...and a landing from above.
        {"feet at the corner", kBlockLeft + 1.f - kHalfWidth, kBlockTop - 1.f, true, true, false, false,
         false},
        // The top-right corner deep in from the side is a wall, not a head hit.
        {"head deep in the side", kBlockLeft + 1.f - kHalfWidth, kBlockBottom + 10.f - kHeight, false, false,
         true, false, false},
        // The back of the feet in the block's right face: a back wall.
        {"back in the right face", kBlockRight - 1.f + kHalfWidth, kBlockBottom + 4.f, false, false, false,
         false, true},
        // Reaching across the block: feet inside lands, head inside hits.
        {"feet across the block", (kBlockLeft + kBlockRight) * 0.5f, kBlockTop - 5.f, true, true, false,
         false, false},
        {"head across the block", (kBlockLeft + kBlockRight) * 0.5f, kBlockTop - 5.f - kHeight, false, false,
         false, true, false},
        // Beside the block, nothing.
        {"clear of the block", kBlockLeft - kHalfWidth - 1.f, kBlockBottom, false, false, false, false,
         false},
    };
    for (const auto& c : cases) {
        Hero* probe = Hero::Create(nullptr, nullptr, 0);
        world->addChild(probe);
        probe->setPosition(c.heroX, c.heroY);
        probe->checkContactWithBridgeLayer(segment, c.landingPass);
        EXPECT_EQ(probe->isLanded(), c.landed) << c.what;
        EXPECT_EQ(probe->isFrontWall(), c.frontWall) << c.what;
        EXPECT_EQ(probe->isHeadHit(), c.headHit) << c.what;
        EXPECT_EQ(probe->isBackWall(), c.backWall) << c.what;
        if (c.landed) {
            EXPECT_FLOAT_EQ(probe->getLandY(), kBlockTop) << c.what;
        }
        probe->removeFromParent();
    }
}

TEST_F(HeroTest, AJumpPeaksEightyPointsUpAndLandsAfterEightTenthsOfASecond) {
    for (const float dt : {1.f / 60.f, 1.f / 30.f}) {
        heroOnFeverFloor();
        stage()->curSpeed = 1.f;
        hero->heroJump(true);
        ASSERT_EQ(hero->getCurState(), Hero::kStateJump);
        float peak = 0.f;
        int frames = 0;
        do {
            frame(dt);
            peak = std::max(peak, hero->getPositionY() - kFloorY);
            ++frames;
        } while (hero->getCurState() == Hero::kStateJump && frames < 200);
        // Each frame moves before gravity acts, so the top overshoots 80 by half a frame's rise; the
        // landing is seen on the frame after the feet reach the floor again.
        EXPECT_GE(peak, 80.f) << dt;
        EXPECT_LE(peak, 80.f + Hero::kJumpSpeed * dt * 0.5f + 0.01f) << dt;
        EXPECT_NEAR(static_cast<float>(frames) * dt, 0.8f + dt, 2.f * dt + 1e-4f) << dt;
        EXPECT_FLOAT_EQ(hero->getPositionY(), kFloorY) << dt;
        EXPECT_EQ(hero->getCurState(), Hero::kStateRun) << dt;
        hero->removeFromParent();
    }
}

// Faster than the fall cap's top speed the cap grows with the speed, like every vertical speed of the
// hero: a jump lasts as much world time at 4, 8 and 20 as at that speed, instead of drifting down a
// fixed number of points a frame (at 20 and 1/60 s a capped fall would stretch it past twice
// as long, and any chasm would be floated across).
TEST_F(HeroTest, FasterThanTheFallCapsTopSpeedAJumpKeepsItsLength) {
    for (const float dt : {1.f / 60.f, 1.f / 30.f}) {
        float reference = 0.f;
        for (const float speed : {Hero::kFallCapTopSpeed, 4.f, 8.f, BridgeMgr::kMaxRoundSpeed}) {
            heroOnFeverFloor();
            stage()->curSpeed = speed;
            hero->heroJump(true);
            int frames = 0;
            while (hero->getCurState() == Hero::kStateJump && frames < 400) {
                frame(dt);
                ++frames;
            }
            EXPECT_FLOAT_EQ(hero->getPositionY(), kFloorY) << dt << " " << speed;
            const float worldSeconds = static_cast<float>(frames) * dt * speed;
            if (speed == Hero::kFallCapTopSpeed)
                reference = worldSeconds;
            else
                EXPECT_NEAR(worldSeconds, reference, 2.f * dt * speed + 1e-3f) << dt << " " << speed;
            hero->removeFromParent();
        }
    }
}

// However fast the frame falls, it falls in steps a one-tile brick still catches.
TEST_F(HeroTest, AtAnySpeedAFallLandsOnAOneTileBrick) {
    std::vector<std::string> blocks(17, std::string(30, '.'));
    blocks[9] = std::string(30, '#'); // its top at 152
    writeSegment(1, "shelf", 30, {{"BlockLayer", blocks}});
    writeList(1, {{"shelf", 0, false}, {"shelf", 0, false}});
    for (const float speed : {1.2f, 4.f, 8.f, BridgeMgr::kMaxRoundSpeed, BridgeMgr::kMaxRoundSpeed * 1.5f})
        for (const float dt : {1.f / 60.f, 1.f / 30.f})
            // Dropped from heights a point apart, so some fall meets the brick's top at each phase.
            for (int drop = 0; drop < 19; ++drop) {
                world->removeFromParent();
                stage()->startStage();
                buildWorld();
                heroOnBridges();
                stage()->curSpeed = speed;
                hero->setPositionY(400.f + static_cast<float>(drop));
                hero->vy = 0.f;
                float lowest = 400.f;
                for (int i = 0; i < 120; ++i) {
                    frame(dt);
                    lowest = std::min(lowest, hero->getPositionY());
                }
                // The feet may end a step inside the brick (the next step lifts them onto its top), never
                // below it.
                EXPECT_GT(lowest, 133.f) << speed << " " << dt << " " << drop;
                EXPECT_FLOAT_EQ(hero->getPositionY(), 152.f) << speed << " " << dt << " " << drop;
            }
}

// At these frame times and world speeds gravity takes the take-off speed to exactly 0 at the top.
TEST_F(HeroTest, AJumpWhoseSpeedIsExactlyZeroAtTheTopStillComesDown) {
    const struct {
        float dt, speed;
        bool exactZero;
    } cases[] = {
        {1.f / 60.f, 1.2f, false}, // 20 a frame in real numbers; float rounding misses 0 by a hair
        {1.f / 50.f, 1.0f, true},  {1.f / 40.f, 1.0f, true},  {1.f / 20.f, 1.0f, true},
        {1.f / 25.f, 1.25f, true}, {1.f / 100.f, 2.0f, true},
    };
    for (const auto& c : cases) {
        heroOnFeverFloor();
        stage()->curSpeed = c.speed;
        hero->heroJump(true);
        bool sawZero = false;
        int frames = 0;
        while (hero->getCurState() == Hero::kStateJump && frames < 400) {
            frame(c.dt);
            sawZero = sawZero || (hero->vy == 0.f && hero->getPositionY() > kFloorY);
            ++frames;
        }
        EXPECT_EQ(sawZero, c.exactZero) << c.dt << " " << c.speed;
        EXPECT_EQ(hero->getCurState(), Hero::kStateRun) << c.dt << " " << c.speed;
        EXPECT_FLOAT_EQ(hero->getPositionY(), kFloorY) << c.dt << " " << c.speed;
        // The whole jump lasts 0.8 s of world time, and world time runs at `speed`.
        EXPECT_LE(static_cast<float>(frames) * c.dt * c.speed, 0.8f + 3.f * c.dt * c.speed) << c.dt;
        hero->removeFromParent();
    }
}

TEST_F(HeroTest, ALongFallMovesAtMostTheCapPerFrame) {
    for (const float dt : {1.f / 60.f, 1.f / 30.f, 1.f / 10.f}) {
        hero = Hero::Create(nullptr, nullptr, 0);
        world->addChild(hero);
        stage()->hero = hero;
        hero->setPositionY(300.f);
        hero->vy = -5000.f;
        float before = hero->getPositionY();
        for (int i = 0; i < 30; ++i) {
            frame(dt);
            EXPECT_GE(hero->getPositionY() - before, -Hero::kMaxFallPoints - 1e-3f) << dt;
            before = hero->getPositionY();
        }
        EXPECT_NEAR(hero->getPositionY(), 300.f - 30.f * Hero::kMaxFallPoints, 0.01f) << dt;
        hero->removeFromParent();
    }
}

TEST_F(HeroTest, TheJumpButtonDoubleJumpsOnlyFromTheFirstJump) {
    heroOnFeverFloor();
    hero->heroJump(true);
    frame();
    frame();
    const float risingSpeed = hero->vy;
    ASSERT_LT(risingSpeed, Hero::kJumpSpeed);
    hero->heroJump(false); // a held button's re-jump: never a double jump
    EXPECT_EQ(hero->getCurState(), Hero::kStateJump);
    EXPECT_FLOAT_EQ(hero->vy, risingSpeed);
    hero->heroJump(true);
    EXPECT_EQ(hero->getCurState(), Hero::kStateDoubleJump);
    EXPECT_FLOAT_EQ(hero->vy, Hero::kJumpSpeed);
    frame();
    const float secondSpeed = hero->vy;
    hero->heroJump(true);
    EXPECT_EQ(hero->getCurState(), Hero::kStateDoubleJump);
    EXPECT_FLOAT_EQ(hero->vy, secondSpeed);
}

TEST_F(HeroTest, HoldingJumpJumpsAgainOnTheFrameOfEachLanding) {
    heroOnFeverFloor();
    hero->jumpHeld = true;
    hero->heroJump(true);
    int takeOffs = 1;
    for (int i = 0; i < 180; ++i) {
        frame();
        EXPECT_NE(hero->getCurState(), Hero::kStateRun) << "frame " << i; // never a running frame
        if (hero->getCurState() == Hero::kStateJump && hero->vy == Hero::kJumpSpeed)
            ++takeOffs;
        EXPECT_NE(hero->getCurState(), Hero::kStateDoubleJump);
    }
    // 3 s of jumps lasting about 0.83 s each at speed 1.2 of world time.
    EXPECT_GE(takeOffs, 4);
    hero->jumpHeld = false;
    for (int i = 0; i < 120; ++i)
        frame();
    EXPECT_EQ(hero->getCurState(), Hero::kStateRun);
}

TEST_F(HeroTest, ReleasingSlideRunsAgainOnTheNextLandedFrame) {
    heroOnFeverFloor();
    hero->slideHeld = true;
    frame();
    EXPECT_EQ(hero->getCurState(), Hero::kStateSlide);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(hero->getCurState(), Hero::kStateSlide);
    hero->tick(bridgetest::kFrameSeconds);
    EXPECT_FLOAT_EQ(hero->getContactSize().height, Hero::kSlideContactSize.height);
    hero->slideHeld = false;
    frame();
    EXPECT_EQ(hero->getCurState(), Hero::kStateRun);
    frame();
    EXPECT_FLOAT_EQ(hero->getContactSize().height, Hero::kRunContactSize.height);
}

TEST_F(HeroTest, TheShieldTakesTheFirstHitAndTheBlinkLimitsLossesToOneASecond) {
    heroOnFeverFloor();
    stage()->isFever = false; // life changes freeze in fever; the floor alone is not needed here
    const float full = stage()->life;
    powers->setPowerOn(14);
    hero->checkPowerMgr(bridgetest::kFrameSeconds);
    ASSERT_TRUE(hero->isShieldShown());

    hero->reduceLifeBy(-0.3f);
    EXPECT_FALSE(hero->isShieldShown());
    EXPECT_TRUE(hero->isVulnerable());
    EXPECT_FLOAT_EQ(stage()->life, full);

    hero->reduceLifeBy(-0.3f);
    const float afterHit = stage()->life;
    EXPECT_LT(afterHit, full);
    EXPECT_FALSE(hero->isVulnerable());
    hero->reduceLifeBy(-0.3f); // inside the blink: nothing
    EXPECT_FLOAT_EQ(stage()->life, afterHit);
    for (int i = 0; i < 61; ++i)
        step();
    EXPECT_TRUE(hero->isVulnerable());
    EXPECT_TRUE(hero->isVisible());
}

TEST_F(HeroTest, StuckUnderACeilingStopsTheWorldAndCostsLifeAtMostOnceASecond) {
    // Floor top at 38, a ceiling from 76 to 95 over the whole segment: the standing hero's head
    // (38 + 53 = 91) is in it.
    std::vector<std::string> rows(17, std::string(30, '.'));
    rows[12] = std::string(30, '#');
    rows[15] = rows[16] = std::string(30, '#');
    writeSegment(1, "low", 30, {{"BlockLayer", rows}});
    writeList(1, {{"low"}, {"low"}}, true, true, 2);
    heroOnBridges();
    BridgeLayer* segment = bridges->getCurBridgeLayer();
    ASSERT_NE(segment, nullptr);
    const float full = stage()->life;
    frame(); // the world moves once before the hero finds its head in the ceiling
    const float x = segment->getPositionX();
    const float oneHit = 0.1f * static_cast<float>(InfoTable::getInstance()->getCurDefaultLife());
    for (int i = 1; i < 210; ++i) { // 3.5 s
        frame();
        ASSERT_TRUE(hero->isStuck()) << i;
    }
    EXPECT_FLOAT_EQ(segment->getPositionX(), x);
    EXPECT_FLOAT_EQ(hero->getPositionY(), 38.f);
    const float lost = full - stage()->life;
    EXPECT_NEAR(lost / oneHit, 4.f, 1e-3f); // at 0, 1, 2 and 3 s
}

TEST_F(HeroTest, RunningIntoAWallPushesTheWorldBackOnceAndCrashes) {
    std::vector<std::string> rows(17, std::string(30, '.'));
    rows[13] = rows[14] = rows[15] = rows[16] = std::string(30, '#');
    for (int r = 9; r < 13; ++r)
        rows[static_cast<size_t>(r)][12] = '#';
    writeSegment(1, "wall", 30, {{"BlockLayer", rows}});
    writeList(1, {{"wall"}, {"wall"}});
    heroOnBridges();
    const float full = stage()->life;
    bool crashed = false;
    for (int i = 0; i < 120 && !crashed; ++i) {
        frame();
        crashed = hero->getCurState() == Hero::kStateCrash;
    }
    ASSERT_TRUE(crashed);
    EXPECT_FLOAT_EQ(stage()->bridgeDir, 3.f);
    EXPECT_LT(stage()->life, full);
    // The crash plays once (4 frames of 0.06 s), then the run loops again.
    int crashFrames = 0;
    while (hero->getCurState() == Hero::kStateCrash && crashFrames < 60) {
        frame();
        ++crashFrames;
    }
    EXPECT_EQ(hero->getCurState(), Hero::kStateRun);
    EXPECT_NEAR(static_cast<float>(crashFrames) * bridgetest::kFrameSeconds, 0.24f,
                2.f * bridgetest::kFrameSeconds);
}

// At every speed a run reaches and at both frame times, the world's frame is cut into sub-steps
// fine enough that a wall still stops the hero, a roof still stops a jump, and a coin and a monster
// in the way are still touched, although a 1/30 s frame at the top speed moves the world seven tiles.
TEST_F(HeroTest, AtAnySpeedAndFrameTimeNothingInTheWayIsPassedThrough) {
    enum class Obstacle { Wall, Roof, Coin, Monster };
    const char* const names[] = {"wall", "roof", "coin", "monster"};
    // Floor top at 76 (rows 13 to 16); the obstacle at column 20, x 380..399 of the first segment.
    constexpr float kObstacleLeft = 380.f;
    constexpr float kRoofBottom = 152.f; // rows 7 and 8
    for (const Obstacle kind : {Obstacle::Wall, Obstacle::Roof, Obstacle::Coin, Obstacle::Monster}) {
        std::vector<std::string> blocks(17, std::string(30, '.'));
        std::vector<std::string> items(17, std::string(30, '.'));
        for (int r = 13; r < 17; ++r)
            blocks[static_cast<size_t>(r)] = std::string(30, '#');
        if (kind == Obstacle::Wall)
            for (int r = 9; r < 13; ++r)
                blocks[static_cast<size_t>(r)][20] = '#';
        if (kind == Obstacle::Roof)
            blocks[7] = blocks[8] = std::string(30, '#');
        if (kind == Obstacle::Coin || kind == Obstacle::Monster)
            items[12][20] = kind == Obstacle::Coin ? 'o' : 'm';
        const std::string layer = kind == Obstacle::Monster ? "MopLayer" : "ItemLayer";
        writeSegment(
            1, "way", 30,
            {{"BlockLayer", blocks}, {layer + "0", items}, {layer + "1", items}, {layer + "2", items}});
        writeList(1, {{"way", 0, true}, {"way", 0, true}});

        for (const float speed : {1.2f, 2.4f, 4.f, 8.f, BridgeMgr::kMaxRoundSpeed})
            for (const float dt : {1.f / 60.f, 1.f / 30.f}) {
                const std::string what = std::string(names[static_cast<int>(kind)]) + " at speed " +
                                         std::to_string(speed) + ", dt " + std::to_string(dt);
                world->removeFromParent();
                stage()->startStage();
                buildWorld();
                heroOnBridges();
                stage()->curSpeed = speed;
                const float full = stage()->life;
                BridgeLayer* first = bridges->getCurBridgeLayer();
                ASSERT_NE(first, nullptr) << what;
                if (kind == Obstacle::Roof)
                    hero->heroJump(true);
                bool wallMet = false;
                float deepest = -1000.f; // how far the hero's front got past the obstacle's left face
                float highestHead = 0.f;
                // Until the obstacle is well behind the hero, or two seconds of world time.
                for (int i = 0; i < static_cast<int>(2.f / (dt * speed)) + 2; ++i) {
                    frame(dt);
                    const float heroRight = hero->getPositionX() + Hero::kRunContactSize.width * 0.5f;
                    const float obstacleX = first->getPositionX() + kObstacleLeft;
                    wallMet = wallMet || stage()->bridgeDir > 0.f;
                    highestHead = std::max(highestHead, hero->getPositionY() + Hero::kRunContactSize.height);
                    deepest = std::max(deepest, heroRight - obstacleX);
                    if (kind != Obstacle::Wall && obstacleX + 19.f < hero->getPositionX() - 60.f)
                        break;
                }
                switch (kind) {
                case Obstacle::Wall:
                    EXPECT_TRUE(wallMet) << what;
                    EXPECT_LE(deepest, Hero::kMaxStepPoints + 0.01f) << what;
                    break;
                case Obstacle::Roof:
                    // A step rises at most a fall cap's worth into the roof, never through it (the open jump
                    // would take the head to 76 + 80 + 53 = 209).
                    EXPECT_LE(highestHead, kRoofBottom + Hero::kMaxFallPoints + 0.01f) << what;
                    EXPECT_FLOAT_EQ(hero->getPositionY(), 76.f) << what;
                    break;
                case Obstacle::Coin:
                    EXPECT_EQ(stage()->coinCnt, 1) << what;
                    break;
                case Obstacle::Monster:
                    EXPECT_LT(stage()->life, full) << what;
                    break;
                }
            }
    }
}

TEST_F(HeroTest, AFrameIsCutIntoStepsOfAtMostHalfATileAcrossAndAFallCapUp) {
    const struct {
        float dt, speed, scroll, vy;
        int steps;
    } cases[] = {
        // The first rounds at 1/60 s, running and jumping, stay one step a frame.
        {1.f / 60.f, 1.2f, 200.f, 400.f, 1},
        {1.f / 60.f, 2.4f, 200.f, 400.f, 1},
        {1.f / 30.f, 1.2f, 200.f, 400.f, 1},
        // Faster, the world's scroll sets the count: 200 x 8 / 30 = 53.3 points, six steps (at 1/60
        // s, 26.7 points would be three, but the fall cap's four steps come first).
        {1.f / 60.f, 8.f, 200.f, 0.f, 4},
        {1.f / 30.f, 8.f, 200.f, 0.f, 6},
        // The fever course scrolls at 300.
        {1.f / 60.f, 2.4f, 300.f, 0.f, 2},
        // A take-off rising 400 x 4 / 30 = 53 points in the frame: three steps of at most 18.24.
        {1.f / 30.f, 4.f, 0.f, 400.f, 3},
        // Up to the fall cap's top speed a fall is capped per frame already, whatever its speed;
        // faster, the cap grows with the speed and is shared out: at 8, 8 / 2.4 = 3.3 caps, four steps.
        {1.f / 60.f, 1.2f, 0.f, -5000.f, 1},
        {1.f / 60.f, Hero::kFallCapTopSpeed, 0.f, -5000.f, 1},
        {1.f / 60.f, 8.f, 0.f, -5000.f, 4},
        // No frame, however long, runs more than the bound.
        {1.f, BridgeMgr::kMaxRoundSpeed, 300.f, 400.f, Hero::kMaxSubSteps},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hero::subStepsFor(c.dt, c.speed, c.scroll, c.vy), c.steps) << c.dt << " " << c.speed;
}

} // namespace

namespace {

using herotest::HeroStage;
using herotest::kFloorY;

using HeroPowerTest = HeroStage;

TEST_F(HeroPowerTest, ADashFliesLowAndGiantThenLeapsToTheTopAndRunsAgain) {
    heroOnFeverFloor();
    hero->setPositionY(150.f);
    powers->setPowerPack(3, -1.f);
    frame();
    EXPECT_EQ(hero->getCurState(), Hero::kStateFly);
    EXPECT_TRUE(hero->isGiant());
    for (int i = 0; i < 15; ++i)
        frame();
    EXPECT_FLOAT_EQ(hero->getPositionY(), 80.f);
    EXPECT_FLOAT_EQ(hero->getScaleY(), 2.f);
    hero->heroJump(true); // the dash suspends the buttons
    hero->heroSlide();
    EXPECT_EQ(hero->getCurState(), Hero::kStateFly);

    powers->powerOff(3);
    frame();
    EXPECT_EQ(hero->getCurState(), Hero::kStateDoubleJump);
    EXPECT_FALSE(hero->isGiant());
    EXPECT_TRUE(powers->peekPower(35)) << "carried up";
    EXPECT_TRUE(powers->peekPower(36)) << "the grace period of pack 22";
    float top = 0.f;
    for (int i = 0; i < 14; ++i) {
        frame();
        top = std::max(top, hero->getPositionY());
    }
    EXPECT_FLOAT_EQ(top, 280.f);
    EXPECT_FALSE(powers->peekPower(35));
    EXPECT_EQ(hero->getCurState(), Hero::kStateRun);
    EXPECT_FLOAT_EQ(hero->getScaleY(), 1.f);
    // Then it falls back to the floor under gravity.
    for (int i = 0; i < 120 && hero->getPositionY() != kFloorY; ++i)
        frame();
    EXPECT_FLOAT_EQ(hero->getPositionY(), kFloorY);
}

TEST_F(HeroPowerTest, ALifeGainThrowsFivePlusMarksATenthOfASecondApart) {
    heroOnFeverFloor();
    stage()->life = 50.f;
    powers->setPowerPack(0, 0.5f);
    std::array<int, Hero::kPlusSpriteCount> firstShown;
    firstShown.fill(-1);
    for (int f = 0; f < 60; ++f) {
        frame();
        for (int i = 0; i < Hero::kPlusSpriteCount; ++i)
            if (firstShown[static_cast<size_t>(i)] < 0 && hero->getPlusSprite(i)->isVisible())
                firstShown[static_cast<size_t>(i)] = f;
    }
    EXPECT_GT(stage()->life, 50.f);
    std::sort(firstShown.begin(), firstShown.end());
    EXPECT_EQ(firstShown.front(), 0);
    for (size_t i = 1; i < firstShown.size(); ++i)
        EXPECT_NEAR(firstShown[i] - firstShown[i - 1], 6, 1) << "0.1 s apart";
    for (int i = 0; i < Hero::kPlusSpriteCount; ++i)
        EXPECT_FALSE(hero->getPlusSprite(i)->isVisible()) << "each flies 0.4 s, then hides";
}

TEST_F(HeroPowerTest, InvincibilityLooksTranslucentAndEndsOpaque) {
    heroOnFeverFloor();
    powers->setPowerOn(21);
    frame();
    EXPECT_EQ(hero->getCurSprite()->getOpacity(), 100);
    powers->setPowerOn(23);
    frame();
    EXPECT_EQ(hero->getCurSprite()->getOpacity(), 255);
}

TEST_F(HeroPowerTest, ARevivalDropsTheHeroInFromAboveVulnerableAndClearsTheContinuation) {
    heroOnFeverFloor();
    Pet* pet = Pet::Create(1);
    world->addChild(pet, 2);
    stage()->pet = pet;
    stage()->isHeroDead = true;
    stage()->deathSoundArmed = false;
    stage()->isContinuing = true;
    hero->replaceAnim(Hero::kStateDead, AnimLoop::Once, AnimForce::Always, AnimHide::Keep, AnimRemove::Keep,
                      AnimSwitch::Now, AnimRestore::LastFrame, JAnimLayer::kKeepDelay);
    hero->reduceLifeBy(-0.1f); // dead: nothing
    EXPECT_TRUE(hero->isVulnerable());

    powers->setPowerPack(20, -1.f);
    frame();
    EXPECT_FALSE(stage()->isContinuing);
    EXPECT_FALSE(stage()->isHeroDead);
    EXPECT_TRUE(stage()->deathSoundArmed);
    EXPECT_EQ(hero->getCurState(), Hero::kStateRun);
    EXPECT_GT(hero->getPositionY(), GameCommon::getInstance()->designSize.height);
    EXPECT_FLOAT_EQ(hero->getPositionX(), hero->getHomeX());
    EXPECT_FLOAT_EQ(pet->getHeightTrail().back(), GameCommon::getInstance()->designSize.height + 10.f);
    for (int i = 0; i < 200 && hero->getPositionY() != kFloorY; ++i)
        frame();
    EXPECT_FLOAT_EQ(hero->getPositionY(), kFloorY);
}

TEST_F(HeroPowerTest, TheReplacementHeroTakesOverTheCharacterNumberAndDropsInAboveTheFirst) {
    heroOnFeverFloor(0);
    Hero* second = Hero::Create(nullptr, nullptr, 2);
    world->addChild(second, 3);
    second->makeInvisible();
    stage()->replacementHero = second;
    GameCommon::getInstance()->setCurSceneType(SceneType::Game);
    stage()->charNum = 0;
    EXPECT_EQ(stage()->getCurHeroNum(), 0);
    stage()->replaceHero();
    EXPECT_EQ(stage()->getCurHero(), second);
    EXPECT_EQ(stage()->getCurHeroNum(), 2);
    EXPECT_FLOAT_EQ(second->getPositionX(), hero->getPositionX());
    EXPECT_FLOAT_EQ(second->getPositionY(), GameCommon::getInstance()->designSize.height + 10.f);
    GameCommon::getInstance()->setCurSceneType(SceneType::Power);
    EXPECT_EQ(stage()->getCurHeroNum(), 0) << "outside the run the chosen character counts";
}

} // namespace

namespace {

struct HeadbandHost : HostCalls {
    bool isBTVersion() override { return true; }
};

using HeroLampTest = herotest::HeroStage;

TEST_F(HeroLampTest, TheHeadbandBuildShowsOnlyTheLampTheHeroIsSetTo) {
    HeadbandHost host;
    JNIFunctions::setHostCalls(&host);
    ExternMgr::releaseInstance();
    char name[32];
    for (int light = 0; light < Hero::kNeuroLightCount; ++light)
        for (int frame = 0; frame < 2; ++frame) {
            std::snprintf(name, sizeof name, "neurolight_%d_%d.png", light, frame);
            addSolidFrame(name, 8, 8);
        }
    heroOnFeverFloor();
    const auto shown = [this] {
        std::vector<int> lit;
        for (int i = 0; i < Hero::kNeuroLightCount; ++i)
            if (hero->getNeuroLight(i)->isVisible())
                lit.push_back(i);
        return lit;
    };
    EXPECT_EQ(hero->getNeuroLamp(), 1) << "a new hero starts on lamp 1";
    EXPECT_EQ(shown(), std::vector<int>{1});
    for (const int lamp : {0, 2, 1}) {
        hero->setNeuroLamp(lamp);
        EXPECT_EQ(hero->getNeuroLamp(), lamp);
        EXPECT_EQ(shown(), std::vector<int>{lamp});
        EXPECT_EQ(hero->getNeuroLight(lamp)->getCurState(), 0) << "its state plays";
    }
    hero->setNeuroLamp(3); // not a lamp: kept for the gauge, nothing lit
    EXPECT_EQ(hero->getNeuroLamp(), 3);
    EXPECT_TRUE(shown().empty());
    JNIFunctions::setHostCalls(nullptr);
    ExternMgr::releaseInstance();
}

TEST_F(HeroLampTest, TheOrdinaryBuildHasNoLamps) {
    heroOnFeverFloor();
    for (int i = 0; i < Hero::kNeuroLightCount; ++i)
        EXPECT_EQ(hero->getNeuroLight(i), nullptr);
    hero->setNeuroLamp(2); // the bridges may still set it; nothing to show
    EXPECT_EQ(hero->getNeuroLamp(), 2);
}

} // namespace

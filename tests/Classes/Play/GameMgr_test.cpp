// The run loop inside a real run scene: life drain and when it stops, the fever gauge in both builds,
// fever start at exactly 1.0 and its end with three seconds of invincibility, death by life or by
// falling, and the heads-up counters that re-pack when a number changes.
#include "Classes/Scenes/RunStage.h"

#include "JLib/JNumberReel.h"
#include "JLib/JSprite.h"
#include "Launch/AppDelegate.h"
#include "World/SpriteMgr.h"

namespace {

using runtest::RunStage;
using Phase = GameScene::Phase;

// Suite for the tests without parameters. The table-driven suites below derive from RunStage
// themselves, because each adds its own parameter type.
class GameMgrTest : public RunStage {};

// Follows the drain timer from the countdown through its first tick in real steps, while the tests
// after it call the tick directly.
TEST_F(GameMgrTest, LifeTimerStartsWithTheRunAndDrainsFiveUnitsEveryFiveSeconds) {
    enterRun(1);
    ASSERT_TRUE(stepUntil([&] { return run()->isCountingDown(); }, 15.f));
    EXPECT_FALSE(world()->isLifeTickStarted()) << "no drain before GO";
    EXPECT_FLOAT_EQ(world()->getLifeDrain(), 5.f);
    ASSERT_TRUE(stepToPhase(Phase::Running, 10.f));
    EXPECT_TRUE(world()->isLifeTickStarted());
    const float start = stage()->life;
    // The world stands still, so the hero cannot fall into a gap (a dead hero drains nothing);
    // the drain timer runs on.
    stage()->isPaused = true;
    powers()->setPowerOn(GameMgr::kPowerInvincible); // keeps monsters and walls out of the sum
    // Invincibility stops the drain as well as the monsters, so it has to be off again before the
    // tick at 5 s. The timer keeps counting meanwhile: 4.9 s pass without a tick, and 4.9 + 0.2 =
    // 5.1 s cross exactly one, which takes 5 units.
    stepSeconds(4.9f);
    EXPECT_FLOAT_EQ(stage()->life, start);
    powers()->setPowerOff(GameMgr::kPowerInvincible);
    stepSeconds(0.2f);
    EXPECT_FLOAT_EQ(stage()->life, start - 5.f);
}

// One power and the life that a single tick may take while it is on.
struct DrainCase {
    const char* name;
    int power; // -1: none
    float drained;
};

class LifeDrain : public RunStage, public ::testing::WithParamInterface<DrainCase> {};

TEST_P(LifeDrain, OneTickDrainsUnlessInvincibleOrInFever) {
    startRunning(1);
    if (GetParam().power >= 0)
        powers()->setPowerOn(GetParam().power);
    const float before = stage()->life;
    // Called directly with a full interval, so exactly one tick happens and nothing else in the
    // run can touch the life in between.
    world()->tickForLife(GameMgr::kLifeTickSeconds);
    EXPECT_FLOAT_EQ(before - stage()->life, GetParam().drained);
}

INSTANTIATE_TEST_SUITE_P(GameMgr, LifeDrain,
                         ::testing::Values(DrainCase{"plain", -1, 5.f},
                                           DrainCase{"invincible", GameMgr::kPowerInvincible, 0.f},
                                           DrainCase{"fever", GameMgr::kPowerFever, 0.f}),
                         [](const ::testing::TestParamInfo<DrainCase>& info) { return info.param.name; });

// Either flag alone must stop the drain, so each gets its own pass with a newly started run. The
// conditional below yields the field itself, and the assignment therefore sets just that one flag.
TEST_F(GameMgrTest, NoDrainOnceTheHeroIsDeadOrTheRunIsOver) {
    for (bool runOver : {false, true}) {
        SCOPED_TRACE(runOver ? "run over" : "hero dead");
        startRunning(1);
        (runOver ? stage()->isRunOver : stage()->isHeroDead) = true;
        const float before = stage()->life;
        world()->tickForLife(GameMgr::kLifeTickSeconds);
        EXPECT_FLOAT_EQ(stage()->life, before);
    }
}

TEST_F(GameMgrTest, NoDrainWhilePaused) {
    startRunning(1);
    back();
    ASSERT_EQ(run()->getPhase(), Phase::Paused);
    const float before = stage()->life;
    // Long enough for two ticks of 5 s, which would cost 10 units if the timer ran on during the
    // pause.
    stepSeconds(12.f);
    EXPECT_FLOAT_EQ(stage()->life, before);
}

// A distance in meters, the gauge value it must give, and whether that starts fever.
struct FeverCase {
    const char* name;
    float meters;
    float fever;
    bool starts;
};

class DistanceFever : public RunStage, public ::testing::WithParamInterface<FeverCase> {};

// The gauge is the distance divided by 16000 m, capped at 1. At 8000 m it reads 0.5, at 15999 m
// 0.99994, which must not start fever yet, and 30000 m would be 1.875 but reads 1. The fever
// effects must appear together with the power.
TEST_P(DistanceFever, TheGaugeFillsWithDistanceAndFeverStartsOnlyAtOne) {
    startRunning(1);
    // The stage counts this distance in pixels, 4 to the meter, so 16000 m are 64000 pixels.
    stage()->feverGameMovePixel = GetParam().meters * 4.f;
    world()->tickForFeverGameVersion(GameMgr::kFeverGaugeTickSeconds);
    EXPECT_FLOAT_EQ(world()->getFever(), GetParam().fever);
    EXPECT_EQ(powers()->isPowerOn(GameMgr::kPowerFever), GetParam().starts);
    EXPECT_EQ(world()->getFeverEffectPool()->isVisible(), GetParam().starts);
}

INSTANTIATE_TEST_SUITE_P(GameMgr, DistanceFever,
                         ::testing::Values(FeverCase{"half", 8000.f, 0.5f, false},
                                           FeverCase{"justBelow", 15999.f, 15999.f / 16000.f, false},
                                           FeverCase{"full", 16000.f, 1.f, true},
                                           FeverCase{"beyond", 30000.f, 1.f, true}),
                         [](const ::testing::TestParamInfo<FeverCase>& info) { return info.param.name; });

// Here the scheduled timer has to do the refresh, with no direct call to the tick. The 4000 m set
// below are worth 0.25; the hero runs on until the tick and adds a little, so the gauge is held to
// a range instead of one value.
TEST_F(GameMgrTest, OrdinaryBuildRefreshesTheFeverGaugeEveryFiveSeconds) {
    startRunning(1);
    powers()->setPowerOn(GameMgr::kPowerInvincible);
    stage()->feverGameMovePixel = 4.f * 4000.f;
    stepSeconds(GameMgr::kFeverGaugeTickSeconds + 0.1f);
    EXPECT_GE(world()->getFever(), 0.25f);
    EXPECT_LT(world()->getFever(), 0.3f);
}

// A lamp state and what one reading adds to the gauge in that state.
struct LampCase {
    int lamp;
    float added;
};

class BrainFever : public RunStage, public ::testing::WithParamInterface<LampCase> {};

// Lamp 0 adds most and lamps 2 and 3 add nothing. Starting at 0.5 keeps the sum clear of the cap
// and shows that a reading adds to the gauge instead of replacing it: lamp 0 gives 0.52.
TEST_P(BrainFever, EachReadingAddsByTheLampState) {
    // Chosen before the run starts, so the run is in headband mode from its first frame.
    host.headband = true;
    startRunning(1);
    world()->setFever(0.5f);
    stage()->getCurHero()->setNeuroLamp(GetParam().lamp);
    world()->setNeuro();
    EXPECT_NEAR(world()->getFever(), 0.5f + GetParam().added, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(GameMgr, BrainFever,
                         ::testing::Values(LampCase{0, 0.02f}, LampCase{1, 0.01f}, LampCase{2, 0.f},
                                           LampCase{3, 0.f}));

TEST_F(GameMgrTest, BrainReadingsClampAtOneAndThatStartsFever) {
    host.headband = true;
    startRunning(1);
    // One reading at lamp 0 would take this to 1.015, so both the cap and the start of fever are
    // put to the test.
    world()->setFever(0.995f);
    stage()->getCurHero()->setNeuroLamp(0);
    world()->setNeuro();
    EXPECT_FLOAT_EQ(world()->getFever(), 1.f);
    EXPECT_TRUE(powers()->isPowerOn(GameMgr::kPowerFever));
}

// The three seconds count from the end of the lift, about 1 s after fever ends, so invincibility
// should run out near 4.0 s. The checks fall at 1.1 s, 3.9 s and 4.3 s. Counted from the end of
// fever itself it would be over at 3 s and fail the second one.
TEST_F(GameMgrTest, FeverEndsOnItsPowerWithThreeSecondsOfInvincibility) {
    startRunning(1);
    stage()->feverGameMovePixel = 4.f * 16000.f;
    world()->tickForFeverGameVersion(GameMgr::kFeverGaugeTickSeconds);
    ASSERT_TRUE(powers()->isPowerOn(GameMgr::kPowerFever));
    stepSeconds(4.5f); // titles, flash, the fever bridges come in
    EXPECT_FALSE(stage()->isHeroDead) << "no death in fever";
    // Switching this power on is the signal that fever is over; the run loop acts on it in the
    // next step.
    powers()->setPowerOn(GameMgr::kPowerFeverEnds);
    step();
    EXPECT_FLOAT_EQ(world()->getFever(), 0.f);
    // The distance must go back along with the gauge, or the next gauge tick would read 16000 m
    // again and start another fever.
    EXPECT_FLOAT_EQ(stage()->feverGameMovePixel, 0.f);
    EXPECT_FALSE(powers()->isPowerOn(GameMgr::kPowerFever));
    EXPECT_FALSE(world()->getFeverEffectPool()->isVisible());
    stepSeconds(1.1f); // the hero is lifted back over 1 s
    EXPECT_TRUE(world()->getEffectPool()->isVisible());
    EXPECT_TRUE(powers()->isPowerOn(GameMgr::kPowerInvincible));
    stepSeconds(2.8f);
    EXPECT_TRUE(powers()->isPowerOn(GameMgr::kPowerInvincible));
    stepSeconds(0.4f);
    EXPECT_FALSE(powers()->isPowerOn(GameMgr::kPowerInvincible));
}

// The same lifeless hero is stepped twice, with and without fever. Fever only holds the death
// back: it comes on the first step after the power goes off.
TEST_F(GameMgrTest, NoDeathDuringFeverEvenWithoutLife) {
    startRunning(1);
    powers()->setPowerOn(GameMgr::kPowerFever);
    killHero();
    step();
    EXPECT_FALSE(stage()->isHeroDead);
    powers()->setPowerOff(GameMgr::kPowerFever);
    step();
    EXPECT_TRUE(stage()->isHeroDead);
}

TEST_F(GameMgrTest, AHeroBelowTheScreenDiesWithLifeLeft) {
    startRunning(1);
    Hero* hero = stage()->getCurHero();
    ASSERT_GT(stage()->life, 0.f);
    hero->setPositionY(-80.5f);
    // Called without stepping, so the height just set is what the check sees. The first call
    // reports the death and records it, which is why the second returns false although the hero is
    // still below the screen.
    EXPECT_TRUE(world()->checkHeroJustDead());
    EXPECT_FALSE(world()->checkHeroJustDead()) << "a death is reported once";
    EXPECT_FALSE(stage()->deathSoundArmed);
}

// The pause has to freeze the fever's start halfway and let it carry on after resuming, instead of
// finishing it unseen or dropping it.
TEST_F(GameMgrTest, LosingFocusDuringFeverPausesAndKeepsTheFever) {
    startRunning(1);
    stage()->feverGameMovePixel = 4.f * 16000.f;
    world()->tickForFeverGameVersion(GameMgr::kFeverGaugeTickSeconds);
    stepSeconds(2.5f); // the screen is fading to black
    AppDelegate::applicationDidEnterBackground();
    AppDelegate::applicationWillEnterForeground();
    // Must lie strictly between 0 and 255, as checked below. A fade that had not begun or was
    // already complete would keep its opacity in any case and prove nothing about the pause.
    const float flashOpacity = world()->getFlashSprite()->getOpacity();
    stepSeconds(5.f);
    EXPECT_EQ(run()->getPhase(), Phase::Paused);
    EXPECT_TRUE(powers()->isPowerOn(GameMgr::kPowerFever));
    EXPECT_GT(flashOpacity, 0);
    EXPECT_LT(flashOpacity, 255);
    EXPECT_EQ(world()->getFlashSprite()->getOpacity(), flashOpacity) << "the transition waits too";
    // The first entry of the pause menu resumes the run, which reaches Running again after a
    // delay, hence the wait.
    tapButton(run()->getPauseMenu()->getChildren().front());
    ASSERT_TRUE(stepToPhase(Phase::Running, 10.f));
    stepSeconds(3.f);
    EXPECT_TRUE(powers()->isPowerOn(GameMgr::kPowerFever));
}

// The row is packed from the right, so a longer coin number pushes the coin icon, the meter icon
// and the meter reel to the left. The distances from icon to icon, 34 points, and from meter icon
// to its reel, 28 points, stay fixed.
TEST_F(GameMgrTest, CounterRowRepacksOnlyWhenANumberChanges) {
    startRunning(1);
    powers()->setPowerOn(GameMgr::kPowerInvincible);
    // Packs the row for the current counts first, so the positions noted next are a settled
    // starting point.
    world()->tickForHud(GameMgr::kHudTickSeconds);
    const float coinIconX = world()->getCoinIcon()->getPositionX();
    const float meterReelX = world()->getMeterReel()->getPositionX();
    // The world stands still (the hero would pick up coins and run on); the display timer goes on.
    stage()->isPaused = true;
    stage()->coinCnt = 12345;
    world()->tickForHud(GameMgr::kHudTickSeconds);
    stepSeconds(1.f);
    EXPECT_EQ(world()->getCoinReel()->getNumber(), 12345);
    EXPECT_LT(world()->getCoinIcon()->getPositionX(), coinIconX);
    EXPECT_FLOAT_EQ(world()->getMeterIcon()->getPositionX(), world()->getCoinIcon()->getPositionX() - 34.f);
    EXPECT_FLOAT_EQ(world()->getMeterReel()->getPositionX(), world()->getMeterIcon()->getPositionX() - 28.f);
    EXPECT_LT(world()->getMeterReel()->getPositionX(), meterReelX);
}

// Coins coming in on every display tick (a row of coins, a magnet): the counter must show the
// count, all its digits, at least on every other tick, instead of a roll that restarts forever; a
// single coin after a quiet spell still rolls and settles on the count.
TEST_F(GameMgrTest, TheCoinCounterShowsTheCountDuringARowOfCoins) {
    startRunning(1);
    stage()->isPaused = true; // the world stands still; the display timer goes on
    powers()->setPowerOn(GameMgr::kPowerInvincible);
    JNumberReel* counter = world()->getCoinReel();
    // The same glyphs set at once: a digit shows the same glyph when its texture rectangle matches.
    JNumberReel* truth =
        JNumberReel::Create(0.f, 0.f, "num_coin.png", 7, 0, 0, 17, 23, 0, true, false, false, 0, 0.04f, true);
    ASSERT_NE(truth, nullptr);
    // Joins the scene so that it stays alive for the rest of the test.
    run()->addChild(truth);
    // Compares the two counters slot by slot. A slot that the reference leaves empty must be empty
    // or hidden in the counter too, so a leftover digit fails as much as a missing one. For the
    // others the origins of the texture rectangles decide, as each glyph has its own place in the
    // picture.
    auto showsTheCount = [&] {
        // Set without rolling, so the reference shows its final digits at once.
        truth->setNumber(stage()->coinCnt, false);
        for (int i = 0; i < JNumberReel::kMaxDigitSlots; ++i) {
            const JSprite* want = truth->getDigitSprite(i);
            const JSprite* got = counter->getDigitSprite(i);
            const bool wanted = want && want->isVisible();
            if (!wanted) {
                if (got && got->isVisible())
                    return false;
                continue;
            }
            if (!got || !got->isVisible() || !(got->getTextureRect().origin == want->getTextureRect().origin))
                return false;
        }
        return true;
    };
    // Lets any roll from the start of the run settle before the row of coins begins.
    stepSeconds(2.f);
    int ticks = 0, missedInARow = 0, longestMiss = 0;
    for (; ticks < 40; ++ticks) {
        // Adding 37 changes the last two digits on every tick, so a counter that still shows the
        // previous count can never match by chance.
        stage()->coinCnt += 37;
        stepSeconds(GameMgr::kHudTickSeconds);
        // Counts misses in a row: shown, missed, shown gives a longest miss of 1, which is
        // allowed, while two misses in succession fail the test.
        missedInARow = showsTheCount() ? 0 : missedInARow + 1;
        longestMiss = std::max(longestMiss, missedInARow);
    }
    EXPECT_LE(longestMiss, 1) << "after " << ticks << " ticks the counter shows " << counter->getNumber();

    // With no more coins coming in, the counter has to come to rest on the full count.
    stepSeconds(3.f);
    EXPECT_TRUE(showsTheCount());
    stage()->coinCnt += 1;
    // Just one display tick, so that the roll is caught while it is under way.
    stepSeconds(GameMgr::kHudTickSeconds);
    EXPECT_TRUE(counter->isRolling());
    stepSeconds(3.f);
    EXPECT_FALSE(counter->isRolling());
    EXPECT_TRUE(showsTheCount());
}

// A life below zero must hide the fill altogether; the tick is called directly, so the gauge is
// read before the run loop can act on the missing life.
TEST_F(GameMgrTest, LifeBelowZeroHidesTheLifeFill) {
    startRunning(1);
    stage()->life = -1.f;
    world()->tickForHud(GameMgr::kHudTickSeconds);
    EXPECT_FALSE(world()->getActiveLifeGauge()->isVisible());
}

// Differs from the next test only in that no other character is opened. The purchase alone must
// yield neither a number nor a hero.
TEST_F(GameMgrTest, ReplacementHeroOnlyWhenAnotherCharacterIsOpen) {
    info()->addPurchasedItemCnt(5, 1);
    startRunning(1);
    EXPECT_EQ(world()->getReplacementCharNum(), GameMgr::kNoReplacement);
    EXPECT_EQ(world()->getReplacementHero(), nullptr);
}

TEST_F(GameMgrTest, ReplacementHeroIsTheHighestOpenOtherCharacter) {
    info()->addPurchasedItemCnt(5, 1);
    // Opened before the run starts, since the replacement is already chosen and made when the run
    // is under way. It stays hidden until it is needed.
    info()->setCharacterOpen(1);
    startRunning(1);
    EXPECT_EQ(world()->getReplacementCharNum(), 1);
    ASSERT_NE(world()->getReplacementHero(), nullptr);
    EXPECT_FALSE(world()->getReplacementHero()->isVisible());
}

} // namespace

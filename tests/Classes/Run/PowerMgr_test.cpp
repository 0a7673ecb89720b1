/*
 * Drives PowerMgr through whole packs on a simulated run and checks flags, status, timers, speed,
 * life and looping sounds. setPowerPack turns on a pack's flags, may set the status and lets an
 * end follow after its time; the tests step time to just before and just after that end. isPowerOn
 * acts as the hero's read: it clears an event flag and can set off further work, such as a heal.
 * peekPower looks without clearing, so the tests use it when a flag must survive the check. Speed,
 * life and purchased items are shared through the stage and the player record.
 */
#include "Run/PowerMgr.h"
#include <algorithm>

#include "Classes/World/RunWorldStage.h"

#include "World/SpriteMgr.h"

#include <initializer_list>
#include <vector>

namespace {

// A run world with the hero's layer in the scene but no PowerMgr yet. Each test calls start()
// itself, because what lies in the stage and the player record at that moment affects the manager,
// as with the extra life item.
class PowerMgrTest : public RunWorldStage {
protected:
    void SetUp() override {
        RunWorldStage::SetUp();
        scene->addChild(hero.layer.get());
    }
    // Null until start() and replaced by each further call. Tests that start again first take the
    // old manager out with removeFromParent.
    PowerMgr* powers = nullptr;
    PowerMgr* start() {
        powers = addPowerMgr();
        return powers;
    }
    // Uses peekPower because isPowerOn would clear the events being listed. The numbers come out
    // in ascending order, so the expected lists below must be sorted too.
    std::vector<int> flagsOn() const {
        std::vector<int> on;
        for (int n = 0; n < PowerMgr::powerCount; ++n)
            if (powers->peekPower(n))
                on.push_back(n);
        return on;
    }
};

TEST_F(PowerMgrTest, EventFlagsAreReadOnceAndStateFlagsStayOn) {
    start();
    // The shield: 14 is its event, 18 the hiding event, 31 its state.
    powers->setPowerPack(4, -1.f);
    EXPECT_TRUE(powers->isPowerOn(14));
    EXPECT_FALSE(powers->isPowerOn(14));
    EXPECT_TRUE(powers->isPowerOn(18));
    EXPECT_FALSE(powers->isPowerOn(18));
    for (int read = 0; read < 3; ++read)
        EXPECT_TRUE(powers->isPowerOn(31));
    // Packs 1 to 5 take their time from getCurDuration(pack + 1), so the shield, pack 4, uses
    // entry 5. The state must hold 0.1 s before the end and be gone 0.1 s after it.
    stepSeconds(table()->getCurDuration(5) - 0.1f);
    EXPECT_TRUE(powers->isPowerOn(31));
    EXPECT_FALSE(powers->peekPower(15));
    stepSeconds(0.2f);
    EXPECT_FALSE(powers->isPowerOn(31));
    EXPECT_TRUE(powers->isPowerOn(15));
    EXPECT_EQ(powers->getStatus(), PowerMgr::kStatusNone);
    // Every number 0..27 is an event, every one above a state, whoever set it.
    for (int n = 0; n < PowerMgr::powerCount; ++n) {
        // After one read an event is off and a state still on, so the peek must be true just for
        // numbers above lastEventPower.
        powers->setPowerOn(n);
        powers->isPowerOn(n);
        EXPECT_EQ(powers->peekPower(n), n > PowerMgr::lastEventPower) << n;
    }
}

TEST_F(PowerMgrTest, EachPackTurnsOnItsFlagsAndStatus) {
    const struct {
        int pack;
        std::vector<int> flags;
        int status;
    } cases[] = {
        {1, {9, 28}, PowerMgr::kStatusNone},
        {2, {18, 29}, PowerMgr::kStatusItemPower},
        {3, {16, 18, 25, 29, 31, 32, 34}, PowerMgr::kStatusItemPower},
        {4, {14, 18, 31}, PowerMgr::kStatusItemPower},
        {5, {18, 31, 32}, PowerMgr::kStatusItemPower},
        {6, {21, 31}, PowerMgr::kStatusStartPower},
        {7, {4}, PowerMgr::kStatusNone},
        {11, {1}, PowerMgr::kStatusNone},
        {12, {16, 18, 25, 29, 31, 32, 34}, PowerMgr::kStatusStartPower},
        {14, {33}, PowerMgr::kStatusNone},
        {20, {21, 24, 31, 36}, PowerMgr::kStatusContinuation},
        {21, {2, 21, 24, 31, 36}, PowerMgr::kStatusContinuation},
        {22, {21, 31, 36}, PowerMgr::kStatusNone},
        // Numbers outside the table do nothing, 8 and 13 (items 2 and 7) too.
        {8, {}, PowerMgr::kStatusNone},
        {13, {}, PowerMgr::kStatusNone},
        {16, {}, PowerMgr::kStatusNone},
        {-1, {}, PowerMgr::kStatusNone},
    };
    for (const auto& c : cases) {
        start();
        // Pack 22 is given its own time of 3 s; the others get -1 and use the time that belongs to
        // the pack.
        powers->setPowerPack(c.pack, c.pack == 22 ? 3.f : -1.f);
        EXPECT_EQ(flagsOn(), c.flags) << "pack " << c.pack;
        EXPECT_EQ(powers->getStatus(), c.status) << "pack " << c.pack;
        powers->removeFromParent();
    }
}

TEST_F(PowerMgrTest, EachEndTurnsOffItsFlags) {
    const struct {
        int pack;
        float endsAfterSeconds;
        std::vector<int> flagsAfter;
    } cases[] = {
        {4, table()->getCurDuration(5), {15}},
        {5, table()->getCurDuration(6), {11}}, // the warning came 2 s before
        {6, static_cast<float>(table()->getDurationOfPurchasedItem(0)), {22, 23}},
        {14, table()->getCurPetDuration(), {20}},
        {20, 3.f, {23, 24}}, // 24 (re-enter) waits for the hero's read
        {22, 3.f, {23}},
    };
    for (const auto& c : cases) {
        start();
        powers->setPowerPack(c.pack, c.pack == 22 ? 3.f : -1.f);
        // Clears the start events so that the list shows what the end left. Pack 4 starts with 14,
        // 18 and 31: the first two are read here, the end turns 31 off, and 15 remains.
        for (int n : {14, 18, 21})
            powers->isPowerOn(n); // read by the hero and the bridges on the frame they come
        stepSeconds(c.endsAfterSeconds + 0.1f);
        EXPECT_EQ(flagsOn(), c.flagsAfter) << "pack " << c.pack;
        EXPECT_EQ(powers->getStatus(), PowerMgr::kStatusNone) << "pack " << c.pack;
        powers->removeFromParent();
    }
}

TEST_F(PowerMgrTest, TheCloudWarningFiresOnceOnTheTickThatCrossesTwoSeconds) {
    start();
    powers->setPowerPack(1, -1.f);
    const float duration = table()->getCurDuration(2);
    // The cloud must start well above 2 s, or the warning would have no crossing to fire on.
    ASSERT_GT(duration, 2.5f);
    int warnings = 0;
    float leftAtWarning = -1.f;
    float leftBefore = powers->getCloudTimer();
    // Runs one second past the end, at 60 frames a second, so a repeated or late warning would be
    // counted too.
    for (int frame = 0; frame < static_cast<int>((duration + 1.f) * 60.f); ++frame) {
        step();
        // The read clears the event, so a second count means that the warning was raised again.
        if (powers->isPowerOn(10)) {
            ++warnings;
            leftAtWarning = powers->getCloudTimer();
            EXPECT_GT(leftBefore, 2.0f);
        }
        leftBefore = powers->getCloudTimer();
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_LE(leftAtWarning, 2.0f);
    // Accepts a warning with between 1.89 and 2.0 s left, which allows for a timer that moves in
    // steps of about 0.1 s instead of every frame.
    EXPECT_GT(leftAtWarning, 2.0f - 0.11f);
    EXPECT_FALSE(powers->peekPower(28));
    EXPECT_TRUE(powers->isPowerOn(13));
    EXPECT_FLOAT_EQ(powers->getCloudTimer(), 0.f);
}

TEST_F(PowerMgrTest, ASecondCloudItemAddsItsTimeToTheFirst) {
    start();
    const float duration = table()->getCurDuration(2);
    powers->setPowerPack(1, -1.f);
    stepSeconds(1.0f);
    powers->setPowerPack(1, -1.f);
    // With a duration of 5 s, 4 s are left after the first second and the second cloud makes it 9
    // s. Stepping 8.8 s then leaves the flag on, and 0.4 s more passes the end.
    EXPECT_NEAR(powers->getCloudTimer(), 2 * duration - 1.0f, 0.11f);
    stepSeconds(2 * duration - 1.2f);
    EXPECT_TRUE(powers->peekPower(28));
    stepSeconds(0.4f);
    EXPECT_FALSE(powers->peekPower(28));
}

TEST_F(PowerMgrTest, ASecondMagnetExtendsTheFirstWithoutASecondLoop) {
    addPoolFrames(1);
    SpriteMgr* pool = SpriteMgr::Create(false);
    scene->addChild(pool);
    // The pool is in place before the pack starts, so that the magnet can take its effect from it.
    // It holds one magnet effect, and a free count of 0 shows that it is in use.
    stage()->effectPool = pool;
    start();
    const float duration = table()->getCurDuration(3);
    powers->setPowerPack(2, -1.f);
    EXPECT_EQ(pool->countFree(SpriteMgr::kMagnetEffect), 0);
    stepSeconds(1.0f);
    powers->setPowerPack(2, -1.f);
    // Still one play after two packs: the second magnet adds time and leaves the running loop
    // alone.
    EXPECT_EQ(plays(26), 1u);
    EXPECT_EQ(playingLoops(26), 1);
    EXPECT_NEAR(powers->getMagnetTimer(), 2 * duration - 1.0f, 0.11f);
    stepSeconds(2 * duration - 1.2f);
    EXPECT_TRUE(powers->peekPower(29));
    stepSeconds(0.4f);
    EXPECT_FALSE(powers->peekPower(29));
    EXPECT_EQ(playingLoops(26), 0);
    EXPECT_EQ(powers->getStatus(), PowerMgr::kStatusNone);
    // The effect left the hero.
    pool->tick(kFrameSeconds);
    EXPECT_EQ(pool->countFree(SpriteMgr::kMagnetEffect), 1);
}

TEST_F(PowerMgrTest, ADashRunsAtOneAndAHalfAndRestoresTheSpeedItStartedFrom) {
    for (int pack : {3, 12}) {
        stage()->curSpeed = 1.2f;
        // Pack 12 takes its time from purchased item 6. The packs for purchased items are numbered
        // item + 6.
        info()->addPurchasedItemCnt(6, 1);
        start();
        powers->setPowerPack(pack, -1.f);
        EXPECT_FLOAT_EQ(stage()->curSpeed, 1.8f);
        // The bridges raise the speed at the end of a round, in the middle of the dash.
        stage()->curSpeed = 1.98f;
        const float duration = pack == 3 ? table()->getCurDuration(4)
                                         : static_cast<float>(table()->getDurationOfPurchasedItem(6));
        stepSeconds(duration + 0.1f);
        // Compared exactly: the dash must put back the speed it stored. Dividing the current speed
        // by 1.5 would give 1.98 / 1.5 = 1.32 and keep the bridges' rise.
        EXPECT_EQ(stage()->curSpeed, 1.2f) << "pack " << pack;
        EXPECT_TRUE(powers->isPowerOn(8));
        EXPECT_TRUE(powers->isPowerOn(26));
        for (int state : {29, 31, 32, 34})
            EXPECT_FALSE(powers->peekPower(state)) << state;
        // Stops the test here if nothing was recorded, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(hero.vyChanges.empty());
        EXPECT_FLOAT_EQ(hero.vyChanges.back(), -10.f);
        EXPECT_EQ(playingLoops(27), 0);
        powers->removeFromParent();
    }
}

TEST_F(PowerMgrTest, ADashStartedDuringADashDoesNotRaiseTheRunSpeedForGood) {
    stage()->curSpeed = 1.2f;
    info()->addPurchasedItemCnt(6, 1);
    start();
    powers->setPowerPack(12, -1.f); // the start dash
    powers->setPowerPack(3, -1.f);  // and a dash item while it runs
    // The second dash must not take 1.8 as its base. That would run at 2.7 and leave 1.8 behind as
    // the normal speed.
    EXPECT_FLOAT_EQ(stage()->curSpeed, 1.8f);
    stepSeconds(
        std::max(table()->getCurDuration(4), static_cast<float>(table()->getDurationOfPurchasedItem(6))) +
        0.1f);
    EXPECT_FLOAT_EQ(stage()->curSpeed, 1.2f);
    powers->removeFromParent();
}

// The sound keeps the handle of a loop's last play only: a second dash loop would leave the first
// one playing on into the result screen.
TEST_F(PowerMgrTest, ADashStartedDuringADashPlaysOneLoopThatEndsWithTheDash) {
    info()->addPurchasedItemCnt(6, 1);
    start();
    powers->setPowerPack(12, -1.f);
    stepSeconds(1.f);
    powers->setPowerPack(3, -1.f);
    EXPECT_EQ(playingLoops(27), 1);
    // Counted from the second pack, this lies more than a second past the longer of the two times,
    // so both ends have come, whichever is later.
    stepSeconds(
        std::max(table()->getCurDuration(4), static_cast<float>(table()->getDurationOfPurchasedItem(6))) +
        1.1f);
    EXPECT_FALSE(powers->peekPower(34));
    EXPECT_EQ(playingLoops(27), 0);
    powers->removeFromParent();
}

TEST_F(PowerMgrTest, TurningOffMonsterBreakingStopsTheSoundOfThePowerThatSetIt) {
    start();
    powers->setPowerPack(3, -1.f);
    ASSERT_EQ(playingLoops(27), 1);
    // Flag 32 is shared by the dash and the star, but each has its own loop, 27 for the dash and
    // 24 for the star. Turning the flag off must stop the loop that is playing.
    powers->setPowerOff(32);
    EXPECT_EQ(playingLoops(27), 0);

    // Clears the dash's flag 34 and its status by hand before the star starts. No time is stepped
    // in this test, so the dash's own end does not interfere.
    powers->setPowerOff(34);
    powers->setStatus(PowerMgr::kStatusNone);
    powers->setPowerPack(5, -1.f);
    ASSERT_EQ(playingLoops(24), 1);
    powers->setPowerOff(32);
    EXPECT_EQ(playingLoops(24), 0);
}

// A dash and a star overlap (the dash started first): the dash's end turns monster breaking off and
// stops its own loop; the star's loop must still end with the star, not play on into the result.
TEST_F(PowerMgrTest, AStarThatOutlastsADashStillStopsItsLoopAtItsEnd) {
    start();
    powers->setPowerPack(3, -1.f);
    stepSeconds(1.f);
    powers->setStatus(PowerMgr::kStatusNone);
    powers->setPowerPack(5, -1.f);
    ASSERT_EQ(playingLoops(24), 1);
    // With the 1 s already run, this is 0.1 s past the dash's end, while the star has used only
    // the dash's time less 0.9 s.
    stepSeconds(table()->getCurDuration(4) - 0.9f);
    EXPECT_EQ(playingLoops(27), 0) << "the dash is over";
    EXPECT_EQ(playingLoops(24), 1) << "the star still runs";
    // The star has now run for its whole time on top of what it had used before, so its end must
    // have come.
    stepSeconds(table()->getCurDuration(6));
    EXPECT_EQ(playingLoops(24), 0);
}

TEST_F(PowerMgrTest, ExtraLifeIsUsedWhenTheRunLoadsEvenIfTheItemChoiceIsThenClosed) {
    info()->addPurchasedItemCnt(2, 2);
    // Marks the owned items for this run. It must come before start(), because the manager uses up
    // the extra life as it is added, without waiting for checkPurchasedItem.
    stage()->checkPurchasedItems();
    ASSERT_TRUE(stage()->purchasedItems[2]);
    const int plainGauge = table()->getCurDefaultLifeForGauge();
    start();
    EXPECT_EQ(table()->getCurPurchasedItemCnt(2), 1);
    EXPECT_EQ(info()->getPurchasedItemCnt(2), 1);
    EXPECT_FALSE(stage()->purchasedItems[2]);
    EXPECT_FLOAT_EQ(stage()->maxLife, static_cast<float>(plainGauge + 50));
    // A second run without the item has no extra life left over.
    stage()->startStage();
    // One extra life is still owned, but checkPurchasedItems is not called again, so the second
    // run must get the plain gauge.
    powers->removeFromParent();
    start();
    EXPECT_FLOAT_EQ(stage()->maxLife, static_cast<float>(plainGauge));
}

TEST_F(PowerMgrTest, PreRunItemsStartTheirPacksAndAreConsumed) {
    for (int item : {0, 1, 3, 4, 5})
        info()->addPurchasedItemCnt(item, 1);
    info()->setCharacterOpen(1);
    stage()->checkPurchasedItems();
    start();
    // These items wait for this call, unlike the extra life. Item 0 starts pack 6, seen as flags
    // 21 and 31, and item 5 starts pack 11, whose flag 1 is the offer.
    powers->checkPurchasedItem();
    EXPECT_TRUE(stage()->doubleCoins);
    EXPECT_TRUE(stage()->doubleExp);
    EXPECT_TRUE(powers->isPowerOn(1)); // replacement offer
    EXPECT_TRUE(powers->isPowerOn(21));
    EXPECT_TRUE(powers->peekPower(31));
    EXPECT_EQ(info()->getPurchasedItemCnt(0), 0);
    EXPECT_EQ(info()->getPurchasedItemCnt(3), 0);
    EXPECT_EQ(info()->getPurchasedItemCnt(4), 0);
    // The reborn and the replacement are paid for when they are taken.
    EXPECT_EQ(info()->getPurchasedItemCnt(1), 1);
    EXPECT_EQ(info()->getPurchasedItemCnt(5), 1);
    // Pack 20 is the reborn being taken, and it uses up item 1 at this point.
    powers->setPowerPack(20, -1.f);
    EXPECT_EQ(info()->getPurchasedItemCnt(1), 0);
}

TEST_F(PowerMgrTest, ReadingTheRebornOfferSchedulesTheEndOfItsPack) {
    start();
    powers->setPowerPack(7, -1.f);
    // Pack 7 sets no status itself. Setting one by hand makes its end visible, as the moment when
    // the status goes back to none.
    powers->setStatus(PowerMgr::kStatusContinuation);
    // Longer than the offer's whole time, to show that the clock does not start with the pack. It
    // starts with the read of flag 4 below.
    stepSeconds(table()->getDurationOfPurchasedItem(1) + 1.f);
    EXPECT_EQ(powers->getStatus(), PowerMgr::kStatusContinuation); // nobody read the offer
    ASSERT_TRUE(powers->isPowerOn(4));
    stepSeconds(table()->getDurationOfPurchasedItem(1) - 0.1f);
    EXPECT_EQ(powers->getStatus(), PowerMgr::kStatusContinuation);
    stepSeconds(0.2f);
    EXPECT_EQ(powers->getStatus(), PowerMgr::kStatusNone);
}

TEST_F(PowerMgrTest, ReadingALifeGainHealsByThePacksRate) {
    const struct {
        int pack;
        float rate;
    } cases[] = {{0, 0.5f}, {15, 0.1f}};
    for (const auto& c : cases) {
        start();
        stage()->life = 10.f;
        // For these two packs the second argument is a share of the default life, not seconds.
        // With a default life of 100, pack 0 would lift 10 to 60 and pack 15 would lift it to 20.
        powers->setPowerPack(c.pack, c.rate);
        EXPECT_FLOAT_EQ(stage()->life, 10.f); // nothing until the hero reads it
        ASSERT_TRUE(powers->isPowerOn(0));
        EXPECT_FLOAT_EQ(stage()->life, 10.f + c.rate * static_cast<float>(table()->getCurDefaultLife()));
        powers->removeFromParent();
    }
    // The pet's heal ends 0.1 s later with the pet's action.
    EXPECT_FALSE(powers->peekPower(20));
    start();
    powers->setPowerPack(15, 0.1f);
    // Flag 0 is not read this time, so the end of the pet's action does not depend on the heal
    // being taken.
    stepSeconds(0.15f);
    EXPECT_TRUE(powers->isPowerOn(20));
}

TEST_F(PowerMgrTest, FeverFreezesLife) {
    start();
    stage()->life = 50.f;
    // Flag 38 is a state, so it stays on through the life changes until setPowerOff clears it.
    powers->setPowerOn(38);
    stage()->addLifeBy(-0.3f);
    stage()->addLifeBy(0.3f);
    EXPECT_FLOAT_EQ(stage()->life, 50.f);
    powers->setPowerOff(38);
    stage()->addLifeBy(-0.3f);
    EXPECT_LT(stage()->life, 50.f);
    // A destroyed manager is forgotten, so a later life change finds none.
    powers->removeFromParent();
    director().step(0.f);
    EXPECT_EQ(stage()->powerMgr, nullptr);
}

TEST_F(PowerMgrTest, TheHerosDeathEndsTheCharacterPowersAndTheirLateEndsChangeNothing) {
    start();
    powers->setPowerPack(3, -1.f); // the dash
    stage()->curSpeed = 1.2f * 1.5f;
    powers->eraseAllCharacterPowers();
    EXPECT_FALSE(powers->peekPower(34));
    EXPECT_FALSE(powers->peekPower(31));
    EXPECT_FLOAT_EQ(stage()->curSpeed, 1.2f);
    EXPECT_EQ(powers->getStatus(), PowerMgr::kStatusNone);
    // No shield pack was started in this test, so flag 15 shows that the erase runs the ends of
    // powers that were not on as well.
    EXPECT_TRUE(powers->isPowerOn(15)); // the shield's end ran too
    // Clears both dash end events, so that flag 8 found on later could only come from a second
    // end.
    powers->isPowerOn(8);
    powers->isPowerOn(26);
    // The dash's own end arrives later and finds it over.
    powers->setStatus(PowerMgr::kStatusContinuation);
    // A speed that no dash set: if the late end restored its stored speed, it would fall back to
    // 1.2. The status is different, as it does return to none by then.
    stage()->curSpeed = 2.0f;
    stepSeconds(table()->getCurDuration(4) + 0.1f);
    EXPECT_FLOAT_EQ(stage()->curSpeed, 2.0f);
    EXPECT_FALSE(powers->peekPower(8));
    EXPECT_EQ(powers->getStatus(), PowerMgr::kStatusNone);
}

TEST_F(PowerMgrTest, PausedTimersAndEndsWaitForTheResume) {
    start();
    powers->setPowerPack(4, -1.f);
    // The shield has a scheduled end and the cloud a running timer, so the pause is checked on
    // both kinds.
    powers->setPowerPack(1, -1.f);
    const float cloudLeft = powers->getCloudTimer();
    powers->pauseScheduleAction();
    // Longer than the shield's whole time, so its end would have come without the pause.
    stepSeconds(table()->getCurDuration(5) + 1.f);
    EXPECT_TRUE(powers->peekPower(31));
    EXPECT_FLOAT_EQ(powers->getCloudTimer(), cloudLeft);
    powers->resumeScheduleAction();
    // No time had passed before the pause, so the shield still has its full duration to run after
    // the resume.
    stepSeconds(table()->getCurDuration(5) + 0.1f);
    EXPECT_FALSE(powers->peekPower(31));
}

} // namespace

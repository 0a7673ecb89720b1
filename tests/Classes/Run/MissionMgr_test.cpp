/*
 * Checks which mission MissionMgr draws, how its progress is counted and when its stars are paid.
 * Each test seeds lrand48, picks a chapter through the player record and calls startStage until
 * the mission it needs is current. It then feeds progress with applyItem, applyMeter or
 * applyDamage and polls isComplete. The poll is more than a query: the first one that finds the
 * target met pays the stars into InfoMgr, and later ones return false. The order of feeding and
 * polling therefore matters in these tests.
 */
#include "Classes/Progress/ProgressTestFixture.h"

#include "App/GameRandom.h"

#include <cstdlib>
#include <set>

namespace {

// Filled by position in expectedMission, so the field order must match the braces there. In the
// table, kind 1 goes by distance and has itemType -1, while kind 0 counts pickups of itemType,
// where 0 is coins.
struct ExpectedMission {
    int kind;
    int itemType;
    int target;
    int reward;
    bool noDamage;
};

// The mission of number n in chapter c, written out from the design table.
ExpectedMission expectedMission(int n, int c) {
    // One row per chapter and one column for each of missions 23, 24 and 25. Mission 24 in chapter
    // 3 reads coins[2][1], so 14000 coins for 4 stars. A chapter outside 1..5 would index past the
    // table.
    const int coins[5][3] = {{3000, 6000, 10000},
                             {5000, 10000, 15000},
                             {7000, 14000, 21000},
                             {10000, 20000, 30000},
                             {15000, 30000, 50000}};
    switch (n) {
    case 1:
        return {0, 1, 3, c, false};
    case 2:
        return {0, 2, 3, c, false};
    case 3:
        return {0, 3, 3, c, false};
    case 4:
        return {0, 6, 1, c, false};
    case 5:
        return {0, 4, 1, c, false};
    case 6:
        return {0, 1, 4, c + 1, false};
    case 7:
        return {0, 2, 4, c + 1, false};
    case 8:
        return {0, 3, 4, c + 1, false};
    case 9:
        return {0, 6, 2, c + 1, false};
    case 10:
        return {0, 4, 2, c + 1, false};
    case 11:
        return {0, 1, 6, c + 2, false};
    case 12:
        return {0, 2, 7, c + 2, false};
    case 13:
        return {0, 3, 5, c + 2, false};
    case 14:
        return {0, 6, 3, c + 2, false};
    case 15:
        return {0, 4, 3, c + 2, false};
    case 16:
        return {1, -1, 30000, c, false};
    case 17:
        return {1, -1, 40000, c, false};
    case 18:
        return {1, -1, 60000, c + 1, false};
    case 19:
        return {1, -1, 120000, c + 2, false};
    case 20:
        // Chapter 1 breaks the c + 3 pattern: it pays 3 stars, not 4, while chapter 2 pays 5.
        return {1, -1, 150000, c == 1 ? 3 : c + 3, false};
    case 21:
        return {1, -1, 5000, c, true};
    case 22:
        return {1, -1, 10000, c + 1, true};
    case 23:
        return {0, 0, coins[c - 1][0], c, false};
    case 24:
        return {0, 0, coins[c - 1][1], c + 1, false};
    default:
        return {0, 0, coins[c - 1][2], c + 2, false};
    }
}

// The next lrand48 value, leaving the generator where it was.
long peekNextDraw() {
    unsigned short scratch[3] = {0, 0, 0};
    unsigned short* live = seed48(scratch); // hands back the state that was in use
    // seed48 returns a pointer to its own static buffer, which the next seed48 call overwrites, so
    // the state must be copied out first.
    unsigned short saved[3] = {live[0], live[1], live[2]};
    seed48(saved);
    long next = lrand48();
    // lrand48 has moved the state on by one draw; restoring it again lets startStage get the very
    // number that was peeked.
    seed48(saved);
    return next;
}

class MissionMgrTest : public FreshRecordTest {
protected:
    MissionMgr* mission() { return MissionMgr::getInstance(); }

    void enterChapter(int chapter) {
        // Chapters open in order from 2; for chapter 1 the loop does not run.
        for (int c = 2; c <= chapter; ++c)
            info()->setChapterOpen(c);
        info()->setChapterNum(chapter);
    }

    // Draws missions until number `n` comes up (the generator is seeded, so this is repeatable).
    void drawMission(int n) {
        // The limit turns a number that never comes up into a test failure instead of an endless
        // loop. FAIL returns from this helper only, so the calling test still runs on.
        for (int tries = 0; tries < 10000; ++tries) {
            if (mission()->startStage() == n)
                return;
        }
        FAIL() << "mission " << n << " never drawn";
    }
};

TEST_F(MissionMgrTest, EveryMissionOfEveryChapter) {
    srand48(12345);
    for (int chapter = 1; chapter <= 5; ++chapter) {
        enterChapter(chapter);
        std::set<int> seen;
        // Stops as soon as all 25 numbers have been seen; the cap of 2000 draws only ends a run in
        // which some number never appears.
        for (int draw = 0; draw < 2000 && seen.size() < 25; ++draw) {
            // Must be peeked before startStage, which uses up the draw. fromDraw is expected to
            // give 0..24, and the 1 added makes it a mission number.
            long expectedNumber = GameRandom::fromDraw(peekNextDraw(), 25) + 1;

            int n = mission()->startStage();
            ASSERT_EQ(n, expectedNumber);
            ExpectedMission e = expectedMission(n, chapter);
            SCOPED_TRACE(testing::Message() << "chapter " << chapter << " mission " << n);
            EXPECT_EQ(mission()->getKind(), e.kind);
            EXPECT_EQ(mission()->getItemType(), e.itemType);
            EXPECT_EQ(mission()->getTarget(), e.target);
            EXPECT_EQ(mission()->getReward(), e.reward);
            EXPECT_EQ(mission()->isNoDamage(), e.noDamage);
            EXPECT_EQ(mission()->getCount(), 0);
            EXPECT_TRUE(mission()->isActive());
            seen.insert(n);
        }
        EXPECT_EQ(seen.size(), 25u) << "chapter " << chapter;
    }
}

TEST_F(MissionMgrTest, DistanceMissionCompletesAtTheTargetAndPaysOnce) {
    srand48(1);
    enterChapter(3);
    drawMission(17); // 40000 m, 3 stars
    // One metre short, then exactly on the target: reaching the number is enough, it need not be
    // passed.
    mission()->applyMeter(39999);
    EXPECT_FALSE(mission()->isComplete());
    mission()->applyMeter(40000);
    EXPECT_TRUE(mission()->isComplete());
    EXPECT_EQ(info()->getTotalStarCnt(), 3);
    EXPECT_FALSE(mission()->isComplete());
    mission()->applyMeter(50000);
    EXPECT_FALSE(mission()->isComplete());
    EXPECT_EQ(info()->getTotalStarCnt(), 3);
    // The reward is on disk.
    relaunch();
    // The poll alone must have saved the stars, since nothing else is called before the singletons
    // are dropped.
    EXPECT_EQ(info()->getTotalStarCnt(), 3);
}

TEST_F(MissionMgrTest, ItemsCountOnlyTheirOwnType) {
    srand48(2);
    enterChapter(2);
    drawMission(8); // 4 magnets, 3 stars
    mission()->applyItem(1);
    mission()->applyItem(0);
    mission()->applyMeter(100000); // not a distance mission
    EXPECT_EQ(mission()->getCount(), 0);
    for (int i = 0; i < 3; ++i)
        mission()->applyItem(3);
    EXPECT_FALSE(mission()->isComplete());
    mission()->applyItem(3);
    EXPECT_TRUE(mission()->isComplete());
    EXPECT_EQ(info()->getTotalStarCnt(), 3);
}

TEST_F(MissionMgrTest, CoinMissionCountsCoinsPickedUp) {
    srand48(3);
    enterChapter(1);
    drawMission(23); // 3000 coins in chapter 1
    for (int i = 0; i < 2999; ++i)
        mission()->applyItem(0);
    EXPECT_FALSE(mission()->isComplete());
    mission()->applyItem(0);
    EXPECT_TRUE(mission()->isComplete());
    EXPECT_EQ(info()->getTotalStarCnt(), 1);
}

TEST_F(MissionMgrTest, NoDamageMissionIsLostByAnyDamageBeforeThePoll) {
    srand48(4);
    enterChapter(4);
    drawMission(21); // 5000 m without damage
    // The target is met here but not polled yet. Completion is decided in isComplete, so damage
    // that comes first still loses the mission.
    mission()->applyMeter(5000);
    mission()->applyDamage();
    EXPECT_FALSE(mission()->isComplete());
    EXPECT_EQ(info()->getTotalStarCnt(), 0);

    // An ordinary mission does not mind damage.
    drawMission(16);
    mission()->applyDamage();
    mission()->applyMeter(30000);
    EXPECT_TRUE(mission()->isComplete());
    // Mission 16 pays 4 stars in chapter 4, so a total of 4 also shows that the lost mission added
    // none.
    EXPECT_EQ(info()->getTotalStarCnt(), 4);
}

TEST_F(MissionMgrTest, PracticeChapterNeverAchievesAnything) {
    srand48(5);
    enterChapter(2);
    drawMission(1); // 3 life items in chapter 2
    const int target = mission()->getTarget();
    info()->setChapterNum(0);
    // Chapter 0 still gets a number from 1 to 25 back, though the mission drawn in chapter 2 is
    // not replaced.
    int n = mission()->startStage();
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 25);
    // The previous mission is kept but nothing reaches it.
    EXPECT_EQ(mission()->getTarget(), target);
    // Ten items of the kept mission's own type against a target of 3: counting them would complete
    // it.
    for (int i = 0; i < 10; ++i)
        mission()->applyItem(1);
    mission()->applyMeter(1000000);
    EXPECT_EQ(mission()->getCount(), 0);
    EXPECT_FALSE(mission()->isComplete());
    EXPECT_EQ(info()->getTotalStarCnt(), 0);
}

} // namespace

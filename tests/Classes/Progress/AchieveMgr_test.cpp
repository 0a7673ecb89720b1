/*
 * Exercises AchieveMgr against the saved record: counters change through InfoMgr, a check method
 * compares them with the targets, and completion marks, rates and stars come out. Counts and rates
 * are read from the manager, while the star total is read from the record, where a reward may be
 * paid only once. Create() has to run before the manager is used, which the fixture's helper takes
 * care of. Tests that cross relaunch() show what survives in the record, and the last one watches
 * the disk.
 */
#include "Classes/Progress/ProgressTestFixture.h"
#include "support/FlushCounter.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class AchieveMgrTest : public FreshRecordTest {
protected:
    // Create() runs on every call, so the returned manager already reflects the stored marks and
    // has paid whatever the counters had earned. Prepare the record first if the test is about
    // what Create() itself finds.
    AchieveMgr* achieve() {
        AchieveMgr* mgr = AchieveMgr::getInstance();
        mgr->Create();
        return mgr;
    }
};

TEST_F(AchieveMgrTest, FreshStoreRates) {
    AchieveMgr* mgr = achieve();
    for (int i = 0; i < AchieveMgr::achieveCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(mgr->isClear(i));
        // A rate is a whole percentage cut downward: 1 of 8 is 12.5 and reads 12, 1 of 30 is 3.33
        // and reads 3. Levels begin at 1, so only achievements that watch a level show progress on
        // an untouched record.
        int expected = 0;
        if (i == 10)
            expected = 3; // level 1 of 30
        else if (i == 11)
            expected = 2; // of 50
        else if (i == 12)
            expected = 1; // of 100
        else if (i >= 16 && i <= 21)
            expected = 12; // pets at level 1 of 8
        EXPECT_EQ(mgr->getAchieveRate(i), expected);
    }
    EXPECT_EQ(info()->getTotalStarCnt(), 0);
}

TEST_F(AchieveMgrTest, DefinitionsReadBack) {
    const struct {
        int index;
        int type;
        int target;
        int stars;
    } cases[] = {{0, 0, 1000, 30},     {5, 0, 500, 10},        {6, 1, 1, 5},
                 {12, 2, 100, 200},    {13, 3, 4, 20},         {21, 3, 8, 30},
                 {22, 4, 5000000, 30}, {26, 4, 25000000, 200}, {29, 5, 30000000, 200}};
    AchieveMgr* mgr = achieve();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(mgr->getAchieveType(c.index), c.type);
        EXPECT_EQ(mgr->getCompleteCnt(c.index), c.target);
        EXPECT_EQ(mgr->getStarCnt(c.index), c.stars);
    }
}

// Sets the counter that an achievement of this type and content watches to `value`.
void setCounter(int type, int content, int value) {
    InfoMgr* info = InfoMgr::getInstance();
    InfoTable* table = InfoTable::getInstance();
    switch (type) {
    case 0:
        // The accumulators are changed by a difference, so the present count is subtracted first.
        // Going from 999 to 1000 adds 1.
        info->addAccumItemCnt(content, value - info->getAccumItemCnt(content));
        break;
    case 1:
        if (value > 0)
            info->setChapterOpen(content);
        break;
    case 2:
        info->setUserLevel(value);
        break;
    case 3:
        // Contents 0 to 2 are characters and 3 to 8 are pets 0 to 5, so content 8 sets the level
        // of pet 5.
        if (content >= 3) {
            info->setPetLevel(content - 3, value);
            break;
        }
        // The first `value` characteristics of the character at their maximum.
        for (int kind = 1, full = 0; kind <= 6 && full < value; ++kind) {
            // A kind the character lacks is skipped without raising `full`. Character 0 has no
            // kind 4, so a `value` of 4 fills kinds 1, 2, 3 and 5.
            if (!table->isCharacteristic(content, kind))
                continue;
            info->setCharacteristicLevel(content, kind, table->getCharacteristicMaxLevel(content, kind));
            ++full;
        }
        break;
    case 4:
        info->addAccumChapterScore(content, value - info->getAccumChapterScore(content));
        break;
    case 5:
        info->addAccumCoin(value - info->getAccumCoin());
        break;
    }
}

TEST_F(AchieveMgrTest, EveryAchievementWatchesItsCounterUpToItsTarget) {
    // `content` picks the counter within a type: the item, chapter, character or pet. Types 2 and
    // 5 have a single counter each, so their rows carry 0 and differ in target and reward.
    const struct {
        int index;
        int type;
        int content;
        int target;
        int stars;
    } rows[] = {
        {0, 0, 1, 1000, 30},      {1, 0, 2, 1000, 30},       {2, 0, 3, 1500, 30},
        {3, 0, 6, 1500, 30},      {4, 0, 4, 2000, 50},       {5, 0, 5, 500, 10},
        {6, 1, 2, 1, 5},          {7, 1, 3, 1, 10},          {8, 1, 4, 1, 20},
        {9, 1, 5, 1, 30},         {10, 2, 0, 30, 10},        {11, 2, 0, 50, 20},
        {12, 2, 0, 100, 200},     {13, 3, 0, 4, 20},         {14, 3, 1, 5, 30},
        {15, 3, 2, 5, 50},        {16, 3, 3, 8, 5},          {17, 3, 4, 8, 7},
        {18, 3, 5, 8, 10},        {19, 3, 6, 8, 15},         {20, 3, 7, 8, 20},
        {21, 3, 8, 8, 30},        {22, 4, 1, 5000000, 30},   {23, 4, 2, 10000000, 50},
        {24, 4, 3, 20000000, 70}, {25, 4, 4, 20000000, 100}, {26, 4, 5, 25000000, 200},
        {27, 5, 0, 10000000, 50}, {28, 5, 0, 20000000, 100}, {29, 5, 0, 30000000, 200},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "achievement " << r.index);
        startOver();
        AchieveMgr* mgr = achieve();
        EXPECT_EQ(mgr->getAchieveType(r.index), r.type);
        EXPECT_EQ(mgr->getCompleteCnt(r.index), r.target);
        EXPECT_EQ(mgr->getStarCnt(r.index), r.stars);

        // One short of the target: the achievements of the type with lower targets may pay, this
        // one does not.
        setCounter(r.type, r.content, r.target - 1);
        mgr->checkAchieveByType(r.type);
        EXPECT_FALSE(mgr->isClear(r.index));
        EXPECT_EQ(mgr->getCurAchieveCnt(r.index), r.target - 1);
        EXPECT_LT(mgr->getAchieveRate(r.index), 100);

        // The baseline is taken after the first check because that one may already have paid. For
        // row 12, level 99 completes rows 10 and 11 for 30 stars, and level 100 must then add
        // exactly 200.
        const int starsBefore = info()->getTotalStarCnt();
        setCounter(r.type, r.content, r.target);
        mgr->checkAchieveByType(r.type);
        EXPECT_TRUE(mgr->isClear(r.index));
        EXPECT_TRUE(info()->isAchieveComplete(r.index));
        EXPECT_EQ(mgr->getAchieveRate(r.index), 100);
        EXPECT_EQ(info()->getTotalStarCnt() - starsBefore, r.stars);
    }
}

TEST_F(AchieveMgrTest, CompletesAtTheTargetAndPaysOnce) {
    AchieveMgr* mgr = achieve();
    info()->addAccumItemCnt(1, 999);
    mgr->checkAchieve(0, 1);
    // 999 of 1000 is 99.9 %, which must read 99: rounding up would show 100 for an unfinished
    // achievement.
    EXPECT_EQ(mgr->getCurAchieveCnt(0), 999);
    EXPECT_EQ(mgr->getAchieveRate(0), 99);
    EXPECT_FALSE(mgr->isClear(0));
    EXPECT_EQ(info()->getTotalStarCnt(), 0);

    info()->addAccumItemCnt(1, 1);
    mgr->checkAchieve(0, 1);
    EXPECT_TRUE(mgr->isClear(0));
    EXPECT_TRUE(mgr->isTypeContentClear(0, 1));
    EXPECT_EQ(mgr->getAchieveRate(0), 100);
    EXPECT_EQ(info()->getTotalStarCnt(), 30);

    info()->addAccumItemCnt(1, 500);
    mgr->checkAchieve(0, 1);
    mgr->checkAchieveByNum(0);
    mgr->checkAchieveByType(0);
    EXPECT_EQ(info()->getTotalStarCnt(), 30);

    // A later launch finds it complete and pays nothing again.
    relaunch();
    AchieveMgr* again = achieve();
    EXPECT_TRUE(again->isClear(0));
    EXPECT_TRUE(info()->isAchieveComplete(0));
    EXPECT_EQ(again->getAchieveRate(0), 0); // loaded complete: never recomputed
    EXPECT_EQ(info()->getTotalStarCnt(), 30);
}

TEST_F(AchieveMgrTest, OpeningChapter3CompletesAchievement7) {
    AchieveMgr* mgr = achieve();
    info()->setChapterOpen(3);
    mgr->checkAchieveByType(1);
    EXPECT_TRUE(mgr->isClear(7));
    EXPECT_FALSE(mgr->isClear(6));
    EXPECT_EQ(info()->getTotalStarCnt(), 10);
}

TEST_F(AchieveMgrTest, GrowthCountsFullCharacteristicsAndPetLevels) {
    AchieveMgr* mgr = achieve();
    // Character 0 has kinds 1, 2, 3 and 5.
    info()->setCharacteristicLevel(0, 1, 10);
    info()->setCharacteristicLevel(0, 2, 5);
    info()->setCharacteristicLevel(0, 3, 5);
    mgr->checkAchieveByType(3);
    // Three of the four kinds are at their maximum, 10 for kind 1 and 5 for kinds 2 and 3, so the
    // rate is 3 * 100 / 4 = 75.
    EXPECT_EQ(mgr->getCurAchieveCnt(13), 3);
    EXPECT_EQ(mgr->getAchieveRate(13), 75);
    EXPECT_FALSE(mgr->isClear(13));
    info()->setCharacteristicLevel(0, 5, 5);
    info()->setPetLevel(4, 8);
    mgr->checkAchieveByType(3);
    EXPECT_TRUE(mgr->isClear(13));
    EXPECT_TRUE(mgr->isClear(20)); // pet 4
    EXPECT_FALSE(mgr->isClear(14));
    EXPECT_EQ(info()->getTotalStarCnt(), 20 + 20);
}

TEST_F(AchieveMgrTest, CreatePaysWhatBecameDueWhileNothingChecked) {
    // Both counters move with no check called, so the rewards stay owed until Create() runs after
    // the relaunch. Level 50 meets targets 30 and 50 but not 100, and 10,000,000 points in chapter
    // 2 meet achievement 23.
    info()->setUserLevel(50);
    info()->addAccumChapterScore(2, 10000000);
    relaunch();
    AchieveMgr* mgr = achieve();
    EXPECT_TRUE(mgr->isClear(10));
    EXPECT_TRUE(mgr->isClear(11));
    EXPECT_FALSE(mgr->isClear(12));
    EXPECT_TRUE(mgr->isClear(23));
    EXPECT_EQ(info()->getTotalStarCnt(), 10 + 20 + 50);
    mgr->Create();
    EXPECT_EQ(info()->getTotalStarCnt(), 10 + 20 + 50);
}

TEST_F(AchieveMgrTest, AccumulatedCoinsStopOnceEveryCoinAchievementIsComplete) {
    AchieveMgr* mgr = achieve();
    // The steps build on each other, `add` being what is earned on top of the previous row. In the
    // last one 5000 coins are dropped and the total stays at 30,000,000, because no coin
    // achievement is left open.
    const struct {
        int add;
        int accumAfter;
        bool clear27, clear28, clear29;
        bool allClear;
    } steps[] = {
        {9999999, 9999999, false, false, false, false},
        {1, 10000000, true, false, false, false},
        {10000000, 20000000, true, true, false, false},
        // One coin short of 30,000,000 is not the target, though a float ratio rounds it to 100 %.
        {9999999, 29999999, true, true, false, false},
        {1, 30000000, true, true, true, true},
        {5000, 30000000, true, true, true, true},
    };
    int stars = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.accumAfter);
        // Coins are added before the check, so the step that reaches the last target is still
        // counted in full; the marks that stop the counting are set by the check after it.
        info()->addAccumCoin(s.add);
        mgr->checkAchieveByType(5);
        EXPECT_EQ(info()->getAccumCoin(), s.accumAfter);
        EXPECT_EQ(mgr->isClear(27), s.clear27);
        EXPECT_EQ(mgr->isClear(28), s.clear28);
        EXPECT_EQ(mgr->isClear(29), s.clear29);
        EXPECT_EQ(mgr->isTypeAllClear(5), s.allClear);
    }
    stars = 50 + 100 + 200;
    EXPECT_EQ(info()->getTotalStarCnt(), stars);
}

TEST_F(AchieveMgrTest, AccumCoinStopsEvenBeforeTheListIsShown) {
    // The completion marks alone, from an earlier launch, stop the accumulation.
    info()->setAchieveComplete(27);
    info()->setAchieveComplete(28);
    info()->setAchieveComplete(29);
    relaunch();
    info()->addAccumCoin(100);
    EXPECT_EQ(info()->getAccumCoin(), 0);
    // With one of them still open the coins are counted.
    startOver();
    info()->setAchieveComplete(27);
    info()->setAchieveComplete(28);
    relaunch();
    info()->addAccumCoin(100);
    EXPECT_EQ(info()->getAccumCoin(), 100);
}

TEST_F(AchieveMgrTest, QueriesWithoutAMatchingAchievement) {
    AchieveMgr* mgr = achieve();
    info()->addAccumChapterScore(0, 99999999);
    mgr->checkAchieve(4, 0); // chapter 0 has no score achievement
    for (int i = 0; i < AchieveMgr::achieveCount; ++i)
        EXPECT_FALSE(mgr->isClear(i)) << i;
    // The two queries treat an empty match differently: no achievement found means not clear for a
    // type and content, yet all clear for a whole type, since none of its achievements is open.
    EXPECT_FALSE(mgr->isTypeContentClear(4, 0));
    EXPECT_TRUE(mgr->isTypeAllClear(9)); // a type without achievements
    EXPECT_FALSE(mgr->isClear(30));
    EXPECT_EQ(mgr->getAchieveRate(-1), 0);
    EXPECT_EQ(info()->getTotalStarCnt(), 0);
}

} // namespace

namespace {

// Sees every flush that reaches the disk and what the record said when it landed.
class RecordingFileOps : public testsupport::FlushCounter {
public:
    // The rename puts a finished record under its real name, so it is the moment a flush becomes
    // visible. The base class acts first, or the file read here would still be the old one; its
    // status is handed back unchanged.
    int rename(const char* from, const char* to) override {
        const int status = testsupport::FlushCounter::rename(from, to);
        std::ifstream f(to, std::ios::binary);
        std::stringstream text;
        text << f.rdbuf();
        records.push_back(text.str());
        return status;
    }
    std::vector<std::string> records;
};

} // namespace

// The completion mark and its stars land in one write, never one without the other: a kill in
// between would pay the reward twice (the mark lost) or never (the stars lost).
TEST_F(AchieveMgrTest, TheCompletionMarkAndItsStarsAreOneWrite) {
    AchieveMgr* mgr = achieve();
    info()->addAccumItemCnt(1, 1000);
    // Created after the counter has been written, so `records` holds only what the check writes.
    // Separate flushes for mark and stars would give two entries.
    RecordingFileOps ops;
    mgr->checkAchieveByNum(0);
    ASSERT_EQ(ops.records.size(), 1u);
    EXPECT_NE(ops.records[0].find("achieve_complete_0 = bool true"), std::string::npos);
    EXPECT_NE(ops.records[0].find("total_star_cnt = int 30"), std::string::npos);
}

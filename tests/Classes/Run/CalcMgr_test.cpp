/*
 * Checks how a finished run turns into score and experience, when experience becomes a level, and
 * which unlock is announced at a launch. Each case writes a player record, relaunches so that a
 * new CalcMgr reads it, starts a stage and passes the meters to startCalc. The level check is a
 * separate call that comes after the experience has been added. Where saving matters, the test
 * relaunches once more and reads the values back from the record.
 */
#include "Classes/Progress/ProgressTestFixture.h"

#include <iterator>

namespace {

class CalcMgrTest : public FreshRecordTest {
protected:
    // Stores the level and experience and starts a process that reads them.
    CalcMgr* launchAt(int level, int exp) {
        // The record has to be written before the relaunch, because the new process takes its
        // values from it. A CalcMgr pointer from before this call belongs to the old process.
        info()->setUserLevel(level);
        info()->setUserExp(exp);
        relaunch();
        return CalcMgr::getInstance();
    }

    // Opens the chapter, selects it and starts a run there.
    void startRunIn(int chapter, bool doubleExp = false) {
        if (chapter >= 2)
            info()->setChapterOpen(chapter);
        info()->setChapterNum(chapter);
        stage()->startStage();
        // Set after startStage, so that nothing the start of a stage resets can undo it.
        stage()->doubleExp = doubleExp;
    }
};

TEST_F(CalcMgrTest, RunResults) {
    // The bonus is meters times level times 0.005, cut to a whole number: 500 m at level 1 gives
    // 2.5, so 2. Experience is the score times the chapter's rate, also cut: 1050 at 0.06 gives 63
    // in chapter 1. Doubling comes after the cut, so chapter 5 gives 301 * 2 = 602 and not 603.
    const struct {
        const char* name;
        int level;
        int chapter;
        int meters;
        bool doubleExp;
        int bonus;
        int score;
        int exp;
    } cases[] = {
        {"nothing run", 1, 1, 0, false, 0, 0, 0},
        {"level 10, 1000 m", 10, 1, 1000, false, 50, 1050, 63},
        {"practice chapter", 10, 0, 1000, false, 50, 1050, 0},
        {"chapter 2", 1, 2, 500, false, 2, 502, 50},
        {"chapter 3", 20, 3, 2000, false, 200, 2200, 308},
        {"chapter 4", 1, 4, 1000, false, 5, 1005, 201},
        {"chapter 5", 1, 5, 1000, false, 5, 1005, 301},
        {"double experience", 1, 5, 1000, true, 5, 1005, 602},
        {"capped", 1, 5, 100000, false, 500, 100500, 990},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        CalcMgr* calc = launchAt(c.level, 0);
        startRunIn(c.chapter, c.doubleExp);
        calc->startCalc(c.meters);
        EXPECT_EQ(calc->getBonus(), c.bonus);
        EXPECT_EQ(calc->getResultScore(), c.score);
        EXPECT_EQ(calc->getExp(), c.exp);
        // The player starts from zero experience, so the total equals what this run gave.
        EXPECT_EQ(calc->getUserExp(), c.exp);
        EXPECT_EQ(info()->getUserExp(), c.exp);
    }
}

TEST_F(CalcMgrTest, AChapterWithoutARateKeepsThePreviousRunsRate) {
    CalcMgr* calc = launchAt(1, 0);
    startRunIn(5);
    // The rate must already be taken when a stage starts: startCalc first runs when the chapter is
    // 9, yet still uses chapter 5's rate.
    stage()->curChapter = 9; // only a damaged record selects such a chapter
    stage()->startStage();
    calc->startCalc(1000);
    EXPECT_EQ(calc->getExp(), 301); // chapter 5's 0.3 per point of 1005
}

TEST_F(CalcMgrTest, LevelUpAtTheCutLineAndOnePointOver) {
    // Reaching the cut line is not enough; it has to be passed. At level 1 the line is 400, so 401
    // moves to level 2 and carries 401 - 400 = 1 over. Level 100 has no next level, so even 100001
    // stays as it is.
    const struct {
        int level;
        int exp;
        int result;
        int levelAfter;
        int expAfter;
        int starsAfter;
    } cases[] = {
        {1, 400, CalcMgr::noLevelUp, 1, 400, 0},
        {1, 401, CalcMgr::levelUp, 2, 1, 1},
        {24, 8000, CalcMgr::noLevelUp, 24, 8000, 0},
        {24, 8001, CalcMgr::levelUp, 25, 1, 1},
        // Reaching level 100 also completes the three level achievements.
        {99, 96500, CalcMgr::levelUp, 100, 500, 1 + 10 + 20 + 200},
        {100, 100000, CalcMgr::noLevelUp, 100, 100000, 0},
        {100, 100001, CalcMgr::noLevelUp, 100, 100001, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " exp " << c.exp);
        startOver();
        CalcMgr* calc = launchAt(c.level, c.exp);
        EXPECT_EQ(calc->checkLevelUpgrade(), c.result);
        EXPECT_EQ(calc->getUserLevel(), c.levelAfter);
        EXPECT_EQ(calc->getUserExp(), c.expAfter);
        // The cut line must follow the level at once, or the next check would measure against the
        // old level's line.
        EXPECT_EQ(calc->getLevelUpgradeCutLine(), table()->getLevelUpgradeCutLine(c.levelAfter));
        // The new level, experience and reward are all on disk.
        relaunch();
        EXPECT_EQ(info()->getUserLevel(), c.levelAfter);
        EXPECT_EQ(info()->getUserExp(), c.expAfter);
        EXPECT_EQ(info()->getTotalStarCnt(), c.starsAfter);
    }
}

TEST_F(CalcMgrTest, OneRunGainsAtMostOneLevel) {
    CalcMgr* calc = launchAt(1, 0);
    startRunIn(5, true);
    // Uncapped, this would be 100500 * 0.3 = 30150, doubled to 60300, enough for many levels.
    calc->startCalc(100000);
    // 400 to leave level 1, 600 of level 2, minus the 10-point margin.
    EXPECT_EQ(calc->getExp(), 990);
    // The rate stops at 1, although 990 of 400 would be about 2.5, so a gauge drawn from it cannot
    // overrun.
    EXPECT_FLOAT_EQ(calc->getUserExpRate(), 1.0f);
    EXPECT_EQ(calc->checkLevelUpgrade(), CalcMgr::levelUp);
    EXPECT_EQ(calc->getUserLevel(), 2);
    // 990 - 400 leaves 590, below level 2's line of 600, so the second check finds nothing.
    EXPECT_EQ(calc->getUserExp(), 590);
    EXPECT_EQ(calc->checkLevelUpgrade(), CalcMgr::noLevelUp);
    EXPECT_FLOAT_EQ(calc->getUserExpRate(), 590.0f / 600.0f);
}

TEST_F(CalcMgrTest, AtLevel100TheCapHasNoNextLevelAndNeverTakesExperience) {
    CalcMgr* calc = launchAt(100, 0);
    startRunIn(5);
    calc->startCalc(1000000);
    EXPECT_EQ(calc->getExp(), 100000 - 10);
    EXPECT_EQ(calc->checkLevelUpgrade(), CalcMgr::noLevelUp);
    EXPECT_EQ(calc->getUserLevel(), 100);

    // A record already past the cap keeps what it has.
    calc = launchAt(100, 99995);
    startRunIn(5);
    calc->startCalc(1000);
    EXPECT_EQ(calc->getExp(), 0);
    EXPECT_EQ(calc->getUserExp(), 99995);
}

TEST_F(CalcMgrTest, SetUserLevelIgnoresLevelsAboveTheMaximum) {
    CalcMgr* calc = launchAt(50, 0);
    // A level above the maximum is dropped, not lowered to 100: the player stays at 50. The
    // maximum itself is accepted.
    calc->setUserLevel(101);
    EXPECT_EQ(calc->getUserLevel(), 50);
    EXPECT_EQ(info()->getUserLevel(), 50);
    calc->setUserLevel(100);
    EXPECT_EQ(info()->getUserLevel(), 100);
    EXPECT_EQ(calc->getMaxUserLevel(), 100);
}

TEST_F(CalcMgrTest, LevelUpChecksTheLevelAchievements) {
    CalcMgr* calc = launchAt(29, 0);
    AchieveMgr::getInstance()->Create();
    // One point over the line is the smallest amount that levels up. Level 30 then pays 1 star for
    // the level and 10 for achievement 10.
    calc->addUserExp(table()->getLevelUpgradeCutLine(29) + 1);
    ASSERT_EQ(calc->checkLevelUpgrade(), CalcMgr::levelUp);
    EXPECT_TRUE(AchieveMgr::getInstance()->isClear(10));
    EXPECT_EQ(info()->getTotalStarCnt(), 1 + 10);
}

TEST_F(CalcMgrTest, UnlockOrderOnePerLaunch) {
    // Level 100 makes every unlock due at once, so the order of the table alone decides which
    // comes first.
    launchAt(100, 0);
    struct Step {
        int code;
        // Reads the flag in the record that marks this unlock as announced; the lambdas capture
        // nothing, so they fit a plain function pointer.
        bool (*announced)(InfoMgr*);
    };
    const Step order[] = {
        {0, [](InfoMgr* i) { return i->isPetUnlockAnnounced(1); }},
        {1, [](InfoMgr* i) { return i->isChapterUnlockAnnounced(2); }},
        {2, [](InfoMgr* i) { return i->isPetUnlockAnnounced(2); }},
        {3, [](InfoMgr* i) { return i->isPetUnlockAnnounced(3); }},
        {4, [](InfoMgr* i) { return i->isChapterUnlockAnnounced(3); }},
        {5, [](InfoMgr* i) { return i->isCharacterUnlockAnnounced(1); }},
        {6, [](InfoMgr* i) { return i->isPetUnlockAnnounced(4); }},
        {7, [](InfoMgr* i) { return i->isChapterUnlockAnnounced(4); }},
        {8, [](InfoMgr* i) { return i->isCharacterUnlockAnnounced(2); }},
        {9, [](InfoMgr* i) { return i->isPetUnlockAnnounced(5); }},
        {10, [](InfoMgr* i) { return i->isChapterUnlockAnnounced(5); }},
    };
    for (size_t launch = 0; launch < std::size(order); ++launch) {
        SCOPED_TRACE(testing::Message() << "launch " << launch);
        CalcMgr::getInstance()->Create();
        CalcMgr::getInstance()->Create(); // a second call in one launch does nothing
        // Checks the whole table each time: after launch 2, entries 0, 1 and 2 are announced and
        // the later ones are not. This catches an unlock that is skipped as well as one that comes
        // early.
        for (size_t i = 0; i < std::size(order); ++i)
            EXPECT_EQ(order[i].announced(info()), i <= launch) << "entry with code " << order[i].code;
        // The next launch moves on only because the announced flags are kept in the record.
        relaunch();
    }
    EXPECT_EQ(CalcMgr::getInstance()->checkUnlock(), CalcMgr::nothingUnlocked);
}

TEST_F(CalcMgrTest, UnlockNeedsTheLevelAndSkipsWhatIsOpen) {
    // The cases pin the limits: pet 1 is due at level 10 but not at 9, chapter 2 at 15 but not at
    // 14. A pet already bought gives way to the next unlock that is due.
    const struct {
        const char* name;
        int level;
        bool pet1Bought;
        int code;
    } cases[] = {
        {"below every unlock level", 9, false, CalcMgr::nothingUnlocked},
        {"pet 1 due", 10, false, 0},
        {"pet 1 and chapter 2 due: only the first", 15, false, 0},
        {"pet 1 already bought", 15, true, 1},
        {"pet 1 bought, chapter 2 not yet due", 14, true, CalcMgr::nothingUnlocked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        // Bought before launchAt, whose relaunch makes the new process read the pet as open.
        if (c.pet1Bought)
            info()->setPetOpen(1);
        CalcMgr* calc = launchAt(c.level, 0);
        EXPECT_EQ(calc->checkUnlock(), c.code);
    }
}

} // namespace

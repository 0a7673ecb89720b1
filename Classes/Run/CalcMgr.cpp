/*
 * Turns a finished run into score, experience and level, and hands out at most one unlock per
 * process. A run passes through startStage, which picks the rate, then startCalc, which books the
 * experience, then checkLevelUpgrade, which spends it on a level. Level and experience are held
 * here and written through to InfoMgr on each change. The cut line and its rate are derived from
 * them, so they go stale until refreshCutLine runs.
 */
#include "Run/CalcMgr.h"

#include "Progress/AchieveMgr.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Run/StageMgr.h"

#include <climits>
#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<CalcMgr>& instanceSlot() {
    static std::unique_ptr<CalcMgr> instance;
    return instance;
}

// Clamps to the int range; callers add in 64 bits first, so the sum itself cannot wrap before it
// gets here.
int saturate(int64_t value) {
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Experience per result point, by chapter; the practice chapter earns none.
constexpr float kExpRateByChapter[InfoTable::chapterCount] = {0.0f, 0.06f, 0.1f, 0.14f, 0.2f, 0.3f};

// Experience kept back from a second level-up in one run.
constexpr int kSecondLevelMargin = 10;

constexpr int kLevelAchieveType = 2;
constexpr int kLevelUpRewardStars = 1;

enum class Entry { Pet, Chapter, Character };
struct UnlockStep {
    Entry entry;
    int number;
    int code;
};
// The order is the priority: checkUnlock stops at the first entry that is reached and still
// locked. The codes run from 0 to 10 and must stay clear of nothingUnlocked, which is 12.
constexpr UnlockStep kUnlockOrder[] = {
    {Entry::Pet, 1, 0},       {Entry::Chapter, 2, 1},   {Entry::Pet, 2, 2},      {Entry::Pet, 3, 3},
    {Entry::Chapter, 3, 4},   {Entry::Character, 1, 5}, {Entry::Pet, 4, 6},      {Entry::Chapter, 4, 7},
    {Entry::Character, 2, 8}, {Entry::Pet, 5, 9},       {Entry::Chapter, 5, 10},
};

int unlockLevelOf(const UnlockStep& step) {
    InfoTable* table = InfoTable::getInstance();
    switch (step.entry) {
    case Entry::Pet:
        return table->getPetUnlockLevel(step.number);
    case Entry::Chapter:
        return table->getChapterUnlockLevel(step.number);
    case Entry::Character:
        return table->getCharacterUnlockLevel(step.number);
    }
    // Level 0 would count as reached, but isStillLocked answers false for such an entry, so it is
    // never announced.
    return 0;
}

// Still locked: neither bought nor announced by an earlier launch.
bool isStillLocked(const UnlockStep& step) {
    InfoMgr* info = InfoMgr::getInstance();
    switch (step.entry) {
    case Entry::Pet:
        return !info->isPetOpen(step.number) && !info->isPetUnlockAnnounced(step.number);
    case Entry::Chapter:
        return !info->isChapterOpen(step.number) && !info->isChapterUnlockAnnounced(step.number);
    case Entry::Character:
        return !info->isCharacterOpen(step.number) && !info->isCharacterUnlockAnnounced(step.number);
    }
    return false;
}

void announceUnlock(const UnlockStep& step) {
    InfoMgr* info = InfoMgr::getInstance();
    switch (step.entry) {
    case Entry::Pet:
        info->setPetUnlocked(step.number);
        break;
    case Entry::Chapter:
        info->setChapterUnlocked(step.number);
        break;
    case Entry::Character:
        info->setCharacterUnlocked(step.number);
        break;
    }
}

} // namespace

CalcMgr* CalcMgr::getInstance() {
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new CalcMgr());
    return slot.get();
}

void CalcMgr::resetForTests() {
    instanceSlot().reset();
}

CalcMgr::CalcMgr() {
    InfoMgr* info = InfoMgr::getInstance();
    userLevel = info->getUserLevel();
    userExp = info->getUserExp();
    refreshCutLine();
}

int CalcMgr::getMaxUserLevel() const {
    return InfoTable::maxUserLevel;
}

// Must follow a change of level or experience. With 150 experience and a cut line of 200 the rate
// is 0.75; above the cut line it stays at 1.
void CalcMgr::refreshCutLine() {
    cutLine = InfoTable::getInstance()->getLevelUpgradeCutLine(userLevel);
    // A level outside the curve (only a damaged record holds one) has no cut line to measure by.
    if (cutLine <= 0) {
        userExpRate = 0;
        return;
    }
    float rate = static_cast<float>(userExp) / static_cast<float>(cutLine);
    userExpRate = rate < 1.0f ? rate : 1.0f;
}

void CalcMgr::startStage() {
    // A chapter outside the table leaves the rate of the previous run in place.
    int chapter = StageMgr::getInstance()->getCurChapter();
    if (chapter >= 0 && chapter < InfoTable::chapterCount)
        expRate = kExpRateByChapter[chapter];
    refreshCutLine();
}

void CalcMgr::startCalc(int meters) {
    // Half a percent per level, cut to whole points: 1000 meters at level 10 give a bonus of 50
    // and a score of 1050. In chapter 2 (rate 0.1) that earns 105 experience.
    bonus = static_cast<int>(meters * (userLevel * 0.005));
    resultScore = saturate(static_cast<int64_t>(meters) + bonus);

    InfoTable* table = InfoTable::getInstance();
    // With a cut line of 100, 40 experience and a next cut line of 150, the cap is 100 - 40 - 10 +
    // 150 = 200. The total of 240 pays the level-up and leaves 140, ten short of another one.
    int64_t cap = static_cast<int64_t>(cutLine) - userExp - kSecondLevelMargin;
    if (userLevel < InfoTable::maxUserLevel)
        cap += table->getLevelUpgradeCutLine(userLevel + 1);

    double earned = static_cast<float>(resultScore) * expRate;
    // Compared as double first, because converting a value too large for the integer type is
    // undefined. Doubling comes after this and before the cap, so the cap also binds doubled
    // experience.
    int64_t gained = earned < static_cast<double>(INT_MAX) ? static_cast<int64_t>(earned) : INT_MAX;
    if (StageMgr::getInstance()->doubleExp)
        gained *= 2;
    if (gained > cap)
        gained = cap;
    // Experience already above the cap (a record from before the cap) must not be taken away.
    if (gained < 0)
        gained = 0;
    exp = saturate(gained);

    addUserExp(exp);
    refreshCutLine();
}

int CalcMgr::checkLevelUpgrade() {
    // Experience equal to the cut line is not enough; it has to exceed it.
    if (userLevel >= InfoTable::maxUserLevel || userExp <= cutLine)
        return noLevelUp;
    int oldCutLine = cutLine;
    {
        // The new level, the experience it used up and its reward land in one write.
        InfoMgr::Batch batch;
        setUserLevel(userLevel + 1);
        AchieveMgr::getInstance()->checkAchieveByType(kLevelAchieveType);
        addUserExp(-oldCutLine);
        InfoMgr::getInstance()->addTotalStarCnt(kLevelUpRewardStars);
    }
    refreshCutLine();
    return levelUp;
}

void CalcMgr::Create() {
    if (unlockChecked)
        return;
    checkUnlock();
    unlockChecked = true;
}

// If a level reaches both pet 1 and chapter 2, this call announces pet 1 and returns 0; chapter 2
// waits for a later call.
int CalcMgr::checkUnlock() {
    for (const UnlockStep& step : kUnlockOrder) {
        if (userLevel >= unlockLevelOf(step) && isStillLocked(step)) {
            announceUnlock(step);
            return step.code;
        }
    }
    return nothingUnlocked;
}

void CalcMgr::setUserLevel(int level) {
    if (level > InfoTable::maxUserLevel)
        return;
    userLevel = level;
    InfoMgr::getInstance()->setUserLevel(level);
}

// A negative amount spends experience, as the level-up does. The caller refreshes the cut line.
void CalcMgr::addUserExp(int amount) {
    userExp = saturate(static_cast<int64_t>(userExp) + amount);
    InfoMgr::getInstance()->setUserExp(userExp);
}

// The thirty achievements of the game. Runs and menus feed the counters in InfoMgr and then ask this
// manager to re-evaluate; each achievement completes at its target and pays its stars once. The
// achievement scene lists them with their progress.
#pragma once

#include "Progress/AchieveUnit.h"

#include <array>

class AchieveMgr {
public:
    static constexpr int achieveCount = 30;

    // Created on first use; lives until the process ends.
    static AchieveMgr* getInstance();
    static void resetForTests();

    // Defines the thirty achievements and evaluates each once, paying what became due while nothing
    // checked it. Later calls do nothing. Every query below runs it first if nobody has.
    void Create();

    bool isClear(int index);
    // True when every achievement of the type is complete.
    bool isTypeAllClear(int type);
    bool isTypeContentClear(int type, int content);
    int getAchieveType(int index);
    int getCompleteCnt(int index);
    int getStarCnt(int index);
    int getCurAchieveCnt(int index);
    int getAchieveRate(int index);

    void checkAchieveByNum(int index);
    // Re-evaluates the first achievement with that type and content, if any.
    void checkAchieve(int type, int content);
    void checkAchieveByType(int type);

private:
    AchieveMgr() = default;
    AchieveUnit* unitAt(int index);
    AchieveUnit* findUnit(int type, int content);

    std::array<AchieveUnit, achieveCount> units;
    bool created = false;
};

/*
 * Takes the game's singletons in one fixed order, some through resetForTests and the others
 * through releaseInstance, with GameCommon last. A new singleton that keeps state needs its own
 * line here, or that state carries over into the next start.
 */
#include "Launch/GameSingletons.h"

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "Progress/AchieveMgr.h"
#include "Progress/GameStringMgr.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Run/CalcMgr.h"
#include "Run/MissionMgr.h"
#include "Run/StageMgr.h"

void resetGameSingletons() {
    // The run's managers first, the record and the common state they read last.
    MissionMgr::resetForTests();
    CalcMgr::resetForTests();
    StageMgr::resetForTests();
    AchieveMgr::resetForTests();
    InfoTable::resetForTests();
    InfoMgr::releaseInstance();
    GameStringMgr::releaseInstance();
    GameSoundMgr::releaseInstance();
    ExternMgr::releaseInstance();
    GameCommon::releaseInstance();
}

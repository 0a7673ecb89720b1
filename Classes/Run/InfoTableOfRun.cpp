// The balance table's lookups for the hero and pet of the coming run. They read the run's record,
// so they live beside it: the table itself needs nothing above the player's record.
#include "Progress/InfoTable.h"
#include "Run/StageMgr.h"

float InfoTable::getCurPetActTerm() const {
    return getPetActTerm(StageMgr::getInstance()->petNum);
}

float InfoTable::getCurPetDuration() const {
    return getPetDuration(StageMgr::getInstance()->petNum);
}

int InfoTable::getCurDefaultLife() const {
    return getDefaultLife(StageMgr::getInstance()->getCurHeroNum());
}

int InfoTable::getCurDefaultLifeForGauge() const {
    return getDefaultLifeForGauge(StageMgr::getInstance()->getCurHeroNum());
}

float InfoTable::getCurDuration(int kind) {
    const StageMgr* stage = StageMgr::getInstance();
    return getDuration(stage->getCurHeroNum(), stage->petNum, kind);
}

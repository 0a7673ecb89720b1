/*
 * Holds the achievement definitions and the single manager that answers questions about them.
 * Create copies the table into the units and evaluates them; lookups go through unitAt or
 * findUnit, which run Create first, so callers need no set-up call. The check methods re-evaluate
 * through calcCurStatus, where completion is recorded and stars are paid. Once Create has run, the
 * other queries only read what the last evaluation left.
 */
#include "Progress/AchieveMgr.h"

#include <memory>

namespace {

// A function-local static is built on the first call, so the slot is ready even if another static
// object's constructor asks for the manager.
std::unique_ptr<AchieveMgr>& instanceSlot() {
    static std::unique_ptr<AchieveMgr> instance;
    return instance;
}

struct AchieveRow {
    int type;
    // Selects the item, chapter, character or pet whose counter is read; types 2 and 5 ignore it.
    int content;
    int target;
    int stars;
};
// A row's position becomes the unit's index, under which InfoMgr keeps the completion mark, so
// moving a row would give its mark to another achievement. The first row completes when the count
// for item 1 reaches 1000 and pays 30 stars.
constexpr AchieveRow kAchievements[AchieveMgr::achieveCount] = {
    {0, 1, 1000, 30},      {0, 2, 1000, 30},      {0, 3, 1500, 30},      {0, 6, 1500, 30},
    {0, 4, 2000, 50},      {0, 5, 500, 10},       {1, 2, 1, 5},          {1, 3, 1, 10},
    {1, 4, 1, 20},         {1, 5, 1, 30},         {2, 0, 30, 10},        {2, 0, 50, 20},
    {2, 0, 100, 200},      {3, 0, 4, 20},         {3, 1, 5, 30},         {3, 2, 5, 50},
    {3, 3, 8, 5},          {3, 4, 8, 7},          {3, 5, 8, 10},         {3, 6, 8, 15},
    {3, 7, 8, 20},         {3, 8, 8, 30},         {4, 1, 5000000, 30},   {4, 2, 10000000, 50},
    {4, 3, 20000000, 70},  {4, 4, 20000000, 100}, {4, 5, 25000000, 200}, {5, 0, 10000000, 50},
    {5, 0, 20000000, 100}, {5, 0, 30000000, 200},
};

} // namespace

AchieveMgr* AchieveMgr::getInstance() {
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new AchieveMgr());
    return slot.get();
}

// Pointers from earlier getInstance calls dangle after this.
void AchieveMgr::resetForTests() {
    instanceSlot().reset();
}

void AchieveMgr::Create() {
    if (created)
        return;
    // Set before evaluating: a unit's check may reach code that asks this manager again.
    created = true;
    for (int i = 0; i < achieveCount; ++i) {
        const AchieveRow& row = kAchievements[i];
        units[i].setInfo(i, row.type, row.content, row.target, row.stars);
    }
    // A separate loop, so every unit is defined before any evaluation can lead back into this
    // manager.
    for (AchieveUnit& unit : units)
        unit.calcCurStatus();
}

AchieveUnit* AchieveMgr::unitAt(int index) {
    Create();
    if (index < 0 || index >= achieveCount)
        return nullptr;
    return &units[index];
}

// Rows may share a type and content: for (2, 0) this returns the one with target 30, never those
// with 50 or 100. checkAchieveByType reaches all three.
AchieveUnit* AchieveMgr::findUnit(int type, int content) {
    Create();
    for (AchieveUnit& unit : units) {
        if (unit.getType() == type && unit.getContent() == content)
            return &unit;
    }
    return nullptr;
}

bool AchieveMgr::isClear(int index) {
    AchieveUnit* unit = unitAt(index);
    return unit && unit->isComplete();
}

// A type that no unit has yields true, whereas isTypeContentClear yields false when nothing
// matches.
bool AchieveMgr::isTypeAllClear(int type) {
    Create();
    for (const AchieveUnit& unit : units) {
        if (unit.getType() == type && !unit.isComplete())
            return false;
    }
    return true;
}

bool AchieveMgr::isTypeContentClear(int type, int content) {
    AchieveUnit* unit = findUnit(type, content);
    return unit && unit->isComplete();
}

int AchieveMgr::getAchieveType(int index) {
    AchieveUnit* unit = unitAt(index);
    // 0 is a real type, so a bad index is reported as -1.
    return unit ? unit->getType() : -1;
}

int AchieveMgr::getCompleteCnt(int index) {
    AchieveUnit* unit = unitAt(index);
    return unit ? unit->getCompleteCnt() : 0;
}

int AchieveMgr::getStarCnt(int index) {
    AchieveUnit* unit = unitAt(index);
    return unit ? unit->getStarCnt() : 0;
}

int AchieveMgr::getCurAchieveCnt(int index) {
    AchieveUnit* unit = unitAt(index);
    return unit ? unit->getCurAchieveCnt() : 0;
}

int AchieveMgr::getAchieveRate(int index) {
    AchieveUnit* unit = unitAt(index);
    return unit ? unit->getAchieveRate() : 0;
}

void AchieveMgr::checkAchieveByNum(int index) {
    if (AchieveUnit* unit = unitAt(index))
        unit->calcCurStatus();
}

void AchieveMgr::checkAchieve(int type, int content) {
    if (AchieveUnit* unit = findUnit(type, content))
        unit->calcCurStatus();
}

// Completed units return at once from calcCurStatus, so repeated calls pay nothing more.
void AchieveMgr::checkAchieveByType(int type) {
    Create();
    for (AchieveUnit& unit : units) {
        if (unit.getType() == type)
            unit.calcCurStatus();
    }
}

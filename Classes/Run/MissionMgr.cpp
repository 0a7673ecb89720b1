#include "Run/MissionMgr.h"

#include "App/GameRandom.h"
#include "Progress/InfoMgr.h"
#include "Run/StageMgr.h"

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<MissionMgr>& instanceSlot() {
    static std::unique_ptr<MissionMgr> instance;
    return instance;
}

constexpr int kFirstMissionChapter = 1;
constexpr int kLastMissionChapter = 5;

// One row per mission number 1 to 25. A target of -1, -2 or -3 stands for the chapter's coin
// targets A, B and C; the reward is the chapter number plus `rewardPlus`.
struct MissionRow {
    int kind;
    int itemType;
    int target;
    int rewardPlus;
    bool noDamage;
};
constexpr MissionRow kMissions[MissionMgr::missionCount] = {
    {0, 1, 3, 0, false},      {0, 2, 3, 0, false},      {0, 3, 3, 0, false},       {0, 6, 1, 0, false},
    {0, 4, 1, 0, false},      {0, 1, 4, 1, false},      {0, 2, 4, 1, false},       {0, 3, 4, 1, false},
    {0, 6, 2, 1, false},      {0, 4, 2, 1, false},      {0, 1, 6, 2, false},       {0, 2, 7, 2, false},
    {0, 3, 5, 2, false},      {0, 6, 3, 2, false},      {0, 4, 3, 2, false},       {1, -1, 30000, 0, false},
    {1, -1, 40000, 0, false}, {1, -1, 60000, 1, false}, {1, -1, 120000, 2, false}, {1, -1, 150000, 3, false},
    {1, -1, 5000, 0, true},   {1, -1, 10000, 1, true},  {0, 0, -1, 0, false},      {0, 0, -2, 1, false},
    {0, 0, -3, 2, false},
};
// Mission 20 pays 3 stars in chapter 1 rather than 1 + 3.
constexpr int kLongRunMission = 20;
constexpr int kLongRunRewardInChapter1 = 3;

// Coin targets A, B, C by chapter 1 to 5.
constexpr int kCoinTargets[kLastMissionChapter][3] = {
    {3000, 6000, 10000},   {5000, 10000, 15000},  {7000, 14000, 21000},
    {10000, 20000, 30000}, {15000, 30000, 50000},
};

} // namespace

MissionMgr* MissionMgr::getInstance() {
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new MissionMgr());
    return slot.get();
}

void MissionMgr::resetForTests() {
    instanceSlot().reset();
}

// Only chapters 1 to 5 draw a mission, so only they may advance or pay one: a chapter outside them
// (a damaged record) must not complete the mission left over from an earlier run.
bool MissionMgr::inMissionChapter() {
    int chapter = StageMgr::getInstance()->getCurChapter();
    return chapter >= kFirstMissionChapter && chapter <= kLastMissionChapter;
}

int MissionMgr::startStage() {
    int number = GameRandom::below(missionCount) + 1;
    int chapter = StageMgr::getInstance()->getCurChapter();
    if (chapter >= kFirstMissionChapter && chapter <= kLastMissionChapter) {
        const MissionRow& row = kMissions[number - 1];
        int missionTarget = row.target >= 0 ? row.target : kCoinTargets[chapter - 1][-row.target - 1];
        int missionReward = chapter + row.rewardPlus;
        if (number == kLongRunMission && chapter == 1)
            missionReward = kLongRunRewardInChapter1;
        setInfo(row.kind, missionReward, missionTarget, row.itemType, row.noDamage);
    }
    drawnNumber = number;
    count = 0;
    active = true;
    complete = false;
    return number;
}

void MissionMgr::setInfo(int kind_, int reward_, int target_, int itemType_, bool noDamage_) {
    kind = kind_;
    reward = reward_;
    target = target_;
    itemType = itemType_;
    noDamage = noDamage_;
}

void MissionMgr::applyMeter(int meters) {
    if (!inMissionChapter() || kind != kindDistance || !active || complete)
        return;
    if (meters >= target)
        complete = true;
}

void MissionMgr::applyItem(int type) {
    if (!inMissionChapter() || kind != kindCollect || !active || complete || itemType != type)
        return;
    ++count;
    if (count >= target)
        complete = true;
}

void MissionMgr::applyDamage() {
    if (noDamage && active)
        active = false;
}

bool MissionMgr::isComplete() {
    if (!inMissionChapter() || !active || !complete)
        return false;
    active = false;
    InfoMgr::getInstance()->addTotalStarCnt(reward);
    return true;
}

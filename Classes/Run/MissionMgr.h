// The mission of the current run: drawn when the run loads, fed by the run's objects (coins, special
// items, meters, damage) and polled by the run scene, which shows the banner and gets the star
// reward on the one frame the mission is achieved. The practice chapter (0) has no mission.
#pragma once

class MissionMgr {
public:
    static constexpr int missionCount = 25;
    static constexpr int kindCollect = 0;
    static constexpr int kindDistance = 1;

    // Created on first use; lives until the process ends.
    static MissionMgr* getInstance();
    static void resetForTests();

    // Draws the mission of the coming run's chapter and returns its number, 1 to 25.
    int startStage();
    void setInfo(int kind, int reward, int target, int itemType, bool noDamage);

    void applyMeter(int meters);
    // Item type 0 for each coin picked up, 1 to 6 for the special items.
    void applyItem(int type);
    void applyDamage();
    // True on the single poll after the target is reached; pays the reward then.
    bool isComplete();

    // The number startStage drew last (0 before the first draw); it picks the mission's texts.
    int getNumber() const { return drawnNumber; }
    int getKind() const { return kind; }
    int getReward() const { return reward; }
    int getTarget() const { return target; }
    int getItemType() const { return itemType; }
    bool isNoDamage() const { return noDamage; }
    int getCount() const { return count; }
    bool isActive() const { return active; }
    // The target was reached in this run and the reward paid (what the result screen reports).
    bool isAchieved() const { return complete && !active; }

private:
    MissionMgr() = default;
    static bool inMissionChapter();

    int drawnNumber = 0;
    int kind = kindCollect;
    int reward = 0;
    int target = 0;
    int itemType = 0;
    bool noDamage = false;
    int count = 0;
    bool active = false;
    bool complete = false;
};

// One achievement: which counter of the player record it watches, the target that completes it
// and the stars it pays once. AchieveMgr owns the thirty units and asks them to re-evaluate.
#pragma once

class AchieveUnit {
public:
    // Counters an achievement can watch.
    static constexpr int typeItem = 0;         // special items of one type picked up
    static constexpr int typeChapterOpen = 1;  // a chapter opened
    static constexpr int typeUserLevel = 2;    // the user level
    static constexpr int typeGrowth = 3;       // a character's full characteristics, or a pet's level
    static constexpr int typeChapterScore = 4; // a chapter's accumulated score
    static constexpr int typeAccumCoin = 5;    // coins collected in runs

    // Stores the definition and loads the completion mark; the counter starts at 0.
    void setInfo(int index, int type, int content, int target, int stars);
    // Reads the counter, updates the rate and, on reaching the target, completes and pays once.
    void calcCurStatus();

    int getIndex() const { return index; }
    int getType() const { return type; }
    int getContent() const { return content; }
    int getCompleteCnt() const { return target; }
    int getStarCnt() const { return stars; }
    int getCurAchieveCnt() const { return current; }
    bool isComplete() const { return complete; }
    int getAchieveRate() const { return rate; }

private:
    int readCounter() const;

    int index = 0;
    int type = 0;
    int target = 0;
    int stars = 0;
    int content = 0;
    int current = 0;
    bool complete = false;
    int rate = 0; // percent, 0 to 100
};

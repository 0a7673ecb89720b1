// The player's level and experience in memory, and the arithmetic that turns a finished run into
// its result: the level bonus, the score, the experience earned and the level-up. It also unlocks one
// pet, chapter or character by level per launch. The run scene, the result screen and the title drive it.
#pragma once

class CalcMgr {
public:
    static constexpr int noLevelUp = 11;
    static constexpr int levelUp = 12;
    static constexpr int nothingUnlocked = 12;

    // Created on first use from the stored level and experience; lives until the process ends.
    static CalcMgr* getInstance();
    // Drops the singleton, as if the process had restarted (tests only).
    static void resetForTests();

    // Picks the experience rate of the coming run's chapter.
    void startStage();
    // Scores a finished run of `meters` and books its experience.
    void startCalc(int meters);
    // Right after startCalc: noLevelUp, or levelUp after raising the level by one.
    int checkLevelUpgrade();
    // Runs the unlock check the first time in a process.
    void Create();
    // Announces the first entry, in the fixed order, that the level has reached; returns its code.
    int checkUnlock();

    void setUserLevel(int level); // ignored above the maximum level
    void addUserExp(int amount);

    int getUserLevel() const { return userLevel; }
    int getUserExp() const { return userExp; }
    int getLevelUpgradeCutLine() const { return cutLine; }
    float getUserExpRate() const { return userExpRate; }
    int getBonus() const { return bonus; }
    int getResultScore() const { return resultScore; }
    int getExp() const { return exp; }
    int getMaxUserLevel() const;

private:
    CalcMgr();
    void refreshCutLine();

    int userLevel = 1;
    int userExp = 0;
    int resultScore = 0;
    int bonus = 0;
    int exp = 0;
    int cutLine = 0;
    float expRate = 0;
    float userExpRate = 0;
    bool unlockChecked = false;
};

// The record of one run and the registry through which the run's objects find each other: menus write
// the choices, the run scene resets it at each start, the run's objects update it every frame and the
// result screen reads it. Distances are in pixels (4 to the meter), life in gauge units; owns no pointer.
#pragma once

#include "Progress/InfoMgr.h"
#include "Run/HeroInterface.h"

#include "engine/Types.h"

#include <array>

class Hero;
class Pet;
class PowerMgr;
class SpriteMgr;
class GameBgMgr;
class PetArm;

class StageMgr {
public:
    static constexpr int purchasableItemCount = 8;
    static constexpr int petArmCount = 4;

    // Created on first use from the stored selections; lives until the process ends.
    static StageMgr* getInstance();
    // The singleton if it exists, without creating it (for destructors that may run at exit).
    static StageMgr* existingInstance();
    // Drops the singleton so the next use re-reads the stored selections (tests only).
    static void resetForTests();

    // Clears the per-run fields and prepares the result calculator for the chapter.
    void startStage();
    // Picks the pre-run items this run uses; false when both item 0 and item 6 would be used.
    bool checkPurchasedItems();
    // Registers the run's power manager and fills the life gauge for the running character.
    void setPowerMgr(PowerMgr* manager);

    // The running hero (the replacement once it has taken over); none when no Hero runs.
    Hero* getCurHero() const;
    // The same through what the run world asks of it; stand-ins in tests are found here too.
    HeroInterface* getCurHeroInterface() const { return useReplacementHero ? replacementHero : hero; }
    // The same when it is the run's own Hero, not a stand-in (lamps and the pet's height); none
    // otherwise.
    HeroInterface* getCurRunHero() const;
    // The character whose balance values apply now.
    int getCurHeroNum() const;
    // The replacement hero takes over; it drops in from just above the screen.
    void replaceHero();

    void addMovePixel(float pixels, bool countForFever);
    int getMeter() const;
    float getMeterForFeverGameVersion() const;
    float getFeverMeterPixel() const { return feverMovePixel; }
    float getCurLifeRate() const { return life / maxLife; }
    // Heals (positive rate) or damages (negative) by rate x the running character's default life.
    void addLifeBy(float rate);

    int getCurChapter() const { return curChapter; }
    float getCurSpeed() const { return curSpeed; }
    PetArm* getPetArm(int i) const;

    // The run scene leaves: the hero pointers would dangle.
    void releaseStage();

    // --- the record, read and written directly by the run's objects ---
    int curChapter = 0;
    int coinCnt = 0;
    int charNum = 0;
    int petNum = 0;
    float life = 0;    // gauge units
    float maxLife = 0; // gauge units
    float movePixel = 0;
    float feverMovePixel = 0;
    float feverLength = 0; // pixels
    float feverGameMovePixel = 0;
    bool isPaused = false;
    bool isRunOver = false;
    bool isContinuing = false;
    std::array<bool, purchasableItemCount> purchasedItems = {};
    bool isFever = false;
    bool useReplacementHero = false;
    bool isHeroDead = false;
    bool deathSoundArmed = true;
    bool doubleCoins = false;
    bool doubleExp = false;
    float bridgeDir = -1.0f;
    float feverBridgeWidth = 0;                    // pixels
    HeroInterface* hero = nullptr;                 // not owned: the run's Hero
    HeroInterface* replacementHero = nullptr;      // not owned
    Pet* pet = nullptr;                            // not owned
    PowerMgr* powerMgr = nullptr;                  // not owned
    SpriteMgr* effectPool = nullptr;               // not owned
    SpriteMgr* feverEffectPool = nullptr;          // not owned
    GameBgMgr* bgMgr = nullptr;                    // not owned
    std::array<PetArm*, petArmCount> petArms = {}; // not owned
    engine::Size bridgeMapSize;                    // pixels
    float curSpeed = 1.0f;

private:
    StageMgr();
    // Copies a selection the menus stored into the coming run's record.
    static void followSelection(InfoMgr::Selection selection, int number);
};

/*
 * Holds the state that the objects of a run share: the chosen chapter, character and pet, the
 * speed, distance and life, and pointers to the heroes and the power manager. The choices are
 * copied once from the player's record and then kept current by a listener. For each run,
 * startStage clears the counters and item flags, so checkPurchasedItems has to come after it, and
 * setPowerMgr fills the life. During the run, addMovePixel and addLifeBy update the totals that
 * the getters convert.
 */
#include "Run/StageMgr.h"

#include "App/GameCommon.h"
#include "JLib/JLayer.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Progress/PreRunItem.h"
#include "Run/CalcMgr.h"
#include "Run/PowerFlag.h"
#include "Run/PowerMgr.h"

#include <memory>

namespace {

std::unique_ptr<StageMgr>& instanceSlot() {
    static std::unique_ptr<StageMgr> instance;
    return instance;
}

// Pre-run items with special rules at selection time: the two start items exclude each other.
constexpr int kReplacementHeroItem = PreRunItem::Replacement;

constexpr float kPixelsPerMeter = 4.0f;

// Fever freezes life (a state power of the run's power manager).
constexpr int kFeverPower = PowerFlag::Fever;

} // namespace

StageMgr* StageMgr::getInstance() {
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new StageMgr());
    return slot.get();
}

// Null when no instance exists. PowerMgr's destructor relies on this, so that tearing down a layer
// doesn't create a new manager.
StageMgr* StageMgr::existingInstance() {
    return instanceSlot().get();
}

void StageMgr::resetForTests() {
    instanceSlot().reset();
}

// The slot is still empty while this runs, so a direct getInstance call here would recurse. Both
// callbacks look the instance up when called instead of capturing this, which keeps them valid
// after resetForTests.
StageMgr::StageMgr() {
    // The frame and the record below the run tell it what it wants through these two.
    GameCommon::setRunChapterReader([] { return StageMgr::getInstance()->getCurChapter(); });
    InfoMgr::setSelectionListener(&StageMgr::followSelection);
    InfoMgr* info = InfoMgr::getInstance();
    curChapter = info->getChapterNum();
    charNum = info->getCharNum();
    petNum = info->getPetNum();
}

void StageMgr::followSelection(InfoMgr::Selection selection, int number) {
    StageMgr* stage = getInstance();
    switch (selection) {
    case InfoMgr::Selection::Character:
        stage->charNum = number;
        break;
    case InfoMgr::Selection::Pet:
        stage->petNum = number;
        break;
    case InfoMgr::Selection::Chapter:
        stage->curChapter = number;
        break;
    }
}

// The selection, life and power manager are left as they are; setPowerMgr sets the last two.
void StageMgr::startStage() {
    purchasedItems.fill(false);
    hero = nullptr;
    isPaused = false;
    isRunOver = false;
    isContinuing = false;
    isFever = false;
    useReplacementHero = false;
    isHeroDead = false;
    doubleCoins = false;
    doubleExp = false;
    deathSoundArmed = true;
    bridgeDir = -1.0f;
    replacementHero = nullptr;
    coinCnt = 0;
    movePixel = 0;
    feverMovePixel = 0;
    feverGameMovePixel = 0;
    curSpeed = 1.2f;
    CalcMgr::getInstance()->startStage();
}

// Marks the items in stock without consuming them; PowerMgr takes them from the record later. With
// both start items in stock the count reaches 2 and the result is false, yet both stay marked.
bool StageMgr::checkPurchasedItems() {
    InfoTable* table = InfoTable::getInstance();
    InfoMgr* info = InfoMgr::getInstance();
    int startItemsUsed = 0;
    for (int item = 0; item < purchasableItemCount; ++item) {
        purchasedItems[item] = false;
        if (table->getCurPurchasedItemCnt(item) <= 0)
            continue;
        // A replacement needs a second character to replace the hero with.
        if (item == kReplacementHeroItem && !info->isCharacterOpen(1) && !info->isCharacterOpen(2))
            continue;
        purchasedItems[item] = true;
        if (item == PreRunItem::StartInvincible || item == PreRunItem::StartDash)
            ++startItemsUsed;
    }
    return startItemsUsed <= 1;
}

void StageMgr::setPowerMgr(PowerMgr* manager) {
    powerMgr = manager;
    life = static_cast<float>(InfoTable::getInstance()->getCurDefaultLifeForGauge());
    maxLife = life;
}

HeroInterface* StageMgr::getCurRunHero() const {
    HeroInterface* current = getCurHeroInterface();
    return current != nullptr && current->asHero() != nullptr ? current : nullptr;
}

Hero* StageMgr::getCurHero() const {
    HeroInterface* current = getCurHeroInterface();
    return current != nullptr ? current->asHero() : nullptr;
}

int StageMgr::getCurHeroNum() const {
    // A replacement hero may be running another character than the one chosen.
    const HeroInterface* current = getCurHeroInterface();
    // Outside the game scene the chosen character counts, even if a hero is still registered.
    if (current != nullptr && GameCommon::getInstance()->getCurSceneType() == SceneType::Game)
        return current->getHeroNumber();
    return charNum;
}

void StageMgr::replaceHero() {
    useReplacementHero = true;
    if (replacementHero == nullptr)
        return;
    // It drops in from just above the top of the screen, where the first hero runs.
    const float x = hero != nullptr ? hero->getHeroLayer()->getPositionX()
                                    : replacementHero->getHeroLayer()->getPositionX();
    replacementHero->getHeroLayer()->setPosition(x, GameCommon::getInstance()->designSize.height + 10.f);
}

// Fever distance grows only during fever and only for moves flagged for it; the other two totals
// take every move.
void StageMgr::addMovePixel(float pixels, bool countForFever) {
    movePixel += pixels;
    feverGameMovePixel += pixels;
    if (isFever && countForFever)
        feverMovePixel += pixels;
}

// Drops the fraction: 10 pixels are 2 meters.
int StageMgr::getMeter() const {
    return static_cast<int>(movePixel / kPixelsPerMeter);
}

float StageMgr::getMeterForFeverGameVersion() const {
    return static_cast<float>(static_cast<int>(feverGameMovePixel / kPixelsPerMeter));
}

// The rate is a share of the default life: with a default of 100, life 50 and rate -0.3 give 20.
// The result stays between 0 and maxLife.
void StageMgr::addLifeBy(float rate) {
    if (isRunOver || isHeroDead)
        return;
    // Fever is a state flag, so this read doesn't consume it.
    if (powerMgr != nullptr && powerMgr->isPowerOn(kFeverPower))
        return;
    float changed = life + static_cast<float>(InfoTable::getInstance()->getCurDefaultLife()) * rate;
    if (changed > maxLife)
        changed = maxLife;
    if (changed < 0)
        changed = 0;
    life = changed;
}

PetArm* StageMgr::getPetArm(int i) const {
    if (i < 0 || i >= petArmCount)
        return nullptr;
    return petArms[i];
}

void StageMgr::releaseStage() {
    hero = nullptr;
    replacementHero = nullptr;
}

#include "Run/StageMgr.h"

#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Run/CalcMgr.h"

#include <memory>

namespace {

std::unique_ptr<StageMgr>& instanceSlot() {
    static std::unique_ptr<StageMgr> instance;
    return instance;
}

// Pre-run items with special rules at selection time.
constexpr int kStartDashItem = 0;
constexpr int kReplacementHeroItem = 5;
constexpr int kStartStarItem = 6;

constexpr float kPixelsPerMeter = 4.0f;

} // namespace

StageMgr* StageMgr::getInstance() {
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new StageMgr());
    return slot.get();
}

void StageMgr::resetForTests() {
    instanceSlot().reset();
}

StageMgr::StageMgr() {
    InfoMgr* info = InfoMgr::getInstance();
    curChapter = info->getChapterNum();
    charNum = info->getCharNum();
    petNum = info->getPetNum();
}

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
        if (item == kStartDashItem || item == kStartStarItem)
            ++startItemsUsed;
    }
    return startItemsUsed <= 1;
}

void StageMgr::setPowerMgr(PowerMgr* manager) {
    powerMgr = manager;
    life = static_cast<float>(InfoTable::getInstance()->getCurDefaultLifeForGauge());
    maxLife = life;
}

int StageMgr::getCurHeroNum() const {
    // In the run a replacement hero may be running another character; asking the current hero for
    // its number joins here when the run world's Hero class does. Until then no hero is ever
    // registered and the chosen character is the one that runs.
    return charNum;
}

void StageMgr::replaceHero() {
    useReplacementHero = true;
    // Placing the replacement at (x of the first hero, design height + 10) joins here with the
    // run world's Hero class; until then no replacement hero is ever registered.
}

void StageMgr::addMovePixel(float pixels, bool countForFever) {
    movePixel += pixels;
    feverGameMovePixel += pixels;
    if (isFever && countForFever)
        feverMovePixel += pixels;
}

int StageMgr::getMeter() const {
    return static_cast<int>(movePixel / kPixelsPerMeter);
}

float StageMgr::getMeterForFeverGameVersion() const {
    return static_cast<float>(static_cast<int>(feverGameMovePixel / kPixelsPerMeter));
}

void StageMgr::addLifeBy(float rate) {
    if (isRunOver || isHeroDead)
        return;
    // Fever (power 38) also freezes life; that test joins here with the PowerMgr class. Until then
    // no power manager exists in a run.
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

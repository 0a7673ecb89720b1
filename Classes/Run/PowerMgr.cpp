#include "Run/PowerMgr.h"

#include "App/GameSoundMgr.h"
#include "App/SoundEffect.h"
#include "Progress/CharacteristicKind.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Progress/PreRunItem.h"
#include "Run/HeroInterface.h"
#include "Run/PowerFlag.h"
#include "Run/StageMgr.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Selectors.h"

using namespace engine;

namespace {

// Power flags the packs turn on and off.
constexpr int kLifeGain = PowerFlag::LifeGain;
constexpr int kReplacementOffer = PowerFlag::ReplacementOffer;
constexpr int kReplaceHero = PowerFlag::ReplaceHero;
constexpr int kRebornOffer = PowerFlag::RebornOffer;
constexpr int kDashOver = PowerFlag::DashOver;
constexpr int kCloudsOn = PowerFlag::CloudsOn;
constexpr int kCloudsEnding = PowerFlag::CloudsEnding;
constexpr int kStarEnding = PowerFlag::StarEnding;
constexpr int kCloudsOff = PowerFlag::CloudsOff;
constexpr int kShieldOn = PowerFlag::ShieldOn;
constexpr int kShieldOff = PowerFlag::ShieldOff;
constexpr int kDashBegins = PowerFlag::DashBegins;
constexpr int kHideSpecialItems = PowerFlag::HideSpecialItems;
constexpr int kPetActs = PowerFlag::PetActs;
constexpr int kPetActionOver = PowerFlag::PetActionOver;
constexpr int kTranslucentOn = PowerFlag::TranslucentOn;
constexpr int kBlinkWarning = PowerFlag::BlinkWarning;
constexpr int kTranslucentOff = PowerFlag::TranslucentOff;
constexpr int kReenter = PowerFlag::Reenter;
constexpr int kGrow = PowerFlag::Grow;
constexpr int kShrink = PowerFlag::Shrink;
constexpr int kCloudFloors = PowerFlag::CloudFloors;
constexpr int kMagnet = PowerFlag::Magnet;
constexpr int kInvincible = PowerFlag::Invincible;
constexpr int kBreakMonsters = PowerFlag::BreakMonsters;
constexpr int kPetArms = PowerFlag::PetArms;
constexpr int kDashRunning = PowerFlag::DashRunning;
constexpr int kGracePeriod = PowerFlag::GracePeriod;

// Looping sounds of the packs.
constexpr int kStarSound = SoundEffect::StarPower;
constexpr int kMagnetSound = SoundEffect::MagnetPower;
constexpr int kDashSound = SoundEffect::DashPower;

// Effect pictures of the pool that sit on the hero.
constexpr int kStarEffect = 2;
constexpr int kMagnetEffect = 4;

// Characteristic kinds whose durations the item packs last.
constexpr int kCloudKind = CharacteristicKind::Clouds;
constexpr int kMagnetKind = CharacteristicKind::Magnet;
constexpr int kDashKind = CharacteristicKind::Dash;
constexpr int kShieldKind = CharacteristicKind::Shield;
constexpr int kStarKind = CharacteristicKind::Star;

// Pre-run items.
constexpr int kStartInvincibleItem = PreRunItem::StartInvincible;
constexpr int kRebornItem = PreRunItem::Reborn;
constexpr int kExtraLifeItem = PreRunItem::ExtraLife;
constexpr int kDoubleCoinItem = PreRunItem::DoubleCoins;
constexpr int kDoubleExpItem = PreRunItem::DoubleExp;
constexpr int kReplacementItem = PreRunItem::Replacement;
constexpr int kStartDashItem = PreRunItem::StartDash;
// Pre-run item i starts pack i + this.
constexpr int kFirstItemPack = PowerPack::StartInvincible;

// Gauge units the extra-life item adds.
constexpr int kExtraLifeUnits = 50;
// The warnings come this long before a pack ends.
constexpr float kWarningSeconds = 2.0f;
constexpr float kContinuationSeconds = 3.0f;

bool isKnownPack(int pack) {
    return (pack >= PowerPack::LifeItem && pack <= PowerPack::PetLifeGain) ||
           (pack >= PowerPack::Reborn && pack <= PowerPack::Grace);
}

GameSoundMgr* sound() {
    return GameSoundMgr::getInstance();
}

// May be null, when no hero is registered or the replacement took over without being set, so
// callers test it before use.
HeroInterface* currentHero() {
    return StageMgr::getInstance()->getCurHeroInterface();
}

float durationOf(int kind) {
    return InfoTable::getInstance()->getCurDuration(kind);
}

float itemDuration(int item) {
    return static_cast<float>(InfoTable::getInstance()->getDurationOfPurchasedItem(item));
}

} // namespace

PowerMgr* PowerMgr::Create() {
    return makeAutoreleased<PowerMgr>();
}

bool PowerMgr::init() {
    if (!JLayer::init())
        return false;
    powers.fill(false);
    status = kStatusNone;
    packValue = 0.f;
    InfoTable* table = InfoTable::getInstance();
    // InfoTable outlives the run, so the bonus left by an earlier run is cleared before this run's
    // items are looked at.
    table->setBonusLife(0);
    StageMgr* stage = StageMgr::getInstance();
    // The extra life is used as soon as the run loads, whatever the player then chooses.
    if (stage->purchasedItems[kExtraLifeItem]) {
        consumeItem(kExtraLifeItem);
        table->setBonusLife(kExtraLifeUnits);
        // The mark is dropped so that checkPurchasedItem does not treat the item as still to be
        // used.
        stage->purchasedItems[kExtraLifeItem] = false;
    }
    cloudTimer = 0.f;
    magnetTimer = 0.f;
    schedule(&PowerMgr::tick, kTickSeconds);
    return true;
}

PowerMgr::~PowerMgr() {
    // existingInstance rather than getInstance, so that a manager destroyed at exit does not bring
    // a new StageMgr to life. The comparison keeps a newer manager registered if one has already
    // taken this one's place.
    StageMgr* stage = StageMgr::existingInstance();
    if (stage != nullptr && stage->powerMgr == this)
        stage->powerMgr = nullptr;
}

void PowerMgr::setPowerOn(int power) {
    if (isPowerNumber(power))
        powers[power] = true;
}

void PowerMgr::setPowerOff(int power) {
    if (!isPowerNumber(power))
        return;
    powers[power] = false;
    // Monsters stop breaking when the dash or the star ends: its looping sound goes with it.
    if (power == kBreakMonsters)
        sound()->stopGameSound(powers[kDashRunning] ? kDashSound : kStarSound);
}

bool PowerMgr::peekPower(int power) const {
    return isPowerNumber(power) && powers[power];
}

// A read with side effects: the first reader of an event gets true and the next gets false, so an
// event flag serves one consumer. Code that must leave the event for somebody else uses peekPower.
bool PowerMgr::isPowerOn(int power) {
    if (!isPowerNumber(power) || !powers[power])
        return false;
    // kInvincible (31) returns here and stays on for the next reader; kShieldOn (14) goes on to be
    // cleared below.
    if (power > lastEventPower)
        return true;
    powers[power] = false;
    // These two events act when they are read, not when they are raised. The life is added at the
    // rate last stored by setPowerPack, and the time allowed for the reborn offer starts running
    // only now. When it has run out, powerOff(7) just resets status.
    if (power == kLifeGain)
        StageMgr::getInstance()->addLifeBy(packValue);
    else if (power == kRebornOffer)
        callPowerOff(7, itemDuration(kRebornItem));
    return true;
}

void PowerMgr::setPowerPack(int pack, float value) {
    if (!isKnownPack(pack))
        return;
    packValue = value;
    if (pack >= PowerPack::MagnetItem && pack <= PowerPack::StarItem)
        status = kStatusItemPower;
    else if (pack == PowerPack::StartInvincible || pack == PowerPack::StartDash)
        status = kStatusStartPower;
    else if (pack == PowerPack::Reborn || pack == PowerPack::Replacement)
        status = kStatusContinuation;

    StageMgr* stage = StageMgr::getInstance();
    switch (pack) {
    case PowerPack::LifeItem:
        setPowerOn(kLifeGain);
        break;
    case PowerPack::CloudItem:
        setPowerOn(kCloudFloors);
        setPowerOn(kCloudsOn);
        cloudTimer += durationOf(kCloudKind);
        break;
    case PowerPack::MagnetItem:
        // A second magnet only lengthens the first: no second sound or effect.
        if (magnetTimer <= 0.f) {
            sound()->playGameSound(kMagnetSound, true);
            setPowerOn(kHideSpecialItems);
            setPowerOn(kMagnet);
            if (currentHero() != nullptr)
                currentHero()->hangPoolEffect(kMagnetEffect);
        }
        magnetTimer += durationOf(kMagnetKind);
        break;
    case PowerPack::DashItem:
        startDash();
        callPowerOff(pack, durationOf(kDashKind));
        break;
    case PowerPack::ShieldItem:
        setPowerOn(kHideSpecialItems);
        setPowerOn(kInvincible);
        setPowerOn(kShieldOn);
        callPowerOff(pack, durationOf(kShieldKind));
        break;
    case PowerPack::StarItem: {
        sound()->playGameSound(kStarSound, true);
        setPowerOn(kHideSpecialItems);
        setPowerOn(kBreakMonsters);
        setPowerOn(kInvincible);
        if (currentHero() != nullptr)
            currentHero()->hangPoolEffect(kStarEffect);
        const float seconds = durationOf(kStarKind);
        waitAndCallFunc(std::max(0.f, seconds - kWarningSeconds), kCodeStarWarning);
        callPowerOff(pack, seconds);
        break;
    }
    case PowerPack::StartInvincible: {
        consumeItem(kStartInvincibleItem);
        setPowerOn(kTranslucentOn);
        setPowerOn(kInvincible);
        const float seconds = itemDuration(kStartInvincibleItem);
        waitAndCallFunc(std::max(0.f, seconds - kWarningSeconds), kCodeBlinkWarning);
        callPowerOff(pack, seconds);
        break;
    }
    case PowerPack::StartReborn:
        setPowerOn(kRebornOffer);
        break;
    case PowerPack::StartDoubleCoins:
        consumeItem(kDoubleCoinItem);
        stage->doubleCoins = true;
        break;
    case PowerPack::StartDoubleExp:
        consumeItem(kDoubleExpItem);
        stage->doubleExp = true;
        break;
    case PowerPack::StartReplacement:
        setPowerOn(kReplacementOffer);
        break;
    case PowerPack::StartDash:
        consumeItem(kStartDashItem);
        startDash();
        callPowerOff(pack, itemDuration(kStartDashItem));
        break;
    case PowerPack::PetArms:
        setPowerOn(kPetArms);
        callPowerOff(pack, InfoTable::getInstance()->getCurPetDuration());
        break;
    case PowerPack::PetLifeGain:
        setPowerOn(kLifeGain);
        callPowerOff(pack, 0.1f);
        break;
    case PowerPack::Reborn:
    case PowerPack::Replacement:
        consumeItem(pack == 20 ? kRebornItem : kReplacementItem);
        setPowerOn(kTranslucentOn);
        setPowerOn(kInvincible);
        setPowerOn(kReenter);
        if (pack == 21)
            setPowerOn(kReplaceHero);
        setPowerOn(kGracePeriod);
        callPowerOff(pack, kContinuationSeconds);
        break;
    case PowerPack::Grace:
        setPowerOn(kGracePeriod);
        setPowerOn(kInvincible);
        setPowerOn(kTranslucentOn);
        callPowerOff(pack, value);
        break;
    default: // 8 and 13: items 2 and 7 work elsewhere
        break;
    }
}

void PowerMgr::startDash() {
    const bool alreadyDashing = powers[kDashRunning];
    // One loop for the dash however many start it: the sound keeps the last play's handle only, so
    // a second loop would leave the first one playing after the dash.
    if (!alreadyDashing)
        sound()->playGameSound(kDashSound, true);
    setPowerOn(kHideSpecialItems);
    setPowerOn(kBreakMonsters);
    setPowerOn(kInvincible);
    setPowerOn(kDashRunning);
    setPowerOn(kGrow);
    StageMgr* stage = StageMgr::getInstance();
    // A dash that starts while one runs (the start dash and a dash item together) keeps the first
    // one's speed: saving the dashed speed would make it the run's speed for good once both end.
    if (!alreadyDashing) {
        savedSpeed = stage->curSpeed;
        stage->curSpeed = stage->curSpeed * 1.5f;
    }
    setPowerOn(kMagnet);
    setPowerOn(kDashBegins);
}

void PowerMgr::endDash() {
    setPowerOn(kDashOver);
    setPowerOff(kBreakMonsters); // while the dash still runs: stops the dash sound
    setPowerOff(kInvincible);
    setPowerOff(kDashRunning);
    setPowerOn(kShrink);
    if (HeroInterface* hero = currentHero())
        hero->setVy(-10.f);
    setPowerOff(kMagnet);
    // The speed before the dash wins over any raise made during it.
    StageMgr::getInstance()->curSpeed = savedSpeed;
    unlinkHeroEffect();
}

void PowerMgr::unlinkHeroEffect() {
    if (HeroInterface* hero = currentHero())
        hero->getHeroLayer()->poolSpriteLinked = false;
}

void PowerMgr::consumeItem(int item) {
    InfoMgr::getInstance()->addPurchasedItemCnt(item, -1);
}

// Queues the end as an action on this layer. The pack number travels in the data pointer and is
// read back by the two-argument powerOff, so several packs can have their ends pending side by
// side. A negative time counts as 0.
void PowerMgr::callPowerOff(int pack, float seconds) {
    runAction(Sequence::create(DelayTime::create(std::max(0.f, seconds)),
                               CallFuncND::create(this, &PowerMgr::powerOff, codeToData(pack))));
}

void PowerMgr::powerOff(Node* node, void* packData) {
    (void)node;
    powerOff(dataToCode(packData));
}

void PowerMgr::powerOff(int pack) {
    if (!isKnownPack(pack))
        return;
    switch (pack) {
    case PowerPack::DashItem:
        // The hero's death may have ended the dash already.
        if (powers[kDashRunning])
            endDash();
        break;
    case PowerPack::StartDash:
        endDash();
        break;
    case PowerPack::ShieldItem:
        setPowerOff(kInvincible);
        setPowerOn(kShieldOff);
        break;
    case PowerPack::StarItem:
        // A dash that ran over the star has turned monster breaking off already and stopped only
        // its own loop: the star's loop goes with the star, or it would play on past the run.
        sound()->stopGameSound(kStarSound);
        if (powers[kBreakMonsters]) {
            setPowerOff(kBreakMonsters);
            setPowerOff(kInvincible);
            unlinkHeroEffect();
        }
        break;
    case PowerPack::StartInvincible:
        setPowerOn(kTranslucentOff);
        setPowerOff(kInvincible);
        break;
    case PowerPack::PetArms:
        setPowerOn(kPetActionOver);
        setPowerOff(kPetArms);
        return;
    case PowerPack::PetLifeGain:
        setPowerOn(kPetActionOver);
        return;
    case PowerPack::Reborn:
    case PowerPack::Replacement:
        setPowerOff(kInvincible);
        setPowerOff(kGracePeriod);
        setPowerOn(kTranslucentOff);
        break;
    case PowerPack::Grace:
        setPowerOff(kGracePeriod);
        setPowerOn(kTranslucentOff);
        setPowerOff(kInvincible);
        break;
    default:
        break;
    }
    status = kStatusNone;
}

// Receives the codes that the star and pack 6 hand to waitAndCallFunc, and turns each into an
// event flag for the pollers. Unknown codes are ignored.
void PowerMgr::functionCalled(Node* node, void* data) {
    (void)node;
    switch (dataToCode(data)) {
    case kCodeBlinkWarning:
        setPowerOn(kBlinkWarning);
        break;
    case kCodeCloudWarning:
        setPowerOn(kCloudsEnding);
        break;
    case kCodeStarWarning:
        setPowerOn(kStarEnding);
        break;
    default:
        break;
    }
}

// The marks come from StageMgr::checkPurchasedItems, which has to run first. Item number plus 6
// gives the pack: item 0 starts pack 6, item 5 pack 11, item 6 pack 12.
void PowerMgr::checkPurchasedItem() {
    StageMgr* stage = StageMgr::getInstance();
    for (int item = 0; item < StageMgr::purchasableItemCount; ++item)
        if (stage->purchasedItems[item])
            setPowerPack(item + kFirstItemPack, -1.f);
}

// Runs the ends directly, while the actions queued by callPowerOff stay pending and arrive later.
// The star goes before the dash: kDashRunning is then still on, so during a dash it is the dash
// sound that stops, and endDash does the rest.
void PowerMgr::eraseAllCharacterPowers() {
    powerOff(4);
    powerOff(2);
    powerOff(5);
    powerOff(3);
}

void PowerMgr::petActionStart() {
    setPowerOn(kPetActs);
}

// Clears the flags alone; the timers, status, the current speed and the pending pack ends are left
// as they are.
void PowerMgr::unpowerAll() {
    powers.fill(false);
}

void PowerMgr::tick(float dtSeconds) {
    // A timer that lands exactly on zero ends too; waiting for it to go below zero would leave the
    // clouds (or the magnet) on for the rest of the run.
    if (cloudTimer > 0.f) {
        // Fires on the one tick that crosses the 2 s mark: 2.05 s minus 0.1 s gives 1.95 s, and on
        // the next tick the first test fails. If another cloud pack lifts the timer above 2 s
        // again, the warning comes again at the new crossing.
        if (cloudTimer > kWarningSeconds && cloudTimer - dtSeconds <= kWarningSeconds)
            setPowerOn(kCloudsEnding);
        cloudTimer -= dtSeconds;
        if (cloudTimer <= 0.f) {
            cloudTimer = 0.f;
            // The floors are a state and must be switched off, while kCloudsOff is an event that
            // reports the end once.
            setPowerOff(kCloudFloors);
            setPowerOn(kCloudsOff);
        }
    }
    if (magnetTimer > 0.f) {
        magnetTimer -= dtSeconds;
        if (magnetTimer <= 0.f) {
            magnetTimer = 0.f;
            sound()->stopGameSound(kMagnetSound);
            setPowerOff(kMagnet);
            status = kStatusNone;
            unlinkHeroEffect();
        }
    }
}

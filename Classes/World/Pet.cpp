/*
 * Runs the pet as a cycle of four states: following, flying to the act point, acting and
 * returning. A timer only sets actReady; tick then tries checkActable, which starts the flight.
 * From there, timed actions send codes to functionCalled, which flashes the pet and applies its
 * effect. The way back starts when tick sees the action-over power while acting, and returnStep
 * closes the cycle. heightTrail is updated in every state, so the pet always has recent hero
 * heights to follow.
 */
#include "World/Pet.h"

#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "App/SoundEffect.h"
#include "Progress/InfoTable.h"
#include "Run/HeroInterface.h"
#include "Run/PowerFlag.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"

#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Selectors.h"

#include <cmath>
#include <cstdio>

using namespace engine;

namespace {

// The pet follows this far behind the hero.
constexpr float kBehindHeroPoints = 40.f;
// Power flags and packs of the pet's action.
constexpr int kPowerActionOver = PowerFlag::PetActionOver;
constexpr int kPackArms = PowerPack::PetArms;
constexpr int kPackLifeGain = PowerPack::PetLifeGain;
constexpr int kSoundAct = SoundEffect::PetAct;
// Where the pet follows when there is no hero to follow (a test, a tool): the hero's start.
constexpr float kNoHeroX = 80.f;
constexpr float kNoHeroPetY = 153.f;
// An act term the balance tables cannot give; used instead when they give nothing usable.
constexpr float kFallbackActTermSeconds = 10.f;

HeroInterface* currentHero() {
    return StageMgr::getInstance()->getCurRunHero();
}

float heroPetY() {
    const HeroInterface* hero = currentHero();
    return hero ? hero->getPetPosY() : kNoHeroPetY;
}

float heroX() {
    HeroInterface* hero = currentHero();
    return hero ? hero->getHeroLayer()->getPositionX() : kNoHeroX;
}

// functionCalled is virtual, so the code arrives in Pet's own version although the pointer names
// JLayer's.
CallFuncND* callCode(JLayer* target, int code) {
    return CallFuncND::create(target, &JLayer::functionCalled, codeToData(code));
}

} // namespace

Pet* Pet::Create(int pet) {
    return makeAutoreleased<Pet>(pet);
}

bool Pet::init(int pet) {
    if (!JAnimLayer::init(1, 0, false))
        return false;
    petNumber = pet;
    petState = kFollowing;
    flashOn = actReady = false;
    actPoint = Vec2(120.f, 160.f);
    // The RefPtr keeps the action alive while flashStep stops it and runs it again.
    flashWait.reset(Sequence::create(DelayTime::create(0.1f), callCode(this, kCodeFlash)));
    bodyWidth = 49.f;
    bodyHeight = 24.f;
    setContentSize(Size(0.f, 0.f));

    char format[64];
    // The doubled percent sign leaves a frame placeholder for addSpriteType: pet 0 gives
    // pet_01_%02d.png.
    std::snprintf(format, sizeof format, "pet_%02d_%%02d.png", petNumber + 1);
    addSpriteType(format, Vec2(0.5f, 0.01f), 0, true, 8, 0.06f, 1, false, 0);
    setAnchorPoint(Vec2(0.5f, 0.f));

    // Filling the whole trail starts the pet at the hero's height; zeros would keep it at the
    // bottom for the first frames.
    heightTrail.fill(heroPetY());
    setPosition(heroX() - kBehindHeroPoints, heightTrail.front());
    replaceAnim(0, AnimLoop::Forever, AnimForce::IfNewState, AnimHide::Keep, AnimRemove::Keep,
                AnimSwitch::Now, AnimRestore::OriginalFrame, kKeepDelay);

    float term = InfoTable::getInstance()->getCurPetActTerm();
    // Written as a negated test so that a NaN term also gets the fallback.
    if (!(term > 0.f)) {
        log("pet: act term %g s for pet %d is not positive; acting every %g s", static_cast<double>(term),
            petNumber, static_cast<double>(kFallbackActTermSeconds));
        term = kFallbackActTermSeconds;
    }
    schedule(&Pet::tickForAct, term);
    return true;
}

void Pet::tick(float dtSeconds) {
    (void)dtSeconds;
    // This runs before the switch, so if the action starts now the state is already kFlyingToAct
    // and the following case does not place the pet against its move.
    if (actReady)
        checkActable();
    // Shifting from the old end copies each height before it is overwritten. After the new front
    // is stored, back() holds the height stored nine ticks earlier.
    for (size_t i = heightTrail.size() - 1; i > 0; --i)
        heightTrail[i] = heightTrail[i - 1];
    heightTrail.front() = heroPetY();

    switch (petState) {
    case kFollowing:
        setPosition(heroX() - kBehindHeroPoints, heightTrail.back());
        break;
    case kActing: {
        PowerMgr* pm = StageMgr::getInstance()->powerMgr;
        if (pm != nullptr && pm->isPowerOn(kPowerActionOver))
            functionCalled(this, codeToData(kCodeStartReturn));
        break;
    }
    case kReturning:
        returnStep();
        break;
    default: // flying to the act point: a move action carries it
        break;
    }
}

// Flies towards a target that moves with the hero, so it is worked out anew each frame. At 100
// points away the pet moves 7, at 9 points it moves 1.8, and under 2 points it snaps into place.
void Pet::returnStep() {
    const Vec2 target(heroX() - kBehindHeroPoints, heroPetY());
    const Vec2 pos = getPosition();
    const float dx = target.x - pos.x;
    const float dy = target.y - pos.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d < 2.f) {
        petState = kFollowing;
        // The front already holds this height from the same tick. The older entries are levelled
        // too, or the next following frame would jump to a height from during the flight.
        for (size_t i = 1; i < heightTrail.size(); ++i)
            heightTrail[i] = target.y;
        setPosition(target);
        return;
    }
    // A fixed share of the remaining distance each frame: quick at first, gentle at the end.
    const float share = d < 10.f ? 0.2f : 0.07f;
    setPosition(pos.x + dx * share, pos.y + dy * share);
}

void Pet::tickForAct(float dtSeconds) {
    (void)dtSeconds;
    if (StageMgr::getInstance()->isRunOver)
        return;
    // A term that ends during an action is not saved up; the pet waits for the next one.
    if (petState == kFollowing)
        actReady = true;
}

void Pet::checkActable() {
    StageMgr* stage = StageMgr::getInstance();
    PowerMgr* pm = stage->powerMgr;
    // A refusal leaves actReady set, so tick asks again each frame until the run allows the
    // action.
    if (pm == nullptr || !pm->isPetActable() || stage->isHeroDead)
        return;
    pm->petActionStart();
    petState = kFlyingToAct;
    runAction(
        Sequence::create(EaseIn::create(MoveTo::create(0.6f, actPoint), 1.5f), callCode(this, kCodeArrived)));
    actReady = false;
}

void Pet::readyReborn() {
    // Each tick puts one real height in front, so a following pet stays above the screen for nine
    // ticks and takes the hero's height on the tenth.
    heightTrail.fill(GameCommon::getInstance()->designSize.height + 10.f);
}

void Pet::functionCalled(Node* node, void* data) {
    (void)node;
    StageMgr* stage = StageMgr::getInstance();
    PowerMgr* pm = stage->powerMgr;
    switch (dataToCode(data)) {
    case kCodeArrived:
        petState = kActing;
        GameSoundMgr::getInstance()->playGameSound(kSoundAct, false, 1.f);
        // Counted from arrival, the flash starts at 0.5 s and the effect is applied at 1.5 s.
        runAction(Sequence::create(DelayTime::create(0.5f), callCode(this, kCodeFlash),
                                   DelayTime::create(1.0f), callCode(this, kCodeApplyEffect)));
        break;
    case kCodeApplyEffect:
        if (pm == nullptr)
            break;
        // A dead hero gets no effect; the over flag is set directly so that tick sends the pet
        // back.
        if (stage->isHeroDead) {
            pm->setPowerOn(kPowerActionOver);
        } else if (petNumber == 0 || petNumber == 3) {
            pm->setPowerPack(kPackArms, -1.f);
        } else if (petNumber == 1 || petNumber == 2 || petNumber == 4 || petNumber == 5) {
            pm->setPowerPack(kPackLifeGain, 0.1f);
        }
        break;
    case kCodeFlash:
        flashStep();
        break;
    case kCodeStartReturn:
        petState = kReturning;
        if (pm != nullptr)
            pm->petActionEnd();
        break;
    default:
        break;
    }
}

void Pet::flashStep() {
    JSprite* sprite = getCurSprite();
    if (sprite == nullptr)
        return;
    // Being at the act point's x is what keeps the flash going: each step toggles the blend and
    // runs the wait again. Once the pet has left, the next step restores the normal blend if
    // needed and starts no new wait, which ends the chain.
    if (getPositionX() == actPoint.x) {
        sprite->setBlendFunc(flashOn ? BlendFunc::alphaNonPremultiplied() : BlendFunc::additive());
        flashOn = !flashOn;
        // Called from the wait's own end: stopping it first lets it start over.
        stopAction(flashWait.get());
        runAction(flashWait.get());
    } else if (flashOn) {
        flashOn = false;
        sprite->setBlendFunc(BlendFunc::alphaNonPremultiplied());
    }
}

/*
 * Runs the hero's frame in sub-steps: tick works out how many, and each tickStep sizes the contact
 * rect, moves the world and then calls checkPowerMgr. checkHeroPos gathers the block contacts of
 * the segments into four flags and a landing height, then turns them into damage, a change of the
 * world's direction, a landing or a fall. The jump and slide methods only set speed, sound and
 * animation; the motion follows in checkHeroPos. The animation state is also the logic state: it
 * decides which jump, slide or landing is allowed.
 */
#include "World/Hero.h"
#include "World/HeroParts.h"

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameRandom.h"
#include "App/GameSoundMgr.h"
#include "App/SoundEffect.h"
#include "JLib/JSprite.h"
#include "Run/MissionMgr.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"
#include "World/BlockBox.h"
#include "World/BlockContact.h"
#include "World/BridgeLayer.h"
#include "World/BridgeMgr.h"
#include "World/GameBgMgr.h"
#include "World/Pet.h"
#include "World/SpriteMgr.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Selectors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace engine;

using namespace heroparts;

namespace {

struct StateFrames {
    const char* name;
    int frames;
    float secondsPerFrame;
    Vec2 anchor;
};

// The row index is the state number passed to addSpriteType, so the rows must keep the order of
// the kState constants.
constexpr StateFrames kStates[Hero::kStateCount] = {
    {"run", 10, 0.06f, Vec2(0.5f, 0.01f)}, {"jump", 7, 0.06f, Vec2(0.5f, 0.f)},
    {"2jump", 10, 0.06f, Vec2(0.5f, 0.f)}, {"slide", 4, 0.06f, Vec2(0.5f, 0.f)},
    {"fly", 4, 0.06f, Vec2(0.5f, 0.f)},    {"crash", 4, 0.06f, Vec2(0.5f, 0.f)},
    {"dead", 9, 0.1f, Vec2(0.5f, 0.f)},
};

} // namespace

Hero* Hero::Create(BridgeMgr* bridges, GameBgMgr* background, int character) {
    return makeAutoreleased<Hero>(bridges, background, character);
}

bool Hero::init(BridgeMgr* bridges, GameBgMgr* background, int character) {
    if (!JAnimLayer::init(kStateCount, 0, false))
        return false;
    bridgeMgr = bridges;
    bgMgr = background;
    heroNumber = character;
    bodyWidth = 36.f;
    bodyHeight = 56.f;
    vy = 0.f;
    vulnerable = true;
    giant = stuck = slideHeld = jumpHeld = false;
    contactSize = kRunContactSize;
    // The hero's origin is the middle of its feet: every child stands on it, and scaling grows
    // the hero upwards from its feet.
    setContentSize(Size(0.f, 0.f));

    for (int state = 0; state < kStateCount; ++state) {
        char format[64];
        // The doubled percent sign survives this call as the frame number's own format: hero 0
        // running gives "char01_run_%02d.png".
        std::snprintf(format, sizeof format, "char%02d_%s_%%02d.png", heroNumber + 1, kStates[state].name);
        addSpriteType(format, kStates[state].anchor, state, true, kStates[state].frames,
                      kStates[state].secondsPerFrame, 1, false, 0);
    }
    setAnchorPoint(Vec2(0.5f, 0.f));

    for (JSprite*& plus : plusSprites) {
        plus = JSprite::create("lifePlus.png", 0, true);
        if (plus == nullptr) {
            logOnce("hero:lifePlus",
                    "hero: sprite frame lifePlus.png missing; plus marks show a placeholder");
            plus = JSprite::createPlaceholder();
        }
        plus->setAnchorPoint(Vec2(0.5f, 0.5f));
        plus->setVisible(false);
        addChild(plus, 0);
    }

    shieldEffect = JAnimLayer::create(1, 0, false);
    shieldEffect->setContentSize(Size(0.f, 0.f));
    shieldEffect->addSpriteType("effect_04_%02d.png", Vec2(0.5f, 0.5f), 0, true, 5, 0.05f, 1, false, 0);
    shieldEffect->setPosition(0.f, 28.f);
    shieldEffect->setScale(2.f);
    shieldEffect->setVisible(false);
    addChild(shieldEffect);

    setPosition(GameCommon::getInstance()->isNarrowScreen ? 70.f : 80.f, 80.f);

    if (ExternMgr::getInstance()->isBTVersion()) {
        for (int i = 0; i < kNeuroLightCount; ++i) {
            JAnimLayer* light = JAnimLayer::create(1, 0, false);
            light->setContentSize(Size(0.f, 0.f));
            char format[64];
            std::snprintf(format, sizeof format, "neurolight_%d_%%d.png", i);
            // Each light blinks faster than the one before: 0.5, 0.35 and 0.2 seconds a frame.
            light->addSpriteType(format, Vec2(0.5f, 0.5f), 0, true, 2, 0.5f - 0.15f * static_cast<float>(i),
                                 0, false, 0);
            light->setVisible(false);
            light->setPosition(1.f, 70.f);
            addChild(light);
            addPausable(light, false);
            neuroLights[static_cast<size_t>(i)] = light;
        }
        setNeuroLamp(1);
    }
    // Taken after the start position is set, since reenterFromAbove drops the hero back in at this
    // x.
    homeX = getPositionX();
    return true;
}

void Hero::tick(float dtSeconds) {
    PowerMgr* pm = powers();
    // Comes before the sub-steps are counted, because the re-entry changes vy and the count
    // depends on it.
    if (pm != nullptr && pm->getStatus() == kStatusContinuation && pm->isPowerOn(kPowerReborn))
        reenterFromAbove();

    StageMgr* stage = StageMgr::getInstance();
    const float scroll = stage->isFever ? BridgeMgr::kFeverSpeedPoints : BridgeMgr::kSegmentSpeedPoints;
    const int steps = subStepsFor(dtSeconds, stage->curSpeed, scroll, vy);
    const float stepSeconds = dtSeconds / static_cast<float>(steps);
    // The cap is for a whole frame, so each sub-step gets an equal share and the sum stays within
    // it.
    fallCapPoints = fallCapFor(stage->curSpeed) / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i)
        tickStep(stepSeconds);
    // Back to the full cap, so that checkHeroPos called on its own is not held to a share of the
    // last frame.
    fallCapPoints = kMaxFallPoints;
}

float Hero::fallCapFor(float worldSpeed) {
    // At world speed 2.4 or less the cap is 18.24 points; at 3.6 it is 18.24 * 3.6 / 2.4 = 27.36.
    return worldSpeed > kFallCapTopSpeed ? kMaxFallPoints * worldSpeed / kFallCapTopSpeed : kMaxFallPoints;
}

// The most demanding of the three motions decides. At world speed 3.6 the fall alone asks for
// 27.36 / 18.24 = 1.5, so at least 2 steps, each falling at most 13.68 points. A hero rising at
// 400 at speed 2.4 moves 32 points in 1/30 s, which asks for 1.75 and also gives 2.
int Hero::subStepsFor(float dtSeconds, float worldSpeed, float pointsPerSecond, float speedY) {
    const float across = pointsPerSecond * worldSpeed * dtSeconds / kMaxStepPoints;
    const float up = std::max(speedY, 0.f) * worldSpeed * dtSeconds / kMaxFallPoints;
    // Faster than the cap's top speed a frame may fall more than kMaxFallPoints: in steps of at most
    // that, so the feet still meet a one-tile brick.
    const float down = fallCapFor(worldSpeed) / kMaxFallPoints;
    const float most = std::max({across, up, down});
    // Written as a negation so that NaN gives one step too; the result is never below 1, and tick
    // divides by it.
    if (!(most > 1.f))
        return 1;
    // The limit is tested before the cast, so a huge value never reaches the conversion to int.
    return most >= static_cast<float>(kMaxSubSteps) ? kMaxSubSteps : static_cast<int>(std::ceil(most));
}

void Hero::tickStep(float dtSeconds) {
    StageMgr* stage = StageMgr::getInstance();
    // Set before the world moves, because getRectInNodeSpace builds the rect for this step's
    // contacts from it.
    contactSize = getCurState() == kStateSlide ? kSlideContactSize : kRunContactSize;
    if (giant)
        contactSize = Size(contactSize.width * getScaleX(), contactSize.height * (getScaleY() + 1.f));

    // A stuck or dead hero stops the scrolling, but the bridges are still ticked and are told so.
    // The background is skipped altogether then, and during fever as well.
    const bool scrolling = !stuck && !stage->isHeroDead;
    if (!stage->isFever && scrolling && bgMgr != nullptr)
        bgMgr->tick(dtSeconds);
    if (bridgeMgr != nullptr)
        bridgeMgr->tick(dtSeconds, scrolling);
    checkPowerMgr(dtSeconds);
}

void Hero::reenterFromAbove() {
    StageMgr* stage = StageMgr::getInstance();
    stage->isContinuing = false;
    // A fade-out may have run on the node itself or on its sprites: bring back both.
    setOpacity(static_cast<uint8_t>(255));
    setOpacity(kOpaque);
    // Also sets animEnabled again; without it checkHeroPos returns at once and the hero would hang
    // above the screen.
    makeVisible();
    if (Pet* pet = stage->pet) {
        pet->setOpacity(static_cast<uint8_t>(255));
        pet->setOpacity(kOpaque);
        loopState(pet, 0, AnimForce::Always);
    }
    loopState(this, kStateRun, AnimForce::Always);
    setPosition(homeX, GameCommon::getInstance()->designSize.height + 10.f);
    // A small downward speed, so the hero starts falling at once and a landing, which needs vy
    // below 0, can be taken.
    vy = -10.f;
    if (Pet* pet = stage->pet)
        pet->readyReborn();
    stage->isHeroDead = false;
    stage->deathSoundArmed = true;
    vulnerable = true;
}

void Hero::heroRun() {
    if (powerOn(kPowerDashRunning) || StageMgr::getInstance()->isHeroDead)
        return;
    loopState(this, kStateRun, AnimForce::IfNewState);
}

void Hero::heroJump(bool allowDoubleJump) {
    // headHit keeps its value until the next checkHeroPos, so a jump pressed right after a bump is
    // ignored.
    if (headHit || powerOn(kPowerDashRunning) || powerOn(kPowerNoJump))
        return;
    const int state = getCurState();
    // The double jump leaves the jump state, so a third press matches neither branch. The speed is
    // replaced, not added to, so a falling hero gets the full 400 as well.
    if (state == kStateJump && allowDoubleJump) {
        vy = kJumpSpeed;
        playSound(kSoundDoubleJump);
        playJumpState(this, kStateDoubleJump);
    } else if (state == kStateRun || state == kStateSlide || state == kStateCrash) {
        vy = kJumpSpeed;
        playSound(kSoundJump);
        playJumpState(this, kStateJump);
    }
}

void Hero::heroSlide() {
    const int state = getCurState();
    if ((state != kStateRun && state != kStateCrash) || powerOn(kPowerDashRunning))
        return;
    playSound(kSoundSlide);
    loopState(this, kStateSlide, AnimForce::IfNewState);
}

// Expects landY to hold the height found by this step's contact passes. A sliding hero keeps
// sliding; only the two jump states go back to running.
void Hero::landOnBlock() {
    vy = 0.f;
    setPositionY(landY);
    const int state = getCurState();
    if (state == kStateJump || state == kStateDoubleJump)
        heroRun();
}

// The cap limits the distance and not the speed: at -1200, 1/60 s and world speed 1 the move is
// -18.24 instead of -20, while the speed goes on growing. Because the move comes before gravity, a
// jump at 1/60 s rises 24 steps to 83.3 points.
void Hero::stepVertical(float& y, float& speedY, float dtSeconds, float worldSpeed, float maxFallPoints) {
    y += std::max(speedY * dtSeconds * worldSpeed, -maxFallPoints);
    speedY -= kGravity * dtSeconds * worldSpeed;
}

// The highest top wins when several blocks are landed on: 40 and then 59 gives 59, in whatever
// order they come.
void Hero::setHighestBlockHeight(float y) {
    landY = std::max(landY, y);
}

bool Hero::isVerticalWithPoints(Vec2 p, Vec2 q) {
    return BlockContact::isVerticalWithPoints(p, q);
}

void Hero::checkHeroPos(float dtSeconds) {
    if (!animEnabled)
        return;
    StageMgr* stage = StageMgr::getInstance();
    const float speed = stage->curSpeed;
    // The contact passes only ever add to these flags and to landY, so both must be reset here or
    // contacts of the last step would linger.
    frontWall = headHit = backWall = landed = false;
    landY = kNoLandY;

    // The segments on screen, oldest first (on a wide screen there can be more than two).
    const int flowCount = bridgeMgr ? bridgeMgr->getFlowCount() : 0;
    if (!stage->isFever) {
        for (int i = 0; i < flowCount; ++i)
            checkContactWithBridgeLayer(bridgeMgr->getFlowLayer(i), true);
    } else if (getPositionY() <= kFeverFloorY) {
        // Fever has no block tests: one flat floor stands in for them, and no wall or head contact
        // can arise.
        landed = true;
        setHighestBlockHeight(kFeverFloorY);
    }
    // The feet are put on the block between the two passes, so the second pass tests walls and
    // head from the landed height and not from inside the block.
    if (vy < 0.f && landed)
        setPositionY(landY);
    if (!stage->isFever)
        for (int i = 0; i < flowCount; ++i)
            checkContactWithBridgeLayer(bridgeMgr->getFlowLayer(i), false);

    const int state = getCurState();
    // Walking off an edge: nothing underfoot and no speed yet. The jump states are left out, so
    // the top of a jump does not turn into a sudden drop.
    if (!landed && vy == 0.f && (state == kStateRun || state == kStateSlide))
        vy = kDropSpeed;
    // A world being pushed back runs forward again when the hero's back meets a wall.
    if (stage->bridgeDir > 0.f && backWall)
        stage->bridgeDir = -1.f;
    if (headHit) {
        // With a block underfoot as well, the hero is wedged and the world stops from the next
        // step. In mid-air it just drops.
        stuck = landed;
        reduceLifeBy(kBumpLife);
        vy = kDropSpeed;
        // A direction of 0 also keeps the front wall test below from acting on the same step.
        stage->bridgeDir = 0.f;
    }
    if (stage->bridgeDir < 0.f && frontWall && !stage->isHeroDead) {
        // The mission hears of every such bump, even one that a shield or the blinking time then
        // keeps from costing life.
        MissionMgr::getInstance()->applyDamage();
        reduceLifeBy(kBumpLife);
        if (bridgeMgr != nullptr)
            bridgeMgr->changeDir();
        preloadAnim(kStateCrash, AnimLoop::Once, AnimQueue::ClearFirst, AnimRestore::OriginalFrame,
                    AnimHide::Keep, -1, kKeepDelay, AnimCall::Play);
        // Queued behind the crash, so the hero returns to the run state by itself; the first call
        // has cleared what was queued before.
        preloadAnim(kStateRun, AnimLoop::Forever, AnimQueue::Append, AnimRestore::OriginalFrame,
                    AnimHide::Keep, -1, kKeepDelay, AnimCall::Play);
        flushPreload();
    }
    // Also reached after a head bump on the ground, where the drop speed set above is taken back
    // to 0.
    if (vy < 0.f && landed)
        landOnBlock();
    // A hero in the air always moves, even on the frame its speed is exactly 0 at the top of a
    // jump: at some frame times the gravity steps add up to the take-off speed exactly, and
    // waiting for a non-zero speed would leave it hanging there for good.
    if (vy != 0.f || !landed) {
        float y = getPositionY();
        stepVertical(y, vy, dtSeconds, speed, fallCapPoints);
        setPositionY(y);
    }
    // Stuck lasts only while head and feet both touch; losing either contact lets the world scroll
    // again.
    if (!headHit || !landed)
        stuck = false;
}

void Hero::checkContactWithBridgeLayer(BridgeLayer* segment, bool landingPass) {
    if (segment == nullptr || !segment->isVisible())
        return;
    // Segments still too far right to be reached, and below those wholly left of the screen, are
    // skipped before their blocks are looped over.
    if (segment->getPositionX() > getPositionX() + bodyWidth + kContactReachPoints)
        return;
    if (segment->getPositionX() + segment->width < 0.f)
        return;
    if (powerOn(kPowerNoBridgeContact))
        return;
    const bool grace = powerOn(kPowerGracePeriod);
    // In the grace period clouds carry the hero even when not shown, but the loop then skips each
    // block that is not marked rebornLandable.
    const bool cloudsCount = segment->cloudShown || grace;

    // The hero's rect is converted once per segment, as the block rects are compared with it in
    // the segment's space.
    const Rect r = getRectInNodeSpace(segment);
    for (const RefPtr<BlockBox>& block : segment->blocks) {
        if (block->isCloud && !cloudsCount)
            continue;
        if (grace && !block->rebornLandable)
            continue;
        const Rect b = block->getBlockRect();
        const BlockContact::OpenSides open{block->openAbove, block->openBelow, block->openLeft,
                                           block->openRight};
        const BlockContact contact = BlockContact::between(r, b, open, landingPass);
        headHit = headHit || contact.head;
        frontWall = frontWall || contact.front;
        backWall = backWall || contact.back;
        if (contact.land) {
            // The top is in the segment's space and later becomes the hero's y unconverted, so it
            // relies on segments having no vertical offset.
            setHighestBlockHeight(b.getMaxY());
            landed = true;
        }
    }
}

void Hero::reduceLifeBy(float amount) {
    StageMgr* stage = StageMgr::getInstance();
    if (!vulnerable || stage->isHeroDead)
        return;
    // The shield is asked before invincibility, so a hit uses it up even when the hero could not
    // have been hurt. Its visibility is the only record of it here.
    if (isShieldShown()) {
        shieldEffect->setVisible(false);
        if (PowerMgr* pm = powers())
            pm->powerOff(kPackShield);
        return;
    }
    if (powerOn(kPowerInvincible) || powerOn(kPowerFever))
        return;
    // Closes the hero to further hits for the second of blinking; otherwise contact with the same
    // wall would cost life on each step.
    vulnerable = false;
    playSound(kSoundHit);
    stage->addLifeBy(amount);
    // The cast matches the type of the member pointer. The call is virtual, so it ends in Hero's
    // functionCalled, which makes the hero vulnerable again.
    runAction(Sequence::create(Blink::create(1.0f, 8),
                               CallFuncND::create(static_cast<JLayer*>(this), &JLayer::functionCalled,
                                                  codeToData(kCodeVulnerableAgain))));
}

void Hero::setNeuroLamp(int lamp) {
    // A lamp outside 0..2 is kept (the fever gauge then adds nothing for it) but lights nothing.
    if (lamp < 0 || lamp >= kNeuroLightCount)
        log("hero: neuro lamp %d is not 0, 1 or 2; no light shows", lamp);
    neuroLamp = lamp;
    for (int i = 0; i < kNeuroLightCount; ++i) {
        JAnimLayer* light = neuroLights[static_cast<size_t>(i)];
        // The lights exist only when init built them; without them just the number is kept.
        if (light == nullptr)
            continue;
        if (i == lamp) {
            light->setVisible(true);
            loopState(light, 0, AnimForce::IfNewState);
        } else {
            light->setVisible(false);
        }
    }
}

Vec2 Hero::getMagnetPos() const {
    // Follows the pose: 53 * 0.4 = 21.2 points above the feet when running, 35 * 0.4 = 14 when
    // sliding.
    return Vec2(getPositionX(), getPositionY() + contactSize.height * 0.4f);
}

void Hero::hangPoolEffect(int effectType) {
    if (SpriteMgr* pool = StageMgr::getInstance()->effectPool)
        pool->setAnimLayerPosOwner(effectType, getHeroLayer());
}

float Hero::getPetPosY() const {
    // The gap grows with the hero: with the feet at 80 it gives 153 at scale 1 and 206 at scale 2.
    return getPositionY() + getScaleY() * 53.f + 20.f;
}

Rect Hero::getRectInNodeSpace(const Node* layer) const {
    return rectOnFeet(layer, contactSize);
}

void Hero::makeInvisible() {
    GameCharacter::makeInvisible();
    // Hiding the hero also freezes it, since checkHeroPos does nothing while this is false.
    animEnabled = false;
}

void Hero::makeVisible() {
    GameCharacter::makeVisible();
    animEnabled = true;
}

void Hero::functionCalled(Node* node, void* data) {
    (void)node;
    switch (dataToCode(data)) {
    case kCodeVulnerableAgain:
        vulnerable = true;
        break;
    case kCodeRebornJumpDone:
        // The hero is handed back from the transition before it starts running.
        if (PowerMgr* pm = powers())
            pm->setPowerOff(kPowerMovedByTransition);
        loopState(this, kStateRun, AnimForce::IfNewState);
        break;
    default:
        break;
    }
}

bool Hero::isShieldShown() const {
    return shieldEffect != nullptr && shieldEffect->isVisible();
}

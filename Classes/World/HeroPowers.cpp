// Hero's powers: each frame it reads the power flags of the run's power manager and answers them on
// itself (life gained, translucence and blinking, the dash and its end, the shield, growing and
// shrinking), then runs its own position and block contacts unless a dash or a transition moves it.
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
#include "World/Hero.h"
#include "World/HeroParts.h"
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

// Each block polls its own flags, so several can act in one frame. Without a power manager powerOn
// reads every flag as off, and only the checkHeroPos branch still runs.
void Hero::checkPowerMgr(float dtSeconds) {
    PowerMgr* pm = powers();
    if (powerOn(kPowerLifeGain)) {
        playSound(kSoundLifeGain);
        // Five pluses start 0.1 s apart, at 0, 0.1, 0.2, 0.3 and 0.4 s. Each flies for 0.4 s, so
        // the first is about done when the last one starts.
        runAction(Sequence::create(CallFunc::create(this, &Hero::showPlus), DelayTime::create(0.1f),
                                   CallFunc::create(this, &Hero::showPlus), DelayTime::create(0.1f),
                                   CallFunc::create(this, &Hero::showPlus), DelayTime::create(0.1f),
                                   CallFunc::create(this, &Hero::showPlus), DelayTime::create(0.1f),
                                   CallFunc::create(this, &Hero::showPlus)));
    }

    // At most one of the three acts per frame: translucence wins over blinking, and blinking over
    // the return to opaque.
    if (powerOn(kPowerTranslucentOn))
        setOpacity(kTranslucent);
    else if (powerOn(kPowerInvincibleBlink))
        runAction(Blink::create(1.9f, 8));
    else if (powerOn(kPowerTranslucentOff))
        setOpacity(kOpaque);

    if (powerOn(kPowerDashOver)) {
        loopState(this, kStateDoubleJump, AnimForce::IfNewState);
        if (pm != nullptr) {
            pm->setPowerPack(kPackGrace, 3.0f);
            // The branch below tests this flag before it calls checkHeroPos, so that the hero's
            // own motion does not pull against the 0.2 s move to height 280.
            pm->setPowerOn(kPowerMovedByTransition);
        }
        runAction(Sequence::create(MoveTo::create(0.2f, Vec2(getPositionX(), 280.f)),
                                   CallFuncND::create(static_cast<JLayer*>(this), &JLayer::functionCalled,
                                                      codeToData(kCodeRebornJumpDone))));
    }

    // On the frame that starts the dash the else skips checkHeroPos; while kPowerDashRunning is
    // on, the inner test does.
    if (powerOn(kPowerDashBegins)) {
        SpriteMgr* pool = StageMgr::getInstance()->effectPool;
        if (pool != nullptr)
            if (JLayer* effect = pool->setAnimLayerPosOwner(kDashEffectPool, this))
                effect->setScale(2.f);
        loopState(this, kStateFly, AnimForce::IfNewState);
        runAction(MoveTo::create(0.1f, Vec2(getPositionX(), 80.f)));
    } else if (!powerOn(kPowerDashRunning) && !powerOn(kPowerMovedByTransition)) {
        checkHeroPos(dtSeconds);
        // A button still held acts once the hero has landed. Jump is asked first, so it wins when
        // both are held.
        if (landed) {
            if (jumpHeld)
                heroJump(false);
            else if (slideHeld)
                heroSlide();
            if (getCurState() == kStateSlide && !slideHeld)
                heroRun();
        }
    }

    if (powerOn(kPowerShieldOn)) {
        shieldEffect->setVisible(true);
        loopState(shieldEffect, 0, AnimForce::IfNewState);
    } else if (powerOn(kPowerShieldOff)) {
        // The visibility test lets the sound play only if the shield was showing, and only once
        // even if the flag stays on.
        if (shieldEffect->isVisible()) {
            playSound(kSoundShieldBreaks);
            shieldEffect->setVisible(false);
        }
    }

    if (powerOn(kPowerGrow)) {
        runAction(ScaleTo::create(0.2f, 2.f));
        giant = true;
    } else if (powerOn(kPowerShrink)) {
        runAction(ScaleTo::create(0.2f, 1.f));
        giant = false;
    }
}

// Sends one plus up and to the left. A hidden sprite in plusSprites counts as free, and the Hide
// that ends the flight frees it again; with all of them visible the call does nothing.
void Hero::showPlus() {
    JSprite* plus = nullptr;
    for (JSprite* candidate : plusSprites)
        if (!candidate->isVisible()) {
            plus = candidate;
            break;
        }
    if (plus == nullptr)
        return;
    // The previous flight left the sprite at scale 0.4.
    plus->setScale(2.f);
    // If all four draws are 0, the plus goes from (-20, 20) to (-50, 50).
    const float startX = static_cast<float>(GameRandom::below(24) - 20);
    const float startY = static_cast<float>(GameRandom::below(24) + 20);
    plus->setPosition(startX, startY);
    plus->setVisible(true);
    const float endX = static_cast<float>(GameRandom::below(10) - 50);
    const float endY = static_cast<float>(GameRandom::below(20) + 50);
    plus->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.4f, Vec2(endX, endY)), ScaleTo::create(0.4f, 0.4f)), Hide::create()));
}

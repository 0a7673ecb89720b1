// What Hero's sources share: the power flags and packs it reads and sets, its sounds, the numbers
// of its motion and contact, and the helpers for powers, sounds and animation states. Only the
// Hero sources include it (Hero.cpp, HeroPowers.cpp).
#pragma once

#include "App/GameSoundMgr.h"
#include "App/SoundEffect.h"
#include "JLib/JAnimLayer.h"
#include "Run/PowerFlag.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"

#include "engine/Types.h"

namespace heroparts {

using namespace engine;

// Power flags the hero reads or sets.
constexpr int kPowerLifeGain = PowerFlag::LifeGain;
constexpr int kPowerDashOver = PowerFlag::DashOver;
constexpr int kPowerShieldOn = PowerFlag::ShieldOn;
constexpr int kPowerShieldOff = PowerFlag::ShieldOff;
constexpr int kPowerDashBegins = PowerFlag::DashBegins;
constexpr int kPowerTranslucentOn = PowerFlag::TranslucentOn;
constexpr int kPowerInvincibleBlink = PowerFlag::BlinkWarning;
constexpr int kPowerTranslucentOff = PowerFlag::TranslucentOff;
constexpr int kPowerReborn = PowerFlag::Reenter;
constexpr int kPowerGrow = PowerFlag::Grow;
constexpr int kPowerShrink = PowerFlag::Shrink;
constexpr int kPowerInvincible = PowerFlag::Invincible;
constexpr int kPowerDashRunning = PowerFlag::DashRunning;
constexpr int kPowerMovedByTransition = PowerFlag::MovedByTransition;
constexpr int kPowerGracePeriod = PowerFlag::GracePeriod;
constexpr int kPowerNoJump = PowerFlag::NoJump;
constexpr int kPowerFever = PowerFlag::Fever;
constexpr int kPowerNoBridgeContact = PowerFlag::NoBridgeContact;
// The pack that ends the shield, and the grace pack after a dash.
constexpr int kPackShield = PowerPack::ShieldItem;
constexpr int kPackGrace = PowerPack::Grace;
// PowerMgr's status while a continuation runs.
constexpr int kStatusContinuation = 3;
// The pooled effect that sits on the hero during a dash.
constexpr int kDashEffectPool = 3;

// Sounds.
constexpr int kSoundHit = SoundEffect::HeroHurt;
constexpr int kSoundJump = SoundEffect::Jump;
constexpr int kSoundDoubleJump = SoundEffect::DoubleJump;
constexpr int kSoundSlide = SoundEffect::Slide;
constexpr int kSoundShieldBreaks = SoundEffect::ShieldEnds;
constexpr int kSoundLifeGain = SoundEffect::LifeGain;

// No block under the feet.
constexpr float kNoLandY = -300.f;
// The fever course has no blocks: the hero runs on this floor.
constexpr float kFeverFloorY = 76.f;
// A hit on a wall or a ceiling, in units of the default life.
constexpr float kBumpLife = -0.1f;
// How far ahead of the hero a segment may start and still be tested.
constexpr float kContactReachPoints = 38.f;
// The visible world's opacities.
constexpr float kOpaque = 255.f;
constexpr float kTranslucent = 100.f;

inline PowerMgr* powers() {
    return StageMgr::getInstance()->powerMgr;
}

// A hero built outside a run (a test, a tool) has no power manager: every power reads as off.
inline bool powerOn(int power) {
    PowerMgr* pm = powers();
    return pm != nullptr && pm->isPowerOn(power);
}

inline void playSound(int effect) {
    GameSoundMgr::getInstance()->playGameSound(effect, false, 1.f);
}

// The state switches of the hero and of the layers on it.
inline void loopState(JAnimLayer* layer, int state, AnimForce force) {
    layer->replaceAnim(state, AnimLoop::Forever, force, AnimHide::Keep, AnimRemove::Keep, AnimSwitch::Now,
                       AnimRestore::OriginalFrame, JAnimLayer::kKeepDelay);
}

inline void playJumpState(JAnimLayer* layer, int state) {
    layer->replaceAnim(state, AnimLoop::Once, AnimForce::Always, AnimHide::Keep, AnimRemove::Keep,
                       AnimSwitch::Now, AnimRestore::LastFrame, JAnimLayer::kKeepDelay);
}

} // namespace heroparts

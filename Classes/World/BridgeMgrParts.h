// What BridgeMgr's sources share: the power flags it reads and sets, the fever course's band step,
// the effect a valid reading plays, and the picture and screen helpers. Only the BridgeMgr
// sources include it (BridgeMgr.cpp, BridgeMgrList.cpp, BridgeMgrFever.cpp).
#pragma once

#include "App/GameCommon.h"
#include "App/SoundEffect.h"
#include "JLib/JSprite.h"
#include "Run/PowerFlag.h"

#include "engine/Log.h"

#include <string>

namespace bridgemgr {

// Power flags read and set here.
constexpr int kPowerClouds = PowerFlag::CloudsOn;
constexpr int kPowerCloudsEnding = PowerFlag::CloudsEnding;
constexpr int kPowerCloudsGone = PowerFlag::CloudsOff;
constexpr int kPowerHideSPItems = PowerFlag::HideSpecialItems;
constexpr int kPowerFeverOver = PowerFlag::FeverOver;
constexpr int kPowerFever = PowerFlag::Fever;

constexpr float kFeverBandStepPoints = 142.f;
constexpr int kNeuroValidSound = SoundEffect::NeuroValid;

inline float designWidth() {
    return GameCommon::getInstance()->designSize.width;
}

inline float designHeight() {
    return GameCommon::getInstance()->designSize.height;
}

inline engine::Sprite* frameSprite(const char* frame) {
    JSprite* sprite = JSprite::create(frame, 0, true);
    if (sprite)
        return sprite;
    engine::logOnce(std::string("bridges:") + frame, "bridges: sprite frame \"%s\" is missing", frame);
    return JSprite::createPlaceholder();
}

} // namespace bridgemgr

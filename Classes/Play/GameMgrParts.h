// What GameMgr's sources share: its call-back codes, the numbers of the world's build and the
// picture helpers. Only the GameMgr sources include it (GameMgr.cpp, GameMgrHud.cpp,
// GameMgrFever.cpp).
#pragma once

#include "App/ExternMgr.h"
#include "JLib/JSprite.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"

#include "engine/Log.h"

#include <string>

namespace gamemgr {

// Call-back codes of GameMgr::functionCalled.
constexpr int kCodeFeverStart = 0;
constexpr int kCodeFeverEndDone = 1;
constexpr int kCodeFeverStartDone = 3;

// One tile of a segment is this many pixels high: the bridge list's start row lifts the hero.
constexpr float kTilePixels = 19.f;
// A hero below this y has fallen off the screen.
constexpr float kFallenY = -80.f;
// The fever gauge's fill picture is this high.
constexpr float kFeverGaugeHeightPoints = 5.5f;
// Both fever transitions lift the hero with this vertical speed first.
constexpr float kTransitionVy = -10.f;
constexpr float kFlashFadeSeconds = 1.0f;

// A picture of the run's atlases; a missing frame is logged and drawn as the placeholder so the
// layout (and every pointer kept to it) stays whole.
inline JSprite* framePicture(const std::string& name) {
    JSprite* sprite = JSprite::create(name, 0, true);
    if (sprite == nullptr) {
        engine::logOnce("run-frame-" + name, "run: missing sprite frame %s; showing the placeholder",
                        name.c_str());
        sprite = JSprite::createPlaceholder();
    }
    return sprite;
}

inline JSprite* filePicture(const std::string& path) {
    JSprite* sprite = JSprite::create(path, 0, false);
    if (sprite == nullptr) {
        engine::logOnce("run-file-" + path, "run: missing picture %s; showing the placeholder", path.c_str());
        sprite = JSprite::createPlaceholder();
    }
    return sprite;
}

inline PowerMgr* powers() {
    return StageMgr::getInstance()->powerMgr;
}

inline bool isHeadbandBuild() {
    return ExternMgr::getInstance()->isBTVersion();
}

} // namespace gamemgr

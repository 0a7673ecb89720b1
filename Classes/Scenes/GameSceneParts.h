// What the run scene's sources share: the call-back codes of GameScene::functionCalled, the
// numbers of its layout and the helpers that put its pictures and labels up. Only the GameScene
// sources include it (GameScene.cpp, GameSceneResult.cpp, GameSceneHelp.cpp, GameScenePanels.cpp).
#pragma once

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/SoundEffect.h"
#include "JLib/JLabelTTF.h"
#include "JLib/JNumberReel.h"
#include "JLib/JSprite.h"
#include "JLib/JSpriteBatchNode.h"
#include "Progress/GameStringMgr.h"
#include "Run/StageMgr.h"
#include "Scenes/GameScene.h"

#include "engine/ActionInstant.h"
#include "engine/Log.h"

#include <cstdio>
#include <string>

namespace runscene {

using namespace engine;

// Call-back codes of GameScene::functionCalled.
enum Code {
    kCodeFirstReel = 0,
    kCodeBonusReel = 1,
    kCodeCoinReel = 2,
    kCodeExpReel = 3,
    kCodeScore = 4,
    kCodeLevelUpCard = 5,
    kCodeMissionCard = 6,
    kCodeCloseLevelUpCard = 7,
    kCodeItemChoice = 8,
    kCodeStartWithItems = 9,
    kCodeResultMusic = 10,
    kCodeReborn = 11,
    kCodeReplacement = 12,
    kCodeResumeAfterPause = 13,
    kCodeApplyStartItems = 14,
    kCodeNewRecord = 15,
    kCodeCentreCountBar = 16,
    kCodeEnablePause = 17,
    kCodeNothing = 18,
};

constexpr int kReelCount = 4;
constexpr float kReelCheckSeconds = 0.1f;
constexpr int kResultLoopSound = SoundEffect::ResultReels;
constexpr float kScoreCentreX = 134.f;
// Half the height of a result digit: the reels stand on their rows (see buildResultPanel).
constexpr float kResultDigitLift = 8.5f;
constexpr float kLevelGaugeHeight = 15.5f;
constexpr int kPopupZ = 2000;
constexpr int kDimmerZ = 1000;
constexpr int kOverDimmerZ = 1001;
constexpr float kPopupDelaySeconds = 0.1f;
// "CommonMsg" text of the notice for a chapter whose level cannot run.
constexpr int kLevelMissingMessage = 45;
constexpr float kSwell = 1.1f;
// The back key or a background switch reach the pause path with no sender.
constexpr Ref* kNoSender = nullptr;

inline const char* const kRunAtlases[] = {"image/atlas/game_common/game_common_atlas4_01",
                                          "image/atlas/power_game_common/power_game_common"};

inline std::string chapterAtlas(int chapter, const char* what) {
    char path[96];
    std::snprintf(path, sizeof path, "image/atlas/chapter%d/ch%d_%s", chapter, chapter, what);
    return path;
}

inline std::string petAtlas(int pet) {
    char path[64];
    std::snprintf(path, sizeof path, "image/atlas/pet/pet_%02d", pet + 1);
    return path;
}

inline std::string helpAtlas(int language) {
    return "image/atlas/help/help_" + std::to_string(language);
}

inline void addAtlas(Node* parent, const std::string& base) {
    if (JSpriteBatchNode* batch = JSpriteBatchNode::batchNodeWithFile(base + ".pvr.ccz", base + ".plist"))
        parent->addChild(batch);
}

inline JSprite* framePicture(const std::string& name) {
    JSprite* sprite = JSprite::create(name, 0, true);
    if (sprite == nullptr) {
        logOnce("run-frame-" + name, "run: missing sprite frame %s; showing the placeholder", name.c_str());
        sprite = JSprite::createPlaceholder();
    }
    return sprite;
}

inline JSprite* framePictureAt(Node* parent, const std::string& name, Vec2 at, int z = 0) {
    JSprite* sprite = framePicture(name);
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

inline JNumberReel* makeReel(const char* glyphs, int digits, int cellWidth, int cellHeight, float rollTick,
                             Vec2 at) {
    return JNumberReel::Create(at.x, at.y, glyphs, digits, 0, 0, cellWidth, cellHeight, 0, true, false, false,
                               0, rollTick, true);
}

// Card and banner lines in the popups' brown, readable on the light card pictures.
inline JLabelTTF* makeLabel(const std::string& text, float size, Vec2 at) {
    JLabelTTF* label = JLabelTTF::create(text, GameStringMgr::getInstance()->getFontName(), size);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(at);
    label->setColor(Color3B(112, 55, 31));
    return label;
}

inline StageMgr* stage() {
    return StageMgr::getInstance();
}

inline bool isHeadbandBuild() {
    return ExternMgr::getInstance()->isBTVersion();
}

inline FiniteTimeAction* call(GameScene* scene, int code) {
    return CallFuncND::create(scene, &GameScene::functionCalled, codeToData(code));
}

} // namespace runscene

// What PowerScene's sources share: its atlases, message numbers, layout numbers, colours and
// reel styles, and the label helpers. Only the PowerScene sources include it (PowerScene.cpp,
// PowerSceneCharacteristics.cpp, PowerSceneItems.cpp).
#pragma once

#include "App/SoundEffect.h"
#include "JLib/JLabelTTF.h"
#include "Progress/GameStringMgr.h"
#include "Scenes/SceneArt.h"

#include "engine/Types.h"

#include <string>

namespace powerscene {

using engine::Color3B;
using engine::Vec2;

constexpr const char* kPowerAtlas = "image/atlas/powerup_scene/powerup_scene";
constexpr const char* kPowerGameAtlas = "image/atlas/power_game_common/power_game_common";
constexpr const char* kCharAtlas = "image/atlas/character/char_%02d";
constexpr const char* kPetAtlas = "image/atlas/pet/pet_%02d";

constexpr int kMsgTooFewCoins = 2;
constexpr int kMsgNoItem = 3;
constexpr int kMsgTopLevel = 7;
constexpr int kMsgItemHint = 8;
constexpr int kMsgUpgradeWord = 12;
constexpr int kMsgIncreaseSeconds = 1;
constexpr int kMsgIncreasePercent = 39;
constexpr int kBuySound = SoundEffect::ItemBought;
constexpr int kStartSound = SoundEffect::RunStart;
// Achievements of this type count characteristic upgrades.
constexpr int kAchieveUpgradeType = 3;
constexpr float kRowSpacingPoints = 25.8f;
constexpr float kButtonSwell = 1.1f;
// Every label lays its line out from this x on the level-up card.
constexpr float kUpgradeLineCentreX = 185.f;
// The item panel's fee and buy button, points above its bottom edge.
constexpr float kBuyRowY = 46.f;
// Over the panels and their contents.
constexpr int kTitleZ = 3;

inline const Color3B kWhite(255, 255, 255);
inline const Color3B kBrown(112, 55, 31);
inline const Color3B kRed(255, 10, 10);
inline const Color3B kYellow(255, 220, 40);

constexpr SceneArt::ReelStyle kBlueReel = {8, 12, 18, false, true, 8, 0.04f};
constexpr SceneArt::ReelStyle kCharacteristicReel = {1, 8, 12, false, false, 0, 0.04f};
constexpr SceneArt::ReelStyle kStockReel = {3, 7, 10, true, false, 0, 0.04f};
constexpr SceneArt::ReelStyle kFeeReel = {6, 10, 14, false, true, 6, 0.04f};

inline JLabelTTF* label(engine::Node* parent, float size, Color3B colour, Vec2 anchor, Vec2 at, int z = 2) {
    JLabelTTF* made = JLabelTTF::create("", GameStringMgr::getInstance()->getFontName(), size);
    if (!made)
        return nullptr;
    made->setColor(colour);
    made->setAnchorPoint(anchor);
    made->setPosition(at);
    parent->addChild(made, z);
    return made;
}

inline void setText(JLabelTTF* target, const std::string& text) {
    if (target)
        target->setString(text);
}

inline float widthOf(const JLabelTTF* l) {
    return l ? l->getContentSize().width : 0.f;
}

} // namespace powerscene

/*
 * Builds the common body of a shop scene and handles leaving it. A derived shop's loadResource
 * calls loadShop, which records the scene type, runs the base loading, registers the shop atlas
 * and places the pictures and buttons. Each button carries its pack number in its tag, which
 * packOf turns back into an index for the press handler. Both ways out, button and key, meet in
 * backClicked.
 */
#include "Scenes/ShopScene.h"

#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "JLib/JSprite.h"
#include "JLib/JSpriteBatchNode.h"
#include "JLib/JSwellButton.h"
#include "Scenes/MenuParts.h"

#include "engine/SpriteFrameCache.h"

using namespace engine;

namespace {
constexpr const char* kAtlasTexture = "image/atlas/shop_scene/shop_scene.pvr.ccz";
constexpr const char* kAtlasFrames = "image/atlas/shop_scene/shop_scene.plist";
} // namespace

Vec2 ShopScene::packButtonPosition(int pack) {
    // In the panel's own points, 79.5 apart: pack 0 stands at x 52.5 and pack 4 at 370.5.
    return Vec2(pack * 79.5f + 52.5f, 29.f);
}

int ShopScene::packOf(Ref* sender) {
    // Tag 103 gives pack 3; tag 105 gives 5, which is past the last pack and becomes -1.
    const int pack = MenuParts::senderTag(sender) - kPackTagBase;
    return pack >= 0 && pack < kPackCount ? pack : -1;
}

void ShopScene::loadShop(int sceneType, const char* title, const char* panelFrame) {
    GameCommon* common = GameCommon::getInstance();
    common->setCurSceneType(sceneType);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    SceneLayer::loadResource();
    if (JSpriteBatchNode* atlas = JSpriteBatchNode::batchNodeWithFile(kAtlasTexture, kAtlasFrames))
        addChild(atlas);
    const Vec2 mid = common->getDesignMidPoint();
    MenuParts::addPicture(this, "bg_common.png", Vec2(mid.x, 160.f));
    MenuParts::addPicture(this, title, Vec2(mid.x, 262.f));
    panel = MenuParts::addPicture(this, panelFrame, mid - Vec2(0.f, 10.f), Vec2(0.5f, 0.5f), 1);
    for (int pack = 0; pack < kPackCount; ++pack)
        packButtons[pack] = MenuParts::addButton(panel, buttonFrame(pack), packButtonPosition(pack), this,
                                                 &ShopScene::buyBtnClicked, 1.3f, kPackTagBase + pack);
}

void ShopScene::backClicked(Ref*) {
    if (!ready || leaving)
        return;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    const int from = GameCommon::getInstance()->getCurSceneType();
    MenuParts::leaveOnce(leaving, GameCommon::getInstance()->sideTripReturnType(from));
}

void ShopScene::keyBackClicked() {
    backClicked(nullptr);
}

void ShopScene::onExit() {
    SceneLayer::onExit();
    SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kAtlasFrames);
}

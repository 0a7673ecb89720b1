/*
 * Builds the screen around the achievement list and takes it down again. loadResource adds the
 * atlas, the pictures and the panel that carries the table, then the dimmer, HUD and options
 * inherited from the base. The back button and the back key both end in backClicked.
 */
#include "Scenes/AchieveScene.h"

#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "JLib/JSprite.h"
#include "JLib/JSpriteBatchNode.h"
#include "Scenes/AchieveTableLayer.h"
#include "Scenes/MenuParts.h"

#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;

namespace {
constexpr const char* kAtlasTexture = "image/atlas/achieve_scene/achieve_scene.pvr.ccz";
constexpr const char* kAtlasFrames = "image/atlas/achieve_scene/achieve_scene.plist";
} // namespace

// A scene is returned even when the layer could not be made; it is then empty.
Scene* AchieveScene::scene() {
    Scene* scene = Scene::create();
    if (AchieveScene* layer = create())
        scene->addChild(layer);
    return scene;
}

AchieveScene* AchieveScene::create() {
    return makeAutoreleased<AchieveScene>();
}

void AchieveScene::loadResource() {
    GameCommon* common = GameCommon::getInstance();
    common->setCurSceneType(SceneType::Achieve);
    setKeypadEnabled(true);
    setTouchEnabled(true);
    SceneLayer::loadResource();
    // The atlas comes before the pictures, which are asked for by bare frame name.
    if (JSpriteBatchNode* atlas = JSpriteBatchNode::batchNodeWithFile(kAtlasTexture, kAtlasFrames))
        addChild(atlas);

    const float midX = common->getDesignMidPoint().x;
    MenuParts::addPicture(this, "bg_common.png", Vec2(midX, 160.f));
    MenuParts::addPicture(this, "title_achieve.png", Vec2(midX, 262.f));
    JSprite* panel = MenuParts::addPicture(this, "guide_achieve.png", Vec2(midX, 132.f), Vec2(0.5f, 0.5f), 1);
    tableLayer = AchieveTableLayer::Create();
    if (tableLayer) {
        tableLayer->setAnchorPoint(Vec2(0.f, 0.f));
        // Measured within the panel, not the screen, because the table becomes the panel's child.
        tableLayer->setPosition(Vec2(16.f, 18.5f));
        panel->addChild(tableLayer);
    }

    loadDimmer();
    loadCommonHUD();
    loadOption();
    common->playBg();
}

// Presses before the scene is ready, or once leaving is set, are dropped.
void AchieveScene::backClicked(Ref*) {
    if (!ready || leaving)
        return;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    GameCommon* common = GameCommon::getInstance();
    MenuParts::leaveOnce(leaving, common->sideTripReturnType(SceneType::Achieve));
}

void AchieveScene::keyBackClicked() {
    backClicked(nullptr);
}

void AchieveScene::onExit() {
    SceneLayer::onExit();
    // The same plist that loadResource names, so the frames do not stay cached after the scene.
    SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kAtlasFrames);
}

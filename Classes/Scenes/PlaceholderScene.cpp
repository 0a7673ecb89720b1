/*
 * Builds a plain dark layer labelled with a scene number and moves to the main scene when a touch
 * ends or the back key is pressed. scene wraps the layer that create makes, and init records the
 * type both in the layer and in GameCommon. Both ways out meet in leave, which acts once.
 */
#include "Scenes/PlaceholderScene.h"

#include "App/GameCommon.h"
#include "Progress/GameStringMgr.h"
#include "Scenes/SceneFactory.h"

#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"

#include <string>

engine::Scene* PlaceholderScene::scene(int sceneType) {
    engine::Scene* scene = engine::Scene::create();
    if (PlaceholderScene* layer = create(sceneType))
        scene->addChild(layer);
    return scene;
}

PlaceholderScene* PlaceholderScene::create(int sceneType) {
    PlaceholderScene* layer = engine::makeAutoreleased<PlaceholderScene>();
    // Nothing is deleted on failure, because the autorelease pool already owns the layer.
    if (layer && !layer->init(sceneType))
        return nullptr;
    return layer;
}

bool PlaceholderScene::init(int sceneType) {
    if (!JLayer::init())
        return false;
    standInType = sceneType;
    GameCommon* common = GameCommon::getInstance();
    common->setCurSceneType(sceneType);
    const engine::Size design = common->designSize;
    // Placed at -1 so the background stays behind the label.
    addChild(engine::LayerColor::create(engine::Color4B(24, 24, 32, 255), design.width, design.height), -1);
    const std::string text = "scene " + std::to_string(sceneType);
    if (engine::LabelTTF* label =
            engine::LabelTTF::create(text, GameStringMgr::getInstance()->getFontName(), 16.f)) {
        label->setPosition(common->getDesignMidPoint());
        addChild(label);
    }
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void PlaceholderScene::registerWithTouchDispatcher() {
    engine::Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, 0, true);
}

bool PlaceholderScene::ccTouchBegan(engine::Touch*, engine::Event*) {
    // Once leaving has begun new touches are not claimed.
    return !leaving;
}

void PlaceholderScene::ccTouchEnded(engine::Touch*, engine::Event*) {
    leave();
}

void PlaceholderScene::keyBackClicked() {
    leave();
}

void PlaceholderScene::leave() {
    if (leaving)
        return;
    // Set before the replacement, so a touch and the back key arriving together cannot replace the
    // scene twice.
    leaving = true;
    // The title itself may be what is missing: then there is nowhere further back to go.
    if (standInType != SceneType::Main || SceneFactory::hasScene(SceneType::Main))
        SceneFactory::replaceScene(SceneType::Main);
}

/*
 * Maps a scene type to the static function that builds its scene, and runs the change from the
 * current scene to the next. hasScene() and create() both ask builderFor(), so they cannot
 * disagree about which types have a scene. replaceScene() sets the loading flag, builds through
 * create() and hands the result to the director inside a cross-fade.
 */
#include "Scenes/SceneFactory.h"

#include "App/GameCommon.h"
#include "Run/GameScene.h"
#include "Scenes/AchieveScene.h"
#include "Scenes/ChapterScene.h"
#include "Scenes/CharacterScene.h"
#include "Scenes/CoinShopScene.h"
#include "Scenes/MainScene.h"
#include "Scenes/PetScene.h"
#include "Scenes/PlaceholderScene.h"
#include "Scenes/PowerScene.h"
#include "Scenes/StarShopScene.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Transition.h"

namespace {

using SceneBuilder = engine::Scene* (*)();

// One line per scene the game has: a scene joins the flow by adding its line here.
SceneBuilder builderFor(int sceneType) {
    switch (sceneType) {
    case SceneType::Main:
        return &MainScene::scene;
    case SceneType::Chapter:
        return &ChapterScene::scene;
    case SceneType::Power:
        return &PowerScene::scene;
    case SceneType::Game:
        return &GameScene::scene;
    case SceneType::Pet:
        return &PetScene::scene;
    case SceneType::Character:
        return &CharacterScene::scene;
    case SceneType::Achieve:
        return &AchieveScene::scene;
    case SceneType::CoinShop:
        return &CoinShopScene::scene;
    case SceneType::StarShop:
        return &StarShopScene::scene;
    default:
        // Null is the one sign of a type without its own scene: hasScene() turns it into false and
        // create() into the placeholder.
        return nullptr;
    }
}

} // namespace

bool SceneFactory::hasScene(int sceneType) {
    return builderFor(sceneType) != nullptr;
}

engine::Scene* SceneFactory::create(int sceneType) {
    if (SceneBuilder build = builderFor(sceneType))
        return build();
    return PlaceholderScene::scene(sceneType);
}

void SceneFactory::replaceScene(int sceneType) {
    GameCommon* common = GameCommon::getInstance();
    // The current type is read before the new scene is built, so the scene being left is compared
    // with the target.
    common->loadWithLoadingLayer = GameCommon::loadsBehindLoadingLayer(common->getCurSceneType(), sceneType);
    engine::Scene* next = create(sceneType);
    // With nothing built there is no transition, and the running scene stays.
    if (!next)
        return;
    engine::Director::getInstance().replaceScene(
        engine::TransitionCrossFade::create(GameCommon::sceneFadeSeconds, next));
}

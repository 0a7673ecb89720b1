/*
 * Maps a scene type number to the static function that builds that scene, and carries out the
 * change from one scene to another. A single switch holds the mapping, and the query, the plain
 * build and the scene change all look there, so they agree on which numbers exist. A change first
 * sets the loading flag, then builds the scene, and last hands it to the director inside a
 * cross-fade.
 */
#include "Scenes/SceneFactory.h"

#include "App/GameCommon.h"
#include "Scenes/AchieveScene.h"
#include "Scenes/ChapterScene.h"
#include "Scenes/CharacterScene.h"
#include "Scenes/CoinShopScene.h"
#include "Scenes/GameScene.h"
#include "Scenes/MainScene.h"
#include "Scenes/PetScene.h"
#include "Scenes/PowerScene.h"
#include "Scenes/StarShopScene.h"

#include "engine/Director.h"
#include "engine/Log.h"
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
        return nullptr;
    }
}

void logNoSceneType(int sceneType) {
    engine::log("SceneFactory: %d is no scene type; the scene stays as it is", sceneType);
}

} // namespace

bool SceneFactory::hasScene(int sceneType) {
    // Only looks the builder up and never calls it, so asking creates no scene.
    return builderFor(sceneType) != nullptr;
}

engine::Scene* SceneFactory::create(int sceneType) {
    if (SceneBuilder build = builderFor(sceneType))
        return build();
    logNoSceneType(sceneType);
    return nullptr;
}

void SceneFactory::replaceScene(int sceneType) {
    // An unknown number leaves the scene and the loading flag as they are.
    SceneBuilder build = builderFor(sceneType);
    if (!build) {
        logNoSceneType(sceneType);
        return;
    }
    GameCommon* common = GameCommon::getInstance();
    // The rule compares the scene being left with the one wanted, so it is worked out before
    // build(), where a new scene can set the current type to its own.
    common->loadWithLoadingLayer = GameCommon::loadsBehindLoadingLayer(common->getCurSceneType(), sceneType);
    engine::Scene* next = build();
    // Without a new scene there is nothing to fade to, so the director keeps the running one.
    if (!next)
        return;
    engine::Director::getInstance().replaceScene(
        engine::TransitionCrossFade::create(GameCommon::sceneFadeSeconds, next));
}

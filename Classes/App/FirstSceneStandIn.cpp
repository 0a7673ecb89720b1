#include "App/FirstSceneStandIn.h"

#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "engine/LayerColor.h"

engine::Scene* FirstSceneStandIn::scene() {
    return engine::makeAutoreleased<FirstSceneStandIn>();
}

bool FirstSceneStandIn::init() {
    if (!engine::Scene::init())
        return false;
    GameCommon* common = GameCommon::getInstance();
    common->setCurSceneType(SceneType::Main);
    // A dark backdrop the size of the design area, so a host can tell the game is running.
    addChild(engine::LayerColor::create(engine::Color4B(16, 24, 48, 255), common->designSize.width,
                                        common->designSize.height));
    GameSoundMgr::getInstance()->preloadGameSounds();
    common->playBg();
    return true;
}

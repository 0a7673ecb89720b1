#include "Scenes/StarShopScene.h"

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"

#include "engine/Scene.h"

#include <cstdio>

using namespace engine;

Scene* StarShopScene::scene() {
    Scene* scene = Scene::create();
    if (StarShopScene* layer = create())
        scene->addChild(layer);
    return scene;
}

StarShopScene* StarShopScene::create() {
    return makeAutoreleased<StarShopScene>();
}

std::string StarShopScene::buttonFrameFor(int pack, int languageCode) {
    char name[32];
    snprintf(name, sizeof name,
             languageCode == LanguageCode::Korean ? "bn_buy_star_k%d.png" : "bn_buy_star_u%d.png", pack + 1);
    return name;
}

std::string StarShopScene::buttonFrame(int pack) const {
    return buttonFrameFor(pack, GameCommon::getInstance()->languageCode);
}

void StarShopScene::loadResource() {
    loadShop(SceneType::StarShop, "title_star.png", "guide_star.png");
    loadDimmer();
    loadCommonHUD();
    loadOption();
    loadPopup();
}

void StarShopScene::buyBtnClicked(Ref* sender) {
    const int pack = packOf(sender);
    if (!ready || leaving || pack < 0)
        return;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    // The host sells star packs by the index it reports back when the purchase completes, and the
    // poll credits that index's stars: asking for the same index keeps what is bought and what is
    // credited the same pack.
    ExternMgr::getInstance()->purchaseItem(pack);
}

#include "Scenes/CoinShopScene.h"

#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "JLib/JNumberReel.h"
#include "JLib/JSwellButton.h"
#include "Progress/GameStringMgr.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Scenes/MenuParts.h"
#include "Scenes/PopupMgr.h"

#include "engine/Scene.h"

using namespace engine;

namespace {
constexpr int kMessageTooFewStars = 16;
constexpr int kMessageCoinsReceived = 38;
// The price stands on the right of the button, beside its star.
constexpr float kPriceCentreX = 47.f;
} // namespace

Scene* CoinShopScene::scene() {
    Scene* scene = Scene::create();
    if (CoinShopScene* layer = create())
        scene->addChild(layer);
    return scene;
}

CoinShopScene* CoinShopScene::create() {
    return makeAutoreleased<CoinShopScene>();
}

void CoinShopScene::loadResource() {
    loadShop(SceneType::CoinShop, "title_coin.png", "guide_coin.png");
    InfoTable* table = InfoTable::getInstance();
    for (int pack = 0; pack < kPackCount; ++pack) {
        priceReels[pack] = MenuParts::addReel(MenuParts::faceOf(packButtons[pack]), "buy_coin_num.png", 4, 9,
                                              13, 0, Vec2(0.f, 15.f));
        MenuParts::showCentred(priceReels[pack], table->getBuyCoinCost(pack), kPriceCentreX);
    }
    loadDimmer();
    loadCommonHUD();
    loadOption();
    loadPopup();
    packPopup = PopupMgr::Create(PopupKind::CoinPack, this);
    addChild(packPopup, kPopupZOrder + 1);
}

void CoinShopScene::buyBtnClicked(Ref* sender) {
    const int pack = packOf(sender);
    if (!ready || leaving || pack < 0 || !packPopup || packPopup->getIsOpen())
        return;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    chosenPack = pack;
    InfoTable* table = InfoTable::getInstance();
    packPopup->showPopup(this, table->getBuyCoinCnt(pack), PopupButtons::YesNo);
    packPopup->setNumber(table->getBuyCoinCost(pack));
}

void CoinShopScene::popupYes(int id) {
    if (id == PopupKind::Plain) {
        // The yes of "too few coins" cannot come here (the shop never asks it); keep the screen usable.
        closeDimmer();
        return;
    }
    if (id != PopupKind::CoinPack || leaving)
        return;
    const int pack = chosenPack;
    // An answer that comes again buys nothing more.
    chosenPack = -1;
    if (pack < 0) {
        closeDimmer();
        return;
    }
    InfoMgr* info = InfoMgr::getInstance();
    InfoTable* table = InfoTable::getInstance();
    const int price = table->getBuyCoinCost(pack);
    if (info->getTotalStarCnt() < price) {
        if (popupMgr)
            popupMgr->showPopup(this, kMessageTooFewStars, PopupButtons::Done);
        else
            closeDimmer();
        return;
    }
    const int coinsBought = table->getBuyCoinCnt(pack);
    int stars = 0;
    int coins = 0;
    {
        InfoMgr::Batch together; // the stars paid and the coins received land in one write
        stars = info->addTotalStarCnt(-price);
        coins = info->addTotalCoinCnt(coinsBought);
    }
    if (starReel)
        starReel->setNumber(stars, false);
    if (coinReel)
        coinReel->setNumber(coins, false);
    // The notice keeps the dimmer up and takes it away with its done button.
    if (popupMgr) {
        const std::string text = GameStringMgr::getInstance()->formatGameStr(
            kMessageCoinsReceived, TextGroup::CommonMsg, GameCommon::format_commas(coinsBought));
        popupMgr->showPopup(this, -1, PopupButtons::Done, text.c_str());
    } else {
        closeDimmer();
    }
}

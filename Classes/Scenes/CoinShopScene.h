// The coin shop: five packs of coins bought with stars. A press asks with the pack's coin count and
// star price; yes pays the stars and adds the coins, or says there are too few stars. Reached from
// the coin buy button of the top bar and from the yes of "too few coins" in other scenes.
#pragma once

#include "Scenes/ShopScene.h"

class JNumberReel;
class PopupMgr;

namespace engine {
class Scene;
}

class CoinShopScene : public ShopScene {
public:
    static engine::Scene* scene();
    static CoinShopScene* create();
    void loadResource() override;
    void buyBtnClicked(engine::Ref* sender) override;
    void popupYes(int id) override;

    PopupMgr* getPackPopup() const { return packPopup; }
    JNumberReel* getPriceReel(int pack) const {
        return pack >= 0 && pack < kPackCount ? priceReels[pack] : nullptr;
    }
    int getChosenPack() const { return chosenPack; }

protected:
    CoinShopScene() = default;
    ~CoinShopScene() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    std::string buttonFrame(int pack) const override { return "bn_buy_coin.png"; }

private:
    PopupMgr* packPopup = nullptr; // kind 5, above everything
    JNumberReel* priceReels[kPackCount] = {};
    int chosenPack = -1;
};

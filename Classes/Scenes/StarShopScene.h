// The star shop: five packs of stars sold for real money through the host's store. A press asks the
// host to sell the pack and waits for nothing: the scene base's once-a-second poll credits the stars
// when the host reports the purchase. Reached from the star buy button of the top bar.
#pragma once

#include "Scenes/ShopScene.h"

namespace engine {
class Scene;
}

class StarShopScene : public ShopScene {
public:
    static engine::Scene* scene();
    static StarShopScene* create();
    void loadResource() override;
    void buyBtnClicked(engine::Ref* sender) override;
    void popupYes(int id) override {}
    // The button picture of `pack` with its price, in won for language code 7, else in dollars.
    static std::string buttonFrameFor(int pack, int languageCode);

protected:
    StarShopScene() = default;
    ~StarShopScene() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    std::string buttonFrame(int pack) const override;
};

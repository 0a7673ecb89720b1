// What the coin shop and the star shop share: the shop atlas, the backdrop, the title and panel,
// five pack buttons in a row on the panel, and the way back to the scene the shop was opened from
// (GameCommon's returnSceneType). Each shop says what its buttons look like and what a press does.
#pragma once

#include "Scenes/SceneLayer.h"

#include <string>

class JSprite;
class JSwellButton;

class ShopScene : public SceneLayer {
public:
    static constexpr int kPackCount = 5;
    static constexpr int kPackTagBase = 100;

    void onExit() override;
    virtual void buyBtnClicked(engine::Ref* sender) = 0;
    void backClicked(engine::Ref* sender) override;
    void keyBackClicked() override;
    void popupDone(int id) override {}

    JSwellButton* getPackButton(int pack) const {
        return pack >= 0 && pack < kPackCount ? packButtons[pack] : nullptr;
    }
    JSprite* getPanel() const { return panel; }
    // Where pack button `pack` stands on the panel.
    static engine::Vec2 packButtonPosition(int pack);

protected:
    ShopScene() = default;
    ~ShopScene() override = default;

    // Sets the scene type, the base, the atlas, backdrop, `title` and `panelFrame`, and the five
    // buttons (pictures from `buttonFrame(pack)`); each shop then adds its own parts.
    void loadShop(int sceneType, const char* title, const char* panelFrame);
    virtual std::string buttonFrame(int pack) const = 0;
    // The pack a button stands for (its tag), or -1.
    static int packOf(engine::Ref* sender);

    JSwellButton* packButtons[kPackCount] = {};
    JSprite* panel = nullptr;
    bool leaving = false;
};

// The character scene: the three characters side by side with their default life and the screen
// levels of their characteristics. The player buys a character with coins once the one before it is
// bought, and choosing an open character picks it for the next run and returns to the power-up
// scene. Entered from the power-up scene and back from the shops and achievements.
#pragma once

#include "Scenes/CoinPurchase.h"
#include "Scenes/SceneLayer.h"

class JNumberReel;
class JSprite;
class JSwellButton;
class PopupMgr;

namespace engine {
class Scene;
}

class CharacterScene : public SceneLayer {
public:
    static constexpr int kCharacterCount = 3;
    static constexpr int kButtonTagBase = 1000;

    static engine::Scene* scene();
    static CharacterScene* create();
    void loadResource() override;

    void selectChar(engine::Ref* sender);
    void openCharacter(engine::Ref* sender);
    void unlockCharacter(engine::Ref* sender);
    void backClicked(engine::Ref* sender) override;
    void keyBackClicked() override;
    void popupYes(int id) override;
    void setSelectBox();

    JSwellButton* getCharButton(int c) const { return valid(c) ? cards[c].button : nullptr; }
    JSwellButton* getOpenButton(int c) const { return purchase.buttonsOf(c).openButton; }
    JSwellButton* getLockButton(int c) const { return purchase.buttonsOf(c).lockButton; }
    JNumberReel* getLifeReel(int c) const { return valid(c) ? cards[c].lifeReel : nullptr; }
    JNumberReel* getPriceReel(int c) const { return purchase.buttonsOf(c).priceReel; }
    // The screen level reel of characteristic `kind` (1..6) of character `c`; none when it lacks it.
    JNumberReel* getLevelReel(int c, int kind) const;
    JSprite* getSelectBox() const { return selectBox; }
    PopupMgr* getPricePopup() const { return purchase.getPricePopup(); }
    int getPendingCharacter() const { return purchase.getPendingEntry(); }
    engine::Vec2 cardPosition(int c) const;

protected:
    CharacterScene() = default;
    ~CharacterScene() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

private:
    struct Card {
        JSwellButton* button = nullptr; // child of the scene
        JNumberReel* lifeReel = nullptr;
        JNumberReel* levelReels[7] = {};
    };
    static bool valid(int c) { return c >= 0 && c < kCharacterCount; }
    void buildCard(int c);
    // The character a button stands for (its tag), or -1.
    static int characterOf(engine::Ref* sender);
    static CoinPurchase::Catalogue catalogue();
    void leaveTo(int sceneType);

    Card cards[kCharacterCount];
    JSprite* selectBox = nullptr;
    CoinPurchase purchase{catalogue()}; // the open and lock buttons of the cards, the price popup
    bool leaving = false;
};

// The power-up scene, the last stop before a run: the chosen character running with its pet, the
// character's characteristics with their levels (one level at a time for coins), the seven items a
// run can use and the bingo ticket, and the start button. From here the player reaches the
// chapter, character and pet scenes; the run comes back here. Driven by touches on its buttons, the
// back key, its popups and the bingo game.
// Its definitions live by concern: PowerScene.cpp (loading, leaving), PowerSceneCharacteristics.cpp
// (the characteristic panel) and PowerSceneItems.cpp (the item panel and the bingo ticket).
#pragma once

#include "Progress/CharacteristicKind.h"
#include "Progress/InfoTable.h"
#include "Progress/PreRunItem.h"
#include "Scenes/SceneLayer.h"

namespace engine {
class Scene;
}

class BingoGame;
class JAnimLayer;
class JLabelTTF;
class JPopup;

class PowerScene : public SceneLayer {
public:
    static constexpr int kCharacteristicTagBase = 2000;
    static constexpr int kItemTagBase = 3000;
    static constexpr int kFirstKind = CharacteristicKind::First;
    static constexpr int kLastKind = CharacteristicKind::Last;
    static constexpr int kBingoTicket = PreRunItem::BingoTicket;
    static constexpr int kShopItems = InfoTable::purchasableItemCount; // items 1 to 7 are on show
    static constexpr float kShineSeconds = 3.f;
    static constexpr float kBingoSettleSeconds = 1.f;
    // The action that settles a closed bingo game.
    static constexpr int kBingoSettleTag = 0xb160;

    static engine::Scene* scene();
    static PowerScene* create() { return engine::makeAutoreleased<PowerScene>(); }

    void loadResource() override;
    void onExit() override;
    // The shared atlases, the scene's own, the chosen character's and pet's.
    std::vector<std::string> plannedAtlases() const override;
    void hideLoadingLayer() override;

    void selectCharacteristic(engine::Ref* sender);
    void upgradeLevel(engine::Ref* sender);
    void closePopupGameItem(engine::Ref* sender);
    void selectPurchaseItem(engine::Ref* sender);
    void purchaseItem(engine::Ref* sender);
    void startGame(engine::Ref* sender);
    void openCharScene(engine::Ref* sender);
    void openPetScene(engine::Ref* sender);
    void gotoChapterScene(engine::Ref* sender);
    void backClicked(engine::Ref* sender) override;
    void keyBackClicked() override { backClicked(nullptr); }
    void tmpUpgradeLevel(engine::Ref* sender);

    void popupYes(int id) override;
    void bingoGameClosed() override;

    // Refreshes the selected characteristic's row (level and value); `withSound` plays the click.
    void setSelectedCharacteristicInfo(bool withSound);
    void addPurchaseItemCnt(int item, int count);
    void settleBingoGame();
    void shineStartBtn(float dtSeconds);

    int getSelectedKind() const { return selectedKind; }
    int getSelectedItem() const { return selectedItem; }
    JSwellButton* getCharacteristicButton(int kind) const {
        return kindOk(kind) ? rowButtons[kind] : nullptr;
    }
    JNumberReel* getCharacteristicReel(int kind) const { return kindOk(kind) ? levelReels[kind] : nullptr; }
    JLabelTTF* getCharacteristicValue(int kind) const { return kindOk(kind) ? valueLabels[kind] : nullptr; }
    JSwellButton* getItemButton(int item) const { return itemOk(item) ? itemButtons[item] : nullptr; }
    JNumberReel* getItemStockReel(int item) const { return itemOk(item) ? stockReels[item] : nullptr; }
    JSwellButton* getBuyButton() const { return buyButton; }
    JSwellButton* getStartButton() const { return startButton; }
    JSwellButton* getCharButton() const { return charButton; }
    JSwellButton* getPetButton() const { return petButton; }
    JSwellButton* getChapterButton() const { return chapterButton; }
    JNumberReel* getFeeReel() const { return feeReel; }
    JSprite* getFeeCoin() const { return feeCoin; }
    JSprite* getSelectionFrame() const { return selectionFrame; }
    JLabelTTF* getItemName() const { return itemName; }
    JLabelTTF* getItemInfo() const { return itemInfo; }
    JLabelTTF* getItemDetail() const { return itemDetail; }
    JPopup* getLevelUpPopup() const { return levelUpPopup; }
    bool isLevelUpOpen() const { return levelUpOpen; }
    JLabelTTF* getLevelUpTitle() const { return upTitle; }
    JLabelTTF* getLevelUpLevel() const { return upLevel; }
    JLabelTTF* getLevelUpIncrease() const { return upIncrease; }
    JLabelTTF* getLevelUpFixed() const { return upFixed; }
    JLabelTTF* getLevelUpFee() const { return upFee; }
    JSprite* getLevelUpPicture(int kind) const { return kindOk(kind) ? upPictures[kind] : nullptr; }
    BingoGame* getBingoGame() const { return bingo; }
    JSwellButton* getHiddenLevelButton() const { return hiddenLevelButton; }

    // The value text of a characteristic's row ("10 %" for kind 1, "5 s" for the others).
    static std::string valueText(int kind, float value);

protected:
    PowerScene() = default;
    ~PowerScene() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

private:
    // The scene's own atlases and those of the chosen character and pet.
    static std::vector<std::string> ownAtlases();
    static bool kindOk(int kind) { return kind >= kFirstKind && kind <= kLastKind; }
    static bool itemOk(int item) { return item >= 1 && item < kShopItems; }
    void buildCharacterPanel();
    void buildItemPanel();
    void buildLevelUpPopup();
    void showStock(int item);
    void leaveFor(int sceneType);
    int character() const;

    int selectedKind = kFirstKind;
    int selectedItem = -1;
    JSwellButton* rowButtons[kLastKind + 1] = {};
    JNumberReel* levelReels[kLastKind + 1] = {};
    JLabelTTF* valueLabels[kLastKind + 1] = {};
    JSwellButton* itemButtons[kShopItems] = {};
    JNumberReel* stockReels[kShopItems] = {};
    JLabelTTF* itemName = nullptr;
    JLabelTTF* itemInfo = nullptr;
    JLabelTTF* itemDetail = nullptr;
    JSprite* feeCoin = nullptr;
    JNumberReel* feeReel = nullptr;
    JSprite* selectionFrame = nullptr;
    JSwellButton* buyButton = nullptr;
    JSwellButton* startButton = nullptr;
    JAnimLayer* startShine = nullptr;
    JSwellButton* charButton = nullptr;
    JSwellButton* petButton = nullptr;
    JSwellButton* chapterButton = nullptr;
    JSwellButton* hiddenLevelButton = nullptr;
    JPopup* levelUpPopup = nullptr;
    bool levelUpOpen = false;
    JSprite* upPictures[kLastKind + 1] = {};
    JLabelTTF* upTitle = nullptr;
    JLabelTTF* upLevel = nullptr;
    JLabelTTF* upIncrease = nullptr;
    JLabelTTF* upFixed = nullptr;
    JLabelTTF* upFee = nullptr;
    BingoGame* bingo = nullptr;
    bool leaving = false;
};

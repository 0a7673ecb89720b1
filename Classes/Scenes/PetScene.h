// The pet scene: six pets on two pages of three cards. The player chooses the pet for the next run,
// buys pets with coins (each once the one before it is bought) and raises the chosen pet's level
// from 1 to 8 with coins (three chances in five) or stars (always). Entered from the power-up scene
// and back from the shops and achievements; the paging layer reports its pages here.
#pragma once

#include "JLib/Ext/PageScrollLayer.h"
#include "Scenes/CoinPurchase.h"
#include "Scenes/SceneLayer.h"

class JLabelTTF;
class JNumberReel;
class JPopup;
class JSprite;
class JSwellButton;
class PopupMgr;

namespace engine {
class Layer;
class Scene;
} // namespace engine

class PetScene : public SceneLayer, public PageScrollLayerDelegate {
public:
    static constexpr int kPetCount = 6;
    static constexpr int kPetsPerPage = 3;
    static constexpr int kMaxPetLevel = 8;
    static constexpr int kPips = 7;
    static constexpr int kButtonTagBase = 1000;

    static engine::Scene* scene();
    static PetScene* create();
    void loadResource() override;
    void onExit() override;

    void selectPet(engine::Ref* sender);
    void openPet(engine::Ref* sender);
    void unlockPet(engine::Ref* sender);
    void openUpgrade(engine::Ref* sender);
    void normalUp(engine::Ref* sender);
    void specialUp(engine::Ref* sender);
    void closeLevelPop(engine::Ref* sender);
    void prevPage(engine::Ref* sender);
    void nextPage(engine::Ref* sender);
    void backClicked(engine::Ref* sender) override;
    void keyBackClicked() override;

    void popupYes(int id) override;
    void popupDone(int id) override;
    void scrollLayerScrolledToPageNumber(PageScrollLayer* layer, unsigned page) override;
    void changeTouchEnabled(bool enabled) override;

    void upgradeResult(bool success);
    void setSelectBox();

    // A coin upgrade draws one of five; it succeeds on 2, 3 or 4 (three chances in five).
    static constexpr int kCoinUpgradeDraws = 5;
    static bool coinUpgradeSucceeds(long draw) { return draw % kCoinUpgradeDraws >= 2; }
    // The card text of `pet`'s power: at its stored level, or for the level above it.
    static std::string powerInfoText(int pet, bool nextLevel);
    // The stored level kept within 1..8 (a record edited out of range shows as the nearest level).
    static int shownLevel(int pet);
    // The pet the level-up popup concerns: the run's pet.
    static int currentPet();

    struct Card {
        JSwellButton* button = nullptr; // child of its page
        JNumberReel* levelReel = nullptr;
        JSprite* pips[kPips] = {};
        JLabelTTF* nameLabel = nullptr;
        JLabelTTF* infoLabel = nullptr;
        JSwellButton* levelUpButton = nullptr;
        JSwellButton* openButton = nullptr;
        JSwellButton* lockButton = nullptr;
        JNumberReel* priceReel = nullptr;
    };
    const Card* getCard(int pet) const { return validPet(pet) ? &cards[pet] : nullptr; }
    PageScrollLayer* getPageLayer() const { return pageLayer; }
    JSprite* getSelectBox() const { return selectBox; }
    JSwellButton* getPrevArrow() const { return prevArrow; }
    JSwellButton* getNextArrow() const { return nextArrow; }
    JSwellButton* getDoneButton() const { return doneButton; }
    JPopup* getLevelPopup() const { return levelPopup; }
    bool isLevelPopupOpen() const { return levelPopupOpen; }
    JSwellButton* getNormalUpButton() const { return normalUpButton; }
    JSwellButton* getSpecialUpButton() const { return specialUpButton; }
    JSwellButton* getCloseButton() const { return closeButton; }
    JNumberReel* getUpgradeCoinReel() const { return upgradeCoinReel; }
    JNumberReel* getUpgradeStarReel() const { return upgradeStarReel; }
    JNumberReel* getPopupLevelReel() const { return popupLevelReel; }
    JLabelTTF* getCurInfoLabel() const { return curInfoLabel; }
    JLabelTTF* getNextInfoLabel() const { return nextInfoLabel; }
    JSprite* getPopupPetPicture(int pet) const { return validPet(pet) ? popupPictures[pet] : nullptr; }
    PopupMgr* getPricePopup() const { return purchase.getPricePopup(); }
    // Where card `pet` stands on its page.
    engine::Vec2 cardPosition(int pet) const;

protected:
    PetScene() = default;
    ~PetScene() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

private:
    static bool validPet(int pet) { return pet >= 0 && pet < kPetCount; }
    static int petOf(engine::Ref* sender);
    static CoinPurchase::Catalogue catalogue();
    void buildCard(int pet, engine::Layer* page);
    void buildLevelPopup();
    void refreshCard(int pet);
    void showArrowsFor(unsigned page);
    void closeLevelPopup();

    Card cards[kPetCount];
    PageScrollLayer* pageLayer = nullptr;
    JSprite* selectBox = nullptr; // child of the paging layer
    JSwellButton* prevArrow = nullptr;
    JSwellButton* nextArrow = nullptr;
    JSwellButton* doneButton = nullptr;
    JPopup* levelPopup = nullptr;
    bool levelPopupOpen = false;
    JSwellButton* normalUpButton = nullptr;
    JSwellButton* specialUpButton = nullptr;
    JSwellButton* closeButton = nullptr;
    JNumberReel* upgradeCoinReel = nullptr;
    JNumberReel* upgradeStarReel = nullptr;
    JNumberReel* popupLevelReel = nullptr;
    JSprite* popupPips[kPips] = {};
    JSprite* popupPictures[kPetCount] = {};
    JLabelTTF* curNameLabel = nullptr;
    JLabelTTF* curInfoLabel = nullptr;
    JLabelTTF* nextNameLabel = nullptr;
    JLabelTTF* nextInfoLabel = nullptr;
    CoinPurchase purchase{catalogue()}; // the open and lock buttons of the cards, the price popup
    bool leaving = false;
};

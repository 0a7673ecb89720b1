/*
 * Runs the screen where the player browses pets as cards on sliding pages, chooses one, buys it
 * for coins and raises its level for coins or stars. Card buttons carry their pet's number in
 * their tag, and petOf turns a press back into that number. The chosen pet, read through
 * currentPet, is the shared state: the selection box, the level-up popup and the upgrade work on
 * it, so it is set before they run. An upgrade goes from openUpgrade through normalUp or specialUp
 * to upgradeResult, and popupDone then redraws the card. Prices and lock messages are handed to
 * purchase. loadResource comes first, because it loads the atlas and creates the nodes the
 * handlers use.
 */
#include "Scenes/PetScene.h"

#include "App/GameCommon.h"
#include "App/GameRandom.h"
#include "App/GameSoundMgr.h"
#include "JLib/JLabelTTF.h"
#include "JLib/JNumberReel.h"
#include "JLib/JPopup.h"
#include "JLib/JSprite.h"
#include "JLib/JSpriteBatchNode.h"
#include "JLib/JSwellButton.h"
#include "Progress/AchieveMgr.h"
#include "Progress/GameStringMgr.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Run/StageMgr.h"
#include "Scenes/MenuParts.h"
#include "Scenes/PopupMgr.h"

#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace engine;

namespace {

// The texture and its frame list belong together: loadResource loads both, and onExit drops the
// frames again by the plist's name.
constexpr const char* kAtlasTexture = "image/atlas/pet_scene/pet_scene.pvr.ccz";
constexpr const char* kAtlasFrames = "image/atlas/pet_scene/pet_scene.plist";
constexpr int kMessageMaxLevel = 7;
constexpr int kMessageTooFewStars = 16;
constexpr int kMessageUpgraded = 17;
constexpr int kMessageNotUpgraded = 18;
// The wait before the outcome of an upgrade is announced, counted from the moment the level-up
// popup closes.
constexpr float kResultDelaySeconds = 1.f;
constexpr int kAchieveTypePetLevels = 3;
constexpr Color3B kPowerNameBlue(60, 140, 255);
constexpr Color3B kInfoBrown(112, 55, 31);
constexpr float kPipSpacing = 10.f;
// On a card (146 x 170): the gauge, and the buttons at its bottom.
// Heights on a card; everything on it is centred on the card's width.
constexpr float kCardGaugeY = 82.f;
// The level-up, open and lock buttons of a card all stand at this height, on the same spot.
constexpr float kCardButtonY = 22.f;
// The widest a card's name or info text may stand: the card's inner panel.
// The card's width less this margin holds one line of its texts.
constexpr float kCardTextMargin = 16.f;
// In the level-up popup (300 x 200).
constexpr Vec2 kPopupGaugePos(150.f, 92.f);
// Measured inside the face of an upgrade button, not in the popup; both the coin and the star
// price are centred here.
constexpr float kUpgradePriceCentreX = 82.f;

// The format must take exactly one int. Pets count from 0 but their pictures from 1, so callers
// pass pet + 1: pet 0 gives "pet_01.png". A name longer than 47 characters would be cut off.
std::string frameName(const char* format, int n) {
    char name[48];
    snprintf(name, sizeof name, format, n);
    return name;
}

// The gauge frame with its seven pips.
void addGauge(Node* parent, Vec2 centre, JSprite* pips[PetScene::kPips]) {
    MenuParts::addPicture(parent, "pet_gage_01.png", centre, Vec2(0.5f, 0.5f), 1);
    // Half of the row's width goes to the left of the centre. With seven pips there are six gaps
    // of 10 points, so the first pip stands 30 points left: in the popup, centred on 150, they run
    // from 120 to 180.
    const float firstX = centre.x - kPipSpacing * (PetScene::kPips - 1) / 2;
    for (int k = 0; k < PetScene::kPips; ++k)
        pips[k] = MenuParts::addPicture(parent, "pet_gage_02.png", Vec2(firstX + kPipSpacing * k, centre.y),
                                        Vec2(0.5f, 0.5f), 2);
}

// Keeps a one-line text inside `widthPoints` by shrinking it when a language's text runs longer.
void fitWidth(JLabelTTF* label, float widthPoints) {
    if (!label)
        return;
    // The content size does not include the scale, so fitting the same label again after a text
    // change starts from its true width. A text 200 wide in a space of 130 gets scale 0.65; a
    // shorter one goes back to 1.
    const float width = label->getContentSize().width;
    label->setScale(width > widthPoints ? widthPoints / width : 1.f);
}

// Levels count from 1, but the reel and the pips show the upgrades gained since then. Level 1
// shows 0 and no pips; level 4 shows 3 and lights pips 0 to 2.
void showLevel(int level, JNumberReel* reel, JSprite* pips[PetScene::kPips]) {
    if (reel)
        reel->setNumber(level - 1, false);
    for (int k = 0; k < PetScene::kPips; ++k)
        if (pips[k])
            pips[k]->setVisible(k < level - 1);
}

} // namespace

Scene* PetScene::scene() {
    Scene* scene = Scene::create();
    if (PetScene* layer = create())
        scene->addChild(layer);
    return scene;
}

// The layer is autoreleased, so it lives on only if a parent such as the scene above keeps it.
PetScene* PetScene::create() {
    return makeAutoreleased<PetScene>();
}

// The stored level is forced into 1 to kMaxPetLevel, so a record holding 0 reads as level 1.
// Texts, gauges and upgrades all start from this value rather than the stored one.
int PetScene::shownLevel(int pet) {
    return std::clamp(InfoMgr::getInstance()->getPetLevel(pet), 1, kMaxPetLevel);
}

// An invalid choice reads as pet 0, so the result can index cards and popupPictures without a
// further check.
int PetScene::currentPet() {
    const int pet = StageMgr::getInstance()->petNum;
    return validPet(pet) ? pet : 0;
}

// Describes the pets to the shared purchase code. The callbacks ask the managers at the time of
// the call, so a pet bought or unlocked while the screen is open is seen without building the
// catalogue again.
CoinPurchase::Catalogue PetScene::catalogue() {
    CoinPurchase::Catalogue entries;
    entries.entryCount = kPetCount;
    entries.isOpen = [](int pet) { return InfoMgr::getInstance()->isPetOpen(pet); };
    entries.isUnlocked = [](int pet) { return InfoMgr::getInstance()->isPetUnlocked(pet); };
    entries.priceCoins = [](int pet) { return InfoTable::getInstance()->getPetOpenCoin(pet); };
    entries.markOpen = [](int pet) { InfoMgr::getInstance()->setPetOpen(pet); };
    entries.firstPriceMessage = 29;
    entries.lockTextGroup = TextGroup::PetUnlockStr;
    return entries;
}

// Undoes the kButtonTagBase + pet tagging done in buildCard. A result that is not a valid pet
// becomes -1, which the handlers reject with pet < 0.
int PetScene::petOf(Ref* sender) {
    const int pet = MenuParts::senderTag(sender) - kButtonTagBase;
    return validPet(pet) ? pet : -1;
}

// Each kind of pet fills its text with other figures: pet 0 with a term and a duration, pet 1 with
// its term, the rest with their added duration.
std::string PetScene::powerInfoText(int pet, bool nextLevel) {
    InfoTable* table = InfoTable::getInstance();
    GameStringMgr* strings = GameStringMgr::getInstance();
    // The next level is not capped here. Callers must not ask for it at kMaxPetLevel; openUpgrade
    // returns before that happens.
    const int level = shownLevel(pet) + (nextLevel ? 1 : 0);
    if (pet == 0) {
        const double term = table->getPetActTerm(pet, level);
        const double duration = nextLevel ? table->getPetDuration(pet, level) : table->getPetDuration(pet);
        // The sentence order differs between languages: the default text names the duration first,
        // the others the term. Swapping the arguments would still format, but with the two numbers
        // exchanged.
        if (GameCommon::getInstance()->languageCode == LanguageCode::Default)
            return strings->formatGameStr(pet, TextGroup::PetPowerCurInfo, duration, term);
        return strings->formatGameStr(pet, TextGroup::PetPowerCurInfo, term, duration);
    }
    if (pet == 1)
        return strings->formatGameStr(pet, TextGroup::PetPowerCurInfo,
                                      static_cast<double>(table->getPetActTerm(pet, level)));
    return strings->formatGameStr(pet, TextGroup::PetPowerCurInfo,
                                  static_cast<double>(table->getPetPlusDuration(pet, level)));
}

// Positions are relative to the pet's own page. Column 1 stands on the middle of the screen and
// its neighbours 154 points to either side, or 142 on a narrow screen.
Vec2 PetScene::cardPosition(int pet) const {
    GameCommon* common = GameCommon::getInstance();
    const float spacing = common->isNarrowScreen ? 142.f : 154.f;
    const int column = pet % kPetsPerPage;
    return Vec2(common->getDesignMidPoint().x + (column - 1) * spacing, 160.f);
}

void PetScene::loadResource() {
    GameCommon* common = GameCommon::getInstance();
    common->setCurSceneType(SceneType::Pet);
    SceneLayer::loadResource();
    setTouchEnabled(true);
    setKeypadEnabled(true);
    // The atlas has to come before the pictures below, which take their frames from the cache and
    // would otherwise be drawn as placeholders.
    if (JSpriteBatchNode* atlas = JSpriteBatchNode::batchNodeWithFile(kAtlasTexture, kAtlasFrames))
        addChild(atlas);

    // A record edited to choose a pet that is not bought falls back to the first one.
    const int chosen = StageMgr::getInstance()->petNum;
    // This has to happen before setSelectBox and the page choice further down, which both read the
    // chosen pet.
    if (!validPet(chosen) || !InfoMgr::getInstance()->isPetOpen(chosen))
        StageMgr::getInstance()->petNum = 0;

    const Size design = common->designSize;
    const float midX = common->getDesignMidPoint().x;
    MenuParts::addPicture(this, "bg_common.png", Vec2(midX, 160.f));
    MenuParts::addPicture(this, "title_pet.png", Vec2(midX, 262.f));

    std::vector<Layer*> pages;
    // The division counts full pages, so kPetCount has to stay a multiple of kPetsPerPage;
    // leftover pets would get no card.
    for (int p = 0; p < kPetCount / kPetsPerPage; ++p) {
        Layer* page = Layer::create();
        for (int i = 0; i < kPetsPerPage; ++i)
            buildCard(p * kPetsPerPage + i, page);
        pages.push_back(page);
    }
    pageLayer = PageScrollLayer::nodeWithLayers(pages, 0.f);
    if (pageLayer) {
        pageLayer->setMinimumTouchLengthToChangePage(30.f);
        pageLayer->setMinimumTouchLengthToSlide(5.f);
        pageLayer->setShowPagesIndicator(false);
        pageLayer->setDelegate(this);
        addChild(pageLayer, 1);
        // The box hangs on the page layer rather than on the scene, so it slides along with the
        // cards.
        selectBox = MenuParts::addPicture(pageLayer, "selectbox.png", Vec2(), Vec2(0.5f, 0.5f), 1);
        setSelectBox();
        // Opens on the second page when the chosen pet stands there, so the selection box is in
        // view from the start.
        if (currentPet() >= kPetsPerPage)
            pageLayer->selectPage(1);
    }

    doneButton = MenuParts::addButton(this, "bn_dark_done.png", Vec2(midX, 50.f), this,
                                      &PetScene::backClicked, 1.2f, -1, 2);
    prevArrow = MenuParts::addButton(this, "bn_arrow_l.png", Vec2(100.f, 50.f), this, &PetScene::prevPage,
                                     1.2f, -1, 2);
    nextArrow = MenuParts::addButton(this, "bn_arrow_r.png", Vec2(design.width - 100.f, 50.f), this,
                                     &PetScene::nextPage, 1.2f, -1, 2);

    loadDimmer();
    loadCommonHUD();
    loadPopup();
    loadOption();
    buildLevelPopup();
    purchase.loadPricePopup(this);
    // Runs last, when the arrows exist and the starting page is settled.
    showArrowsFor(pageLayer ? pageLayer->getCurrentScreen() : 0);
}

void PetScene::buildCard(int pet, Layer* page) {
    GameStringMgr* strings = GameStringMgr::getInstance();
    Card& card = cards[pet];
    card.button = MenuParts::addButton(page, "pet_guide.png", cardPosition(pet), this, &PetScene::selectPet,
                                       1.1f, kButtonTagBase + pet);
    // Everything else on the card hangs on the button's face, so it swells with the button.
    // Positions from here on count from the card's bottom-left corner.
    Node* face = MenuParts::faceOf(card.button);
    if (!face)
        return;
    const float width = face->getContentSize().width, cx = width / 2.f;
    const Vec2 buttonAt(cx, kCardButtonY);
    JSprite* picture =
        MenuParts::addPicture(face, frameName("pet_%02d.png", pet + 1), Vec2(cx, 126.f), Vec2(0.5f, 0.5f), 1);
    // The icon is a child of the pet's picture. The first pet of a page gets icon_pet1, the others
    // icon_pet2.
    MenuParts::addPicture(picture, pet % kPetsPerPage == 0 ? "icon_pet1.png" : "icon_pet2.png",
                          Vec2(4.f, 66.f), Vec2(0.f, 1.f), 1);
    card.levelReel = MenuParts::addReel(face, "pet_level.png", 1, 10, 14, 0, Vec2(width - 22.f, 150.f));
    MenuParts::addLabel(face, "Lv", 9.f, Color3B::white(), Vec2(width - 34.f, 150.f));
    addGauge(face, Vec2(cx, kCardGaugeY), card.pips);
    card.nameLabel = MenuParts::addLabel(face, strings->getGameStr(pet, TextGroup::PetPower), 9.f,
                                         kPowerNameBlue, Vec2(cx, 64.f));
    fitWidth(card.nameLabel, width - kCardTextMargin);
    card.infoLabel = MenuParts::addLabel(face, "", 9.f, Color3B::white(), Vec2(cx, 50.f));
    card.levelUpButton = MenuParts::addButton(face, "bn_pet_lvup.png", buttonAt, this, &PetScene::openUpgrade,
                                              1.2f, kButtonTagBase + pet, 2);
    // These buttons share the spot and the tag value of the level-up button, so petOf works the
    // same for all three.
    const CoinPurchase::CardButtons& buttons = purchase.addCardButtons(
        face, pet, buttonAt, this, &PetScene::openPet, &PetScene::unlockPet, kButtonTagBase + pet, 3, 4);
    card.openButton = buttons.openButton;
    card.lockButton = buttons.lockButton;
    card.priceReel = buttons.priceReel;
    // The info label was created empty; this call fills it together with the level, so it must
    // come after the label, reel and pips are stored.
    refreshCard(pet);
}

// Built once and reused for every pet; openUpgrade fills in whatever depends on the pet.
void PetScene::buildLevelPopup() {
    levelPopup = JPopup::create();
    addChild(levelPopup, kPopupZOrder);
    levelPopup->Create("pet_lvup_guide.png", this, 0, true);
    JSprite* dialog = levelPopup->getDialog();
    // The popup's yes and no slots serve as two ways to pay: yes upgrades for coins, no for stars.
    // Declining is left to the separate close button.
    levelPopup->CreateYesBtn("bn_normalup.png", Vec2(80.f, 30.f), this, &PetScene::normalUp);
    levelPopup->CreateNoBtn("bn_specialup.png", Vec2(220.f, 30.f), this, &PetScene::specialUp);
    normalUpButton = levelPopup->getYesButton();
    specialUpButton = levelPopup->getNoButton();
    // The price reels start at x = 0 because showCentred moves them once the price, and with it
    // the number of digits, is known.
    if (Node* face = MenuParts::faceOf(normalUpButton))
        upgradeCoinReel = MenuParts::addReel(face, "buy_coin_num.png", 6, 9, 13, 0, Vec2(0.f, 18.f));
    if (Node* face = MenuParts::faceOf(specialUpButton))
        upgradeStarReel = MenuParts::addReel(face, "buy_star_num.png", 6, 9, 13, 0, Vec2(0.f, 18.f));
    closeButton = MenuParts::addButton(dialog, "bn_close.png", Vec2(282.f, 182.f), this,
                                       &PetScene::closeLevelPop, 1.2f, -1, 3);
    MenuParts::addLabel(dialog, GameStringMgr::getInstance()->getGameStr(14, TextGroup::CommonMsg), 9.f,
                        Color3B(255, 40, 40), Vec2(150.f, 64.f));
    // All pet pictures lie on the same spot; openUpgrade makes just the chosen one visible.
    for (int pet = 0; pet < kPetCount; ++pet)
        popupPictures[pet] = MenuParts::addPicture(dialog, frameName("pet_%02d.png", pet + 1),
                                                   Vec2(150.f, 134.f), Vec2(0.5f, 0.5f), 1);
    addGauge(dialog, kPopupGaugePos, popupPips);
    popupLevelReel = MenuParts::addReel(dialog, "pet_level.png", 1, 10, 14, 0, Vec2(150.f, 186.f));
    MenuParts::addLabel(dialog, "Lv", 9.f, Color3B::white(), Vec2(138.f, 186.f));
    curNameLabel = MenuParts::addLabel(dialog, "", 9.f, kPowerNameBlue, Vec2(58.f, 146.f));
    curInfoLabel = MenuParts::addLabel(dialog, "", 9.f, kInfoBrown, Vec2(58.f, 122.f));
    nextNameLabel = MenuParts::addLabel(dialog, "", 9.f, kPowerNameBlue, Vec2(242.f, 146.f));
    nextInfoLabel = MenuParts::addLabel(dialog, "", 9.f, kInfoBrown, Vec2(242.f, 122.f));
    // The two info texts wrap inside their columns, beside the picture.
    for (JLabelTTF* label : {curInfoLabel, nextInfoLabel})
        if (label)
            label->setDimensions(Size(96.f, 36.f));
}

// Redraws what an upgrade changes: level, pips and info text. The text is fitted again each time,
// since new figures can change its width.
void PetScene::refreshCard(int pet) {
    if (!validPet(pet))
        return;
    Card& card = cards[pet];
    showLevel(shownLevel(pet), card.levelReel, card.pips);
    if (card.infoLabel) {
        card.infoLabel->setString(powerInfoText(pet, false));
        if (const Node* face = MenuParts::faceOf(card.button))
            fitWidth(card.infoLabel, face->getContentSize().width - kCardTextMargin);
    }
}

void PetScene::setSelectBox() {
    if (!selectBox)
        return;
    const int pet = currentPet();
    const float pageWidth = GameCommon::getInstance()->designSize.width;
    // Cards are placed within a page, so the box adds one screen width per page before it: a pet
    // on the second page is shifted by one width. The 2 points raise the box slightly above the
    // card's centre.
    selectBox->setPosition(cardPosition(pet) + Vec2(pageWidth * (pet / kPetsPerPage), 2.f));
}

// Hides the arrow that would lead past the first or last page. The null checks let it run before
// the arrows are created, as the page layer gets its delegate earlier in loadResource.
void PetScene::showArrowsFor(unsigned page) {
    const unsigned last = pageLayer ? pageLayer->getTotalScreens() - 1 : 0;
    if (prevArrow) {
        if (page > 0)
            prevArrow->makeVisible();
        else
            prevArrow->makeInvisible();
    }
    if (nextArrow) {
        if (page < last)
            nextArrow->makeVisible();
        else
            nextArrow->makeInvisible();
    }
}

void PetScene::scrollLayerScrolledToPageNumber(PageScrollLayer*, unsigned page) {
    showArrowsFor(page);
}

void PetScene::prevPage(Ref*) {
    // The page number is unsigned, so page 0 has to be turned away before 1 is subtracted. The
    // arrows are not touched here; they follow through scrollLayerScrolledToPageNumber.
    if (!ready || !pageLayer || pageLayer->getCurrentScreen() == 0)
        return;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    pageLayer->moveToPage(pageLayer->getCurrentScreen() - 1);
}

void PetScene::nextPage(Ref*) {
    // With two pages, page 1 gives 1 + 1 >= 2 and the press is ignored.
    if (!ready || !pageLayer || pageLayer->getCurrentScreen() + 1 >= pageLayer->getTotalScreens())
        return;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    pageLayer->moveToPage(pageLayer->getCurrentScreen() + 1);
}

// The page layer is switched separately from the base layer; otherwise the cards could still be
// slid while the rest of the screen is blocked.
void PetScene::changeTouchEnabled(bool enabled) {
    if (pageLayer)
        pageLayer->changeTouchEnabled(enabled);
    SceneLayer::changeTouchEnabled(enabled);
}

// A tap on a card means one of three things: a locked pet explains its lock, a bought one becomes
// the chosen pet, and one that is unlocked but not bought asks for its price. The sender is passed
// on so the next handler can read the same tag.
void PetScene::selectPet(Ref* sender) {
    const int pet = petOf(sender);
    if (!ready || leaving || pet < 0)
        return;
    InfoMgr* info = InfoMgr::getInstance();
    if (!info->isPetUnlocked(pet)) {
        unlockPet(sender);
        return;
    }
    if (info->isPetOpen(pet)) {
        info->setPetNum(pet);
        // The box finds its place through currentPet, so the new choice has to be stored first.
        setSelectBox();
        GameSoundMgr::getInstance()->playGameSound(kClickSound);
        return;
    }
    openPet(sender);
}

// Unlocks nothing; it tells the player why the pet is locked.
void PetScene::unlockPet(Ref* sender) {
    const int pet = petOf(sender);
    if (!ready || leaving || pet < 0)
        return;
    purchase.explainLock(this, pet);
}

void PetScene::openPet(Ref* sender) {
    const int pet = petOf(sender);
    if (!ready || leaving || pet < 0)
        return;
    purchase.askPrice(this, pet);
}

void PetScene::openUpgrade(Ref* sender) {
    const int pet = petOf(sender);
    if (!ready || leaving || pet < 0 || levelPopupOpen)
        return;
    // The pet becomes the chosen one even if no upgrade follows, because normalUp, specialUp,
    // upgradeResult and popupDone receive no pet and work on currentPet.
    InfoMgr::getInstance()->setPetNum(pet);
    setSelectBox();
    const int current = currentPet();
    const int level = shownLevel(current);
    // Leaving here also keeps powerInfoText from being asked for a level beyond the last.
    if (level >= kMaxPetLevel) {
        if (popupMgr)
            popupMgr->showPopup(this, kMessageMaxLevel, PopupButtons::Done);
        return;
    }
    showDimmer();
    for (int p = 0; p < kPetCount; ++p)
        if (popupPictures[p])
            popupPictures[p]->setVisible(p == current);
    const std::string name = GameStringMgr::getInstance()->getGameStr(current, TextGroup::PetPower);
    if (curNameLabel)
        curNameLabel->setString(name);
    if (nextNameLabel)
        nextNameLabel->setString(name);
    if (curInfoLabel)
        curInfoLabel->setString(powerInfoText(current, false));
    if (nextInfoLabel)
        nextInfoLabel->setString(powerInfoText(current, true));
    showLevel(level, popupLevelReel, popupPips);
    InfoTable* table = InfoTable::getInstance();
    MenuParts::showCentred(upgradeCoinReel, table->getPetUpgradeCoin(current), kUpgradePriceCentreX);
    MenuParts::showCentred(upgradeStarReel, table->getPetUpgradeStar(current), kUpgradePriceCentreX);
    // This flag arms the two upgrade buttons and the close button; closeLevelPopup clears it.
    levelPopupOpen = true;
    levelPopup->openPopup();
}

// Leaves the dimmer as it is. closeLevelPop removes it when the player declines, while the upgrade
// paths go on to show another popup.
void PetScene::closeLevelPopup() {
    levelPopupOpen = false;
    if (levelPopup)
        levelPopup->closePopup();
}

void PetScene::closeLevelPop(Ref*) {
    if (!levelPopupOpen)
        return;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    closeDimmer();
    closeLevelPopup();
}

void PetScene::normalUp(Ref*) {
    // The popup's buttons answer every tap; only the first one while it is open upgrades.
    if (!levelPopupOpen || leaving)
        return;
    // Closing first clears levelPopupOpen, so a second tap finds the guard above shut and cannot
    // pay twice.
    closeLevelPopup();
    InfoMgr* info = InfoMgr::getInstance();
    const int pet = currentPet();
    const int price = InfoTable::getInstance()->getPetUpgradeCoin(pet);
    // Having exactly the price is enough: 500 coins pay for 500, 499 do not. The yes or no of this
    // offer is answered through popupYes.
    if (info->getTotalCoinCnt() < price) {
        if (popupMgr)
            popupMgr->showPopup(this, PopupMgr::kMessageTooFewCoins, PopupButtons::YesNo);
        return;
    }
    // The price, the new level and the reward of an achievement it completes land together.
    InfoMgr::Batch together;
    // The price is taken before the draw and is not given back, so a failed attempt costs as much
    // as a successful one.
    const int coins = info->addTotalCoinCnt(-price);
    if (coinReel)
        coinReel->setNumber(coins, false);
    upgradeResult(coinUpgradeSucceeds(GameRandom::below(kCoinUpgradeDraws)));
}

// The way with stars has no draw: enough stars always bring the upgrade. Too few give a plain
// message without an offer.
void PetScene::specialUp(Ref*) {
    if (!levelPopupOpen || leaving)
        return;
    closeLevelPopup();
    InfoMgr* info = InfoMgr::getInstance();
    const int pet = currentPet();
    const int price = InfoTable::getInstance()->getPetUpgradeStar(pet);
    if (info->getTotalStarCnt() < price) {
        if (popupMgr)
            popupMgr->showPopup(this, kMessageTooFewStars, PopupButtons::Done);
        return;
    }
    // The batch has to stay a named local, so that it lasts until the function ends and still
    // covers the changes made in upgradeResult.
    InfoMgr::Batch together; // as for coins
    const int stars = info->addTotalStarCnt(-price);
    if (starReel)
        starReel->setNumber(stars, false);
    upgradeResult(true);
}

// Called inside the caller's batch, after the price was paid. A failure changes no level and only
// brings the message.
void PetScene::upgradeResult(bool success) {
    const int pet = currentPet();
    if (success) {
        // A level edited out of range counts from the level the card shows.
        InfoMgr::getInstance()->setPetLevel(pet, std::min(shownLevel(pet) + 1, kMaxPetLevel));
        // The check follows setPetLevel so that it counts the level just gained.
        AchieveMgr::getInstance()->checkAchieveByType(kAchieveTypePetLevels);
        refreshPoints(); // an achievement may have paid stars
    }
    if (popupMgr)
        popupMgr->showPopup(this, success ? kMessageUpgraded : kMessageNotUpgraded, PopupButtons::Done,
                            nullptr, kResultDelaySeconds);
}

// Receives leaving along with the popup's id, so a yes that changes the scene shares the same
// one-way flag as the back button.
void PetScene::popupYes(int id) {
    purchase.popupYes(this, id, leaving);
}

// The card is redrawn when the player dismisses a message, so after an upgrade it keeps the old
// level until the result has been announced.
void PetScene::popupDone(int) {
    refreshCard(currentPet());
}

void PetScene::backClicked(Ref*) {
    // Testing leaving here as well as in leaveOnce keeps the click sound from playing again while
    // the scene fades.
    if (!ready || leaving)
        return;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    MenuParts::leaveOnce(leaving, SceneType::Power);
}

void PetScene::keyBackClicked() {
    // The back key takes the same way as the done button, with the same guards; the sender is not
    // used there, so null will do.
    backClicked(nullptr);
}

void PetScene::onExit() {
    SceneLayer::onExit();
    // The frames are dropped only after the base class has finished its own exit. Entering the
    // screen anew loads them again in loadResource.
    SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kAtlasFrames);
}

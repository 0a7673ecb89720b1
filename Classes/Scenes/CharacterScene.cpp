/*
 * Shows the character cards and turns presses on them into a choice or a purchase. loadResource
 * corrects the chosen character, builds the cards, then places the selection box and loads the HUD
 * and popups. The coin purchase itself belongs to the purchase member, which learns about
 * characters through catalogue() and receives the open, lock and popup answers that this scene
 * forwards. Handlers find their character from the sender's tag and do nothing until the scene is
 * ready or once it is leaving.
 */
#include "Scenes/CharacterScene.h"

#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "JLib/JNumberReel.h"
#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"
#include "Progress/CharacteristicKind.h"
#include "Progress/GameStringMgr.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Run/StageMgr.h"
#include "Scenes/MenuParts.h"
#include "Scenes/PopupMgr.h"

#include "engine/Scene.h"

#include <cstdio>

using namespace engine;

namespace {

// Kinds index Card::levelReels directly, so the last kind must stay below that array's size of 7.
constexpr int kFirstKind = CharacteristicKind::First;
constexpr int kLastKind = CharacteristicKind::Last;
constexpr float kCardY = 138.f;
// Where the open and lock buttons stand on a card.
// The open and lock buttons stand at the card's bottom centre, this high.
constexpr float kCardButtonY = 30.8f;
// Characteristic icons, this far apart, centred on the card.
constexpr float kIconSpacing = 21.f;

} // namespace

Scene* CharacterScene::scene() {
    Scene* scene = Scene::create();
    if (CharacterScene* layer = create())
        scene->addChild(layer);
    return scene;
}

CharacterScene* CharacterScene::create() {
    return makeAutoreleased<CharacterScene>();
}

// Character 1 stands in the middle; on a wide screen characters 0 and 2 are 154 points to its left
// and right. buildCard and setSelectBox both use this, which keeps the box on its card.
Vec2 CharacterScene::cardPosition(int c) const {
    GameCommon* common = GameCommon::getInstance();
    const float spacing = common->isNarrowScreen ? 142.f : 154.f;
    return Vec2(common->getDesignMidPoint().x + (c - 1) * spacing, kCardY);
}

// Also null for a valid kind that the character lacks, because buildCard makes reels only for the
// kinds it has.
JNumberReel* CharacterScene::getLevelReel(int c, int kind) const {
    if (!valid(c) || kind < kFirstKind || kind > kLastKind)
        return nullptr;
    return cards[c].levelReels[kind];
}

// Runs while the scene's members are still being initialised, so it is static and the callbacks
// capture nothing; they look up the managers when they are called.
CoinPurchase::Catalogue CharacterScene::catalogue() {
    CoinPurchase::Catalogue entries;
    entries.entryCount = kCharacterCount;
    entries.isOpen = [](int c) { return InfoMgr::getInstance()->isCharacterOpen(c); };
    entries.isUnlocked = [](int c) { return InfoMgr::getInstance()->isCharacterUnlocked(c); };
    entries.priceCoins = [](int c) { return InfoTable::getInstance()->getCharacterOpenCoin(c); };
    entries.markOpen = [](int c) { InfoMgr::getInstance()->setCharacterOpen(c); };
    // Character n asks message 34 + n, so character 2 asks message 36.
    entries.firstPriceMessage = 34;
    entries.lockTextGroup = TextGroup::CharacterUnlockStr;
    return entries;
}

// Tag 1002 gives character 2. Every tag outside the range becomes -1, so handlers need only test
// for a negative number.
int CharacterScene::characterOf(Ref* sender) {
    const int c = MenuParts::senderTag(sender) - kButtonTagBase;
    return valid(c) ? c : -1;
}

void CharacterScene::loadResource() {
    GameCommon* common = GameCommon::getInstance();
    common->setCurSceneType(SceneType::Character);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    SceneLayer::loadResource();

    // A record edited to choose a character that is not bought falls back to the first one.
    InfoMgr* info = InfoMgr::getInstance();
    // Must come before setSelectBox, which reads charNum to place the box.
    const int chosen = StageMgr::getInstance()->charNum;
    if (!valid(chosen) || !info->isCharacterOpen(chosen))
        StageMgr::getInstance()->charNum = 0;

    const float midX = common->getDesignMidPoint().x;
    MenuParts::addPicture(this, "bg_common.png", Vec2(midX, 160.f));
    MenuParts::addPicture(this, "title_character.png", Vec2(midX, 262.f));
    for (int c = 0; c < kCharacterCount; ++c)
        buildCard(c);
    selectBox = MenuParts::addPicture(this, "selectbox.png", Vec2(), Vec2(0.5f, 0.5f), 1);
    setSelectBox();

    loadDimmer();
    loadCommonHUD();
    loadOption();
    loadPopup();
    purchase.loadPricePopup(this);
}

void CharacterScene::buildCard(int c) {
    InfoTable* table = InfoTable::getInstance();
    Card& card = cards[c];
    char name[32];
    // Picture numbers start at 1: character 0 uses cha_01.png.
    snprintf(name, sizeof name, "cha_%02d.png", c + 1);
    card.button = MenuParts::addButton(this, name, cardPosition(c), this, &CharacterScene::selectChar, 1.1f,
                                       kButtonTagBase + c);
    Node* face = MenuParts::faceOf(card.button);
    // Everything below hangs on the face; without it the card's reels stay null and the purchase
    // buttons are not added.
    if (!face)
        return;
    const float width = face->getContentSize().width;

    // The x of 0 is provisional; showCentred sets the number and centres it on the given x.
    card.lifeReel = MenuParts::addReel(face, "blue18_num.png", 4, 12, 18, 0, Vec2(0.f, 154.f));
    MenuParts::showCentred(card.lifeReel, table->getDefaultLife(c), width - 28.f);
    // The life stands behind a heart, so the number reads as what it is.
    if (JSprite* heart =
            MenuParts::addPicture(face, "icon_ch_item01.png", Vec2(width - 50.f, 154.f), Vec2(0.5f, 0.5f), 1))
        heart->setScale(0.7f);

    // Counts the kinds first, because the position of the first icon depends on how many will
    // follow.
    int kinds = 0;
    for (int kind = kFirstKind; kind <= kLastKind; ++kind)
        kinds += table->isCharacteristic(c, kind) ? 1 : 0;
    int shown = 0;
    for (int kind = kFirstKind; kind <= kLastKind; ++kind) {
        if (!table->isCharacteristic(c, kind))
            continue;
        snprintf(name, sizeof name, "icon_ch_item%02d.png", kind);
        // Three kinds stand at -21, 0 and 21 points from the card's middle, two at -10.5 and 10.5.
        // shown counts placed icons, not kinds, so a skipped kind leaves no gap.
        const Vec2 iconPos(width / 2.f + kIconSpacing * (shown - (kinds - 1) / 2.f), 74.f);
        MenuParts::addPicture(face, name, iconPos, Vec2(0.5f, 0.5f), 1);
        card.levelReels[kind] = MenuParts::addReel(face, "icon_ch_level.png", 1, 8, 12, 0, Vec2(0.f, 58.f));
        MenuParts::showCentred(card.levelReels[kind], table->getCharacteristicLevelForScreen(c, kind),
                               iconPos.x);
        ++shown;
    }

    // Both buttons share one position, with z-orders 2 and 3 putting the lock on top. They carry
    // the same tag as the card, so characterOf works for all three.
    purchase.addCardButtons(face, c, Vec2(width / 2.f, kCardButtonY), this, &CharacterScene::openCharacter,
                            &CharacterScene::unlockCharacter, kButtonTagBase + c, 2, 3);
}

// An out-of-range character puts the box on the first card, 2 points above the card's position.
void CharacterScene::setSelectBox() {
    if (!selectBox)
        return;
    const int c = StageMgr::getInstance()->charNum;
    selectBox->setPosition(cardPosition(valid(c) ? c : 0) + Vec2(0.f, 2.f));
}

void CharacterScene::selectChar(Ref* sender) {
    const int c = characterOf(sender);
    if (!ready || leaving || c < 0)
        return;
    InfoMgr* info = InfoMgr::getInstance();
    // The lock goes first, so a character that is both locked and unbought gets the explanation
    // instead of a price question.
    if (!info->isCharacterUnlocked(c)) {
        unlockCharacter(sender);
        return;
    }
    if (!info->isCharacterOpen(c)) {
        openCharacter(sender);
        return;
    }
    info->setCharNum(c);
    setSelectBox();
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    // Leaves by the same path as the back button; leaving is still false here, so its guard lets
    // the call through.
    backClicked(sender);
}

void CharacterScene::unlockCharacter(Ref* sender) {
    const int c = characterOf(sender);
    if (!ready || leaving || c < 0)
        return;
    purchase.explainLock(this, c);
}

void CharacterScene::openCharacter(Ref* sender) {
    const int c = characterOf(sender);
    if (!ready || leaving || c < 0)
        return;
    purchase.askPrice(this, c);
}

// Every popup's yes is passed on with its id, and purchase tells the price popup from the common
// one.
void CharacterScene::popupYes(int id) {
    purchase.popupYes(this, id, leaving);
}

void CharacterScene::backClicked(Ref*) {
    if (!ready || leaving)
        return;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    leaveTo(SceneType::Power);
}

void CharacterScene::keyBackClicked() {
    backClicked(nullptr);
}

// Hands over the same flag that the handlers test before they act.
void CharacterScene::leaveTo(int sceneType) {
    MenuParts::leaveOnce(leaving, sceneType);
}

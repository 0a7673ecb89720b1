/*
 * Runs the purchase of a card's entry for coins on behalf of the scene that owns it. What is
 * bought and what it costs comes from the catalogue's functions, so nothing here knows whether
 * entries are characters or pets. The scene loads the price popup and adds the buttons per card;
 * askPrice then stores the pending entry and price, and popupYes settles them. Buttons are created
 * once and later only hidden, so the card records remain valid for the scene's getters.
 */
#include "Scenes/CoinPurchase.h"

#include "JLib/JNumberReel.h"
#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"
#include "Progress/GameStringMgr.h"
#include "Scenes/MenuParts.h"
#include "Scenes/PopupMgr.h"
#include "Scenes/SceneLayer.h"

#include <algorithm>
#include <utility>

using namespace engine;

namespace {

// The price on an open button: 80 % size, its digits centred left of the coin icon.
constexpr float kPriceScale = 0.8f;
constexpr float kPriceCentreX = 65.f;

} // namespace

// `catalogue` is declared before `cards`, so it is already filled when its count sizes the vector.
// A negative count gives no cards.
CoinPurchase::CoinPurchase(Catalogue entries)
    : catalogue(std::move(entries)), cards(static_cast<size_t>(std::max(0, catalogue.entryCount))) {}

void CoinPurchase::loadPricePopup(SceneLayer* scene) {
    pricePopup = PopupMgr::Create(PopupKind::StarPrice, scene);
    if (pricePopup)
        scene->addChild(pricePopup, SceneLayer::kPopupZOrder + 1);
}

const CoinPurchase::CardButtons& CoinPurchase::addCardButtons(Node* face, int entry, Vec2 positionPoints,
                                                              Ref* target, SEL_MenuHandler open,
                                                              SEL_MenuHandler lock, int tag, int openZ,
                                                              int lockZ) {
    // A static empty record lets an invalid entry return a reference that outlives the call.
    static const CardButtons kNone;
    if (!valid(entry))
        return kNone;
    CardButtons& card = cards[static_cast<size_t>(entry)];
    if (!catalogue.isOpen(entry)) {
        card.openButton =
            MenuParts::addButton(face, "bn_open.png", positionPoints, target, open, 1.2f, tag, openZ);
        if (Node* openFace = MenuParts::faceOf(card.openButton)) {
            card.priceReel = MenuParts::addReel(openFace, "buy_coin_num.png", 7, 9, 13, 0, Vec2(0.f, 15.f));
            card.priceReel->setScale(kPriceScale);
            MenuParts::showCentred(card.priceReel, catalogue.priceCoins(entry), kPriceCentreX);
        }
    }
    // Tested apart from the open button: a locked entry gets both, at the same position, so hiding
    // the lock later is enough to reveal the price.
    if (!catalogue.isUnlocked(entry)) {
        card.lockButton =
            MenuParts::addButton(face, "bn_lock.png", positionPoints, target, lock, 1.2f, tag, lockZ);
        if (Node* lockFace = MenuParts::faceOf(card.lockButton))
            MenuParts::addPicture(lockFace, "lock.png", Vec2(lockFace->getContentSize().width / 2, 15.f));
    }
    return card;
}

const CoinPurchase::CardButtons& CoinPurchase::buttonsOf(int entry) const {
    static const CardButtons kNone;
    return valid(entry) ? cards[static_cast<size_t>(entry)] : kNone;
}

void CoinPurchase::explainLock(SceneLayer* scene, int entry) const {
    PopupMgr* popup = scene->getPopupMgr();
    if (!valid(entry) || catalogue.isUnlocked(entry) || !popup)
        return;
    popup->showPopup(scene, -1, PopupButtons::Done,
                     GameStringMgr::getInstance()->getGameStr(entry, catalogue.lockTextGroup));
}

// The getIsOpen test keeps a second tap from replacing the pending entry while its question is on
// screen. The price is stored so that the yes charges the number shown.
void CoinPurchase::askPrice(SceneLayer* scene, int entry) {
    if (!valid(entry) || catalogue.isOpen(entry) || !pricePopup || pricePopup->getIsOpen())
        return;
    pendingEntry = entry;
    pendingPrice = catalogue.priceCoins(entry);
    pricePopup->showPopup(scene, catalogue.firstPriceMessage + entry, PopupButtons::YesNo);
    pricePopup->setNumber(pendingPrice);
}

void CoinPurchase::popupYes(SceneLayer* scene, int id, bool leaving) {
    if (id == PopupKind::Plain) {
        scene->closeDimmer();
        if (!leaving)
            scene->gotoCoinShop(nullptr);
        return;
    }
    if (id != PopupKind::StarPrice || leaving)
        return;
    const int entry = pendingEntry;
    // Catches a repeated yes, where the pending entry is already -1, and an entry bought in the
    // meantime.
    if (!valid(entry) || catalogue.isOpen(entry)) {
        pendingEntry = -1;
        scene->closeDimmer();
        return;
    }
    // The entry is marked open by the function handed to the payment. If that reports failure, the
    // pending entry and the buttons stay as they are.
    if (!MenuParts::buyWithCoins(scene, pendingPrice, [this, entry] { catalogue.markOpen(entry); }))
        return;
    pendingEntry = -1;
    if (JSwellButton* open = cards[static_cast<size_t>(entry)].openButton)
        open->makeInvisible();
    // Buying entry 0 removes the lock of entry 1; the last entry has no follower, so valid() skips
    // it.
    if (valid(entry + 1))
        if (JSwellButton* nextLock = cards[static_cast<size_t>(entry + 1)].lockButton)
            nextLock->makeInvisible();
}

// The buy-for-coins flow the character and pet scenes share. An entry not yet bought carries an open
// button with its price on its card, and a lock button while the entry before it is not bought; the
// lock explains itself in the common popup, the open button asks through a price popup (kind 4) and
// that popup's yes pays and opens the entry, or offers the coin shop when the coins are too few.
// Owned by its scene, which forwards its button handlers and popup answers here.
#pragma once

#include "engine/Selectors.h"
#include "engine/Types.h"

#include <functional>
#include <vector>

class JNumberReel;
class JSwellButton;
class PopupMgr;
class SceneLayer;

namespace engine {
class Node;
}

class CoinPurchase {
public:
    // What the scene's entries are: how many, which are bought and unlocked, what one costs, how
    // one is stored as bought, the "CommonMsg" question of entry 0's price (entry n asks message
    // first + n) and the text group that explains a lock (index = entry).
    struct Catalogue {
        int entryCount = 0;
        std::function<bool(int)> isOpen;
        std::function<bool(int)> isUnlocked;
        std::function<int(int)> priceCoins;
        std::function<void(int)> markOpen;
        int firstPriceMessage = 0;
        const char* lockTextGroup = "";
    };
    // The buttons one card carries; none where the entry is bought or unlocked.
    struct CardButtons {
        JSwellButton* openButton = nullptr;
        JSwellButton* lockButton = nullptr;
        JNumberReel* priceReel = nullptr;
    };

    explicit CoinPurchase(Catalogue catalogue);

    // The price popup, above everything else of `scene`.
    void loadPricePopup(SceneLayer* scene);
    PopupMgr* getPricePopup() const { return pricePopup; }

    // Puts the open and lock buttons `entry` needs on the card's face, both at `positionPoints`
    // and tagged `tag`; `target`'s `open` and `lock` handle their presses.
    const CardButtons& addCardButtons(engine::Node* face, int entry, engine::Vec2 positionPoints,
                                      engine::Ref* target, engine::SEL_MenuHandler open,
                                      engine::SEL_MenuHandler lock, int tag, int openZ, int lockZ);
    template <class T>
    const CardButtons& addCardButtons(engine::Node* face, int entry, engine::Vec2 positionPoints, T* target,
                                      void (T::*open)(engine::Ref*), void (T::*lock)(engine::Ref*), int tag,
                                      int openZ, int lockZ) {
        return addCardButtons(face, entry, positionPoints, static_cast<engine::Ref*>(target),
                              static_cast<engine::SEL_MenuHandler>(open),
                              static_cast<engine::SEL_MenuHandler>(lock), tag, openZ, lockZ);
    }
    const CardButtons& buttonsOf(int entry) const;

    // A locked entry's explanation in the common popup, single button; nothing once it is unlocked.
    void explainLock(SceneLayer* scene, int entry) const;
    // Asks for `entry`'s price in the price popup, yes/no, and remembers the entry; nothing when it
    // is bought or the question is already open.
    void askPrice(SceneLayer* scene, int entry);
    int getPendingEntry() const { return pendingEntry; }

    // The yes of a popup of `scene`: the common popup's (the too-few-coins question) closes the
    // dimmer and leads to the coin shop; the price popup's buys the pending entry (once: an answer
    // that comes again, or for an entry bought meanwhile, buys nothing) and hides its open button
    // and the next entry's lock. While `leaving`, neither changes scene or buys.
    void popupYes(SceneLayer* scene, int id, bool leaving);

private:
    bool valid(int entry) const { return entry >= 0 && entry < catalogue.entryCount; }

    Catalogue catalogue;
    std::vector<CardButtons> cards;
    PopupMgr* pricePopup = nullptr; // child of the scene
    int pendingEntry = -1;
    int pendingPrice = 0;
};

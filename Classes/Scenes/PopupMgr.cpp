/*
 * Builds and runs one dialog of a fixed kind: build lays it out hidden, showPopup fills in the
 * text and pops it up, and a button handler folds it away and tells the delegate. The isOpen flag
 * ties these together: showPopup does nothing while it is set, and the button handlers do nothing
 * while it is clear. Opening switches the owner's touches off and the end of the fold switches
 * them on again, so a shown popup must be closed before its owner responds. The pop and the fold
 * run as actions on the popup itself, so each of them first stops whatever is still running.
 */
#include "Scenes/PopupMgr.h"

#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "App/SoundEffect.h"
#include "JLib/JLabelTTF.h"
#include "JLib/JNumberReel.h"
#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"
#include "Progress/GameStringMgr.h"
#include "Progress/InfoTable.h"
#include "Run/StageMgr.h"
#include "Scenes/MenuParts.h"
#include "Scenes/PopupDelegate.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"

#include <cstdio>

using namespace engine;

namespace {

// Text colour for the dialogs that do not use white, and for the summary line on an item bar.
constexpr Color3B kBrown(112, 55, 31);
constexpr int kClickSound = SoundEffect::Button;
constexpr int kPopupSound = SoundEffect::PopupOpen;
constexpr int kAlertSound = SoundEffect::AlertOpen;
// Where the bars of kinds 2 and 3, and the owned-item list, stand on the dialog.
constexpr float kItemBarX = 146.f;
constexpr float kButtonY = 44.f;
constexpr float kYesNoInsetX = 90.f;
// The currency icon and the number of a price line stand this far apart.
constexpr float kPriceIconWidth = 34.f;

// True for kind 0 and for kinds 4 and up. Kinds 1 to 3 offer items, so their bars are the answer
// and only a cancel button is needed. Kind 9 passes too, but build leaves out its yes and no
// buttons.
bool hasYesNo(int kind) {
    return kind == PopupKind::Plain || kind >= PopupKind::StarPrice;
}

// Kinds 4 and 5 are the ones with a currency icon and a price reel, and their yes button leaves
// the dimmer up.
bool isPriceKind(int kind) {
    return kind == PopupKind::StarPrice || kind == PopupKind::CoinPack;
}

bool isUseItemKind(int kind) {
    return kind == PopupKind::UseItem1 || kind == PopupKind::UseItem5;
}

// The null parent means nothing is attached here: each caller sets the anchor and position it
// wants and adds the sprite to its own node.
JSprite* frameOrPlaceholder(const std::string& name) {
    return MenuParts::addPicture(nullptr, name, Vec2(), Vec2(0.5f, 0.5f));
}

// Accepts null because not every kind has all three buttons: kinds 1 to 3 and 9 have no yes or no.
// Callers can therefore pass all of them without checking the kind.
void showButton(JSwellButton* button, bool shown) {
    if (!button)
        return;
    if (shown)
        button->makeVisible();
    else
        button->makeInvisible();
}

} // namespace

// The popup comes back hidden and without a parent; the caller has to add it to a layer before
// showing it.
PopupMgr* PopupMgr::Create(int popupKind, JLayer* popupOwner) {
    PopupMgr* popup = makeAutoreleased<PopupMgr>();
    if (popup)
        popup->build(popupKind, popupOwner);
    return popup;
}

// Zero until build has made the dialog, so positions worked out from the width must come after
// that step.
float PopupMgr::dialogWidth() const {
    return dialog ? dialog->getContentSize().width : 0.f;
}

// The empty string is static because the method returns a reference, which must stay valid when
// there is no label.
const std::string& PopupMgr::getMessageText() const {
    static const std::string none;
    return messageLabel ? messageLabel->getString() : none;
}

// Buttons are children of the dialog, so their positions are measured on the dialog and they grow
// and fold with it. A tag of -1 marks a button whose handler does not need to know which one was
// tapped.
JSwellButton* PopupMgr::addButton(const std::string& picture, Vec2 positionPoints, SEL_MenuHandler handler,
                                  int tag) {
    return MenuParts::addButton(dialog, picture, positionPoints, this, handler, kButtonSwell, tag);
}

JLabelTTF* PopupMgr::addLabel(Node* parent, float sizePoints, Color3B color, Vec2 positionPoints,
                              const std::string& text) {
    return MenuParts::addLabel(parent, text, sizePoints, color, positionPoints);
}

// The kind is stored first because the picture, the content and the buttons are all chosen from
// it. It stays the same for the life of the popup; only text, price, bars and button mode change
// from one showing to the next.
void PopupMgr::build(int popupKind, JLayer* popupOwner) {
    owner = popupOwner;
    kind = popupKind;
    isOpen = false;

    // No size of its own: the dialog is centred on the popup's origin, which is also the pivot of
    // the pop and the fold.
    setContentSize(Size(0.f, 0.f));
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setPosition(GameCommon::getInstance()->designMidPoint);

    // Kinds 0 and 6 to 9 keep this picture, kind 1 takes the one for the item list, and kinds 2 to
    // 5 share the third.
    const char* picture = "common_dlg.png";
    if (kind == PopupKind::ChooseItem)
        picture = "common_dlg4.png";
    else if (isUseItemKind(kind) || isPriceKind(kind))
        picture = "common_dlg5.png";
    dialog = frameOrPlaceholder(picture);
    dialog->setAnchorPoint(Vec2(0.5f, 0.5f));
    dialog->setPosition(Vec2(0.f, 0.f));
    addChild(dialog);
    const float w = dialogWidth();

    GameStringMgr* strings = GameStringMgr::getInstance();
    if (kind == PopupKind::ChooseItem) {
        messageLabel = addLabel(dialog, 13.f, Color3B::white(), Vec2(w / 2, 84.5f), "");
        buildItemBars();
    } else if (isUseItemKind(kind)) {
        // The text is set once here, so showPopup can be given -1 to keep it: message 9 offers
        // item 1 and message 10 offers item 5.
        shownMessage = kind == PopupKind::UseItem1 ? 9 : 10;
        messageLabel = addLabel(dialog, 11.f, Color3B::white(), Vec2(w / 2, 85.f),
                                strings->getGameStr(shownMessage, TextGroup::CommonMsg));
        buildItemBars();
    } else if (isPriceKind(kind)) {
        messageLabel = addLabel(dialog, 13.f, kBrown, Vec2(w / 2, 135.f), "");
        // The currency is settled now and not at each showing, so for kind 4 the current scene
        // type must already be recorded when the popup is created.
        const bool stars =
            kind == PopupKind::CoinPack || GameCommon::getInstance()->getCurSceneType() == SceneType::Chapter;
        currencyIcon = frameOrPlaceholder(stars ? "icon_star.png" : "icon_coin.png");
        currencyIcon->setAnchorPoint(Vec2(0.f, 0.f));
        currencyIcon->setPosition(Vec2(50.f, 76.f));
        dialog->addChild(currencyIcon, 0, kCurrencyIconTag);
        priceReel = JNumberReel::Create(100.f, 84.f, "num_coin.png", 10, 0, 0, 17, 23, 0, false, false, true,
                                        12, 0.04f, true);
        if (priceReel) {
            priceReel->setAnchorPoint(Vec2(1.f, 0.f));
            dialog->addChild(priceReel);
        }
    } else {
        messageLabel = addLabel(dialog, 16.f, kBrown, Vec2(w / 2, 105.f), "");
    }

    // Yes, no and done stand at the same height and may all exist on one dialog; the mode given to
    // showPopup decides which are seen. In the other branch the cancel picture takes the place of
    // done, so PopupButtons::Done brings up cancel for kinds 1 to 3.
    if (hasYesNo(kind)) {
        if (kind != PopupKind::NoBand) {
            yesButton = addButton("common_bn_yes.png", Vec2(kYesNoInsetX, kButtonY),
                                  static_cast<SEL_MenuHandler>(&PopupMgr::yesClicked), -1);
            noButton = addButton("common_bn_no.png", Vec2(w - kYesNoInsetX, kButtonY),
                                 static_cast<SEL_MenuHandler>(&PopupMgr::noClicked), -1);
        }
        doneButton = addButton("common_bn_done.png", Vec2(w / 2, kButtonY),
                               static_cast<SEL_MenuHandler>(&PopupMgr::doneClicked), -1);
    } else {
        doneButton = addButton("bn_cancel.png", Vec2(w / 2, kButtonY),
                               static_cast<SEL_MenuHandler>(&PopupMgr::doneClicked), -1);
    }
    showButtonsFor(PopupButtons::None);

    // Starts at a tenth of its size, the scale from which showPopup grows it and to which
    // shrinkPopup returns it.
    setScale(kHiddenScale);
    setVisible(false);
}

// The list of kind 1 gets a bar per choosable item, tagged 100 plus the item, so item 3 has tag
// 103 and selectItem can work back to it. Their height of 0 is provisional, since
// placeOwnedItemBars sets it at each showing. Kinds 2 and 3 use a single bar at a fixed height, in
// slot 0.
void PopupMgr::buildItemBars() {
    if (kind == PopupKind::ChooseItem) {
        for (size_t i = 0; i < kChoosableItems.size(); ++i) {
            const int item = kChoosableItems[i];
            itemButtons[i] =
                addButton("common_itembar.png", Vec2(kItemBarX, 0.f),
                          static_cast<SEL_MenuHandler>(&PopupMgr::selectItem), kItemBarTagBase + item);
            setPurItemInfo(itemButtons[i], item);
        }
        return;
    }
    const int item = kind == PopupKind::UseItem5 ? 5 : 1;
    itemButtons[0] = addButton("common_itembar.png", Vec2(kItemBarX, 136.5f),
                               static_cast<SEL_MenuHandler>(&PopupMgr::useItemConfirmed), -1);
    setPurItemInfo(itemButtons[0], item);
}

// Adds the icon and texts as children of the bar's normal picture, so they move with it. Nothing
// is removed first, so a second call on the same bar would stack a new set on the old one.
void PopupMgr::setPurItemInfo(JSwellButton* bar, int item) {
    if (!bar)
        return;
    Node* image = bar->getNormalSprite();
    if (!image)
        return;
    char iconName[32];
    // Icon files count from 1 and items from 0: item 0 uses guide_item_icon01.png and item 6 uses
    // guide_item_icon07.png.
    snprintf(iconName, sizeof iconName, "guide_item_icon%02d.png", item + 1);
    JSprite* icon = frameOrPlaceholder(iconName);
    icon->setScaleX(0.8f);
    icon->setScaleY(0.86f);
    icon->setAnchorPoint(Vec2(0.5f, 0.5f));
    icon->setPosition(Vec2(27.f, 27.f));
    image->addChild(icon);
    GameStringMgr* strings = GameStringMgr::getInstance();
    addLabel(image, 11.f, Color3B::white(), Vec2(132.5f, 40.f),
             strings->getGameStr(item, TextGroup::PurItemName));
    addLabel(image, 11.f, kBrown, Vec2(137.5f, 24.f), strings->getGameStr(item, TextGroup::PurItemInfo));
    addLabel(image, 11.f, Color3B(255, 10, 10), Vec2(137.5f, 13.f),
             strings->getGameStr(item, TextGroup::PurItemDet));
}

void PopupMgr::showButtonsFor(int mode) {
    // Every button follows the mode, so a popup shown again with another mode never keeps a
    // button of the last one.
    showButton(yesButton, mode == PopupButtons::YesNo);
    showButton(noButton, mode == PopupButtons::YesNo);
    showButton(doneButton, mode == PopupButtons::Done);
}

// Counts the owned items first because the spacing depends on the total, then places the bars. Run
// at each showing, as the counts may have changed since the last one.
void PopupMgr::placeOwnedItemBars() {
    InfoTable* table = InfoTable::getInstance();
    int owned = 0;
    for (size_t i = 0; i < kChoosableItems.size(); ++i)
        owned += table->getCurPurchasedItemCnt(kChoosableItems[i]) > 0;
    int j = 0;
    for (size_t i = 0; i < kChoosableItems.size(); ++i) {
        JSwellButton* bar = itemButtons[i];
        if (!bar)
            continue;
        if (table->getCurPurchasedItemCnt(kChoosableItems[i]) <= 0) {
            bar->makeInvisible();
            continue;
        }
        // Two bars stand at 216 and 152; otherwise they start at 246 and go down by 57, so three
        // stand at 246, 189 and 132. j grows only for a bar that is shown, so an item not owned
        // leaves no gap: with items 0 and 6 owned, item 6 takes 152.
        const float y = owned == 2 ? 216.f - 64.f * j : 246.f - 57.f * j;
        bar->setPosition(Vec2(kItemBarX, y));
        bar->makeVisible();
        ++j;
    }
}

void PopupMgr::showPopup(PopupDelegate* popupDelegate, int message, int mode, const char* text,
                         float delaySeconds) {
    if (isOpen)
        return;
    if (owner)
        owner->changeTouchEnabled(false);
    // Set afresh at each showing, so the answer to an earlier message 2 cannot carry over to the
    // next question.
    answerOverride = message == kMessageTooFewCoins ? 0 : -1;
    buttonMode = mode;
    delegate = popupDelegate;
    isOpen = true;

    const bool alert = message == kMessageTooFewCoins || message == 15 || message == 16;
    GameSoundMgr::getInstance()->playGameSound(alert ? kAlertSound : kPopupSound);

    // With -1 and no text both the label and this number stay as they were, so the number keeps
    // matching what is on the dialog.
    if (text || message != -1)
        shownMessage = message;
    if (messageLabel) {
        if (text) {
            messageLabel->setString(text);
        } else if (message != -1) {
            GameStringMgr* strings = GameStringMgr::getInstance();
            // For this kind the message is a quantity, not the number of a string, so it is
            // formatted into string 37.
            if (kind == PopupKind::CoinPack)
                messageLabel->setString(
                    strings->formatGameStr(37, TextGroup::CommonMsg, GameCommon::format_commas(message)));
            else
                messageLabel->setString(strings->getGameStr(message, TextGroup::CommonMsg));
        }
    }
    if (kind == PopupKind::ChooseItem)
        placeOwnedItemBars();
    showButtonsFor(mode);

    if (delegate)
        delegate->showDimmer();

    // A fold still running from the last answer would hide the popup again halfway through.
    stopAllActions();
    setVisible(false);
    setScale(kHiddenScale);
    // The popup stays hidden for the delay, then grows to 1.1 in 0.2 s and settles at full size in
    // another 0.1 s. With the default delay that is 0.4 s in all.
    runAction(Sequence::create(DelayTime::create(delaySeconds), CallFunc::create([this] { makeVisible(); }),
                               ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.1f, 1.f)));
}

void PopupMgr::setNumber(int n) {
    if (!priceReel)
        return;
    priceReel->setNumber(n, false);
    if (!isPriceKind(kind) || !currencyIcon)
        return;
    // Centres icon and number as one line. On a dialog 300 wide with a reel 66 wide, the line is
    // 100 wide, so the icon goes to 150 - 50 = 100 and the reel to 134. The reel's width is read
    // after the new number is set, since it may differ with the digits.
    const float iconX = dialogWidth() / 2 - (priceReel->getWidth() + kPriceIconWidth) / 2;
    currencyIcon->setPositionX(iconX);
    priceReel->setPositionX(iconX + kPriceIconWidth);
}

// Clears isOpen at once, not when the fold ends, so a second tap is ignored and the delegate may
// show this popup again straight away. Such a showing stops the fold, and closePopup then does not
// run for it. Left alone, the fold waits 0.1 s, shrinks for 0.2 s and ends in closePopup.
void PopupMgr::shrinkPopup(bool closeDimmer) {
    isOpen = false;
    if (closeDimmer && delegate)
        delegate->closeDimmer();
    stopAllActions();
    runAction(Sequence::create(DelayTime::create(0.1f), ScaleTo::create(0.2f, kHiddenScale),
                               CallFunc::create([this] { closePopup(); })));
}

// The last step of the fold, and the place where the owner gets its touches back. Yes and no are
// hidden here for kind 0 only; the next showPopup sets every button again for its own mode.
void PopupMgr::closePopup() {
    if (kind == PopupKind::Plain) {
        showButton(yesButton, false);
        showButton(noButton, false);
    }
    if (owner)
        owner->changeTouchEnabled(true);
    showButton(doneButton, false);
    setVisible(false);
}

void PopupMgr::yesClicked(Ref*) {
    if (!isOpen)
        return;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    // A price popup leaves the dimmer to the delegate, which may answer with a notice at once.
    shrinkPopup(!isPriceKind(kind));
    // Called after shrinkPopup, so the delegate can reopen this popup from inside popupYes. Kind 0
    // reports 0 with or without the override, so a delegate cannot tell its plain yes from the
    // answer to message 2 by the id alone.
    if (delegate)
        delegate->popupYes(answerOverride != -1 ? answerOverride : kind);
}

void PopupMgr::noClicked(Ref*) {
    if (!isOpen)
        return;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    shrinkPopup(true);
}

void PopupMgr::doneClicked(Ref*) {
    if (!isOpen)
        return;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    // Cancelling the list clears the run's flags for items 0, 3 and 6, and leaves the other
    // entries of purchasedItems alone.
    if (kind == PopupKind::ChooseItem) {
        StageMgr* stage = StageMgr::getInstance();
        for (int item : kChoosableItems)
            stage->purchasedItems[item] = false;
    }
    // Here the delegate is told before the popup closes, so isOpen is still set and a showPopup on
    // this same popup from popupDone would be ignored. For kinds 2 and 3 the dimmer is left for
    // the delegate to close.
    if (delegate)
        delegate->popupDone(kind);
    shrinkPopup(!isUseItemKind(kind));
}

void PopupMgr::selectItem(Ref* sender) {
    // Also guarded: a second tap on a bar while the list folds must not choose twice.
    if (!isOpen)
        return;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    const Node* bar = dynamic_cast<const Node*>(sender);
    // Tag 103 gives item 3. A sender that is not a node gives -1, which matches no item, so all
    // three flags are cleared below; otherwise the chosen item's flag is left as it stands.
    const int chosen = bar ? bar->getTag() - kItemBarTagBase : -1;
    StageMgr* stage = StageMgr::getInstance();
    for (int item : kChoosableItems)
        if (item != chosen)
            stage->purchasedItems[item] = false;
    shrinkPopup(true);
    // Must come after shrinkPopup, which stops all actions and would drop this one. The 0.3 s
    // equals the length of the fold, so the delegate hears of the choice as the list disappears.
    runAction(Sequence::create(DelayTime::create(0.3f),
                               CallFunc::create([this] { callDelegatePurItemSelected(); })));
}

void PopupMgr::callDelegatePurItemSelected() {
    if (delegate)
        delegate->purItemSelected();
}

void PopupMgr::useItemConfirmed(Ref*) {
    // Guarded like the other buttons: a double tap would spend two items for one offer.
    if (!isOpen)
        return;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    shrinkPopup(true);
    // The popup is already marked closed here, so the delegate is free to show it again.
    if (delegate)
        delegate->useItemConfirmed(kind == PopupKind::UseItem5 ? 5 : 1);
}

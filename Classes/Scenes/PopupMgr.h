// Every question and notice of the game: a dialog that pops up in the middle of the screen with a
// message and yes/no or a single done (cancel) button, optionally a price, a list of owned items to
// choose one from, or one item to use. Built once for a fixed kind, shown many times; the answer
// goes to the PopupDelegate named by each showPopup. Scenes and the run scene own one or two.
#pragma once

#include "JLib/JLayer.h"

#include "engine/Selectors.h"
#include "engine/Types.h"

#include <array>
#include <string>

class JLabelTTF;
class JNumberReel;
class JSprite;
class JSwellButton;
class PopupDelegate;

// The popup kinds: a layout and the id the popup reports.
namespace PopupKind {
constexpr int Plain = 0;      // yes/no or done; the menus' common popup
constexpr int ChooseItem = 1; // pick one owned item (0, 3 or 6) for the run
constexpr int UseItem1 = 2;   // offer item 1 (a second chance)
constexpr int UseItem5 = 3;   // offer item 5 (the stand-in hero)
constexpr int StarPrice = 4;  // open an entry: star icon in the chapter scene, coins elsewhere
constexpr int CoinPack = 5;   // buy coins for stars; the message is the pack's coin count
constexpr int ServiceApp = 6; // headband build notices, yes/no
constexpr int MeasureApp = 7;
constexpr int NoMeasure = 8;
constexpr int NoBand = 9; // done only
} // namespace PopupKind

// How showPopup lays out its buttons.
namespace PopupButtons {
constexpr int YesNo = 0;
constexpr int Done = 1;
constexpr int None = 2; // any other value: no button
} // namespace PopupButtons

class PopupMgr : public JLayer {
public:
    static constexpr float kButtonSwell = 1.1f;
    static constexpr float kHiddenScale = 0.1f;
    // The message whose yes is reported as 0 (too few coins: the scene goes to the coin shop).
    static constexpr int kMessageTooFewCoins = 2;
    static constexpr int kItemBarTagBase = 100;
    static constexpr int kCurrencyIconTag = 300;
    // Items the owned-item list offers, in bar order.
    static constexpr std::array<int, 3> kChoosableItems = {0, 3, 6};
    static constexpr float kDefaultDelaySeconds = 0.1f;

    // A hidden popup of `kind` at the design mid-point; `owner` is the layer whose touches are off
    // while it is open. The creator adds it (scenes at z-order 2000).
    static PopupMgr* Create(int kind, JLayer* owner);

    // Shows `message` of "CommonMsg" (-1 keeps the text on the dialog; for kind 5 it is the coin
    // count of the pack); a `text` replaces it. Ignored while the popup is open.
    void showPopup(PopupDelegate* delegate, int message, int buttonMode, const char* text = nullptr,
                   float delaySeconds = kDefaultDelaySeconds);
    // The price of kinds 4 and 5, centred with its currency icon. Call it right after showPopup.
    void setNumber(int n);

    // Starts closing: the dimmer goes too when `closeDimmer`; hidden again 0.3 s later.
    void shrinkPopup(bool closeDimmer);
    void closePopup();

    void yesClicked(engine::Ref* sender);
    void noClicked(engine::Ref* sender);
    void doneClicked(engine::Ref* sender);
    void selectItem(engine::Ref* sender);
    void useItemConfirmed(engine::Ref* sender);
    void callDelegatePurItemSelected();

    // Icon, name, summary and detail of `item` on an item bar's picture.
    void setPurItemInfo(JSwellButton* bar, int item);

    int getKind() const { return kind; }
    bool getIsOpen() const { return isOpen; }
    int getButtonMode() const { return buttonMode; }
    PopupDelegate* getDelegate() const { return delegate; }
    JSprite* getDialog() const { return dialog; }
    JLabelTTF* getMessageLabel() const { return messageLabel; }
    JNumberReel* getPriceReel() const { return priceReel; }
    JSprite* getCurrencyIcon() const { return currencyIcon; }
    JSwellButton* getYesButton() const { return yesButton; }
    JSwellButton* getNoButton() const { return noButton; }
    JSwellButton* getDoneButton() const { return doneButton; }
    // Bar `i` of the owned-item list (kind 1) or the one bar of kinds 2 and 3 (i = 0).
    JSwellButton* getItemButton(int i) const { return i >= 0 && i < 3 ? itemButtons[i] : nullptr; }
    const std::string& getMessageText() const;
    // The message number the text on the dialog came from: what the last showPopup that set the text
    // was given (kind 5: the pack's coin count; -1 for a text of the caller's own).
    int getMessage() const { return shownMessage; }

protected:
    PopupMgr() = default;
    ~PopupMgr() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

private:
    void build(int popupKind, JLayer* popupOwner);
    JSwellButton* addButton(const std::string& picture, engine::Vec2 positionPoints,
                            engine::SEL_MenuHandler handler, int tag);
    JLabelTTF* addLabel(engine::Node* parent, float sizePoints, engine::Color3B color,
                        engine::Vec2 positionPoints, const std::string& text);
    void buildItemBars();
    void placeOwnedItemBars();
    void showButtonsFor(int mode);
    float dialogWidth() const;

    JSwellButton* yesButton = nullptr; // children of the dialog
    JSwellButton* noButton = nullptr;
    JSwellButton* doneButton = nullptr;
    JSwellButton* itemButtons[3] = {};
    int buttonMode = PopupButtons::YesNo;
    int kind = PopupKind::Plain;
    int answerOverride = -1;
    int shownMessage = -1;
    bool isOpen = false;
    PopupDelegate* delegate = nullptr; // not owned
    JSprite* dialog = nullptr;         // a child
    JLayer* owner = nullptr;           // not owned
    JLabelTTF* messageLabel = nullptr; // a child of the dialog
    JNumberReel* priceReel = nullptr;  // a child of the dialog, kinds 4 and 5
    JSprite* currencyIcon = nullptr;   // a child of the dialog, kinds 4 and 5
};

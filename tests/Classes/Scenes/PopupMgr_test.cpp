// The game's popup of every kind: its layout, the pop after the delay, what each button reports to
// the delegate and when the dimmer goes, the owned-item list, the use-item bars, the price line,
// and answers that come twice or during the fold.
#include "MenuTestStage.h"

#include "JLib/JLabelTTF.h"
#include "JLib/JNumberReel.h"
#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"
#include "Scenes/PopupDelegate.h"
#include "Scenes/PopupMgr.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Records every call in order, and the item flags of the run record when the list is cancelled.
class RecordingDelegate : public PopupDelegate {
public:
    // The id is part of the recorded text, so plain string equality tells "yes 0" from the yes of
    // another kind.
    void popupYes(int id) override { calls.push_back("yes " + std::to_string(id)); }
    // Copies the flags at the moment of the call, which lets a test prove they were already
    // cleared when the report came. Looking at them after the tap would not show that order. A
    // later done overwrites the copy.
    void popupDone(int id) override {
        calls.push_back("done " + std::to_string(id));
        const auto& items = StageMgr::getInstance()->purchasedItems;
        flagsAtDone = {items[0], items[3], items[6]};
    }
    void showDimmer() override { calls.push_back("showDimmer"); }
    void closeDimmer() override { calls.push_back("closeDimmer"); }
    void purItemSelected() override { calls.push_back("purItemSelected"); }
    void useItemConfirmed(int item) override { calls.push_back("use " + std::to_string(item)); }
    // Matches the whole string, so "yes 1" does not count "yes 10". Each comparison adds 0 or 1 to
    // the sum.
    int count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }
    // Kept in order of arrival, so comparing the whole vector also checks the sequence and that
    // nothing else was called. Tests that reuse the delegate in a loop clear it themselves.
    std::vector<std::string> calls;
    // Empty until the first popupDone, then the flags of items 0, 3 and 6 in that order.
    std::vector<bool> flagsAtDone;
};

// The owner plays the scene layer that puts up the popup: its touch switch shows whether the popup
// turned it off and gave it back. Popups made in a loop all stay under this one owner and share
// the one delegate.
class PopupMgrTest : public menutest::MenuTestStage {
protected:
    // The base goes first because it provides the scene the owner is added to. The owner starts
    // with touches on, otherwise the tests could not see a popup turning them off.
    void SetUp() override {
        MenuTestStage::SetUp();
        loadAtlas("image/atlas/total_common/total_common");
        loadAtlas("image/atlas/total_common/imgFont_0");
        loadAtlas("image/atlas/power_game_common/power_game_common");
        owner = JLayer::create();
        owner->setTouchEnabled(true);
        scene->addChild(owner);
    }
    // The popup is only built and attached here. It stays closed, and knows no delegate, until
    // showPopup is called.
    PopupMgr* make(int kind) {
        PopupMgr* popup = PopupMgr::Create(kind, owner);
        owner->addChild(popup, 2000);
        return popup;
    }
    // The place on screen of a point inside the dialog, once the popup is fully open.
    static Vec2 onScreen(PopupMgr* popup, Vec2 inDialog) {
        // The open dialog is centred on (240, 160). For the 280 by 150 dialog the lower left
        // corner is at (100, 85), so its yes button at (90, 44) is tapped at (190, 129).
        const Size size = popup->getDialog()->getContentSize();
        return Vec2(240.f - size.width / 2 + inDialog.x, 160.f - size.height / 2 + inDialog.y);
    }
    // Half a second covers the delay, the swell to 1.1 and the return to full size, which end by
    // 0.4 seconds. Taps placed with onScreen need that final scale.
    void openFully(PopupMgr* popup, int message, int mode) {
        popup->showPopup(&delegate, message, mode);
        stepSeconds(0.5f);
    }

    JLayer* owner = nullptr;
    RecordingDelegate delegate;
};

TEST_F(PopupMgrTest, EachKindIsBuiltHiddenWithItsDialogAndButtons) {
    struct Row {
        int kind;
        float width, height; // of the dialog picture
        bool yesNo;
        bool itemBar;
    };
    // The kinds with an item bar have no yes and no pair, and NoBand has neither. The done button
    // is there for every row, so the loop asserts it without a column.
    const Row rows[] = {
        {PopupKind::Plain, 280, 150, true, false},      {PopupKind::ChooseItem, 292, 290, false, true},
        {PopupKind::UseItem1, 292, 180, false, true},   {PopupKind::UseItem5, 292, 180, false, true},
        {PopupKind::StarPrice, 292, 180, true, false},  {PopupKind::CoinPack, 292, 180, true, false},
        {PopupKind::ServiceApp, 280, 150, true, false}, {PopupKind::NoBand, 280, 150, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        PopupMgr* popup = make(row.kind);
        EXPECT_FALSE(popup->isVisible());
        EXPECT_FLOAT_EQ(popup->getScaleX(), 0.1f);
        EXPECT_EQ(popup->getPosition(), Vec2(240.f, 160.f));
        EXPECT_EQ(popup->getDialog()->getContentSize(), Size(row.width, row.height));
        EXPECT_EQ(popup->getYesButton() != nullptr, row.yesNo);
        EXPECT_EQ(popup->getNoButton() != nullptr, row.yesNo);
        EXPECT_EQ(popup->getItemButton(0) != nullptr, row.itemBar);
        ASSERT_NE(popup->getDoneButton(), nullptr);
        // Centred in its own dialog: x is 140 in the 280 wide ones and 146 in the 292 wide ones.
        EXPECT_EQ(popup->getDoneButton()->getPosition(), Vec2(row.width / 2, 44.f));
        EXPECT_FALSE(popup->getDoneButton()->isVisible());
        if (row.yesNo) {
            EXPECT_EQ(popup->getYesButton()->getPosition(), Vec2(90.f, 44.f));
            // Mirrors the yes button from the right edge, giving x 190 in a 280 wide dialog and
            // 202 in a 292 wide one.
            EXPECT_EQ(popup->getNoButton()->getPosition(), Vec2(row.width - 90.f, 44.f));
            EXPECT_FALSE(popup->getYesButton()->isVisible());
        }
        EXPECT_FLOAT_EQ(popup->getDoneButton()->getMenuItemImage()->getSwellScale(), 1.1f);
    }
    // Searched once after the loop, so a single such log entry from any of the kinds fails the
    // test.
    EXPECT_FALSE(logged("missing"));
}

TEST_F(PopupMgrTest, ShowingDimsTurnsTheOwnerOffAndPopsAfterTheDelay) {
    PopupMgr* popup = make(PopupKind::Plain);
    popup->showPopup(&delegate, 23, PopupButtons::YesNo);
    EXPECT_TRUE(popup->getIsOpen());
    EXPECT_FALSE(owner->isTouchEnabled());
    // Equality with the whole list: opening calls showDimmer once and reports nothing else.
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"showDimmer"});
    EXPECT_EQ(plays(11), 1);
    EXPECT_EQ(popup->getMessageText(), GameStringMgr::getInstance()->getGameStr(23, "CommonMsg"));
    EXPECT_TRUE(popup->getYesButton()->isVisible());
    EXPECT_TRUE(popup->getNoButton()->isVisible());
    EXPECT_FALSE(popup->getDoneButton()->isVisible());
    // The steps add up. At 0.05 seconds the popup is still waiting, at 0.15 it is visible, at 0.3
    // it is at the top of its swell and at 0.4 it has settled. Changing one step shifts all the
    // checks after it.
    stepSeconds(0.05f);
    EXPECT_FALSE(popup->isVisible());
    stepSeconds(0.1f);
    EXPECT_TRUE(popup->isVisible());
    stepSeconds(0.15f);
    EXPECT_NEAR(popup->getScaleX(), 1.1f, 0.01f);
    stepSeconds(0.1f);
    EXPECT_NEAR(popup->getScaleX(), 1.f, 1e-4f);
}

TEST_F(PopupMgrTest, TheAlertMessagesPlayTheAlertSound) {
    const struct {
        int message;
        int sound;
    } rows[] = {{2, 29}, {15, 29}, {16, 29}, {17, 11}, {7, 11}};
    for (const auto& row : rows) {
        PopupMgr* popup = make(PopupKind::Plain);
        // Cleared after the popup is made and before it is shown, so the count below holds the
        // sound of this one showing only.
        audio->clearCalls();
        popup->showPopup(&delegate, row.message, PopupButtons::Done);
        EXPECT_EQ(plays(row.sound), 1) << row.message;
    }
}

TEST_F(PopupMgrTest, ShowingWhileOpenChangesNothingNotEvenTheText) {
    PopupMgr* popup = make(PopupKind::Plain);
    openFully(popup, 23, PopupButtons::YesNo);
    const std::string text = popup->getMessageText();
    // Message, buttons and extra text all differ from the first call, so whichever of them got
    // through would show in the checks below.
    popup->showPopup(&delegate, 7, PopupButtons::Done, "other");
    EXPECT_EQ(popup->getMessageText(), text);
    EXPECT_TRUE(popup->getYesButton()->isVisible());
    EXPECT_FALSE(popup->getDoneButton()->isVisible());
    EXPECT_EQ(delegate.count("showDimmer"), 1);
}

TEST_F(PopupMgrTest, YesOfMessageTwoIsReportedAsZeroWhateverTheKind) {
    for (int kind : {PopupKind::Plain, PopupKind::StarPrice, PopupKind::CoinPack}) {
        PopupMgr* popup = make(kind);
        // The delegate is shared by the popups of all rounds, so answers of the previous kind must
        // go before counting.
        delegate.calls.clear();
        openFully(popup, 2, PopupButtons::YesNo);
        popup->yesClicked(nullptr);
        EXPECT_EQ(delegate.count("yes 0"), 1) << kind;
        // Plain is kind 0, so here both strings are "yes 0" and the count is 1. For the other
        // kinds their own number must not be reported at all, since message 2 replaces it.
        EXPECT_EQ(delegate.count("yes " + std::to_string(kind)), kind == 0 ? 1 : 0);
        stepSeconds(0.5f);
    }
}

TEST_F(PopupMgrTest, YesReportsTheKindAndOnlyThePricePopupsKeepTheDimmer) {
    const struct {
        int kind;
        bool dimmerCloses;
    } rows[] = {{PopupKind::Plain, true},
                {PopupKind::StarPrice, false},
                {PopupKind::CoinPack, false},
                {PopupKind::MeasureApp, true}};
    for (const auto& row : rows) {
        PopupMgr* popup = make(row.kind);
        delegate.calls.clear();
        // A coin pack takes the number of coins in place of a message index, hence 10000. The
        // others get message 23, because message 2 would be reported as zero whatever the kind.
        openFully(popup, row.kind == PopupKind::CoinPack ? 10000 : 23, PopupButtons::YesNo);
        popup->yesClicked(nullptr);
        EXPECT_EQ(delegate.count("yes " + std::to_string(row.kind)), 1) << row.kind;
        // After a yes on the price kinds the dimmer is left up, and closing it falls to whoever
        // receives the answer.
        EXPECT_EQ(delegate.count("closeDimmer"), row.dimmerCloses ? 1 : 0) << row.kind;
    }
}

TEST_F(PopupMgrTest, ARealTapOnYesAnswersOnceAndTheFoldGivesTheOwnerItsTouchesBack) {
    PopupMgr* popup = make(PopupKind::Plain);
    openFully(popup, 23, PopupButtons::YesNo);
    const Vec2 yes = onScreen(popup, Vec2(90.f, 44.f));
    tap(yes);
    tap(yes); // a second tap while the popup folds
    EXPECT_EQ(delegate.count("yes 0"), 1);
    EXPECT_FALSE(popup->getIsOpen());
    // Closing has two stages: getIsOpen turns false with the answer, while the owner's touches
    // return only when the fold has ended. Code that waits for the popup to be gone can't go by
    // getIsOpen alone.
    EXPECT_FALSE(owner->isTouchEnabled());
    stepSeconds(0.35f);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(owner->isTouchEnabled());
    EXPECT_FALSE(popup->getYesButton()->isVisible());
    EXPECT_FALSE(popup->getYesButton()->isEnabled());
}

TEST_F(PopupMgrTest, NoClosesWithTheDimmerAndReportsNothing) {
    PopupMgr* popup = make(PopupKind::Plain);
    openFully(popup, 23, PopupButtons::YesNo);
    tap(onScreen(popup, Vec2(280.f - 90.f, 44.f)));
    // The exact list proves that no reports nothing to the delegate beyond the dimmer calls.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"showDimmer", "closeDimmer"}));
    EXPECT_EQ(plays(0), 1);
}

TEST_F(PopupMgrTest, MessageMinusOneKeepsTheTextAndTheUseItemKindsTheirBuiltInMessage) {
    PopupMgr* plain = make(PopupKind::Plain);
    openFully(plain, 17, PopupButtons::Done);
    // The popup has to be closed and folded before it is shown again, as showPopup on an open one
    // is ignored and the text would be kept for the wrong reason.
    plain->doneClicked(nullptr);
    stepSeconds(0.5f);
    plain->showPopup(&delegate, -1, PopupButtons::Done);
    EXPECT_EQ(plain->getMessageText(), GameStringMgr::getInstance()->getGameStr(17, "CommonMsg"));

    for (int kind : {PopupKind::UseItem1, PopupKind::UseItem5}) {
        PopupMgr* use = make(kind);
        // With -1 these kinds show the text they were built with: string 9 for UseItem1 and string
        // 10 for UseItem5.
        use->showPopup(&delegate, -1, PopupButtons::Done);
        EXPECT_EQ(use->getMessageText(), GameStringMgr::getInstance()->getGameStr(
                                             kind == PopupKind::UseItem1 ? 9 : 10, "CommonMsg"));
    }
}

TEST_F(PopupMgrTest, TheOwnedItemListShowsTheOwnedBarsInOrder) {
    // Places go by how many bars are shown, not by item. Item 3 alone stands at 246 but moves to
    // 189 between two others, and item 6 is at 152 as the second of two and at 132 as the third of
    // three.
    const struct {
        std::vector<int> owned; // items 0, 3, 6
        std::vector<float> ys;  // of the bars shown, in order; -1 for a hidden bar
    } rows[] = {
        {{}, {-1, -1, -1}},
        {{3}, {-1, 246, -1}},
        {{0, 6}, {216, -1, 152}},
        {{0, 3, 6}, {246, 189, 132}},
    };
    for (const auto& row : rows) {
        // Empties the stock left by earlier rows. This relies on the count stopping at zero,
        // otherwise the 2 added next would end at -98 and the bar would stay hidden.
        for (int item : {0, 3, 6})
            info()->addPurchasedItemCnt(item, -100);
        for (int item : row.owned)
            info()->addPurchasedItemCnt(item, 2);
        PopupMgr* popup = make(PopupKind::ChooseItem);
        popup->showPopup(&delegate, 4, PopupButtons::Done);
        for (int i = 0; i < 3; ++i) {
            JSwellButton* bar = popup->getItemButton(i);
            SCOPED_TRACE(i);
            EXPECT_EQ(bar->isVisible(), row.ys[i] >= 0);
            if (row.ys[i] >= 0) {
                EXPECT_EQ(bar->getPosition(), Vec2(146.f, row.ys[i]));
            }
        }
        EXPECT_TRUE(popup->getDoneButton()->isVisible());
        EXPECT_EQ(popup->getMessageText(), GameStringMgr::getInstance()->getGameStr(4, "CommonMsg"));
    }
}

TEST_F(PopupMgrTest, CancelOnTheItemListClearsTheChoosableFlagsBeforeReporting) {
    info()->addPurchasedItemCnt(0, 1);
    auto& items = StageMgr::getInstance()->purchasedItems;
    // All three flags are set although only item 0 is owned, so clearing just the bars on show
    // would not pass.
    items[0] = items[3] = items[6] = true;
    // Item 1 is not on the list and serves as the control: cancelling must leave its flag alone.
    items[1] = true;
    PopupMgr* popup = make(PopupKind::ChooseItem);
    openFully(popup, 4, PopupButtons::Done);
    tap(onScreen(popup, Vec2(146.f, 44.f)));
    // Compares the copy taken inside popupDone, so the flags were false before the delegate heard
    // of the cancel.
    EXPECT_EQ(delegate.flagsAtDone, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(items[1]);
    EXPECT_EQ(delegate.count("done 1"), 1);
    EXPECT_EQ(delegate.count("closeDimmer"), 1);
}

TEST_F(PopupMgrTest, ChoosingAnItemKeepsOnlyItsFlagAndReportsAfterAThirdOfASecond) {
    for (int item : {0, 3, 6})
        info()->addPurchasedItemCnt(item, 1);
    auto& items = StageMgr::getInstance()->purchasedItems;
    items[0] = items[3] = items[6] = true;
    PopupMgr* popup = make(PopupKind::ChooseItem);
    openFully(popup, 4, PopupButtons::Done);
    tap(onScreen(popup, Vec2(146.f, 189.f))); // item 3's bar
    tap(onScreen(popup, Vec2(146.f, 132.f))); // item 6's, while folding: too late
    EXPECT_EQ(items[0], false);
    EXPECT_EQ(items[3], true);
    EXPECT_EQ(items[6], false);
    EXPECT_EQ(delegate.count("closeDimmer"), 1);
    // The two steps bracket the third of a second: nothing yet after 0.25 seconds, reported once
    // after 0.35. The dimmer, by contrast, has already been closed by the tap.
    stepSeconds(0.25f);
    EXPECT_EQ(delegate.count("purItemSelected"), 0);
    stepSeconds(0.1f);
    EXPECT_EQ(delegate.count("purItemSelected"), 1);
}

TEST_F(PopupMgrTest, TheUseItemBarReportsItsItemAndCancelLeavesTheDimmer) {
    const struct {
        int kind;
        int item;
    } rows[] = {{PopupKind::UseItem1, 1}, {PopupKind::UseItem5, 5}};
    for (const auto& row : rows) {
        delegate.calls.clear();
        PopupMgr* popup = make(row.kind);
        openFully(popup, -1, PopupButtons::Done);
        EXPECT_EQ(popup->getItemButton(0)->getPosition(), Vec2(146.f, 136.5f));
        tap(onScreen(popup, Vec2(146.f, 136.5f)));
        // The second tap lands while the popup folds and must not report the item again.
        tap(onScreen(popup, Vec2(146.f, 136.5f)));
        EXPECT_EQ(delegate.count("use " + std::to_string(row.item)), 1);
        EXPECT_EQ(delegate.count("closeDimmer"), 1);
        stepSeconds(0.5f);

        delegate.calls.clear();
        openFully(popup, -1, PopupButtons::Done);
        tap(onScreen(popup, Vec2(146.f, 44.f)));
        // The list has no closeDimmer: after a cancel the use-item kinds leave the dimmer up,
        // unlike the choose-item list, which closes it.
        EXPECT_EQ(delegate.calls,
                  (std::vector<std::string>{"showDimmer", "done " + std::to_string(row.kind)}));
        stepSeconds(0.5f);
    }
}

TEST_F(PopupMgrTest, ACoinPackOfAMillionShowsTwoCommasInsideItsFormat) {
    PopupMgr* popup = make(PopupKind::CoinPack);
    // The message argument is the size of the pack. It is written with commas and put into string
    // 37, while setNumber sets the price beside the icon and leaves the text alone.
    popup->showPopup(&delegate, 1000000, PopupButtons::YesNo);
    popup->setNumber(480);
    const std::string expected = GameStringMgr::getInstance()->formatGameStr(37, "CommonMsg", "1,000,000");
    EXPECT_EQ(popup->getMessageText(), expected);
    // If the format dropped its argument, both strings above would still be equal without showing
    // an amount, so the number is looked for as well.
    EXPECT_NE(expected.find("1,000,000"), std::string::npos);
    EXPECT_EQ(popup->getPriceReel()->getNumber(), 480);
}

TEST_F(PopupMgrTest, ThePriceLineIsCentredWithItsIcon) {
    for (int price : {20, 50000, 1234567}) {
        PopupMgr* popup = make(PopupKind::StarPrice);
        popup->showPopup(&delegate, 35, PopupButtons::YesNo);
        popup->setNumber(price);
        JNumberReel* reel = popup->getPriceReel();
        // Icon and number are centred as one block, with 34 reserved for the icon. A reel 66 wide
        // makes a block of 100, so the icon would stand at 96 and the number at 130.
        const float iconX = 292.f / 2 - (reel->getWidth() + 34.f) / 2;
        EXPECT_FLOAT_EQ(popup->getCurrencyIcon()->getPositionX(), iconX) << price;
        EXPECT_FLOAT_EQ(reel->getPositionX(), iconX + 34.f) << price;
        EXPECT_EQ(popup->getCurrencyIcon()->getTag(), 300);
    }
}

TEST_F(PopupMgrTest, TheCurrencyIsStarsForCoinPacksAndInTheChapterScene) {
    auto frameOf = [](PopupMgr* popup) { return popup->getCurrencyIcon()->getTextureRect(); };
    const Rect star = SpriteFrameCache::getInstance().getSpriteFrameByName("icon_star.png")->getRect();
    const Rect coin = SpriteFrameCache::getInstance().getSpriteFrameByName("icon_coin.png")->getRect();
    // With equal rectangles the table below could not tell one icon from the other.
    ASSERT_FALSE(star == coin);
    const struct {
        int sceneType;
        int kind;
        Rect icon;
    } rows[] = {{SceneType::Character, PopupKind::StarPrice, coin},
                {SceneType::Pet, PopupKind::StarPrice, coin},
                {SceneType::Chapter, PopupKind::StarPrice, star},
                {SceneType::CoinShop, PopupKind::CoinPack, star}};
    for (const auto& row : rows) {
        // Must be set before make, because the icon is read from a popup that was built but never
        // shown: the choice is made on creation.
        GameCommon::getInstance()->setCurSceneType(row.sceneType);
        EXPECT_TRUE(frameOf(make(row.kind)) == row.icon) << row.sceneType;
    }
}

TEST_F(PopupMgrTest, AnswerShownOnTheSamePopupDuringTheFoldStaysOnScreen) {
    // A delegate that answers yes with a notice on the same popup, the way a scene may.
    struct Answering : RecordingDelegate {
        PopupMgr* popup = nullptr;
        void popupYes(int id) override {
            RecordingDelegate::popupYes(id);
            // Called from inside yesClicked. It works only because the popup already counts as
            // closed when it reports, otherwise this call would be ignored like any showing while
            // open.
            popup->showPopup(this, 16, PopupButtons::Done);
        }
    } answering;
    PopupMgr* popup = make(PopupKind::Plain);
    answering.popup = popup;
    popup->showPopup(&answering, 23, PopupButtons::YesNo);
    stepSeconds(0.5f);
    popup->yesClicked(nullptr);
    // Long enough for both the old fold and the new pop to end. Were the end of the fold still to
    // run, it would hide the notice and turn the owner's touches back on.
    stepSeconds(1.f);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->getIsOpen());
    EXPECT_NEAR(popup->getScaleX(), 1.f, 1e-4f);
    EXPECT_TRUE(popup->getDoneButton()->isVisible());
    EXPECT_FALSE(popup->getYesButton()->isVisible());
    EXPECT_FALSE(owner->isTouchEnabled());
}

TEST_F(PopupMgrTest, ButtonsOfAClosedPopupDoNothing) {
    PopupMgr* popup = make(PopupKind::Plain);
    popup->yesClicked(nullptr);
    popup->noClicked(nullptr);
    popup->doneClicked(nullptr);
    PopupMgr* use = make(PopupKind::UseItem1);
    use->useItemConfirmed(nullptr);
    EXPECT_TRUE(delegate.calls.empty());
    // Sound 0 is heard when an open popup is answered with no, so its absence shows that the
    // handlers return before doing anything.
    EXPECT_EQ(plays(0), 0);
}

} // namespace

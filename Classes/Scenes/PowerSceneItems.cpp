// PowerScene's item panel: the pre-run items with their stock counters, the selected one's fee and
// hint, the purchase, the bingo ticket's game and what it pays, and the start button's shine.
#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "App/SoundEffect.h"
#include "JLib/JAnimLayer.h"
#include "JLib/JButton.h"
#include "JLib/JLabelTTF.h"
#include "JLib/JNumberReel.h"
#include "JLib/JPopup.h"
#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"
#include "Progress/AchieveMgr.h"
#include "Progress/GameStringMgr.h"
#include "Progress/InfoMgr.h"
#include "Run/CalcMgr.h"
#include "Run/StageMgr.h"
#include "Scenes/BingoGame.h"
#include "Scenes/PopupMgr.h"
#include "Scenes/PowerScene.h"
#include "Scenes/PowerSceneParts.h"
#include "Scenes/SceneArt.h"
#include "Scenes/SceneFactory.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Scene.h"
#include <cstdio>

using namespace powerscene;

// Sells the pre-run items and settles the bingo ticket. A tap on an item only records it in
// selectedItem and shows its texts and fee; purchaseItem then charges for whatever is recorded. An
// ordinary item goes straight into stock and showStock redraws its counter. A ticket instead marks
// itself owed, locks the buy button and opens the game; bingoGameClosed starts a short delay,
// after which settleBingoGame unlocks the button, clears the debt and adds the prizes. The start
// button's shine runs apart from this on a timer.
void PowerScene::buildItemPanel() {
    GameCommon* common = GameCommon::getInstance();
    InfoTable* table = InfoTable::getInstance();
    const float mx = common->getDesignMidPoint().x;
    const float panelX = mx + (common->isNarrowScreen ? 120.f : 130.f);
    JSprite* panel = SceneArt::sprite(this, "guide_item.png", Vec2(0.5f, 0.5f), Vec2(panelX, 160.f));
    const float top = panel->getContentSize().height;

    // Coin and fee stay hidden until selectPurchaseItem has a price to show.
    feeCoin = SceneArt::sprite(panel, "guide_item_coin.png", Vec2(0.5f, 0.5f), Vec2(22.f, kBuyRowY), 1);
    feeCoin->setVisible(false);
    feeReel = SceneArt::reel(panel, "coin_num.png", kFeeReel, Vec2(38.f, kBuyRowY), 0, 1);
    if (feeReel)
        feeReel->setVisible(false);
    // Items count from 1, so entry 0 of the item arrays stays null.
    for (int item = 1; item < kShopItems; ++item) {
        const int slot = item - 1;
        // Four items to a row: item 1 is slot 0 at x 28, 54 points below the top, and item 6 is
        // slot 5, second column of the second row, at x 66 and 90.5 below.
        const Vec2 at(28.f + 38.f * static_cast<float>(slot % 4),
                      top - 54.f - 36.5f * static_cast<float>(slot / 4));
        // The picture's number runs one ahead of the item's, so item 1 shows
        // guide_item_icon02.png, while the tag holds the item number itself.
        JSwellButton* button =
            SceneArt::button(panel, SceneArt::name("guide_item_icon%02d.png", item + 1), at, this,
                             &PowerScene::selectPurchaseItem, kButtonSwell, kItemTagBase + item, 1);
        if (!button)
            continue;
        itemButtons[item] = button;
        stockReels[item] =
            SceneArt::reel(button, "guide_item_icon_eanum.png", kStockReel, Vec2(15.f, 9.f), 0, 1);
        showStock(item);
    }
    // Parked far outside the panel rather than hidden; the first selection moves it into view,
    // above the item buttons.
    selectionFrame =
        SceneArt::sprite(panel, "guide_item_sel.png", Vec2(0.5f, 0.5f), Vec2(-1000.f, -1000.f), 2);
    buyButton = SceneArt::button(panel, "bn_itembuy.png", Vec2(122.f, kBuyRowY), this,
                                 &PowerScene::purchaseItem, kButtonSwell, -1, 1);
    const float cx = panel->getContentSize().width / 2.f;
    // The name stands in the panel's header band, where white reads.
    itemName = label(panel, 10.f, kWhite, Vec2(0.5f, 0.5f), Vec2(cx, top - 12.f));
    itemInfo = label(panel, 9.f, kBrown, Vec2(0.5f, 0.5f), Vec2(cx, 25.f));
    itemDetail = label(panel, 9.f, kRed, Vec2(0.5f, 0.5f), Vec2(cx, 11.f));
    setText(itemInfo, GameStringMgr::getInstance()->getGameStr(kMsgItemHint, "CommonMsg"));
    (void)table;

    startButton = SceneArt::button(this, "bn_start.png", Vec2(panelX, 33.f), this, &PowerScene::startGame,
                                   kButtonSwell, -1, 1);
    if (startButton) {
        startShine = JAnimLayer::create(1, 0, false);
        if (startShine) {
            startShine->addSpriteType("bn_start_l%d.png", Vec2(0.5f, 0.5f), 0, true, 5, 0.03f, 1, false, 0);
            // Kept invisible between plays; shineStartBtn replays it on the timer set below.
            startShine->setVisible(false);
            startButton->addChild(startShine, 2);
        }
        schedule(&PowerScene::shineStartBtn, kShineSeconds);
    }
}

// --- items ------------------------------------------------------------------------------------

void PowerScene::showStock(int item) {
    JNumberReel* reel = itemOk(item) ? stockReels[item] : nullptr;
    if (!reel)
        return;
    const int stock = InfoTable::getInstance()->getCurPurchasedItemCnt(item);
    reel->setNumber(stock, false);
    // The counter disappears at zero, so an item without stock shows its bare icon.
    reel->setVisible(stock > 0);
}

void PowerScene::selectPurchaseItem(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!ready || !node)
        return;
    // Tag 3004 gives item 4; anything outside the items on show is dropped before it can index an
    // array.
    const int item = node->getTag() - kItemTagBase;
    if (!itemOk(item))
        return;
    selectedItem = item;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    GameStringMgr* texts = GameStringMgr::getInstance();
    feeCoin->setVisible(true);
    setText(itemName, texts->getGameStr(item, "PurItemName"));
    setText(itemInfo, texts->getGameStr(item, "PurItemInfo"));
    setText(itemDetail, texts->getGameStr(item, "PurItemDet"));
    if (feeReel) {
        feeReel->setNumber(InfoTable::getInstance()->getCoinFeeForPurchasedItem(item), false);
        feeReel->setVisible(true);
    }
    // The position can be copied as it is because frame and button are both children of the same
    // panel.
    if (itemButtons[item])
        selectionFrame->setPosition(itemButtons[item]->getPosition());
}

void PowerScene::purchaseItem(engine::Ref*) {
    if (!ready || !popupMgr)
        return;
    // selectedItem starts at -1, so buying before any item was tapped ends here with a message.
    if (!itemOk(selectedItem)) {
        popupMgr->showPopup(this, kMsgNoItem, PopupButtons::Done);
        return;
    }
    // A ticket is played before another is sold.
    if (selectedItem == kBingoTicket && bingo && (bingo->isOpen() || getActionByTag(kBingoSettleTag)))
        return;
    InfoMgr* info = InfoMgr::getInstance();
    const int fee = InfoTable::getInstance()->getCoinFeeForPurchasedItem(selectedItem);
    // The price is compared before anything is changed, and a player with exactly the fee can
    // still buy.
    if (fee > info->getTotalCoinCnt()) {
        popupMgr->showPopup(this, kMsgTooFewCoins, PopupButtons::YesNo);
        return;
    }
    GameSoundMgr::getInstance()->playGameSound(kBuySound);
    if (selectedItem == kBingoTicket) {
        int coins = 0;
        {
            // The price and the ticket it bought land together; the ticket is owed until settled.
            InfoMgr::Batch together;
            coins = info->addTotalCoinCnt(-fee);
            // settleBingoGame clears this mark once the game is over. The ticket itself is not
            // added to the item stock here.
            info->setBingoTicketOwed(true);
        }
        if (coinReel)
            coinReel->setNumber(coins, false);
        // Blocks purchases of every item, not just tickets, until settleBingoGame enables the
        // button again.
        if (buyButton)
            buyButton->disable();
        if (bingo)
            bingo->openGame();
        return;
    }
    int coins = 0;
    {
        InfoMgr::Batch together;
        coins = info->addTotalCoinCnt(-fee);
        info->addPurchasedItemCnt(selectedItem, 1);
    }
    if (coinReel)
        coinReel->setNumber(coins, false);
    // Reads the stock back from InfoTable, so it has to follow the block that adds the item.
    showStock(selectedItem);
}

// settleBingoGame calls this while its batch is still open, so the redrawn counter depends on a
// new count being readable before the batch ends.
void PowerScene::addPurchaseItemCnt(int item, int count) {
    InfoMgr::getInstance()->addPurchasedItemCnt(item, count);
    showStock(item);
}

// Delays the settling by kBingoSettleSeconds. The tag lets purchaseItem see that a game still
// waits to be settled and lets settleBingoGame cancel the wait.
void PowerScene::bingoGameClosed() {
    engine::Action* settle =
        engine::Sequence::create(engine::DelayTime::create(kBingoSettleSeconds),
                                 engine::CallFunc::create(this, &PowerScene::settleBingoGame));
    settle->setTag(kBingoSettleTag);
    runAction(settle);
}

// Stopping the tagged action first means that a call made before the delay has run out does not
// leave a second settling behind for the same game.
void PowerScene::settleBingoGame() {
    stopActionByTag(kBingoSettleTag);
    // Done ahead of the early returns, so the button comes back whether or not anything was won.
    if (buyButton)
        buyButton->enable();
    if (!bingo)
        return;
    // The prize and the end of the ticket land together.
    InfoMgr::Batch together;
    // Cleared before the line count is looked at, because a game without a line uses up the ticket
    // too.
    InfoMgr::getInstance()->setBingoTicketOwed(false);
    if (bingo->getLineCount() <= 0)
        return;
    // A won item that has no button on the panel still goes into stock; showStock merely draws
    // nothing for it.
    for (int item = 0; item < BingoGame::kItems; ++item)
        if (bingo->getWinCount(item) > 0)
            addPurchaseItemCnt(item, bingo->getWinCount(item));
}

// Plays the shine once and hides it when done, so it stays out of sight until the timer calls
// again. The elapsed time is not needed.
void PowerScene::shineStartBtn(float) {
    if (startShine)
        startShine->replaceAnim(0, AnimLoop::Once, AnimForce::Always, AnimHide::WhenDone, AnimRemove::Keep,
                                AnimSwitch::Now, AnimRestore::OriginalFrame, JAnimLayer::kKeepDelay);
}

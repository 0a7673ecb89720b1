/*
 * Checks the power-up scene by comparing the record, the labels and reels on screen and the popups
 * after each tap. A test prepares the record, enters the scene through power() and steps time
 * wherever a popup or the dimmer has to settle; tests that open the scene in rounds reset the
 * director before the next one. A bingo ticket takes the longest path: it is paid for at the buy
 * button, played on its own board, and its wins reach the record a second after the board closes
 * or when the scene is left. The last test counts writes to disk, so that a payment and what it
 * buys are stored together.
 */
#include "Scenes/PowerScene.h"

#include "JLib/JLabelTTF.h"
#include "JLib/JNumberReel.h"
#include "JLib/JPopup.h"
#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"
#include "Scenes/BingoGame.h"
#include "Scenes/PopupMgr.h"
#include "support/FlushCounter.h"

#include "SceneStage.h"

namespace {

using scenetest::SceneStage;

// Helpers for entering the scene, looking up messages and playing out a bingo board. The bingo
// tests fetch the board from the scene after each entry, since a new scene has its own.
class PowerSceneTest : public SceneStage {
protected:
    // Balances, levels and stocks a test needs from the start are set before this call. The result
    // is not checked here.
    PowerScene* power() {
        enter(SceneType::Power);
        return sceneLayer<PowerScene>();
    }
    static std::string text(int index, const char* group) {
        return GameStringMgr::getInstance()->getGameStr(index, group);
    }
    // Lets a closed bingo game settle (its one second and a little).
    static bool playBingoToTheEnd(PowerScene* scene) {
        // The limit of 60 * 30 = 1800 frames keeps a board that never closes from hanging the run;
        // the function then returns false and the caller's ASSERT_TRUE ends the test. It returns
        // on the first frame the board is closed, so callers step the second before the settlement
        // themselves.
        for (int frame = 0; frame < 60 * 30 && scene->getBingoGame()->isOpen(); ++frame)
            step();
        return !scene->getBingoGame()->isOpen();
    }
};

// Character 0's first characteristic costs 1900 coins from level 1.
TEST_F(PowerSceneTest, UpgradingKindOneNeedsItsWholeFee) {
    // One coin below the fee and exactly the fee, which shows that a balance equal to the price is
    // enough.
    for (int coins : {1899, 1900}) {
        SCOPED_TRACE(coins);
        info()->setTotalCoinCnt(coins);
        info()->setCharacteristicLevel(0, 1, 1);
        PowerScene* scene = power();
        tapButton(scene->getCharacteristicButton(1));
        stepSeconds(0.5f);
        ASSERT_TRUE(scene->isLevelUpOpen());
        EXPECT_EQ(scene->getLevelUpFee()->getString(), "1,900");
        tapButton(scene->getLevelUpPopup()->getYesButton());
        stepSeconds(0.5f);
        // The level-up card closes after yes in both rounds; what follows depends on the balance.
        EXPECT_FALSE(scene->isLevelUpOpen());
        if (coins == 1899) {
            EXPECT_EQ(info()->getTotalCoinCnt(), 1899);
            EXPECT_EQ(info()->getCharacteristicLevel(0, 1), 1);
            ASSERT_TRUE(scene->getPopupMgr()->getIsOpen());
            EXPECT_EQ(scene->getPopupMgr()->getMessageText(), text(2, "CommonMsg"));
            // The dimmer stays up because the message popup has taken the place of the level-up
            // card.
            EXPECT_TRUE(scene->isDimmerShown());
            // Its yes leads to the coin shop, which comes back here.
            tapButton(scene->getPopupMgr()->getYesButton());
            finishChange();
            EXPECT_EQ(common()->getCurSceneType(), SceneType::CoinShop);
            // The shop finds its way back through returnSceneType, so this has to be set by the
            // time the shop opens.
            EXPECT_EQ(common()->returnSceneType, SceneType::Power);
        } else {
            EXPECT_EQ(info()->getCharacteristicLevel(0, 1), 2);
            // The reel counts steps above the lowest level, so level 2 of this characteristic
            // reads 1.
            EXPECT_EQ(scene->getCharacteristicReel(1)->getNumber(), 1);
            EXPECT_EQ(scene->getCoinReel()->getNumber(), info()->getTotalCoinCnt());
            EXPECT_EQ(info()->getTotalCoinCnt(), 0);
            // After a purchase no popup follows, so the dimmer gets another half second to fade
            // before it is checked.
            stepSeconds(0.5f);
            EXPECT_FALSE(scene->getDimmer()->isVisible());
        }
        director().reset();
    }
}

TEST_F(PowerSceneTest, ATopCharacteristicSaysSoAndTheLevelLabelCountsFromItsMinimum) {
    // The top level comes from the table, so the test still holds if the table is changed, apart
    // from the reel value of 9 checked below.
    info()->setCharacteristicLevel(0, 2, InfoTable::getInstance()->getCharacteristicMaxLevel(0, 2));
    PowerScene* scene = power();
    tapButton(scene->getCharacteristicButton(2));
    stepSeconds(0.5f);
    EXPECT_FALSE(scene->isLevelUpOpen());
    ASSERT_TRUE(scene->getPopupMgr()->getIsOpen());
    EXPECT_EQ(scene->getPopupMgr()->getMessageText(), text(7, "CommonMsg"));
    EXPECT_EQ(scene->getCharacteristicReel(2)->getNumber(), 9);
    director().reset();

    // Character 2's kind 2 starts at level 6: its next level reads Lv.2.
    info()->setCharacterOpen(2);
    info()->setCharNum(2);
    // StageMgr has already taken up character 0 in the first half. Resetting it makes it read the
    // chosen character from the record again, which the ASSERT below confirms.
    StageMgr::resetForTests();
    scene = power();
    ASSERT_EQ(StageMgr::getInstance()->charNum, 2);
    tapButton(scene->getCharacteristicButton(2));
    stepSeconds(0.5f);
    ASSERT_TRUE(scene->isLevelUpOpen());
    // Levels are shown counted from the lowest one: the next level is 7 and the lowest 6, so the
    // label reads 7 - 6 + 1 = 2.
    EXPECT_EQ(scene->getLevelUpLevel()->getString(), "Lv.2");
    EXPECT_TRUE(scene->getLevelUpPicture(2)->isVisible());
    EXPECT_FALSE(scene->getLevelUpPicture(1)->isVisible());
    // The three parts of the line follow one another.
    EXPECT_FLOAT_EQ(scene->getLevelUpIncrease()->getPositionX(),
                    scene->getLevelUpLevel()->getPositionX() +
                        scene->getLevelUpLevel()->getContentSize().width);
}

TEST_F(PowerSceneTest, ItemsNeedASelectionAndTheirFeeAndShowTheirStock) {
    info()->setTotalCoinCnt(100000);
    PowerScene* scene = power();
    // An item with no stock hides its reel instead of showing 0. The ticket, item 7, is not part
    // of this check.
    for (int item = 1; item <= 6; ++item)
        EXPECT_FALSE(scene->getItemStockReel(item)->isVisible());
    EXPECT_FALSE(scene->getFeeReel()->isVisible());
    // With 100000 coins in hand, only the missing selection can cause this refusal, and message 3
    // must say so.
    tapButton(scene->getBuyButton());
    stepSeconds(0.5f);
    ASSERT_TRUE(scene->getPopupMgr()->getIsOpen());
    EXPECT_EQ(scene->getPopupMgr()->getMessageText(), text(3, "CommonMsg"));
    tapButton(scene->getPopupMgr()->getDoneButton());
    stepSeconds(0.5f);

    tapButton(scene->getItemButton(1));
    const int fee = InfoTable::getInstance()->getCoinFeeForPurchasedItem(1);
    EXPECT_TRUE(scene->getFeeReel()->isVisible());
    EXPECT_EQ(scene->getFeeReel()->getNumber(), fee);
    EXPECT_EQ(scene->getItemName()->getString(), text(1, "PurItemName"));
    EXPECT_EQ(scene->getSelectionFrame()->getPosition(), scene->getItemButton(1)->getPosition());
    tapButton(scene->getBuyButton());
    // The selection survives a purchase, so a second tap buys the same item again. Both taps count
    // here: 2 in stock and two fees paid.
    tapButton(scene->getBuyButton());
    EXPECT_EQ(info()->getPurchasedItemCnt(1), 2);
    EXPECT_EQ(info()->getTotalCoinCnt(), 100000 - 2 * fee);
    EXPECT_TRUE(scene->getItemStockReel(1)->isVisible());
    EXPECT_EQ(scene->getItemStockReel(1)->getNumber(), 2);
    EXPECT_EQ(scene->getCoinReel()->getNumber(), 100000 - 2 * fee);
}

// A balance too small for each kind of purchase changes nothing and explains.
TEST_F(PowerSceneTest, TooSmallBalancesBuyNothing) {
    // Runs to 7 so that the bingo ticket is covered along with the six items.
    for (int item = 1; item <= 7; ++item) {
        SCOPED_TRACE(item);
        const int fee = InfoTable::getInstance()->getCoinFeeForPurchasedItem(item);
        // One coin less than the fee, the largest balance that must still be refused.
        info()->setTotalCoinCnt(fee - 1);
        PowerScene* scene = power();
        tapButton(scene->getItemButton(item));
        tapButton(scene->getBuyButton());
        stepSeconds(0.5f);
        EXPECT_EQ(info()->getTotalCoinCnt(), fee - 1);
        EXPECT_EQ(info()->getPurchasedItemCnt(item), 0);
        // Matters for item 7: a ticket that was not paid for must not open the board.
        EXPECT_FALSE(scene->getBingoGame()->isOpen());
        ASSERT_TRUE(scene->getPopupMgr()->getIsOpen());
        EXPECT_EQ(scene->getPopupMgr()->getMessageText(), text(2, "CommonMsg"));
        director().reset();
    }
}

// The ticket: the buy button stays off until the bingo has closed and one second passed, and the
// scene adds exactly what the bingo won.
TEST_F(PowerSceneTest, BingoTicketLocksTheBuyButtonUntilItSettles) {
    // Several seeds give the rule more than one board to hold on, and setting them makes a failing
    // round repeatable.
    for (long seed : {1L, 7L, 42L}) {
        SCOPED_TRACE(seed);
        srand48(seed);
        info()->setTotalCoinCnt(5000);
        PowerScene* scene = power();
        int before[BingoGame::kItems];
        // Stocks are noted before the purchase and compared as differences, because wins from
        // earlier seeds may still be in the record.
        for (int item = 0; item < BingoGame::kItems; ++item)
            before[item] = info()->getPurchasedItemCnt(item);
        tapButton(scene->getItemButton(7));
        tapButton(scene->getBuyButton());
        EXPECT_EQ(info()->getTotalCoinCnt(), 5000 - InfoTable::getInstance()->getCoinFeeForPurchasedItem(7));
        BingoGame* bingo = scene->getBingoGame();
        ASSERT_TRUE(bingo->isOpen());
        EXPECT_FALSE(scene->getBuyButton()->isEnabled());
        // Leaving is held while the ticket plays; so is a start.
        back();
        // Called directly, so the refusal has to come from startGame itself and not from a button
        // that cannot be reached.
        scene->startGame(nullptr);
        EXPECT_FALSE(director().hasPendingScene());
        stepSeconds(0.5f);
        tapButton(bingo->getStartButton());
        ASSERT_TRUE(playBingoToTheEnd(scene));
        // The two waits bracket the settlement: after 0.9 seconds the button is still off and no
        // stock has changed, and after 1.1 seconds both have happened.
        stepSeconds(0.9f);
        EXPECT_FALSE(scene->getBuyButton()->isEnabled());
        for (int item = 0; item < BingoGame::kItems; ++item)
            EXPECT_EQ(info()->getPurchasedItemCnt(item), before[item]);
        stepSeconds(0.2f);
        EXPECT_TRUE(scene->getBuyButton()->isEnabled());
        // Each stock must grow by exactly the board's own win count, so wins are neither dropped
        // nor added twice.
        for (int item = 0; item < BingoGame::kItems; ++item)
            EXPECT_EQ(info()->getPurchasedItemCnt(item), before[item] + bingo->getWinCount(item));
        director().reset();
    }
}

// Won items are never lost: a scene left right after the game closed still adds them.
TEST_F(PowerSceneTest, LeavingBeforeTheSettlementKeepsTheWins) {
    PowerScene* scene = power();
    BingoGame* bingo = scene->getBingoGame();
    // Opens the board directly, without buying a ticket, as only the prize matters here.
    bingo->openGame();
    // Nine equal cells fill all eight lines of a 3 x 3 board (three rows, three columns, two
    // diagonals), which gives the 8 wins of item 1 checked below.
    bingo->checkBoard({1, 1, 1, 1, 1, 1, 1, 1, 1});
    ASSERT_TRUE(playBingoToTheEnd(scene));
    EXPECT_EQ(bingo->getWinCount(1), 8);
    // Leaves at once, without stepping the second that the settlement normally waits for.
    back();
    finishChange();
    EXPECT_EQ(common()->getCurSceneType(), SceneType::Chapter);
    EXPECT_EQ(info()->getPurchasedItemCnt(1), 8);
}

// A ticket is paid for when bought and its prize given once its board has stopped. A game closed in
// between (a call, the phone killing it) kept the price and lost the ticket; the next visit plays
// it without a second payment, and only once.
TEST_F(PowerSceneTest, ATicketPaidForButNeverPlayedIsPlayedOnTheNextVisit) {
    info()->setTotalCoinCnt(5000);
    PowerScene* scene = power();
    tapButton(scene->getItemButton(PowerScene::kBingoTicket));
    tapButton(scene->getBuyButton());
    ASSERT_TRUE(scene->getBingoGame()->isOpen());
    // The balance after paying is kept to show that neither of the later visits charges again.
    const int paid = info()->getTotalCoinCnt();
    ASSERT_LT(paid, 5000);
    // The game goes; what is on disk stays.
    TearDown();
    // Running the fixture's own end and start within the test imitates a restart. Pointers taken
    // before it must not be used afterwards, which is why the scene and the board are fetched
    // again.
    SetUp();
    scene = power();
    BingoGame* bingo = scene->getBingoGame();
    // The board opens by itself on entering, with no tap on the ticket or the buy button.
    ASSERT_TRUE(bingo->isOpen());
    EXPECT_FALSE(scene->getBuyButton()->isEnabled());
    EXPECT_EQ(info()->getTotalCoinCnt(), paid);
    int before[BingoGame::kItems];
    for (int item = 0; item < BingoGame::kItems; ++item)
        before[item] = info()->getPurchasedItemCnt(item);
    stepSeconds(0.5f);
    tapButton(bingo->getStartButton());
    ASSERT_TRUE(playBingoToTheEnd(scene));
    stepSeconds(1.2f);
    EXPECT_TRUE(scene->getBuyButton()->isEnabled());
    for (int item = 0; item < BingoGame::kItems; ++item)
        EXPECT_EQ(info()->getPurchasedItemCnt(item), before[item] + bingo->getWinCount(item));
    TearDown();
    SetUp();
    // After a second restart the ticket must be gone: no board opens, the buy button works and the
    // balance is the same.
    scene = power();
    EXPECT_FALSE(scene->getBingoGame()->isOpen());
    EXPECT_TRUE(scene->getBuyButton()->isEnabled());
    EXPECT_EQ(info()->getTotalCoinCnt(), paid);
}

TEST_F(PowerSceneTest, StartEntersTheRunUnlessADialogIsUp) {
    PowerScene* scene = power();
    // The dimmer alone stands in for a dialog here, and start must do nothing while it is shown.
    scene->showDimmer();
    tapButton(scene->getStartButton());
    EXPECT_FALSE(director().hasPendingScene());
    scene->closeDimmer();
    stepSeconds(0.5f);
    tapButton(scene->getStartButton());
    // Starting a run uses the loading layer, unlike the changes to other menu scenes.
    EXPECT_TRUE(common()->loadWithLoadingLayer);
    EXPECT_EQ(host.adsHidden, 1);
    // The change may still be waiting or may already be running by the time the tap returns, so
    // either state counts as started.
    EXPECT_TRUE(director().hasPendingScene() || director().isInTransition());
}

TEST_F(PowerSceneTest, SideButtonsLeadToTheirScenes) {
    struct Trip {
        // A pointer to the getter, not to a button, because each round has a new scene with
        // buttons of its own.
        JSwellButton* (PowerScene::*button)() const;
        int to;
    };
    const Trip trips[] = {{&PowerScene::getCharButton, SceneType::Character},
                          {&PowerScene::getPetButton, SceneType::Pet},
                          {&PowerScene::getChapterButton, SceneType::Chapter},
                          {&PowerScene::getBackButton, SceneType::Chapter}};
    for (const Trip& t : trips) {
        SCOPED_TRACE(t.to);
        PowerScene* scene = power();
        tapButton((scene->*t.button)());
        EXPECT_FALSE(common()->loadWithLoadingLayer);
        finishChange();
        EXPECT_EQ(common()->getCurSceneType(), t.to);
        director().reset();
    }
}

// A record edited by hand to impossible values: the scene shows what the game can use, and the
// rest of the record is left as it was.
TEST_F(PowerSceneTest, ImpossibleSettingsKeepTheSceneConsistent) {
    store().setIntegerForKey("PetNum", 4); // pet 4 was never bought
    store().setIntegerForKey("UserLevel", 150);
    store().setIntegerForKey("total_coin_cnt", -50);
    store().setIntegerForKey("total_star_cnt", 30);
    store().setIntegerForKey("chapter_best_1", 777);
    // Both managers are reset after the store is edited, so they start again from the edited
    // values and not from what they held before.
    StageMgr::resetForTests();
    CalcMgr::resetForTests();
    PowerScene* scene = power();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(StageMgr::getInstance()->petNum, 0);
    EXPECT_EQ(scene->getCoinReel()->getNumber(), 0);
    EXPECT_GE(scene->getStarReel()->getNumber(), 30);
    // A level of 150 has to come out somewhere between 1 and the highest level; the exact value is
    // left open.
    EXPECT_GE(scene->getLevelReel()->getNumber(), 1);
    EXPECT_LE(scene->getLevelReel()->getNumber(), InfoTable::maxUserLevel);
    // A valid value next to the impossible ones must come through unchanged.
    EXPECT_EQ(info()->getChapterBest(1), 777);
    // Buying with the "negative" balance buys nothing.
    tapButton(scene->getItemButton(1));
    tapButton(scene->getBuyButton());
    EXPECT_EQ(info()->getPurchasedItemCnt(1), 0);
}

TEST_F(PowerSceneTest, HiddenLevelButtonSkipsUnlockLevels) {
    PowerScene* scene = power();
    InfoTable* table = InfoTable::getInstance();
    // Whatever the level, a press either leaves it alone or raises it by exactly one, never past
    // the maximum and never onto a level that unlocks a pet.
    for (int pressed = 0; pressed < 120; ++pressed) {
        const int before = CalcMgr::getInstance()->getUserLevel();
        scene->tmpUpgradeLevel(nullptr);
        const int after = CalcMgr::getInstance()->getUserLevel();
        EXPECT_LE(after, InfoTable::maxUserLevel);
        if (after == before)
            continue;
        EXPECT_EQ(after, before + 1);
        // Starts at 1 because pet 0 belongs to the player from the beginning and has nothing to
        // unlock.
        for (int pet = 1; pet < InfoTable::petCount; ++pet)
            EXPECT_NE(after, table->getPetUnlockLevel(pet));
        EXPECT_EQ(scene->getLevelReel()->getNumber(), after);
    }
}

} // namespace

// One tap, one write: an upgrade with the achievement it completes (character 0's last
// characteristic to its top: achievement 13), an item, a bingo ticket, and the ticket's prize.
TEST_F(PowerSceneTest, EachPurchaseIsOneWriteWithTheRewardItCompletes) {
    info()->setTotalCoinCnt(100000);
    info()->setCharacteristicLevel(0, 1, 9);
    // Kinds 2, 3 and 5 are prepared so that raising kind 1 from 9 to 10 is the one step still
    // missing for achievement 13.
    for (int kind : {2, 3, 5})
        info()->setCharacteristicLevel(0, kind, 5);
    PowerScene* scene = power();
    tapButton(scene->getCharacteristicButton(1));
    stepSeconds(0.5f);
    ASSERT_TRUE(scene->isLevelUpOpen());
    // Counting starts only now, so the writes that prepared the record are left out. Each take()
    // below begins a new count for the next purchase.
    testsupport::FlushCounter flushes;
    tapButton(scene->getLevelUpPopup()->getYesButton());
    stepSeconds(0.5f);
    EXPECT_EQ(info()->getCharacteristicLevel(0, 1), 10);
    EXPECT_TRUE(info()->isAchieveComplete(13));
    // The record had no stars before, so the total is exactly the reward.
    EXPECT_EQ(info()->getTotalStarCnt(), AchieveMgr::getInstance()->getStarCnt(13));
    EXPECT_EQ(flushes.take(), 1) << "the fee, the level and the reward";

    tapButton(scene->getItemButton(1));
    tapButton(scene->getBuyButton());
    EXPECT_EQ(info()->getPurchasedItemCnt(1), 1);
    EXPECT_EQ(flushes.take(), 1) << "an item and its fee";

    tapButton(scene->getItemButton(7));
    tapButton(scene->getBuyButton());
    ASSERT_TRUE(scene->getBingoGame()->isOpen());
    // The payment is written before the board is played; this is what allows a ticket to be found
    // again after a restart.
    EXPECT_EQ(flushes.take(), 1) << "the ticket and its fee";
    stepSeconds(0.5f);
    tapButton(scene->getBingoGame()->getStartButton());
    ASSERT_TRUE(playBingoToTheEnd(scene));
    stepSeconds(1.2f);
    EXPECT_TRUE(scene->getBuyButton()->isEnabled());
    // The prize and the end of the ticket share a write, so a restart can neither play a ticket
    // again whose prize was given nor lose a prize whose ticket is used up.
    EXPECT_EQ(flushes.take(), 1) << "the prize and the end of the ticket";
}

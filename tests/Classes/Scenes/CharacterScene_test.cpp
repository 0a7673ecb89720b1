// The character scene through real taps: what a fresh player sees, buying a character with too few
// and exactly enough coins, answers that come twice or after the scene has gone, the locked
// character's notice, choosing, and the ways back.
#include "SceneStage.h"

#include "JLib/JNumberReel.h"
#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"
#include "Scenes/CharacterScene.h"
#include "Scenes/PopupMgr.h"
#include "support/FlushCounter.h"

using namespace engine;

namespace {

class CharacterSceneTest : public scenetest::SceneStage {
protected:
    // Uses EXPECT_NE because the fatal ASSERT macros need a function returning void. A null scene
    // is therefore still returned, and callers that want to stop on it must check.
    CharacterScene* open() {
        enter(SceneType::Character);
        CharacterScene* scene = sceneLayer<CharacterScene>();
        EXPECT_NE(scene, nullptr);
        return scene;
    }
    // Taps the open button of `c` and then yes in the price popup.
    void buy(CharacterScene* scene, int c) {
        // The half second after each tap lets the popup finish opening or closing before the next
        // step relies on it.
        tapButton(scene->getOpenButton(c));
        stepSeconds(0.5f);
        // A failure here leaves this helper but not the calling test, which goes on with its next
        // statement.
        ASSERT_TRUE(scene->getPricePopup()->getIsOpen());
        tapButton(scene->getPricePopup()->getYesButton());
        stepSeconds(0.5f);
    }
};

TEST_F(CharacterSceneTest, AFreshPlayerSeesCharacterZeroChosenAndTheOthersForSale) {
    CharacterScene* scene = open();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(common()->getCurSceneType(), SceneType::Character);
    // One row per character: life, whether it has an open button, its price and whether it has a
    // lock. Character 0 is owned from the start and has neither button, so both getters return
    // null for it.
    const struct {
        int life;
        bool openButton;
        int price;
        bool lock;
    } rows[] = {{100, false, 0, false}, {120, true, 50000, false}, {140, true, 300000, true}};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(scene->getLifeReel(c)->getNumber(), rows[c].life);
        EXPECT_EQ(scene->getOpenButton(c) != nullptr, rows[c].openButton);
        if (rows[c].openButton) {
            EXPECT_TRUE(scene->getOpenButton(c)->isVisible());
            EXPECT_EQ(scene->getPriceReel(c)->getNumber(), rows[c].price);
        }
        EXPECT_EQ(scene->getLockButton(c) != nullptr, rows[c].lock);
    }
    // Character 0 has kinds 1, 2, 3 and 5, all at their first level.
    for (int kind = 1; kind <= 6; ++kind) {
        // A kind the character does not have has no reel at all, which is why null is expected for
        // 4 and 6 instead of a reel showing 0.
        const bool has = kind != 4 && kind != 6;
        ASSERT_EQ(scene->getLevelReel(0, kind) != nullptr, has) << kind;
        if (has) {
            EXPECT_EQ(scene->getLevelReel(0, kind)->getNumber(), 0);
        }
    }
    EXPECT_EQ(scene->getSelectBox()->getPosition(), scene->cardPosition(0) + Vec2(0.f, 2.f));
    EXPECT_FALSE(logged("missing"));
}

TEST_F(CharacterSceneTest, BuyingCharacterOneNeedsItsWholePrice) {
    // One coin short, the exact price and more than the price. The last row must leave 80000 -
    // 50000 = 30000 coins, which shows that the price is subtracted and the balance not simply
    // emptied.
    const struct {
        int coins;
        bool bought;
    } rows[] = {{49999, false}, {50000, true}, {80000, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.coins);
        info()->setTotalCoinCnt(row.coins);
        // The rows share one record, so the purchase of an earlier row is undone before the scene
        // is entered again.
        store().setBoolForKey("character_1_open", false);
        CharacterScene* scene = open();
        buy(scene, 1);
        EXPECT_EQ(info()->isCharacterOpen(1), row.bought);
        EXPECT_EQ(info()->getTotalCoinCnt(), row.bought ? row.coins - 50000 : row.coins);
        EXPECT_EQ(scene->getCoinReel()->getNumber(), info()->getTotalCoinCnt());
        EXPECT_EQ(scene->getOpenButton(1)->isVisible(), !row.bought);
        // Buying character 1 is also what unlocks character 2, so this lock follows the same
        // condition as the open button.
        EXPECT_EQ(scene->getLockButton(2)->isVisible(), !row.bought);
        // Too few coins asks whether to visit the coin shop.
        EXPECT_EQ(scene->getPopupMgr()->getIsOpen(), !row.bought);
        if (!row.bought) {
            EXPECT_EQ(scene->getPopupMgr()->getMessageText(),
                      GameStringMgr::getInstance()->getGameStr(2, "CommonMsg"));
        }
        // Buying does not choose.
        EXPECT_EQ(StageMgr::getInstance()->charNum, 0);
        EXPECT_EQ(common()->getCurSceneType(), SceneType::Character);
        director().reset();
    }
}

TEST_F(CharacterSceneTest, APurchaseReportedTwiceOrAfterLeavingPaysOnce) {
    // Enough to pay 50000 several times, so a second charge would go through and show as 100000
    // instead of 150000.
    info()->setTotalCoinCnt(200000);
    CharacterScene* scene = open();
    buy(scene, 1);
    scene->popupYes(PopupKind::StarPrice); // the same answer again
    EXPECT_EQ(info()->getTotalCoinCnt(), 150000);

    // Asked for character 2, then the back key leaves before the answer comes.
    tapButton(scene->getOpenButton(2));
    stepSeconds(0.5f);
    // Keeps the scene alive after the director lets go of it, so that the late answer reaches a
    // valid object.
    RefPtr<CharacterScene> held(scene);
    back();
    // The scene is already leaving, so this answer must neither open the character nor touch the
    // coins.
    held->popupYes(PopupKind::StarPrice);
    EXPECT_FALSE(info()->isCharacterOpen(2));
    EXPECT_EQ(info()->getTotalCoinCnt(), 150000);
    finishChange();
    EXPECT_EQ(common()->getCurSceneType(), SceneType::Power);
}

TEST_F(CharacterSceneTest, TheLockedCharacterExplainsItselfAndSellsNothing) {
    // More than the 300000 that character 2 costs, so the refusal comes from the lock and not from
    // the balance.
    info()->setTotalCoinCnt(1000000);
    CharacterScene* scene = open();
    // The lock and the card are different button types; the casts give the braced list the one
    // element type it needs.
    for (const Node* tapped : {static_cast<const Node*>(scene->getLockButton(2)),
                               static_cast<const Node*>(scene->getCharButton(2))}) {
        tapButton(tapped);
        stepSeconds(0.5f);
        EXPECT_TRUE(scene->getPopupMgr()->getIsOpen());
        EXPECT_FALSE(scene->getPricePopup()->getIsOpen());
        EXPECT_EQ(scene->getPopupMgr()->getMessageText(),
                  GameStringMgr::getInstance()->getGameStr(2, "characterUnlockStr"));
        tapButton(scene->getPopupMgr()->getDoneButton());
        stepSeconds(0.5f);
        EXPECT_FALSE(scene->getPopupMgr()->getIsOpen());
    }
    EXPECT_EQ(info()->getTotalCoinCnt(), 1000000);
    EXPECT_FALSE(info()->isCharacterOpen(2));
}

TEST_F(CharacterSceneTest, ChoosingAnOpenCharacterReturnsToThePowerUpScene) {
    info()->setCharacterOpen(1);
    // Character 1 comes first so that going back to 0 is a real change; the repeated 0 then covers
    // choosing what is already chosen.
    for (int c : {1, 0, 0}) { // the last one is already chosen: it still returns
        SCOPED_TRACE(c);
        CharacterScene* scene = open();
        tapButton(scene->getCharButton(c));
        EXPECT_EQ(StageMgr::getInstance()->charNum, c);
        // The stage manager holds the choice for the coming run and the record keeps it, so both
        // have to agree.
        EXPECT_EQ(info()->getCharNum(), c);
        finishChange();
        EXPECT_EQ(common()->getCurSceneType(), SceneType::Power);
        director().reset();
    }
}

TEST_F(CharacterSceneTest, TheBackButtonAndTheBackKeyReturnToThePowerUpScene) {
    // Runs the same path twice, first with the key and then with the scene's button.
    for (bool key : {true, false}) {
        CharacterScene* scene = open();
        if (key)
            back();
        else
            tapButton(scene->getBackButton());
        back(); // a second request while the fade runs changes nothing more
        finishChange();
        EXPECT_EQ(common()->getCurSceneType(), SceneType::Power);
        EXPECT_FALSE(common()->loadWithLoadingLayer);
        director().reset();
    }
}

TEST_F(CharacterSceneTest, YesToTooFewCoinsVisitsTheCoinShopAndComesBack) {
    CharacterScene* scene = open();
    // A fresh player cannot pay the 50000, so the yes to the price leads to the question about the
    // coin shop.
    buy(scene, 1);
    ASSERT_TRUE(scene->getPopupMgr()->getIsOpen());
    tapButton(scene->getPopupMgr()->getYesButton());
    finishChange();
    EXPECT_EQ(common()->getCurSceneType(), SceneType::CoinShop);
    // The coin shop is told where it was entered from; the back key below must lead here and not
    // to the power-up scene.
    EXPECT_EQ(common()->returnSceneType, SceneType::Character);
    back();
    finishChange();
    EXPECT_EQ(common()->getCurSceneType(), SceneType::Character);
}

TEST_F(CharacterSceneTest, AChoiceOfACharacterNotBoughtFallsBackToTheFirst) {
    // Character 2 is chosen without being opened in the record, a state the scene has to correct
    // while it is being entered.
    StageMgr::getInstance()->charNum = 2;
    CharacterScene* scene = open();
    EXPECT_EQ(StageMgr::getInstance()->charNum, 0);
    EXPECT_EQ(scene->getSelectBox()->getPosition(), scene->cardPosition(0) + Vec2(0.f, 2.f));
}

} // namespace

TEST_F(CharacterSceneTest, BuyingACharacterIsOneWrite) {
    // The exact price, so the balance checked below is 50000 - 50000 = 0.
    info()->setTotalCoinCnt(50000);
    CharacterScene* scene = open();
    tapButton(scene->getOpenButton(1));
    stepSeconds(0.5f);
    // Starts counting once the popup is open, which keeps the setup's own writes out of the
    // result.
    testsupport::FlushCounter flushes;
    tapButton(scene->getPricePopup()->getYesButton());
    stepSeconds(0.5f);
    EXPECT_TRUE(info()->isCharacterOpen(1));
    EXPECT_EQ(info()->getTotalCoinCnt(), 0);
    EXPECT_EQ(flushes.take(), 1) << "the price and the character";
}

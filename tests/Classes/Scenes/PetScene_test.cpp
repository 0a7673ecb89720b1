// The pet scene through real taps: a fresh player's cards, choosing, buying, the coin upgrade's
// three chances in five (with the random generator seeded), the star upgrade, the highest level,
// balances too small for each purchase, taps that come twice, paging and the card texts by language.
#include "SceneStage.h"

#include "App/GameRandom.h"
#include "JLib/JLabelTTF.h"
#include "JLib/JNumberReel.h"
#include "JLib/JPopup.h"
#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"
#include "Scenes/PetScene.h"
#include "Scenes/PopupMgr.h"
#include "support/FlushCounter.h"

#include <cstdlib>

using namespace engine;

namespace {

// A seed whose first draw of one in five is `remainder`.
long seedGiving(int remainder) {
    // Each candidate is judged on one draw straight after seeding, so the result is the smallest
    // seed that fits. The loop has no upper limit: a remainder that fromDraw cannot return for
    // kCoinUpgradeDraws would keep it running for ever.
    for (long seed = 1;; ++seed) {
        srand48(seed);
        if (GameRandom::fromDraw(lrand48(), PetScene::kCoinUpgradeDraws) == remainder) {
            // The trial above used up the first draw, so the generator is seeded again. Without
            // this the next upgrade would take the second number of the sequence. The tests ignore
            // the returned seed and rely on the generator being left in this state.
            srand48(seed);
            return seed;
        }
    }
}

// Shared steps for the pet tests. The record is prepared through info() or store() first, then
// open() enters the scene. A test that opens the scene more than once calls director().reset() in
// between and takes a new pointer from open(), never reusing the old one.
class PetSceneTest : public scenetest::SceneStage {
protected:
    // A missing layer is reported with EXPECT, because ASSERT can only be used in functions that
    // return void. The null pointer still reaches the caller, so a test that wants to stop there
    // has to assert on it itself.
    PetScene* open() {
        enter(SceneType::Pet);
        PetScene* scene = sceneLayer<PetScene>();
        EXPECT_NE(scene, nullptr);
        return scene;
    }
    // Tests name a message by its number in the CommonMsg group, so no wording is written down
    // here and a changed text does not break them.
    static std::string text(int message) {
        return GameStringMgr::getInstance()->getGameStr(message, "CommonMsg");
    }
    // Opens the level-up popup of `pet` and presses one of its upgrade buttons.
    static void upgrade(PetScene* scene, int pet, bool withStars) {
        // The half second gives the popup time to open before one of its buttons is tapped. The
        // ASSERT below leaves only this helper when it fails, so the calling test still goes on to
        // its own checks. Nothing is stepped here after the press, which lets callers look at the
        // payment before the result popup appears.
        tapButton(scene->getCard(pet)->levelUpButton);
        stepSeconds(0.5f);
        ASSERT_TRUE(scene->isLevelPopupOpen());
        tapButton(withStars ? scene->getSpecialUpButton() : scene->getNormalUpButton());
    }
};

TEST_F(PetSceneTest, AFreshPlayerHasPetZeroChosenPetOneForSaleAndTheRestLocked) {
    PetScene* scene = open();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(common()->getCurSceneType(), SceneType::Pet);
    for (int pet = 0; pet < 6; ++pet) {
        SCOPED_TRACE(pet);
        const PetScene::Card* card = scene->getCard(pet);
        // Pet 0 is owned and has neither button, pet 1 has only the open button, and pets 2 to 5
        // have both the open button and the lock over it.
        EXPECT_EQ(card->openButton != nullptr, pet != 0);
        EXPECT_EQ(card->lockButton != nullptr, pet >= 2);
        // The reel shows the level less one: a pet at level 1 reads 0, and one at level 8 reads 7.
        EXPECT_EQ(card->levelReel->getNumber(), 0);
        for (JSprite* pip : card->pips)
            EXPECT_FALSE(pip->isVisible());
    }
    EXPECT_EQ(scene->getCard(1)->priceReel->getNumber(), 5000);
    // The selection box sits 2 points above the position of the chosen card, here pet 0 on the
    // first page.
    EXPECT_EQ(scene->getSelectBox()->getPosition(), scene->cardPosition(0) + Vec2(0.f, 2.f));
    EXPECT_EQ(scene->getPageLayer()->getCurrentScreen(), 0u);
    EXPECT_FALSE(scene->getPrevArrow()->isVisible());
    EXPECT_TRUE(scene->getNextArrow()->isVisible());
    EXPECT_FALSE(logged("missing"));
}

TEST_F(PetSceneTest, TheCoinUpgradeSucceedsThreeTimesInFiveAndSpendsTheCoinsEitherWay) {
    for (int remainder = 0; remainder < 5; ++remainder) {
        SCOPED_TRACE(remainder);
        // Draws 0 and 1 fail and draws 2, 3 and 4 succeed, which makes three chances in five.
        const bool succeeds = remainder >= 2;
        EXPECT_EQ(PetScene::coinUpgradeSucceeds(remainder), succeeds);
        // Every round needs its own start values: a round that succeeds leaves level 2, and each
        // round spends all of the 1000 coins, which is exactly the price of level 2.
        info()->setPetLevel(0, 1);
        info()->setTotalCoinCnt(1000);
        PetScene* scene = open();
        // Seeding comes after the scene is open, so numbers drawn while it is built cannot shift
        // the sequence. Anything that draws between here and the press inside upgrade() would
        // change the outcome.
        seedGiving(remainder);
        upgrade(scene, 0, false);
        EXPECT_EQ(info()->getTotalCoinCnt(), 0);
        EXPECT_EQ(scene->getCoinReel()->getNumber(), 0);
        // The record has the new level at once, while the card keeps showing the old one until the
        // result popup is closed.
        EXPECT_EQ(info()->getPetLevel(0), succeeds ? 2 : 1);
        // The result shows after a second.
        stepSeconds(0.8f);
        // The two waits bracket the delay: nothing may show 0.8 seconds after the press, and the
        // popup must be there 0.6 seconds later.
        EXPECT_FALSE(scene->getPopupMgr()->isVisible());
        stepSeconds(0.6f);
        EXPECT_TRUE(scene->getPopupMgr()->isVisible());
        // Message 17 reports a success and message 18 a failure.
        EXPECT_EQ(scene->getPopupMgr()->getMessageText(), text(succeeds ? 17 : 18));
        EXPECT_FALSE(scene->getCard(0)->pips[0]->isVisible());
        tapButton(scene->getPopupMgr()->getDoneButton());
        // Closing the result refreshes the card.
        EXPECT_EQ(scene->getCard(0)->pips[0]->isVisible(), succeeds);
        // A success gives level 2, so the reel reads 1 and the first pip lights. After a failure
        // the level is still 1, with the reel at 0 and the pip dark.
        EXPECT_EQ(scene->getCard(0)->levelReel->getNumber(), succeeds ? 1 : 0);
        director().reset();
    }
}

TEST_F(PetSceneTest, TheStarUpgradeAlwaysSucceeds) {
    info()->setTotalStarCnt(1);
    PetScene* scene = open();
    // No seed is set, because this upgrade must succeed whatever the random generator holds. The
    // single star is the whole price of level 2.
    upgrade(scene, 0, true);
    EXPECT_EQ(info()->getTotalStarCnt(), 0);
    EXPECT_EQ(scene->getStarReel()->getNumber(), 0);
    EXPECT_EQ(info()->getPetLevel(0), 2);
    stepSeconds(1.5f);
    EXPECT_EQ(scene->getPopupMgr()->getMessageText(), text(17));
}

TEST_F(PetSceneTest, TheLevelUpPopupShowsTheCurrentPetAndThePricesOfTheNextLevel) {
    info()->setPetOpen(1);
    info()->setPetLevel(1, 3);
    PetScene* scene = open();
    tapButton(scene->getCard(1)->levelUpButton);
    stepSeconds(0.5f);
    // No setPetNum is called in this test, so a petNum of 1 shows that the level-up button of a
    // card also chooses that pet.
    EXPECT_EQ(StageMgr::getInstance()->petNum, 1);
    for (int pet = 0; pet < 6; ++pet)
        EXPECT_EQ(scene->getPopupPetPicture(pet)->isVisible(), pet == 1) << pet;
    EXPECT_EQ(scene->getUpgradeCoinReel()->getNumber(), 4000); // pet 1, level 4
    EXPECT_EQ(scene->getUpgradeStarReel()->getNumber(), 3);
    // The second argument of powerInfoText picks the level described: false for the current one,
    // true for the next.
    EXPECT_EQ(scene->getCurInfoLabel()->getString(), PetScene::powerInfoText(1, false));
    EXPECT_EQ(scene->getNextInfoLabel()->getString(), PetScene::powerInfoText(1, true));
    EXPECT_TRUE(scene->isDimmerShown());
    // Closing without an upgrade must also take the dimmer away and leave the level at 3.
    tapButton(scene->getCloseButton());
    stepSeconds(0.5f);
    EXPECT_FALSE(scene->isLevelPopupOpen());
    EXPECT_FALSE(scene->isDimmerShown());
    EXPECT_EQ(info()->getPetLevel(1), 3);
}

TEST_F(PetSceneTest, BalancesTooSmallChangeNothingAndSayWhy) {
    const struct {
        bool withStars;
        int message;
    } rows[] = {{false, 2}, {true, 16}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        // Both balances are one short of the price of level 2: 999 of 1000 coins and 0 of 1 star.
        // Message 2 speaks for coins and message 16 for stars.
        info()->setTotalCoinCnt(999);
        info()->setTotalStarCnt(0);
        PetScene* scene = open();
        upgrade(scene, 0, row.withStars);
        stepSeconds(0.5f);
        EXPECT_TRUE(scene->getPopupMgr()->getIsOpen());
        EXPECT_EQ(scene->getPopupMgr()->getMessageText(), text(row.message));
        EXPECT_EQ(info()->getTotalCoinCnt(), 999);
        EXPECT_EQ(info()->getTotalStarCnt(), 0);
        EXPECT_EQ(info()->getPetLevel(0), 1);
        director().reset();
    }
    // Buying pet 1 with 4999 coins.
    info()->setTotalCoinCnt(4999);
    PetScene* scene = open();
    // The price popup opens even though 4999 is one coin below the price of 5000. The balance is
    // refused only after its yes button, with message 2.
    tapButton(scene->getCard(1)->openButton);
    stepSeconds(0.5f);
    tapButton(scene->getPricePopup()->getYesButton());
    stepSeconds(0.5f);
    EXPECT_EQ(scene->getPopupMgr()->getMessageText(), text(2));
    EXPECT_FALSE(info()->isPetOpen(1));
    EXPECT_EQ(info()->getTotalCoinCnt(), 4999);
}

TEST_F(PetSceneTest, AtTheHighestLevelTheLevelUpButtonSaysSo) {
    info()->setPetLevel(0, 8);
    // Plenty of coins, so the refusal can only come from the level. It comes from the card's
    // button itself, and the popup with the upgrade buttons never opens.
    info()->setTotalCoinCnt(100000);
    PetScene* scene = open();
    tapButton(scene->getCard(0)->levelUpButton);
    stepSeconds(0.5f);
    EXPECT_FALSE(scene->isLevelPopupOpen());
    EXPECT_EQ(scene->getPopupMgr()->getMessageText(), text(7));
    EXPECT_EQ(info()->getTotalCoinCnt(), 100000);
    for (JSprite* pip : scene->getCard(0)->pips)
        EXPECT_TRUE(pip->isVisible());
}

TEST_F(PetSceneTest, AnUpgradeTappedTwicePaysOnce) {
    info()->setTotalStarCnt(10);
    PetScene* scene = open();
    upgrade(scene, 0, true);
    tapButton(scene->getSpecialUpButton());
    // Calling the handler directly goes past whatever the button does to stop a second tap, so
    // specialUp itself has to refuse. The 9 stars left show that the balance is not what stopped
    // it.
    scene->specialUp(nullptr);
    EXPECT_EQ(info()->getTotalStarCnt(), 9);
    EXPECT_EQ(info()->getPetLevel(0), 2);
}

TEST_F(PetSceneTest, BuyingAPetUnlocksTheNextOnceEvenWhenReportedTwice) {
    info()->setTotalCoinCnt(20000);
    PetScene* scene = open();
    tapButton(scene->getCard(1)->openButton);
    stepSeconds(0.5f);
    EXPECT_EQ(scene->getPricePopup()->getMessageText(), text(30));
    tapButton(scene->getPricePopup()->getYesButton());
    // Reports the same yes once more without a button. The handler must notice that pet 1 is
    // already bought: one payment leaves 20000 - 5000 = 15000 coins, a second would leave 10000.
    scene->popupYes(PopupKind::StarPrice);
    EXPECT_TRUE(info()->isPetOpen(1));
    EXPECT_EQ(info()->getTotalCoinCnt(), 15000);
    // The buttons are hidden, not removed, so the card's pointers to them can still be used after
    // the purchase. Only the lock of the next pet goes; pet 3 stays locked.
    EXPECT_FALSE(scene->getCard(1)->openButton->isVisible());
    EXPECT_FALSE(scene->getCard(2)->lockButton->isVisible());
    EXPECT_TRUE(scene->getCard(3)->lockButton->isVisible());
    // Buying does not choose; a tap on the bought card does, and the scene stays.
    EXPECT_EQ(StageMgr::getInstance()->petNum, 0);
    stepSeconds(0.5f);
    tapButton(scene->getCard(1)->button);
    EXPECT_EQ(StageMgr::getInstance()->petNum, 1);
    EXPECT_EQ(info()->getPetNum(), 1);
    EXPECT_EQ(scene->getSelectBox()->getPosition(), scene->cardPosition(1) + Vec2(0.f, 2.f));
    // If the tap had started a scene change, this would carry it out and the type below would
    // differ.
    finishChange();
    EXPECT_EQ(common()->getCurSceneType(), SceneType::Pet);
}

TEST_F(PetSceneTest, ALockedPetExplainsItself) {
    PetScene* scene = open();
    tapButton(scene->getCard(2)->lockButton);
    stepSeconds(0.5f);
    // The explanation is looked up by pet number in its own group of strings, and the price popup
    // stays closed.
    EXPECT_EQ(scene->getPopupMgr()->getMessageText(),
              GameStringMgr::getInstance()->getGameStr(2, "petUnlockStr"));
    EXPECT_FALSE(scene->getPricePopup()->getIsOpen());
}

TEST_F(PetSceneTest, TheArrowsPageWithinTheTwoPagesAndAPetOnPageTwoOpensThere) {
    PetScene* scene = open();
    tapButton(scene->getNextArrow());
    stepSeconds(0.5f);
    EXPECT_EQ(scene->getPageLayer()->getCurrentScreen(), 1u);
    EXPECT_TRUE(scene->getPrevArrow()->isVisible());
    EXPECT_FALSE(scene->getNextArrow()->isVisible());
    scene->nextPage(nullptr); // beyond the last page: stays
    stepSeconds(0.5f);
    EXPECT_EQ(scene->getPageLayer()->getCurrentScreen(), 1u);
    director().reset();

    // The chosen pet has to be bought as well, because a chosen pet that is not owned falls back
    // to pet 0 when the scene opens.
    for (int pet = 1; pet <= 4; ++pet)
        info()->setPetOpen(pet);
    info()->setPetNum(4);
    scene = open();
    EXPECT_EQ(scene->getPageLayer()->getCurrentScreen(), 1u);
    // cardPosition gives a place within one page, so a card on the second page lies one page width
    // of 480 points further right.
    EXPECT_EQ(scene->getSelectBox()->getPosition(), scene->cardPosition(4) + Vec2(480.f, 2.f));
    EXPECT_TRUE(scene->getPrevArrow()->isVisible());
}

TEST_F(PetSceneTest, PetZerosCardTextTakesTheDurationFirstInEnglish) {
    for (int language : {0, 7}) {
        SCOPED_TRACE(language);
        // The language is set between dropping the old strings and fetching them again, so the new
        // instance starts with it.
        GameStringMgr::releaseInstance();
        common()->languageCode = language;
        GameStringMgr* strings = GameStringMgr::getInstance();
        const double term = 27, duration = 4, nextTerm = 25, nextDuration = 4.5;
        // English wants the duration first and Korean (7) the term: at level 1 the arguments are 4
        // then 27 in English, and 27 then 4 in Korean. A swapped pair would still format without
        // an error, so only this comparison shows it.
        const std::string now = language == 0 ? strings->formatGameStr(0, "petPowerCurInfo", duration, term)
                                              : strings->formatGameStr(0, "petPowerCurInfo", term, duration);
        const std::string next = language == 0
                                     ? strings->formatGameStr(0, "petPowerCurInfo", nextDuration, nextTerm)
                                     : strings->formatGameStr(0, "petPowerCurInfo", nextTerm, nextDuration);
        EXPECT_EQ(PetScene::powerInfoText(0, false), now);
        EXPECT_EQ(PetScene::powerInfoText(0, true), next);
        EXPECT_NE(now, next);
    }
}

// Every card's power name and info stay inside the card in every language, also at the highest
// level, where the texts are longest; the card's picture is 146 points wide.
TEST_F(PetSceneTest, CardTextsStayInsideTheCardInEveryLanguage) {
    for (int level : {1, 8}) {
        for (int language : {0, 1, 7, 8}) {
            SCOPED_TRACE("level " + std::to_string(level) + " language " + std::to_string(language));
            GameStringMgr::releaseInstance();
            common()->languageCode = language;
            for (int pet = 0; pet < PetScene::kPetCount; ++pet)
                info()->setPetLevel(pet, level);
            PetScene* scene = open();
            ASSERT_NE(scene, nullptr);
            for (int pet = 0; pet < PetScene::kPetCount; ++pet) {
                SCOPED_TRACE(pet);
                for (const JLabelTTF* label :
                     {scene->getCard(pet)->nameLabel, scene->getCard(pet)->infoLabel}) {
                    ASSERT_NE(label, nullptr);
                    // A long text is fitted by scaling the label, and its content size does not
                    // include that scale, so the two are multiplied to get the width on screen.
                    const float shown = label->getContentSize().width * label->getScaleX();
                    const float card = label->getParent()->getContentSize().width;
                    EXPECT_GT(shown, 0.f) << label->getString();
                    // Leaves 8 points free on each side: on a card 146 points wide the text may
                    // take up to 130. The check above keeps an empty label from passing as one
                    // that fits.
                    EXPECT_LE(shown, card - 2 * 8.f) << label->getString();
                    EXPECT_EQ(label->getPosition().x, card / 2.f); // centred on the card
                }
            }
            director().reset();
        }
    }
}

// A record edited by hand: a chosen pet that is not bought, a level far above 8, negative coins.
TEST_F(PetSceneTest, ARecordEditedToImpossibleValuesShowsSafelyAndSpendsNothing) {
    // Written by key straight into the store, not through the setters of info(), so the scene
    // meets the values just as a changed file would hold them.
    store().setIntegerForKey("PetNum", 3);
    store().setIntegerForKey("pet_0_level", 99);
    store().setIntegerForKey("pet_1_level", -4);
    store().setIntegerForKey("total_coin_cnt", -500);
    store().setIntegerForKey("UserLevel", 250);
    PetScene* scene = open();
    EXPECT_EQ(StageMgr::getInstance()->petNum, 0);
    EXPECT_EQ(scene->getSelectBox()->getPosition(), scene->cardPosition(0) + Vec2(0.f, 2.f));
    // Level 99 is treated as 8 and reads 7, level -4 is treated as 1 and reads 0, and the negative
    // balance shows as 0.
    EXPECT_EQ(scene->getCard(0)->levelReel->getNumber(), 7);
    EXPECT_EQ(scene->getCard(1)->levelReel->getNumber(), 0);
    EXPECT_EQ(scene->getCoinReel()->getNumber(), 0);
    // The highest level says so; buying pet 1 finds too few coins.
    tapButton(scene->getCard(0)->levelUpButton);
    stepSeconds(0.5f);
    EXPECT_EQ(scene->getPopupMgr()->getMessageText(), text(7));
    tapButton(scene->getPopupMgr()->getDoneButton());
    stepSeconds(0.5f);
    tapButton(scene->getCard(1)->openButton);
    stepSeconds(0.5f);
    tapButton(scene->getPricePopup()->getYesButton());
    stepSeconds(0.5f);
    EXPECT_EQ(scene->getPopupMgr()->getMessageText(), text(2));
    EXPECT_FALSE(info()->isPetOpen(1));
    // Nothing was written over the edited values.
    EXPECT_EQ(store().getIntegerForKey("pet_0_level"), 99);
    EXPECT_EQ(store().getIntegerForKey("total_coin_cnt"), -500);
}

TEST_F(PetSceneTest, BackReturnsToThePowerUpSceneFromTheDoneButtonAndTheKey) {
    // Both ways out have to lead to the same scene, so each round opens the pet scene anew and
    // leaves it by one of them.
    for (bool key : {true, false}) {
        PetScene* scene = open();
        if (key)
            back();
        else
            tapButton(scene->getDoneButton());
        finishChange();
        EXPECT_EQ(common()->getCurSceneType(), SceneType::Power);
        director().reset();
    }
}

} // namespace

// One tap, one write: the price, the new level and the stars of the achievement it completes
// (pet 0 reaching level 8) reach the disk together, so a kill in between cannot keep the payment
// and lose the level.
TEST_F(PetSceneTest, EachUpgradeIsOneWriteWithTheRewardItCompletes) {
    const struct {
        const char* name;
        bool withStars;
        int remainder; // of the coin draw
        bool levelsUp;
    } rows[] = {
        {"coins, fails", false, 0, false}, {"coins, succeeds", false, 2, true}, {"stars", true, 0, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Takes back the completion mark an earlier row may have set; otherwise achievement 16
        // would already be done and its stars would not be paid again.
        store().setBoolForKey("achieve_complete_16", false);
        AchieveMgr::resetForTests(); // reloads the completion marks
        // One step below the top: level 8 costs 4000 coins or 3 stars, so each row can pay exactly
        // once.
        info()->setPetLevel(0, 7);
        info()->setTotalCoinCnt(4000);
        info()->setTotalStarCnt(3);
        PetScene* scene = open();
        if (!row.withStars)
            seedGiving(row.remainder);
        tapButton(scene->getCard(0)->levelUpButton);
        stepSeconds(0.5f);
        ASSERT_TRUE(scene->isLevelPopupOpen());
        // Created after the record is prepared and the popup is open, so it counts only the writes
        // caused by the tap and the result that follows.
        testsupport::FlushCounter flushes;
        tapButton(row.withStars ? scene->getSpecialUpButton() : scene->getNormalUpButton());
        stepSeconds(1.5f);
        EXPECT_EQ(flushes.take(), 1);
        EXPECT_EQ(info()->getPetLevel(0), row.levelsUp ? 8 : 7);
        EXPECT_EQ(info()->isAchieveComplete(16), row.levelsUp);
        const int rewardStars = row.levelsUp ? AchieveMgr::getInstance()->getStarCnt(16) : 0;
        // A failed coin upgrade keeps the 3 stars, a successful one has 3 plus the reward, and the
        // star upgrade spends the 3 and ends with the reward alone.
        EXPECT_EQ(info()->getTotalStarCnt(), (row.withStars ? 0 : 3) + rewardStars);
        director().reset();
    }
}

TEST_F(PetSceneTest, BuyingAndChoosingAPetAreOneWriteEach) {
    info()->setTotalCoinCnt(20000);
    PetScene* scene = open();
    testsupport::FlushCounter flushes;
    tapButton(scene->getCard(1)->openButton);
    stepSeconds(0.5f);
    tapButton(scene->getPricePopup()->getYesButton());
    stepSeconds(0.5f);
    EXPECT_TRUE(info()->isPetOpen(1));
    // take() also starts the count again, so the next check sees only the write for the choice.
    EXPECT_EQ(flushes.take(), 1) << "the price and the pet";
    tapButton(scene->getCard(1)->button);
    EXPECT_EQ(info()->getPetNum(), 1);
    EXPECT_EQ(flushes.take(), 1) << "the choice";
}

/*
 * Drives the chapter scene with taps at its own buttons and stepped time, then compares what the
 * widgets show with what the player's record holds. The tests put stars and opened chapters into
 * the record before they enter the scene, so that it comes up already showing that state. A
 * purchase runs from a chapter's open button or card through the price popup to the record, and
 * from there back to the reels, locks and dimmer. Waits between taps give popups and fades time to
 * finish. The last test also counts writes and reads the record back through fresh singletons.
 */
#include "Scenes/ChapterScene.h"

#include "JLib/JNumberReel.h"
#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"
#include "Scenes/PopupMgr.h"
#include "support/FlushCounter.h"

#include "SceneStage.h"

namespace {

using scenetest::SceneStage;

class ChapterSceneTest : public SceneStage {
protected:
    // Enters the scene anew and hands out its layer. Record changes meant to be seen on entry have
    // to be made before this call.
    ChapterScene* chapters() {
        enter(SceneType::Chapter);
        return sceneLayer<ChapterScene>();
    }
    // A button that was not created counts as not shown, so the tables below need not tell a null
    // button from a hidden one.
    static bool shown(const JSwellButton* b) { return b && b->isVisible(); }
    static std::string text(int index, const char* group) {
        return GameStringMgr::getInstance()->getGameStr(index, group);
    }
};

TEST_F(ChapterSceneTest, FreshPlayerSeesTwoPlayableChaptersAndThePricesAndLocks) {
    struct Row {
        bool open, lock;
    };
    // Chapters 0 and 1 have neither button, chapter 2 has a price but no lock, and chapters 3 to 5
    // have both.
    const Row rows[InfoTable::chapterCount] = {{false, false}, {false, false}, {true, false},
                                               {true, true},   {true, true},   {true, true}};
    ChapterScene* scene = chapters();
    ASSERT_NE(scene, nullptr);
    for (int c = 0; c < InfoTable::chapterCount; ++c) {
        SCOPED_TRACE(c);
        ASSERT_NE(scene->getChapterButton(c), nullptr);
        EXPECT_EQ(shown(scene->getOpenButton(c)), rows[c].open);
        EXPECT_EQ(shown(scene->getLockButton(c)), rows[c].lock);
        EXPECT_EQ(scene->getBestReel(c)->getNumber(), 0);
        if (rows[c].open) {
            EXPECT_EQ(scene->getOpenPriceReel(c)->getNumber(),
                      InfoTable::getInstance()->getChapterOpenStar(c));
        }
    }
    // The loop compares the reels with the table itself; this pins the number, so a changed price
    // in the table is noticed too. The tests with 19 and 20 stars rest on it.
    EXPECT_EQ(scene->getOpenPriceReel(2)->getNumber(), 20);
    EXPECT_EQ(scene->getPages()->getCurrentScreen(), 0u);
    EXPECT_FALSE(scene->getPrevArrow()->isVisible());
    EXPECT_TRUE(scene->getNextArrow()->isVisible());
}

TEST_F(ChapterSceneTest, OpeningChapterTwoWithExactlyTwentyStars) {
    // Exactly the price: the smallest balance that may buy, so a strict comparison in the purchase
    // would fail here.
    info()->setTotalStarCnt(20);
    ChapterScene* scene = chapters();
    tapButton(scene->getOpenButton(2));
    stepSeconds(0.5f);
    PopupMgr* price = scene->getPricePopup();
    ASSERT_TRUE(price->getIsOpen());
    EXPECT_EQ(price->getMessageText(), text(26, "CommonMsg"));
    EXPECT_EQ(price->getPriceReel()->getNumber(), 20);
    // Remembers which achievements were complete before the purchase, so that their rewards can be
    // told apart from the stars left over by the price.
    bool completeBefore[AchieveMgr::achieveCount];
    for (int a = 0; a < AchieveMgr::achieveCount; ++a)
        completeBefore[a] = info()->isAchieveComplete(a);
    tapButton(price->getYesButton());
    // The price takes every star; what is left is what the achievement for opening paid.
    int paid = 0;
    // Sums the rewards of achievements that turned complete with the yes. The balance must then be
    // 20 - 20 + paid, whichever achievements those are.
    for (int a = 0; a < AchieveMgr::achieveCount; ++a)
        if (!completeBefore[a] && info()->isAchieveComplete(a))
            paid += AchieveMgr::getInstance()->getStarCnt(a);
    EXPECT_EQ(info()->getTotalStarCnt(), paid);
    EXPECT_TRUE(info()->isChapterOpen(2));
    EXPECT_FALSE(shown(scene->getOpenButton(2)));
    // Opening chapter 2 frees its direct successor: the lock on 3 goes while the one on 4 stays.
    EXPECT_FALSE(shown(scene->getLockButton(3)));
    EXPECT_TRUE(shown(scene->getLockButton(4)));
    EXPECT_EQ(scene->getStarReel()->getNumber(), paid);
    stepSeconds(1.f);
    EXPECT_FALSE(scene->getDimmer()->isVisible());
}

// Too few stars: the balance stays, message 16 explains, the chapter stays closed.
TEST_F(ChapterSceneTest, NineteenStarsOpenNothing) {
    // One star below the price of 20, the largest balance that must be refused.
    info()->setTotalStarCnt(19);
    ChapterScene* scene = chapters();
    tapButton(scene->getChapterButton(2)); // the card itself asks the same question
    stepSeconds(0.5f);
    ASSERT_TRUE(scene->getPricePopup()->getIsOpen());
    tapButton(scene->getPricePopup()->getYesButton());
    stepSeconds(0.5f);
    EXPECT_EQ(info()->getTotalStarCnt(), 19);
    EXPECT_FALSE(info()->isChapterOpen(2));
    EXPECT_TRUE(shown(scene->getOpenButton(2)));
    ASSERT_TRUE(scene->getPopupMgr()->getIsOpen());
    EXPECT_EQ(scene->getPopupMgr()->getMessageText(), text(16, "CommonMsg"));
    EXPECT_TRUE(scene->isDimmerShown());
    tapButton(scene->getPopupMgr()->getDoneButton());
    stepSeconds(1.f);
    EXPECT_FALSE(scene->getDimmer()->isVisible());
}

// A locked chapter explains what unlocks it, whether its lock or its card is tapped, and changes
// nothing; its open button under the lock is not for sale either.
TEST_F(ChapterSceneTest, TapOnALockedChapterOnlyExplains) {
    // The balance is well above zero, so that a wrongly charged price would show as a change from
    // 500.
    info()->setTotalStarCnt(500);
    common()->setCurSceneType(SceneType::Chapter);
    ChapterScene* scene = chapters();
    scene->getPages()->selectPage(1);
    for (int c : {3, 4, 5}) {
        SCOPED_TRACE(c);
        tapButton(scene->getLockButton(c));
        stepSeconds(0.5f);
        ASSERT_TRUE(scene->getPopupMgr()->getIsOpen());
        EXPECT_EQ(scene->getPopupMgr()->getMessageText(), text(c, "chapterUnlockStr"));
        tapButton(scene->getPopupMgr()->getDoneButton());
        stepSeconds(0.5f);
        // Called directly instead of tapped, because a tap at that place meets the lock lying over
        // the button. The handler itself has to refuse.
        scene->openChapter(scene->getOpenButton(c));
        stepSeconds(0.5f);
        EXPECT_FALSE(scene->getPricePopup()->getIsOpen());
        EXPECT_EQ(info()->getTotalStarCnt(), 500);
        EXPECT_FALSE(info()->isChapterOpen(c));
    }
    // Tapping a locked card must not start the change to the next scene, as tapping an open one
    // does.
    EXPECT_FALSE(director().hasPendingScene());
}

TEST_F(ChapterSceneTest, LastChapterOpensWithoutFurtherLocksAndTheSceneStartsOnItsPage) {
    // Opens everything up to chapter 4, which leaves chapter 5 as the one still for sale and
    // without a lock.
    for (int c = 2; c <= 4; ++c)
        info()->setChapterOpen(c);
    // The chosen chapter decides the page the scene starts on: chapter 4 is on the second page,
    // which has index 1.
    info()->setChapterNum(4);
    info()->setTotalStarCnt(10000);
    ChapterScene* scene = chapters();
    EXPECT_EQ(scene->getPages()->getCurrentScreen(), 1u);
    EXPECT_TRUE(scene->getPrevArrow()->isVisible());
    EXPECT_FALSE(scene->getNextArrow()->isVisible());
    const engine::Vec2 box = scene->getSelectBox()->getPosition();
    // The box is expected one page of 480 points to the right of the button's own x, since chapter
    // 4 is on the second page, and 2 points above the button.
    EXPECT_FLOAT_EQ(box.x, scene->getChapterButton(4)->getPositionX() + 480.f);
    EXPECT_FLOAT_EQ(box.y, scene->getChapterButton(4)->getPositionY() + 2.f);

    const int price = InfoTable::getInstance()->getChapterOpenStar(5);
    tapButton(scene->getOpenButton(5));
    stepSeconds(0.5f);
    tapButton(scene->getPricePopup()->getYesButton());
    EXPECT_TRUE(info()->isChapterOpen(5));
    EXPECT_FALSE(shown(scene->getOpenButton(5)));
    // At least, not exactly: an achievement completed by this opening may pay stars back on top of
    // what the price left.
    EXPECT_GE(info()->getTotalStarCnt(), 10000 - price);

    stepSeconds(0.5f); // the dimmer fades out and stops covering the arrows
    tapButton(scene->getPrevArrow());
    stepSeconds(0.5f);
    EXPECT_EQ(scene->getPages()->getCurrentScreen(), 0u);
    EXPECT_FALSE(scene->getPrevArrow()->isVisible());
}

// Entered from the run, the scene loads behind the loading layer and shows the ad once it is gone.
TEST_F(ChapterSceneTest, AfterTheLoadingLayerTheAdShows) {
    common()->loadWithLoadingLayer = true;
    ChapterScene* scene = chapters();
    EXPECT_FALSE(scene->isReady());
    // The two waits bracket the moment the loading layer goes: no ad after 3.0 s, one ad after 3.3
    // s.
    stepSeconds(3.0f);
    EXPECT_EQ(host.adsShown, 0);
    stepSeconds(0.3f);
    EXPECT_TRUE(scene->isReady());
    EXPECT_EQ(host.adsShown, 1);
}

TEST_F(ChapterSceneTest, AnOpenChapterLeadsToThePowerUpSceneAndBackToTheTitle) {
    ChapterScene* scene = chapters();
    tapButton(scene->getChapterButton(1));
    // The choice has to reach both the saved record and the stage manager.
    EXPECT_EQ(info()->getChapterNum(), 1);
    EXPECT_EQ(StageMgr::getInstance()->getCurChapter(), 1);
    EXPECT_FALSE(common()->loadWithLoadingLayer);
    finishChange();
    EXPECT_EQ(common()->getCurSceneType(), SceneType::Power);

    // Drops the running scene so that the second half starts from a newly entered chapter scene;
    // the old pointer is replaced right after.
    director().reset();
    scene = chapters();
    back();
    EXPECT_EQ(host.adsHidden, 1);
    finishChange();
    EXPECT_EQ(common()->getCurSceneType(), SceneType::Main);
}

} // namespace

// Opening chapter 3 completes achievement 7: the price, the opening and the reward are one write.
TEST_F(ChapterSceneTest, OpeningAChapterIsOneWriteWithTheRewardItCompletes) {
    // With chapter 2 open, chapter 3 is no longer locked and its open button leads to the price
    // popup.
    info()->setChapterOpen(2);
    info()->setTotalStarCnt(40);
    ChapterScene* scene = chapters();
    tapButton(scene->getOpenButton(3));
    stepSeconds(0.5f);
    // Created after the setup and the first tap, so that the count covers what the yes causes.
    testsupport::FlushCounter flushes;
    tapButton(scene->getPricePopup()->getYesButton());
    stepSeconds(0.5f);
    EXPECT_TRUE(info()->isChapterOpen(3));
    EXPECT_TRUE(info()->isAchieveComplete(7));
    // The price cannot take more than the 40 stars there were, so the balance is at least the
    // reward paid afterwards.
    EXPECT_GE(info()->getTotalStarCnt(), AchieveMgr::getInstance()->getStarCnt(7));
    EXPECT_EQ(flushes.take(), 1);
    // What was written is what a new process reads.
    const int stars = info()->getTotalStarCnt();
    // Without dropping the singletons, the checks below would read values still held in memory and
    // prove nothing about the file.
    dropSingletons();
    store().setLocation(saveDir.path());
    EXPECT_TRUE(info()->isAchieveComplete(7));
    EXPECT_EQ(info()->getTotalStarCnt(), stars);
}

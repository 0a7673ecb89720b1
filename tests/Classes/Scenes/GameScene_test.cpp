// The run scene on a director stepped at 1/60 s with touches at design points: the smoothed frame
// clock, the touch zones and the pause corner, the start-up sequence, the back key in every phase,
// the mission banner, the continuation offers and the result screen with what it writes.
#include "RunStage.h"

#include "JLib/JLabelTTF.h"
#include "JLib/JNumberReel.h"
#include "JLib/JPopup.h"
#include "JLib/JSwellButton.h"
#include "Launch/AppDelegate.h"

#include "engine/SettingsFileOps.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using runtest::RunStage;

// Reads in binary mode so that the bytes arrive unchanged. A file that cannot be opened gives an
// empty string, which makes the searches for keys in it fail.
std::string readWholeFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    return text.str();
}

using Phase = GameScene::Phase;

// Design points (y up) of the touch zones on the 480 x 320 design.
const engine::Vec2 kPauseCorner(470.f, 310.f);
// In the upper half but left of the pause corner, where a touch must press nothing.
const engine::Vec2 kUpperMiddle(300.f, 300.f);
// The lower half is split between the two actions: this point on the left jumps, the one on the
// right slides.
const engine::Vec2 kJumpArea(60.f, 40.f);
const engine::Vec2 kSlideArea(420.f, 40.f);

class GameSceneTest : public RunStage {};

TEST_F(GameSceneTest, MeanFrameTimeGrowsOverTwentyFramesAndCapsALongFrame) {
    enterRun(1);
    // Waits until loading is over, so that the samples start with the first frame after it.
    ASSERT_TRUE(stepUntil([&] { return run()->getPhase() != Phase::Loading; }, 10.f));
    std::vector<float> means;
    // Five frames more than the window holds, so the last means also show that the value stays
    // level once old samples are replaced.
    for (int i = 0; i < GameScene::kFrameSamples + 5; ++i) {
        step();
        means.push_back(run()->getMeanFrameSeconds());
    }
    // While the window fills, each frame adds its twentieth to the mean, so the mean must rise
    // from one frame to the next.
    for (int i = 1; i < GameScene::kFrameSamples; ++i)
        EXPECT_GT(means[static_cast<size_t>(i)], means[static_cast<size_t>(i - 1)]) << "frame " << i;
    // The first frame alone contributes 1/20 of a frame time, which is below the tenth allowed
    // here. A mean taken over the frames seen so far would already be a whole frame time.
    EXPECT_LT(means[0], scenetest::kFrameSeconds * 0.1f);
    EXPECT_NEAR(means[GameScene::kFrameSamples - 1], scenetest::kFrameSeconds, 1e-5f);
    EXPECT_NEAR(means.back(), scenetest::kFrameSeconds, 1e-5f);
    // One stall of a whole second counts as 0.08 s among the 20.
    director().step(1.0f);
    // Nineteen frames of 1/60 s and the capped one give (0.3167 + 0.08) / 20, about 0.0198 s.
    // Uncapped, the stall would give about 0.066 s.
    EXPECT_NEAR(run()->getMeanFrameSeconds(), (19.f * scenetest::kFrameSeconds + 0.08f) / 20.f, 1e-5f);
}

// One touch and what it must do: the two held flags are checked while the finger is down, the
// phase after it has lifted.
struct ZoneCase {
    const char* name;
    engine::Vec2 at;
    bool jumpHeld;
    bool slideHeld;
    Phase after;
};

class TouchZones : public RunStage, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(TouchZones, EachAreaPressesItsButton) {
    startRunning(1);
    const ZoneCase& c = GetParam();
    // The touch is passed to the director, as a real one would be, and the step lets the run act
    // on it before the hero is read.
    touch(&engine::Director::handleTouchesBegin, c.at, 1);
    step();
    Hero* hero = stage()->getCurHero();
    EXPECT_EQ(hero->jumpHeld, c.jumpHeld);
    EXPECT_EQ(hero->slideHeld, c.slideHeld);
    // Lifts the same finger, id 1, at the same place. Lifting has to release whatever the press
    // held, in all the zones.
    touch(&engine::Director::handleTouchesEnd, c.at, 1);
    step();
    // In the corner the pause button itself may take the finger; it pauses on the lift.
    EXPECT_EQ(run()->getPhase(), c.after);
    EXPECT_FALSE(hero->jumpHeld);
    EXPECT_FALSE(hero->slideHeld);
}

// Two cases fix the left edge of the pause corner: x = 433 still pauses and x = 425 no longer
// does. The case names become part of the test names, so they must be unique and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(GameScene, TouchZones,
                         ::testing::Values(ZoneCase{"pauseCorner", kPauseCorner, false, false, Phase::Paused},
                                           ZoneCase{"cornerBesideTheButton", engine::Vec2(433.f, 272.f),
                                                    false, false, Phase::Paused},
                                           ZoneCase{"upperHalf", kUpperMiddle, false, false, Phase::Running},
                                           ZoneCase{"justOutsideCorner", engine::Vec2(425.f, 310.f), false,
                                                    false, Phase::Running},
                                           ZoneCase{"jumpArea", kJumpArea, true, false, Phase::Running},
                                           ZoneCase{"slideArea", kSlideArea, false, true, Phase::Running}),
                         [](const ::testing::TestParamInfo<ZoneCase>& info) { return info.param.name; });

// Three ways to pause are tried one after another during the countdown: the corner, the button and
// the back key. None may change the phase.
TEST_F(GameSceneTest, PauseButtonAndCornerDoNothingDuringTheCountdown) {
    enterRun(1);
    ASSERT_TRUE(stepUntil([&] { return run()->isCountingDown(); }, 15.f));
    tap(kPauseCorner);
    tapButton(run()->getPauseButton());
    back();
    EXPECT_EQ(run()->getPhase(), Phase::Countdown);
    EXPECT_FALSE(run()->getPauseMenu()->isVisible());
    EXPECT_TRUE(stage()->isPaused) << "the world waits for GO";
    // A press in the jump area is not pressed into the frozen world either.
    touch(&engine::Director::handleTouchesBegin, kJumpArea, 2);
    step();
    EXPECT_FALSE(stage()->getCurHero()->jumpHeld);
    // The countdown must still reach its end after all those touches, and from then on the pause
    // button works.
    ASSERT_TRUE(stepToPhase(Phase::Running, 10.f));
    EXPECT_TRUE(run()->getPauseButton()->isEnabled());
}

// Keys go through pressJump and pressSlide and must obey the same rules as touches: a press counts
// while the run is running, a release counts in the other phases too.
TEST_F(GameSceneTest, KeysPressUnderTheTouchZonesRules) {
    enterRun(1);
    ASSERT_TRUE(stepUntil([&] { return run()->isCountingDown(); }, 15.f));
    run()->pressJump(true);
    EXPECT_FALSE(stage()->getCurHero()->jumpHeld) << "not into the waiting world";
    ASSERT_TRUE(stepToPhase(Phase::Running, 10.f));
    // The slide is deliberately still held when the back key pauses the run, which sets up the
    // release during the pause.
    run()->pressSlide(true);
    EXPECT_TRUE(stage()->getCurHero()->slideHeld);
    back();
    ASSERT_EQ(run()->getPhase(), Phase::Paused);
    run()->pressSlide(false); // a key let go during the pause still lets go
    EXPECT_FALSE(stage()->getCurHero()->slideHeld);
    // A new press during the pause is dropped, otherwise the hero would jump on resuming without a
    // key being pressed.
    run()->pressJump(true);
    EXPECT_FALSE(stage()->getCurHero()->jumpHeld);
}

TEST_F(GameSceneTest, PracticeChapterCountsDownRightAfterLoadingWithoutMissionCard) {
    enterRun(0);
    ASSERT_TRUE(stepUntil([&] { return run()->getPhase() != Phase::Loading; }, 10.f));
    // No time passes between the end of loading and this check, so the countdown has to begin on
    // the same frame.
    EXPECT_TRUE(run()->isCountingDown());
    EXPECT_EQ(run()->getMissionCard(), nullptr);
}

TEST_F(GameSceneTest, HeadbandPracticeShowsTheHelpPagesAndSkippingStartsTheCountdown) {
    // Set before the run is entered, so that the scene already finds the headband while it sets
    // itself up.
    host.headband = true;
    enterRun(0);
    ASSERT_TRUE(stepUntil([&] { return run()->getPhase() != Phase::Loading; }, 10.f));
    stepSeconds(1.f);
    EXPECT_FALSE(run()->isCountingDown()) << "the help pages wait for the player";
    run()->flipHelp(nullptr); // "previous" on the first page stays there
    run()->skipHelp(nullptr);
    // Skipping may take a moment to clear the pages, hence up to two seconds; after that the
    // normal countdown follows.
    ASSERT_TRUE(stepUntil([&] { return run()->isCountingDown(); }, 2.f));
    ASSERT_TRUE(stepToPhase(Phase::Running, 10.f));
}

TEST_F(GameSceneTest, OtherChaptersShowTheMissionCardBeforeTheCountdown) {
    enterRun(1);
    ASSERT_TRUE(stepUntil([&] { return run()->getPhase() != Phase::Loading; }, 10.f));
    ASSERT_NE(run()->getMissionCard(), nullptr);
    EXPECT_FALSE(run()->isCountingDown());
    // At 1.0 s the card shows and nothing counts yet; 1.2 s later the countdown has begun. The two
    // waits bracket the change without fixing its exact frame.
    stepSeconds(1.0f);
    EXPECT_TRUE(run()->getMissionCard()->getDialog()->isVisible());
    EXPECT_FALSE(run()->isCountingDown());
    stepSeconds(1.2f);
    EXPECT_TRUE(run()->isCountingDown());
}

// Walks one run through its phases in their natural order and presses the back key in each, since
// what the key does depends on the phase.
TEST_F(GameSceneTest, BackKeyPausesARunningRunAndNothingElse) {
    enterRun(1);
    back(); // loading
    EXPECT_EQ(run()->getPhase(), Phase::Loading);
    ASSERT_TRUE(stepUntil([&] { return run()->isCountingDown(); }, 15.f));
    back(); // countdown
    EXPECT_EQ(run()->getPhase(), Phase::Countdown);
    ASSERT_TRUE(stepToPhase(Phase::Running, 10.f));
    back(); // running: the pause menu
    EXPECT_EQ(run()->getPhase(), Phase::Paused);
    EXPECT_TRUE(run()->getPauseMenu()->isVisible());
    back(); // paused: stays paused
    EXPECT_EQ(run()->getPhase(), Phase::Paused);
    // The first child of the pause menu is the resume button. Resuming goes through a countdown
    // again instead of running at once.
    tapButton(run()->getPauseMenu()->getChildren().front());
    ASSERT_TRUE(stepToPhase(Phase::Running, 10.f)) << "resume counts down, then runs";
    killHero();
    step();
    // Death needs a step to be noticed: killHero changes the hero's state and the scene finds it
    // on its next frame.
    EXPECT_EQ(run()->getPhase(), Phase::Dead);
    back(); // dead
    EXPECT_FALSE(run()->getPauseMenu()->isVisible());
    ASSERT_TRUE(stepToPhase(Phase::Result, 5.f));
    back(); // result
    EXPECT_FALSE(run()->getPauseMenu()->isVisible());
    EXPECT_EQ(run()->getPhase(), Phase::Result);
}

TEST_F(GameSceneTest, MissionBannerShowsOnceOnTheFrameTheMissionCompletes) {
    startRunning(1);
    MissionMgr* mission = MissionMgr::getInstance();
    // Set after the run has started, so it takes the place of the chapter's own mission. The 1 is
    // the reward in stars that is checked below.
    mission->setInfo(MissionMgr::kindDistance, 1, 2, 0, false);
    const int starsBefore = info()->getTotalStarCnt();
    // Four units of movePixel make one meter, so this adds 12 units.
    stage()->movePixel += 4.f * 3.f; // three meters
    ASSERT_TRUE(stepUntil([&] { return run()->getMissionBannerShows() > 0; }, 1.f));
    EXPECT_EQ(run()->getMissionBannerShows(), 1);
    EXPECT_EQ(info()->getTotalStarCnt(), starsBefore + 1) << "the reward is paid on that frame";
    // Ten more meters keep the mission's condition true for five seconds, in which the banner and
    // its count must not repeat.
    stage()->movePixel += 4.f * 10.f;
    stepSeconds(5.f);
    EXPECT_EQ(run()->getMissionBannerShows(), 1);
}

// --- continuations ---------------------------------------------------------------------------

class Continuations : public RunStage {
protected:
    // Gives the player one of item 1, which pays for the reborn, and one of item 5, which pays for
    // the replacement, so that both offers can be made in one run. The base class sets up the
    // record first.
    void SetUp() override {
        RunStage::SetUp();
        info()->setCharacterOpen(1);
        info()->addPurchasedItemCnt(1, 1);
        info()->addPurchasedItemCnt(5, 1);
    }
    // Waits for the popup to be open and to have grown to nearly its full size, since a tap during
    // the growth could miss its buttons. It uses EXPECT_TRUE so that it can return the popup, even
    // when the wait fails.
    PopupMgr* waitForOffer(PopupMgr* popup) {
        EXPECT_TRUE(stepUntil([&] { return popup->getIsOpen() && popup->getScale() >= 0.99f; }, 3.f));
        return popup;
    }
};

TEST_F(Continuations, DecliningTheRebornOffersTheReplacementOneSecondLaterAndDecliningBothEndsTheRun) {
    startRunning(1);
    ASSERT_NE(run()->getRebornPopup(), nullptr);
    ASSERT_NE(run()->getReplacePopup(), nullptr);
    killHero();
    step();
    EXPECT_EQ(run()->getPhase(), Phase::Dead);
    PopupMgr* reborn = waitForOffer(run()->getRebornPopup());
    EXPECT_FALSE(run()->getReplacePopup()->getIsOpen());
    tapButton(reborn->getDoneButton());
    EXPECT_FALSE(reborn->getIsOpen());
    // Stops just short of the second, so that an offer coming too early is caught; the wait after
    // it allows up to three seconds more.
    stepSeconds(0.9f);
    EXPECT_FALSE(run()->getReplacePopup()->getIsOpen()) << "the next offer waits a second";
    PopupMgr* replace = waitForOffer(run()->getReplacePopup());
    // With one offer still unanswered the run must not count as over, because ending it leads to
    // the result and its writes.
    EXPECT_FALSE(stage()->isRunOver);
    tapButton(replace->getDoneButton());
    ASSERT_TRUE(stepToPhase(Phase::Result, 3.f));
    EXPECT_TRUE(stage()->isRunOver);
    EXPECT_EQ(InfoTable::getInstance()->getCurPurchasedItemCnt(1), 1) << "declining consumes nothing";
    EXPECT_EQ(InfoTable::getInstance()->getCurPurchasedItemCnt(5), 1);
}

// Dies twice in one run: the first death is answered with the reborn, the second with the
// replacement. Each must use up its own item and lead back to running.
TEST_F(Continuations, AcceptingEachOfferConsumesOneItemAndTheRunGoesOn) {
    startRunning(1);
    killHero();
    PopupMgr* reborn = waitForOffer(run()->getRebornPopup());
    ASSERT_NE(reborn->getItemButton(0), nullptr);
    tapButton(reborn->getItemButton(0));
    ASSERT_TRUE(stepToPhase(Phase::Running, 10.f));
    EXPECT_EQ(InfoTable::getInstance()->getCurPurchasedItemCnt(1), 0);
    EXPECT_GT(stage()->life, 0.f);

    // Without this wait the second death would fall into the time in which the reborn hero is
    // protected.
    stepSeconds(4.f); // the reborn's grace ends
    killHero();
    PopupMgr* replace = waitForOffer(run()->getReplacePopup());
    ASSERT_NE(replace->getItemButton(0), nullptr);
    tapButton(replace->getItemButton(0));
    ASSERT_TRUE(stepToPhase(Phase::Running, 10.f));
    EXPECT_EQ(InfoTable::getInstance()->getCurPurchasedItemCnt(5), 0);
    EXPECT_TRUE(stage()->useReplacementHero);
    // The replacement starts with full life, whereas for the reborn hero the test asks for no more
    // than some life left.
    EXPECT_EQ(stage()->life, stage()->maxLife);
    EXPECT_FALSE(stage()->isRunOver);
}

// --- the result screen -------------------------------------------------------------------------

class ResultScreen : public RunStage {
protected:
    // Runs the whole result screen, noting the order in which its reels appear.
    std::vector<int> playResultScreen() {
        std::vector<int> order;
        // At most 1200 frames, 20 seconds, so a screen that gets stuck ends the loop and the
        // caller's checks fail instead of the test hanging.
        for (int frame = 0; frame < 60 * 20; ++frame) {
            for (int i = 0; i < 4; ++i)
                if (run()->getResultReel(i)->getDigitSprite(0)->isVisible() &&
                    std::find(order.begin(), order.end(), i) == order.end())
                    order.push_back(i);
            // The score reel comes last, so the screen is finished once it shows and has no action
            // left running.
            if (run()->getScoreReel()->getDigitSprite(0)->isVisible() &&
                run()->getScoreReel()->numberOfRunningActions() == 0)
                break;
            step();
        }
        return order;
    }
};

TEST_F(ResultScreen, ReelsRollInOrderAndTheResultIsWrittenAtOnce) {
    startRunning(1);
    // 1234 meters at four units each, set directly so that the test need not run that far.
    stage()->movePixel = 4.f * 1234.f;
    stage()->coinCnt = 56;
    const int coinsBefore = info()->getTotalCoinCnt();
    killHero();
    ASSERT_TRUE(stepToPhase(Phase::Result, 3.f));
    // Everything is in the store before the first reel moves.
    CalcMgr* calc = CalcMgr::getInstance();
    // This is the first run on this record, so the best score, the accumulated score and the
    // result are one number.
    EXPECT_EQ(info()->getChapterBest(1), calc->getResultScore());
    EXPECT_EQ(info()->getAccumChapterScore(1), calc->getResultScore());
    EXPECT_EQ(info()->getTotalCoinCnt(), coinsBefore + 56);
    EXPECT_GT(calc->getResultScore(), 0);
    // Copied to a plain int, because calc points to a singleton and must not be used once they are
    // dropped.
    const int score = calc->getResultScore();
    SceneStage::dropSingletons(); // a restart reads the same record back
    // Points the store at the same directory again, so that the fresh InfoMgr reads what the run
    // wrote.
    store().setLocation(saveDir.path());
    EXPECT_EQ(InfoMgr::getInstance()->getChapterBest(1), score);
}

// The mission card promised stars: the result panel says whether the mission was done and what it
// paid, in the row under the best score; the practice chapter has no mission and no line.
TEST_F(ResultScreen, ThePanelSaysWhetherTheMissionWasDoneAndWhatItPaid) {
    const struct {
        int chapter;
        bool reachTarget;
        const char* line; // "" for no line
    } cases[] = {
        {1, true, "Mission complete: +3 stars"}, {1, false, "Mission not completed"}, {0, false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        startRunning(c.chapter);
        // A reward of 3 stars, which is the number the text in the first case has to name.
        MissionMgr::getInstance()->setInfo(MissionMgr::kindDistance, 3, 2, 0, false);
        const int starsBefore = info()->getTotalStarCnt();
        if (c.reachTarget) {
            stage()->movePixel += 4.f * 3.f;
            // The mission has to be achieved before the hero is killed, or the result would count
            // it as missed.
            ASSERT_TRUE(stepUntil([] { return MissionMgr::getInstance()->isAchieved(); }, 1.f));
        }
        killHero();
        ASSERT_TRUE(stepToPhase(Phase::Result, 3.f));
        stepSeconds(1.5f);
        JLabelTTF* line = run()->getMissionResult();
        // An empty expected text stands for a line that must not exist at all, so null is checked
        // instead of an empty label.
        if (*c.line == '\0') {
            EXPECT_EQ(line, nullptr);
            continue;
        }
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->getString(), c.line);
        EXPECT_TRUE(line->isVisible() && run()->getResultPanel()->isVisible());
        // Compares the text with the balance: 3 stars more after a completed mission, none after a
        // missed one.
        EXPECT_EQ(info()->getTotalStarCnt() - starsBefore, c.reachTarget ? 3 : 0)
            << "the line tells what was paid";
    }
}

TEST_F(ResultScreen, TheChapterScoreAchievementIsCheckedWithTheResult) {
    // Chapter 1's score achievement wants 5,000,000 accumulated points; this run tops it up.
    info()->addAccumChapterScore(1, 5000000 - 10);
    // Counts completed achievements instead of naming one, so the test sees if the result
    // completes none or more than the one expected.
    auto complete = [&] {
        int n = 0;
        for (int i = 0; i < 30; ++i)
            n += info()->isAchieveComplete(i) ? 1 : 0;
        return n;
    };
    // Taken after the points were added but before the run, which shows that adding them does not
    // complete the achievement; the result does.
    const int before = complete();
    startRunning(1);
    stage()->movePixel = 4.f * 300.f;
    killHero();
    ASSERT_TRUE(stepToPhase(Phase::Result, 3.f));
    ASSERT_GE(info()->getAccumChapterScore(1), 5000000);
    EXPECT_EQ(complete(), before + 1);
}

TEST_F(ResultScreen, ReelsAppearInOrderThenTheGaugeThenTheScoreWithTheNewRecord) {
    startRunning(1);
    stage()->movePixel = 4.f * 500.f;
    stage()->coinCnt = 20;
    killHero();
    ASSERT_TRUE(stepToPhase(Phase::Result, 3.f));
    // The record held no score for this chapter, so the first result is a new best.
    EXPECT_TRUE(run()->isNewRecord());
    const std::vector<int> order = playResultScreen();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    // The world runs on for the frame that finds the death.
    EXPECT_GE(stage()->getMeter(), 500);
    // Compares with the meters now in the stage and not with 500, because the hero moved a little
    // further before the death was found.
    EXPECT_EQ(run()->getResultReel(0)->getNumber(), stage()->getMeter());
    EXPECT_EQ(run()->getResultReel(1)->getNumber(), CalcMgr::getInstance()->getBonus());
    EXPECT_EQ(run()->getResultReel(2)->getNumber(), 20);
    EXPECT_EQ(run()->getResultReel(3)->getNumber(), CalcMgr::getInstance()->getExp());
    EXPECT_EQ(run()->getScoreReel()->getNumber(), CalcMgr::getInstance()->getResultScore());
    // The gauge moves between the fourth reel and the score, so it must be at rest by the time the
    // score has finished.
    EXPECT_FALSE(run()->isLevelGaugeAnimating());
    // The new-record mark appears after the score has finished, so it gets its own wait.
    stepSeconds(1.2f);
    EXPECT_TRUE(run()->getNewRecordMark()->isVisible());
}

TEST_F(ResultScreen, LevelUpFillsTheGaugeRestartsAtTheNewLevelAndStopsBeforeTheCard) {
    // Just short of level 2, so this run's experience crosses the line.
    const int cut = InfoTable::getInstance()->getLevelUpgradeCutLine(1);
    // One point below the line, so any experience from this run is enough for exactly the step
    // from level 1 to 2.
    CalcMgr::getInstance()->addUserExp(cut - 1);
    startRunning(1);
    stage()->movePixel = 4.f * 2000.f;
    killHero();
    ASSERT_TRUE(stepToPhase(Phase::Result, 3.f));
    ASSERT_EQ(run()->getLevelResult(), CalcMgr::levelUp);
    ASSERT_TRUE(stepUntil([&] { return run()->isLevelGaugeAnimating(); }, 15.f));
    // On a level-up the gauge first heads for the full end, 1, and not for the rate within the new
    // level.
    EXPECT_FLOAT_EQ(run()->getLevelGaugeTarget(), 1.f);
    EXPECT_EQ(run()->getLevelReel()->getNumber(), 1);
    float highest = 0.f;
    // The condition also notes the highest gauge position on every frame it is asked about. That
    // is needed because the gauge starts again from empty once the level reel changes to 2.
    ASSERT_TRUE(stepUntil(
        [&] {
            highest = std::max(highest, run()->getLevelGaugePos());
            return run()->getLevelReel()->getNumber() == 2;
        },
        10.f));
    EXPECT_GT(highest, GameScene::kLevelGaugeWidthPoints - 1.f) << "the gauge filled to the end first";
    EXPECT_LT(run()->getLevelGaugePos(), 5.f) << "and restarted from empty";
    ASSERT_TRUE(stepUntil([&] { return !run()->isLevelGaugeAnimating(); }, 10.f));
    // The second stretch must stop at the share of the new level already earned, with a tolerance
    // of two hundredths of the full gauge.
    EXPECT_NEAR(run()->getLevelGaugePos() / GameScene::kLevelGaugeFullPoints,
                CalcMgr::getInstance()->getUserExpRate(), 0.02f);
    EXPECT_FALSE(run()->getLevelUpCard()->getDialog()->isVisible())
        << "the card comes after the gauge stopped";
    // The score has to hold back as well, since on a level-up it waits until the card has been
    // shown.
    EXPECT_FALSE(run()->getScoreReel()->getDigitSprite(0)->isVisible());
    stepSeconds(0.8f);
    EXPECT_TRUE(run()->getLevelUpCard()->getDialog()->isVisible());
    stepSeconds(4.5f);
    EXPECT_TRUE(run()->getScoreReel()->getDigitSprite(0)->isVisible()) << "the score follows the card";
    EXPECT_EQ(info()->getUserLevel(), 2);
}

// Counts the flushes that reach the disk (each ends in one rename over the record).
class CountingFileOps : public engine::SettingsFileOps {
public:
    // Counts and then passes the call on, so the record is really replaced and can be read
    // afterwards.
    int rename(const char* from, const char* to) override {
        ++renames;
        return engine::SettingsFileOps::rename(from, to);
    }
    int renames = 0;
};

TEST_F(ResultScreen, TheWholeResultReachesTheDiskInOneWrite) {
    startRunning(1);
    stage()->movePixel = 4.f * 800.f;
    stage()->coinCnt = 33;
    const std::string file = store().getFilePath();
    CountingFileOps counting;
    // Installed right before the death, so the count starts with the writes that the end of the
    // run causes.
    store().setFileOps(&counting);
    killHero();
    // Long enough for the whole result screen to play, so a later write made by one of its
    // animations would be counted too.
    stepSeconds(20.f);
    // Taken out again before counting goes out of scope, as the store would otherwise keep a
    // pointer to a destroyed object.
    store().setFileOps(nullptr);
    ASSERT_EQ(run()->getPhase(), Phase::Result);
    EXPECT_EQ(counting.renames, 1) << "a kill between two writes would leave half a result";
    const std::string after = readWholeFile(file);
    // Best score, accumulated score, coins and experience must all be in the file, which shows
    // that the single write held the whole result and not a part of it.
    for (const char* key : {"chapter_best_1", "chapter_score_1", "total_coin_cnt", "UserExp"})
        EXPECT_NE(after.find(key), std::string::npos) << key;
}

// --- the window goes away and comes back -------------------------------------------------------

TEST_F(GameSceneTest, LosingFocusDuringTheCountdownLosesNothingAndTheWorldStillWaits) {
    enterRun(1);
    ASSERT_TRUE(stepUntil([&] { return run()->isCountingDown(); }, 15.f));
    AppDelegate::applicationDidEnterBackground();
    // The frames stepped here fall between the two calls; they must neither use up the countdown
    // nor start the world.
    stepSeconds(3.f);
    AppDelegate::applicationWillEnterForeground();
    EXPECT_TRUE(run()->isCountingDown());
    EXPECT_TRUE(stage()->isPaused);
    // Full life shows that no time was charged to the hero while the window was away.
    EXPECT_FLOAT_EQ(stage()->life, stage()->maxLife);
    ASSERT_TRUE(stepToPhase(Phase::Running, 10.f));
}

TEST_F(GameSceneTest, LosingFocusWhileRunningOpensThePauseMenuAndResumesPaused) {
    startRunning(1);
    stepSeconds(1.f);
    const float meters = static_cast<float>(stage()->getMeter());
    const float life = stage()->life;
    AppDelegate::applicationDidEnterBackground();
    AppDelegate::applicationWillEnterForeground();
    // Six seconds after coming back, longer than a resumed game would need to show movement, the
    // run must still be waiting for the player.
    stepSeconds(6.f);
    EXPECT_EQ(run()->getPhase(), Phase::Paused);
    EXPECT_TRUE(run()->getPauseMenu()->isVisible());
    // The meters are compared exactly, since a paused world may not move at all.
    EXPECT_EQ(static_cast<float>(stage()->getMeter()), meters);
    EXPECT_FLOAT_EQ(stage()->life, life) << "no drain while paused";
}

TEST_F(GameSceneTest, LosingFocusOnTheResultScreenLosesNothing) {
    startRunning(1);
    stage()->movePixel = 4.f * 300.f;
    killHero();
    ASSERT_TRUE(stepToPhase(Phase::Result, 3.f));
    // Lets the screen play for two seconds, so that the window goes away in the middle of it and
    // not before it has begun.
    stepSeconds(2.f);
    const int best = info()->getChapterBest(1);
    AppDelegate::applicationDidEnterBackground();
    AppDelegate::applicationWillEnterForeground();
    EXPECT_EQ(run()->getPhase(), Phase::Result);
    // Losing focus opens the pause menu during a run, but over the result it would cover the
    // screen the player is reading.
    EXPECT_FALSE(run()->getPauseMenu()->isVisible());
    stepSeconds(10.f);
    EXPECT_EQ(info()->getChapterBest(1), best);
    // The score reel has to finish on the saved best, which equals this run's score because it was
    // the first one on the record.
    EXPECT_EQ(run()->getScoreReel()->getNumber(), best);
}

} // namespace

// The run scene's result screen: the panel with its reels, the level gauge and the level-up card,
// built at load; the run's end rolls the reels, fills the gauge and shows the score and the record.
#include "App/GameSoundMgr.h"
#include "JLib/JAnimLayer.h"
#include "JLib/JPopup.h"
#include "JLib/JSwellButton.h"
#include "Progress/AchieveMgr.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Run/CalcMgr.h"
#include "Run/MissionMgr.h"
#include "Scenes/GameScene.h"
#include "Scenes/GameSceneParts.h"

#include "engine/ActionEase.h"
#include "engine/ActionInterval.h"

using namespace engine;
using namespace runscene;

// Nearly everything here hangs on resultPanel, which stays hidden at a tenth of its size until
// finishGame shows it. The light behind is a separate child of the scene, one layer lower, so it
// can fade in on its own.
void GameScene::buildResultPanel() {
    const Vec2 mid = GameCommon::getInstance()->designMidPoint;
    JSprite* light = JSprite::create("image/emit_light.png", 0, false);
    // This picture is loaded from its own file and not through framePicture, so the fallback to
    // the placeholder is repeated here; the lines below use the pointer without a check.
    emitLight = light != nullptr ? light : JSprite::createPlaceholder();
    emitLight->setAnchorPoint(Vec2(0.5f, 0.5f));
    emitLight->setPosition(mid);
    emitLight->setVisible(false);
    emitLight->setScale(4.f);
    addChild(emitLight, kOverDimmerZ);

    resultPanel = framePictureAt(this, "guide_result.png", mid, kOverDimmerZ + 1);
    resultPanel->setScale(0.1f);
    resultPanel->setVisible(false);
    JSwellButton* chapter = JSwellButton::buttonWithNormalImage("bn_chapter.png", "bn_chapter.png", this,
                                                                &GameScene::chapterClicked, kSwell, -1, true);
    chapter->setPosition(76.f, 42.f);
    resultPanel->addChild(chapter);
    JSwellButton* powerUp = JSwellButton::buttonWithNormalImage("bn_powerup.png", "bn_powerup.png", this,
                                                                &GameScene::backClicked, kSwell, -1, true);
    powerUp->setPosition(192.f, 42.f);
    resultPanel->addChild(powerUp);

    // The reels stand on their rows: the digit pictures are centred on the reel's y, so each reel is
    // raised by half a digit to put the bottom of its digits on the row's line.
    const float reelYs[kReelCount] = {150.f, 132.5f, 115.f, 97.5f};
    for (int i = 0; i < kReelCount; ++i) {
        // For the first row the reel is created at y 150 + 8.5 = 158.5. The four rows stay hidden
        // until rollResultReel shows them one by one.
        JNumberReel* reel =
            makeReel("num_result.png", 8, 12, 17, 0.001f, Vec2(222.f, reelYs[i] + kResultDigitLift));
        reel->setVisibility(false);
        resultPanel->addChild(reel);
        resultReels[static_cast<size_t>(i)] = reel;
    }
    bestReel = makeReel("num_result.png", 8, 12, 17, 0.001f, Vec2(222.f, 180.f + kResultDigitLift));
    // This is the best score as it stood at load. finishGame stores a new best without touching
    // this reel.
    bestReel->setNumber(InfoMgr::getInstance()->getChapterBest(stage()->curChapter), false);
    resultPanel->addChild(bestReel);
    // Score digits are 23 points high, so their lift is 11.5 and not kResultDigitLift.
    scoreReel = makeReel("num_resultscore.png", 8, 17, 23, 0.001f, Vec2(kScoreCentreX, 214.f + 11.5f));
    scoreReel->setVisibility(false);
    resultPanel->addChild(scoreReel);
    newRecordMark = framePictureAt(resultPanel, "new_record.png", Vec2(26.f, 205.f));
    // framePictureAt anchors at the centre; with this change (26, 205) becomes the mark's lower
    // left corner.
    newRecordMark->setAnchorPoint(Vec2(0.f, 0.f)); // above the best row, left of the score
    newRecordMark->setVisible(false);

    levelGauge = framePicture("lve_gage.png");
    levelGauge->setAnchorPoint(Vec2(0.f, 0.f));
    levelGauge->setPosition(41.4f, 72.5f);
    // The gauge fills by widening the cut of its picture, not by scaling it, so levelGaugePos must
    // hold its starting value before this method runs. The mark below is a child of the gauge and
    // uses the same value as its x.
    levelGauge->setTextureRect(Rect(0.f, 0.f, levelGaugePos, kLevelGaugeHeight));
    resultPanel->addChild(levelGauge);
    levelGaugeMark = framePicture("lve_gage_up.png");
    levelGaugeMark->setAnchorPoint(Vec2(0.5f, 0.f));
    levelGaugeMark->setPosition(levelGaugePos, 0.f);
    levelGaugeMark->setVisible(false);
    levelGauge->addChild(levelGaugeMark);
    levelEffect = JAnimLayer::create(1, 0, false);
    levelEffect->addSpriteType("effect_01_%02d.png", Vec2(0.5f, 0.5f), 0, true, 6, 0.05f, 1, false, 0);
    levelEffect->setVisible(false);
    levelEffect->setScale(2.f);
    resultPanel->addChild(levelEffect, 1);

    levelBox = framePicture("userlevel_dot.png");
    levelBox->setAnchorPoint(Vec2(0.f, 0.f));
    resultPanel->addChild(levelBox);
    levelReel = JNumberReel::Create(26.f, 4.f, "userlevel_num.png", 8, 0, 0, 10, 16, 0, false, false, false,
                                    0, 0.02f, true);
    levelReel->setNumber(CalcMgr::getInstance()->getUserLevel(), false);
    levelBox->addChild(levelReel);
    // Box and number are centred as a pair, which is why the level is set before the width is
    // read. A box 26 wide with a number 20 wide puts the left edge at 134 - 23 = 111.
    levelBox->setPosition(kScoreCentreX - (levelBox->getContentSize().width + levelReel->getWidth()) * 0.5f,
                          75.f);
}

// The card is prepared at load, before it is known whether the run gains a level. It is used only
// if advanceLevelGauge ends on kCodeLevelUpCard.
void GameScene::buildLevelUpCard() {
    levelUpCard = JPopup::create();
    levelUpCard->Create("levelup_dlg.png", this, 0, true);
    addChild(levelUpCard, kPopupZ - 1);
    JSprite* dialog = levelUpCard->getDialog();
    const float w = dialog->getContentSize().width;
    levelUpPicture = framePictureAt(dialog, "levelup.png", Vec2(w * 0.5f, levelUpY));
    JNumberReel* level = JNumberReel::Create(w * 0.5f, 75.f, "num_level_b.png", 3, 0, 0, 22, 30, 0, false,
                                             false, false, 0, 0.04f, true);
    // The card is built before finishGame works out the upgrade, so the level it announces is the
    // present one plus one.
    level->setNumber(CalcMgr::getInstance()->getUserLevel() + 1, false);
    // Moving the reel left by half its width centres the number on the dialog, whether it has one
    // digit or three.
    level->addPos(-level->getWidth() * 0.5f, 0.f);
    dialog->addChild(level);
    dialog->addChild(makeLabel("", 11.f, Vec2(w * 0.5f, 45.f)));
    dialog->addChild(makeLabel(GameStringMgr::getInstance()->getGameStr(19, TextGroup::CommonMsg), 11.f,
                               Vec2(220.f, 29.f)));
}

// --- result screen -------------------------------------------------------------------------------

// The mission card promised a reward: the panel says, in the free row under the best score,
// whether the mission was done and what it paid. The practice chapter has no mission.
void GameScene::showMissionResult() {
    // missionResult doubles as the "already shown" flag, so a second call adds no second label
    // over the first.
    if (stage()->curChapter == 0 || missionResult != nullptr)
        return;
    MissionMgr* mission = MissionMgr::getInstance();
    GameStringMgr* strings = GameStringMgr::getInstance();
    const std::string line = mission->isAchieved()
                                 ? strings->formatGameStr(46, TextGroup::CommonMsg, mission->getReward())
                                 : strings->getGameStr(47, TextGroup::CommonMsg);
    // At 10 points its line fits between the meters' digits (up to 167) and the best score's (from 180).
    missionResult = makeLabel(line, 10.f, Vec2(134.f, 173.5f));
    if (!mission->isAchieved())
        missionResult->setColor(Color3B(150, 120, 100));
    resultPanel->addChild(missionResult);
}

// Books the run and starts the result sequence. The finished flag lets it happen once only; a
// second pass would add the score to the chapter's total again.
void GameScene::finishGame() {
    if (finished)
        return;
    // The batch object lives until the method returns, so its scope covers each of the score and
    // achievement updates below.
    InfoMgr::Batch batch;
    finished = true;
    CalcMgr* calc = CalcMgr::getInstance();
    // The calculation has to come first, because every getResultScore below reads its outcome.
    calc->startCalc(stage()->getMeter());
    InfoMgr* info = InfoMgr::getInstance();
    const int chapter = stage()->curChapter;
    // The old best must be compared before setChapterBest stores the new score. Equalling the best
    // is not a record.
    if (info->getChapterBest(chapter) < calc->getResultScore())
        newRecord = true;
    info->setChapterBest(chapter, calc->getResultScore());
    info->addAccumChapterScore(chapter, calc->getResultScore());
    AchieveMgr::getInstance()->checkAchieve(4, chapter);
    pauseButton->disable();
    emitLight->setOpacity(0);
    // The light comes up from 1.4 to 1.7 seconds, after the panel has opened. The panel appears at
    // 1.0, settles at 1.35 and sends the first reel code at 1.65.
    emitLight->runAction(
        Sequence::create(DelayTime::create(1.4f), Show::create(), FadeTo::create(0.3f, 255)));
    showDimmer();
    // The upgrade is settled before the gauge moves. levelResult later chooses the gauge's target
    // and what follows it, while levelReel still shows the old level.
    levelResult = calc->checkLevelUpgrade();
    resultPanel->runAction(Sequence::create(
        DelayTime::create(1.0f), Show::create(), call(this, kCodeResultMusic), ScaleTo::create(0.3f, 1.1f),
        ScaleTo::create(0.05f, 1.f), DelayTime::create(0.3f), call(this, kCodeFirstReel)));
}

void GameScene::rollResultReel(int index, int value) {
    JNumberReel* reel = resultReels[static_cast<size_t>(index)];
    reel->setVisibility(true);
    reel->setNumber(value, true);
}

// Polled while the reels roll: each starts only when the one before has stopped. After the last,
// the poll ends itself, stops the loop sound and hands over to the gauge.
void GameScene::checkReels(float) {
    if (resultReels[static_cast<size_t>(reelIndex)]->isRolling())
        return;
    if (reelIndex < kReelCount - 1) {
        ++reelIndex;
        // This works because codes 0 to 3, kCodeFirstReel to kCodeExpReel, equal the reel indexes.
        // Renumbering either side would start the wrong reel.
        functionCalled(this, codeToData(reelIndex));
        return;
    }
    GameSoundMgr::getInstance()->stopGameSound(kResultLoopSound);
    unschedule(&GameScene::checkReels);
    showLevelGauge();
}

void GameScene::showLevelGauge() {
    levelGaugeAnimating = true;
    levelGaugeMark->setVisible(true);
    // With a level gained the gauge first runs to the very end; otherwise it stops at the share of
    // experience reached.
    levelGaugeTarget = levelResult == CalcMgr::noLevelUp ? CalcMgr::getInstance()->getUserExpRate() : 1.f;
}

// Moves the gauge on by one frame's share until it passes its target. A gained level takes two
// passes: one to the full gauge and one from empty to the experience left in the new level.
void GameScene::advanceLevelGauge(float meanSeconds) {
    levelGaugePos += meanSeconds * kLevelGaugeFillPerSecond;
    if (levelGaugePos / kLevelGaugeFullPoints > levelGaugeTarget) {
        CalcMgr* calc = CalcMgr::getInstance();
        // Comparing floats with == works here because a full target is assigned as exactly 1.
        if (levelGaugeTarget == 1.f && levelReel->getNumber() != calc->getUserLevel()) {
            // A level was gained: start again from empty at the new level. The check on the shown
            // number makes it happen once, even when the experience already fills the new level.
            const int cut = InfoTable::getInstance()->getLevelUpgradeCutLine(calc->getUserLevel());
            // With 30 experience and a cut line of 120 the second pass aims at 0.25. Experience
            // beyond the line is capped at 1, and a cut line of 0 or less skips the division and
            // fills the gauge.
            levelGaugeTarget =
                cut > 0 ? std::min(static_cast<float>(calc->getUserExp()) / static_cast<float>(cut), 1.f)
                        : 1.f;
            levelGaugePos = 0.f;
            levelReel->setNumber(calc->getUserLevel(), false);
        } else {
            levelGaugePos = std::min(levelGaugePos, kLevelGaugeFullPoints);
            levelGaugeAnimating = false;
            levelGaugeMark->setVisible(false);
            levelEffect->setPosition(levelGauge->getPositionX() + levelGaugePos,
                                     levelGauge->getPositionY() + 8.f);
            levelEffect->setVisible(true);
            levelEffect->replaceAnim(0, AnimLoop::Once, AnimForce::Always, AnimHide::WhenDone,
                                     AnimRemove::Keep, AnimSwitch::Now, AnimRestore::LastFrame,
                                     JAnimLayer::kKeepDelay);
            // The effect gets half a second; then the score follows directly, or the level-up card
            // comes first.
            waitAndCallFunc(0.5f, levelResult == CalcMgr::noLevelUp ? kCodeScore : kCodeLevelUpCard);
        }
    }
    levelGauge->setTextureRect(
        Rect(0.f, 0.f, std::min(levelGaugePos, kLevelGaugeWidthPoints), kLevelGaugeHeight));
    levelGaugeMark->setPositionX(levelGaugePos);
}

// Shows the score enlarged and shrinks it to normal size in a tenth of a second, keeping its
// centre at kScoreCentreX.
void GameScene::startScore() {
    CalcMgr* calc = CalcMgr::getInstance();
    scoreReel->setNumber(calc->getResultScore(), false);
    scoreReel->setVisibility(true);
    const float width = scoreReel->getWidth();
    const float y = scoreReel->getPositionY();
    // The reel pivots on its right edge; moving it with the scale keeps the number centred.
    scoreReel->setScale(1.4f);
    // Half of the 1.4 scale gives the 0.7. A number 100 wide is drawn 140 wide with its right edge
    // at 204, so it spans 64 to 204 around 134; at the end it spans 84 to 184 around the same
    // centre.
    scoreReel->setPositionX(kScoreCentreX + width * 0.7f);
    scoreReel->runAction(Spawn::create(ScaleTo::create(0.1f, 1.f),
                                       MoveTo::create(0.1f, Vec2(kScoreCentreX + width * 0.5f, y))));
    GameSoundMgr::getInstance()->playGameSound(SoundEffect::ResultScore);
    if (newRecord)
        waitAndCallFunc(1.0f, kCodeNewRecord);
}

// The run scene's panels, built at load: the countdown, the headband's brain-type card, the pause
// menu (and pausing), the continuation popups and the mission card with its banner.
#include "App/GameSoundMgr.h"
#include "JLib/JAnimLayer.h"
#include "JLib/JButton.h"
#include "JLib/JPopup.h"
#include "JLib/JSwellButton.h"
#include "Play/GameMgr.h"
#include "Progress/PreRunItem.h"
#include "Run/MissionMgr.h"
#include "Scenes/GameScene.h"
#include "Scenes/GameSceneParts.h"
#include "Scenes/PopupMgr.h"

#include "engine/ActionInterval.h"

using namespace engine;
using namespace runscene;

// All pictures are made once at load, hidden and at a tenth of their size, ready to be grown when
// the count runs. The three digits are children of the bar, so they move, scale and hide with it,
// while the "go" picture hangs on the scene itself and can show without the bar.
void GameScene::buildCountdown() {
    const Vec2 mid = GameCommon::getInstance()->designMidPoint;
    countBar = framePicture("count_bar.png");
    countBar->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Outside the practice chapter the bar stands 45 points above the middle, because the mission
    // card takes the space below.
    countBar->setPosition(mid.x, stage()->curChapter == 0 ? mid.y : mid.y + 45.f);
    countBar->setVisible(false);
    countBar->setScale(0.1f);
    addChild(countBar, kOverDimmerZ);
    for (int i = 0; i < 3; ++i) {
        // Slot i holds the picture numbered i + 1, so countDigits[0] is count_1.png and
        // countDigits[2] is count_3.png.
        JSprite* digit =
            framePictureAt(countBar, "count_" + std::to_string(i + 1) + ".png", Vec2(47.5f, 49.5f));
        digit->setVisible(false);
        digit->setScale(0.1f);
        countDigits[static_cast<size_t>(i)] = digit;
    }
    countGo = framePictureAt(this, "count_go.png", mid, kOverDimmerZ);
    countGo->setVisible(false);
    countGo->setScale(0.1f);
}

void GameScene::buildBrainType() {
    const Size design = GameCommon::getInstance()->designSize;
    JSprite* type = framePicture("brain_type.png");
    type->setAnchorPoint(Vec2(1.f, 1.f));
    type->setPosition(design.width, design.height - 40.f);
    addChild(type, 2);
    const char* picture = "brain_type_4.png";
    switch (ExternMgr::getInstance()->getTrainingMode()) {
    // Mode and picture numbers do not run in step: mode 2 takes picture 3 and mode 4 takes picture
    // 2. Any other value, 3 included, keeps picture 4.
    case 1:
        picture = "brain_type_1.png";
        break;
    case 2:
        picture = "brain_type_3.png";
        break;
    case 4:
        picture = "brain_type_2.png";
        break;
    default:
        break;
    }
    JSprite* mode = framePicture(picture);
    mode->setAnchorPoint(Vec2(1.f, 1.f));
    mode->setPosition(design.width - 5.f, design.height - 40.f);
    addChild(mode, 2);
}

// The menu is built once and reused: pauseClicked shows and grows it, resumeClicked shrinks and
// hides it. Both buttons are its children, so they follow its scale and visibility.
void GameScene::buildPauseMenu() {
    pauseMenu =
        framePictureAt(this, "menu_guide.png", GameCommon::getInstance()->designMidPoint, kOverDimmerZ);
    pauseMenu->setScale(0.1f);
    pauseMenu->setVisible(false);
    JSwellButton* resume = JSwellButton::buttonWithNormalImage(
        "menu_bn_resume.png", "menu_bn_resume.png", this, &GameScene::resumeClicked, kSwell, -1, true);
    resume->setPosition(69.f, 85.f);
    pauseMenu->addChild(resume);
    JSwellButton* powerUp = JSwellButton::buttonWithNormalImage(
        "menu_bn_powerup.png", "menu_bn_powerup.png", this, &GameScene::backClicked, kSwell, -1, true);
    powerUp->setPosition(69.f, 40.f);
    pauseMenu->addChild(powerUp);
}

// The item choice popup is made for each run, the other two only when their item was bought. Code
// that uses rebornPopup or replacePopup has to allow for a run in which this method left them
// unassigned.
void GameScene::buildPopups() {
    itemPopup = PopupMgr::Create(PopupKind::ChooseItem, this);
    addChild(itemPopup, kPopupZ);
    if (stage()->purchasedItems[PreRunItem::Reborn]) {
        rebornPopup = PopupMgr::Create(PopupKind::UseItem1, this);
        addChild(rebornPopup, kPopupZ);
    }
    if (stage()->purchasedItems[PreRunItem::Replacement]) {
        replacePopup = PopupMgr::Create(PopupKind::UseItem5, this);
        addChild(replacePopup, kPopupZ);
    }
}

void GameScene::buildMission() {
    if (stage()->curChapter == 0)
        return; // the practice chapter has no mission
    MissionMgr* mission = MissionMgr::getInstance();
    // The number startStage returns picks both the goal line on the card and the completion line
    // on the banner, so it is fetched once, before the texts are made.
    const int number = mission->startStage();
    GameStringMgr* strings = GameStringMgr::getInstance();
    const std::string rewardLine = strings->formatGameStr(20, TextGroup::CommonMsg, mission->getReward());

    missionCard = JPopup::create();
    // Its own card, smaller than the level-up card, so it leaves the hero and the countdown in sight.
    missionCard->Create("mission_dlg.png", this, 0, true);
    // The card's dialog stands at the design mid-point inside it; the card sits 65 points lower.
    missionCard->setPosition(0.f, -65.f);
    addChild(missionCard, kOverDimmerZ);
    JSprite* dialog = missionCard->getDialog();
    const float w = dialog->getContentSize().width;
    dialog->addChild(makeLabel(rewardLine, 11.f, Vec2(220.f, 29.f)));
    dialog->addChild(makeLabel(strings->formatGameStr(number, TextGroup::MissionStr,
                                                      GameCommon::format_commas(mission->getTarget())),
                               13.f, Vec2(161.f, 60.f)));
    framePictureAt(dialog, "mission_title.png", Vec2(w * 0.5f, 102.f));

    missionBanner = framePicture("guide_mission_clear.png");
    missionBanner->setAnchorPoint(Vec2(0.f, 0.f));
    // The banner waits hidden at kMissionBannerHiddenX; its two labels are children and travel
    // with it.
    missionBanner->setPosition(kMissionBannerHiddenX, 210.f);
    missionBanner->setVisible(false);
    addChild(missionBanner, kOverDimmerZ);
    missionBanner->addChild(makeLabel(rewardLine, 11.f, Vec2(160.f, 9.f)));
    missionBanner->addChild(
        makeLabel(strings->getGameStr(number, TextGroup::MissionCompleteStr), 11.f, Vec2(123.f, 29.f)));
}

// --- pause ---------------------------------------------------------------------------------------

void GameScene::pausePausables() {
    // The stage keeps its own pause flag beside the layer's paused state. Both overrides change
    // the two together, so pausing by another path would leave them out of step.
    SceneLayer::pausePausables();
    stage()->isPaused = true;
}

void GameScene::resumePausables() {
    SceneLayer::resumePausables();
    stage()->isPaused = false;
}

void GameScene::pauseClicked(Ref*) {
    // A scene that is already paused refuses a second pause, except while the help pages show. A
    // disabled button also means the menu is already open, since this method disables it and
    // resumeClicked enables it again.
    if (pauseButton == nullptr || (isPausablesPaused() && !helpShown) || stage()->isHeroDead ||
        !pauseButton->isEnabled())
        return;
    ExternMgr::getInstance()->showAd();
    GameSoundMgr::getInstance()->pauseBackground();
    pauseMenu->setVisible(true);
    pauseButton->disable();
    pausePausables();
    showDimmer();
    GameSoundMgr::getInstance()->playGameSound(SoundEffect::PopupOpen);
    // Digits cut off in mid-count go back to the state buildCountdown gave them, so none stays
    // half grown behind the menu.
    for (JSprite* digit : countDigits) {
        digit->stopAllActions();
        digit->setScale(0.1f);
        digit->setVisible(false);
    }
    // With the help pages up, pause can be pressed while the menu is still shrinking. Without this
    // stop, the old sequence would hide the menu just opened and still call back to resume.
    pauseMenu->stopAllActions();
    pauseMenu->runAction(Sequence::create(ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.05f, 1.f)));
}

void GameScene::resumeClicked(Ref*) {
    // Together these mean "menu open". The button is enabled below at once, so a second tap during
    // the closing animation is turned away.
    if (!ready || !pauseMenu->isVisible() || pauseButton->isEnabled())
        return;
    GameSoundMgr::getInstance()->playGameSound(SoundEffect::Button);
    GameSoundMgr::getInstance()->resumeBackground();
    ExternMgr::getInstance()->hideAd();
    pauseButton->enable();
    closeDimmer();
    pauseMenu->stopAllActions();
    // The game is not resumed here: the code is sent after the menu has shrunk for 0.3 seconds and
    // hidden, and functionCalled takes it from there.
    pauseMenu->runAction(Sequence::create(ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.2f, 0.1f),
                                          Hide::create(), call(this, kCodeResumeAfterPause)));
}

#include "Scenes/GameScene.h"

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
#include "JLib/JSpriteBatchNode.h"
#include "JLib/JSwellButton.h"
#include "Play/GameMgr.h"
#include "Progress/AchieveMgr.h"
#include "Progress/GameStringMgr.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Progress/TextFormats.h"
#include "Run/CalcMgr.h"
#include "Run/MissionMgr.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"
#include "Scenes/PopupMgr.h"
#include "Scenes/SceneFactory.h"
#include "World/BridgeMgr.h"
#include "World/Hero.h"
#include "World/Pet.h"

#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

#include <cstdio>
#include <numeric>
#include <string>

using namespace engine;

namespace {

// Call-back codes of GameScene::functionCalled.
enum Code {
    kCodeFirstReel = 0,
    kCodeBonusReel = 1,
    kCodeCoinReel = 2,
    kCodeExpReel = 3,
    kCodeScore = 4,
    kCodeLevelUpCard = 5,
    kCodeMissionCard = 6,
    kCodeCloseLevelUpCard = 7,
    kCodeItemChoice = 8,
    kCodeStartWithItems = 9,
    kCodeResultMusic = 10,
    kCodeReborn = 11,
    kCodeReplacement = 12,
    kCodeResumeAfterPause = 13,
    kCodeApplyStartItems = 14,
    kCodeNewRecord = 15,
    kCodeCentreCountBar = 16,
    kCodeEnablePause = 17,
    kCodeNothing = 18,
};

constexpr int kReelCount = 4;
constexpr float kReelCheckSeconds = 0.1f;
constexpr int kResultLoopSound = SoundEffect::ResultReels;
constexpr float kScoreCentreX = 134.f;
// Half the height of a result digit: the reels stand on their rows (see buildResultPanel).
constexpr float kResultDigitLift = 8.5f;
constexpr float kLevelGaugeHeight = 15.5f;
constexpr int kPopupZ = 2000;
constexpr int kDimmerZ = 1000;
constexpr int kOverDimmerZ = 1001;
constexpr float kPopupDelaySeconds = 0.1f;
// "CommonMsg" text of the notice for a chapter whose level cannot run.
constexpr int kLevelMissingMessage = 45;
constexpr float kSwell = 1.1f;
// The back key or a background switch reach the pause path with no sender.
constexpr Ref* kNoSender = nullptr;

const char* const kRunAtlases[] = {"image/atlas/game_common/game_common_atlas4_01",
                                   "image/atlas/power_game_common/power_game_common"};

std::string chapterAtlas(int chapter, const char* what) {
    char path[96];
    std::snprintf(path, sizeof path, "image/atlas/chapter%d/ch%d_%s", chapter, chapter, what);
    return path;
}

std::string petAtlas(int pet) {
    char path[64];
    std::snprintf(path, sizeof path, "image/atlas/pet/pet_%02d", pet + 1);
    return path;
}

std::string helpAtlas(int language) {
    return "image/atlas/help/help_" + std::to_string(language);
}

void addAtlas(Node* parent, const std::string& base) {
    if (JSpriteBatchNode* batch = JSpriteBatchNode::batchNodeWithFile(base + ".pvr.ccz", base + ".plist"))
        parent->addChild(batch);
}

JSprite* framePicture(const std::string& name) {
    JSprite* sprite = JSprite::create(name, 0, true);
    if (sprite == nullptr) {
        logOnce("run-frame-" + name, "run: missing sprite frame %s; showing the placeholder", name.c_str());
        sprite = JSprite::createPlaceholder();
    }
    return sprite;
}

JSprite* framePictureAt(Node* parent, const std::string& name, Vec2 at, int z = 0) {
    JSprite* sprite = framePicture(name);
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

JNumberReel* makeReel(const char* glyphs, int digits, int cellWidth, int cellHeight, float rollTick,
                      Vec2 at) {
    return JNumberReel::Create(at.x, at.y, glyphs, digits, 0, 0, cellWidth, cellHeight, 0, true, false, false,
                               0, rollTick, true);
}

// Card and banner lines in the popups' brown, readable on the light card pictures.
JLabelTTF* makeLabel(const std::string& text, float size, Vec2 at) {
    JLabelTTF* label = JLabelTTF::create(text, GameStringMgr::getInstance()->getFontName(), size);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(at);
    label->setColor(Color3B(112, 55, 31));
    return label;
}

StageMgr* stage() {
    return StageMgr::getInstance();
}

bool isHeadbandBuild() {
    return ExternMgr::getInstance()->isBTVersion();
}

FiniteTimeAction* call(GameScene* scene, int code) {
    return CallFuncND::create(scene, &GameScene::functionCalled, codeToData(code));
}

} // namespace

const char* GameScene::phaseName(Phase phase) {
    switch (phase) {
    case Phase::Loading:
        return "loading";
    case Phase::Countdown:
        return "countdown";
    case Phase::Running:
        return "running";
    case Phase::Paused:
        return "paused";
    case Phase::Dead:
        return "dead";
    case Phase::Result:
        return "result";
    }
    return "loading";
}

Scene* GameScene::scene() {
    Scene* scene = Scene::create();
    if (GameScene* layer = GameScene::create())
        scene->addChild(layer);
    return scene;
}

GameScene* GameScene::create() {
    return makeAutoreleased<GameScene>();
}

bool GameScene::init() {
    return SceneLayer::init();
}

// --- loading -----------------------------------------------------------------------------------

std::vector<std::string> GameScene::runAtlases() {
    const int chapter = stage()->curChapter;
    return {kRunAtlases[0], chapterAtlas(chapter, "wall"), chapterAtlas(chapter, "monsters"), kRunAtlases[1],
            petAtlas(stage()->petNum)};
}

void GameScene::loadRunAtlases() {
    for (const std::string& base : runAtlases())
        addAtlas(this, base);
}

std::vector<std::string> GameScene::plannedAtlases() const {
    std::vector<std::string> bases;
    addCommonAtlases(true, bases);
    for (std::string& base : runAtlases())
        bases.push_back(std::move(base));
    // GameMgr registers the hero's atlas (and a replacement's, decided only while loading).
    bases.push_back(GameMgr::characterAtlas(stage()->charNum));
    return bases;
}

void GameScene::loadResource() {
    frameTimes.fill(0.f);
    frameCursor = 0;
    meanFrameSeconds = 0.f;
    GameCommon* common = GameCommon::getInstance();
    common->setCurSceneType(SceneType::Game);
    common->runPlayed = true;
    finished = twoStartItems = newRecord = levelGaugeAnimating = helpShown = false;
    CalcMgr* calc = CalcMgr::getInstance();
    const int cutLine = InfoTable::getInstance()->getLevelUpgradeCutLine(calc->getUserLevel());
    levelGaugePos = cutLine > 0 ? static_cast<float>(calc->getUserExp()) / static_cast<float>(cutLine) *
                                      kLevelGaugeWidthPoints
                                : 0.f;
    levelResult = CalcMgr::noLevelUp;
    setKeypadEnabled(true);
    SceneLayer::loadResource();

    loadRunAtlases();
    stage()->startStage();
    twoStartItems = !stage()->checkPurchasedItems();

    powerMgr = PowerMgr::Create();
    addChild(powerMgr);
    addPausable(powerMgr, false);
    stage()->setPowerMgr(powerMgr);

    gameMgr = GameMgr::create();
    gameMgr->Create(this);
    addChild(gameMgr, 1);
    addPausable(gameMgr, true);
    levelMissing = gameMgr->getBridgeMgr() == nullptr || !gameMgr->getBridgeMgr()->hasBridges();
    if (levelMissing) {
        noticePopup = PopupMgr::Create(PopupKind::Plain, this);
        addChild(noticePopup, kPopupZ);
    }

    const Size design = common->designSize;
    pauseButton = JSwellButton::buttonWithNormalImage("btn_menu.png", "btn_menu.png", this,
                                                      &GameScene::pauseClicked, kSwell, -1, true);
    pauseButton->setPosition(design.width - 21.f, 300.f);
    pauseButton->disable();
    addChild(pauseButton, 2);

    if (stage()->curChapter == 0 && isHeadbandBuild())
        buildHelp();
    loadDimmer();
    buildMission();
    buildCountdown();
    if (isHeadbandBuild())
        buildBrainType();
    buildPauseMenu();
    buildPopups();
    buildResultPanel();
    buildLevelUpCard();
    loadOption();
    halfWidth = design.width * 0.5f;
    halfHeight = design.height * 0.5f;
    common->playBg();
    // The world stands still from the moment it exists; the countdown lets it go.
    pausePausables();
}

void GameScene::buildCountdown() {
    const Vec2 mid = GameCommon::getInstance()->designMidPoint;
    countBar = framePicture("count_bar.png");
    countBar->setAnchorPoint(Vec2(0.5f, 0.5f));
    countBar->setPosition(mid.x, stage()->curChapter == 0 ? mid.y : mid.y + 45.f);
    countBar->setVisible(false);
    countBar->setScale(0.1f);
    addChild(countBar, kOverDimmerZ);
    for (int i = 0; i < 3; ++i) {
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

void GameScene::buildPopups() {
    itemPopup = PopupMgr::Create(PopupKind::ChooseItem, this);
    addChild(itemPopup, kPopupZ);
    if (stage()->purchasedItems[1]) {
        rebornPopup = PopupMgr::Create(PopupKind::UseItem1, this);
        addChild(rebornPopup, kPopupZ);
    }
    if (stage()->purchasedItems[5]) {
        replacePopup = PopupMgr::Create(PopupKind::UseItem5, this);
        addChild(replacePopup, kPopupZ);
    }
}

void GameScene::buildResultPanel() {
    const Vec2 mid = GameCommon::getInstance()->designMidPoint;
    JSprite* light = JSprite::create("image/emit_light.png", 0, false);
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
        JNumberReel* reel =
            makeReel("num_result.png", 8, 12, 17, 0.001f, Vec2(222.f, reelYs[i] + kResultDigitLift));
        reel->setVisibility(false);
        resultPanel->addChild(reel);
        resultReels[static_cast<size_t>(i)] = reel;
    }
    bestReel = makeReel("num_result.png", 8, 12, 17, 0.001f, Vec2(222.f, 180.f + kResultDigitLift));
    bestReel->setNumber(InfoMgr::getInstance()->getChapterBest(stage()->curChapter), false);
    resultPanel->addChild(bestReel);
    scoreReel = makeReel("num_resultscore.png", 8, 17, 23, 0.001f, Vec2(kScoreCentreX, 214.f + 11.5f));
    scoreReel->setVisibility(false);
    resultPanel->addChild(scoreReel);
    newRecordMark = framePictureAt(resultPanel, "new_record.png", Vec2(26.f, 205.f));
    newRecordMark->setAnchorPoint(Vec2(0.f, 0.f)); // above the best row, left of the score
    newRecordMark->setVisible(false);

    levelGauge = framePicture("lve_gage.png");
    levelGauge->setAnchorPoint(Vec2(0.f, 0.f));
    levelGauge->setPosition(41.4f, 72.5f);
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
    levelBox->setPosition(kScoreCentreX - (levelBox->getContentSize().width + levelReel->getWidth()) * 0.5f,
                          75.f);
}

void GameScene::buildLevelUpCard() {
    levelUpCard = JPopup::create();
    levelUpCard->Create("levelup_dlg.png", this, 0, true);
    addChild(levelUpCard, kPopupZ - 1);
    JSprite* dialog = levelUpCard->getDialog();
    const float w = dialog->getContentSize().width;
    levelUpPicture = framePictureAt(dialog, "levelup.png", Vec2(w * 0.5f, levelUpY));
    JNumberReel* level = JNumberReel::Create(w * 0.5f, 75.f, "num_level_b.png", 3, 0, 0, 22, 30, 0, false,
                                             false, false, 0, 0.04f, true);
    level->setNumber(CalcMgr::getInstance()->getUserLevel() + 1, false);
    level->addPos(-level->getWidth() * 0.5f, 0.f);
    dialog->addChild(level);
    dialog->addChild(makeLabel("", 11.f, Vec2(w * 0.5f, 45.f)));
    dialog->addChild(makeLabel(GameStringMgr::getInstance()->getGameStr(19, TextGroup::CommonMsg), 11.f,
                               Vec2(220.f, 29.f)));
}

void GameScene::buildMission() {
    if (stage()->curChapter == 0)
        return; // the practice chapter has no mission
    MissionMgr* mission = MissionMgr::getInstance();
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
    missionBanner->setPosition(kMissionBannerHiddenX, 210.f);
    missionBanner->setVisible(false);
    addChild(missionBanner, kOverDimmerZ);
    missionBanner->addChild(makeLabel(rewardLine, 11.f, Vec2(160.f, 9.f)));
    missionBanner->addChild(
        makeLabel(strings->getGameStr(number, TextGroup::MissionCompleteStr), 11.f, Vec2(123.f, 29.f)));
}

void GameScene::buildHelp() {
    addAtlas(this, helpAtlas(GameCommon::getInstance()->languageCode));
    const Size design = GameCommon::getInstance()->designSize;
    const float midX = design.width * 0.5f;
    helpLayer = Layer::create();
    addChild(helpLayer, 2);
    JSwellButton* skip = JSwellButton::buttonWithNormalImage("help_bn_skip.png", "help_bn_skip.png", this,
                                                             &GameScene::skipHelp, kSwell, -1, true);
    skip->setPosition(midX, 25.f);
    helpLayer->addChild(skip, 1);
    for (int i = 0; i < 2; ++i) {
        const std::string name = "bn_help_" + std::to_string(i) + ".png";
        JSwellButton* b =
            JSwellButton::buttonWithNormalImage(name, name, this, &GameScene::flipHelp, kSwell, i, true);
        b->setPosition(midX - 80.f + static_cast<float>(i) * 160.f, 25.f);
        helpLayer->addChild(b, 1);
        (i == 0 ? helpPrev : helpNext) = b;
    }
    helpPrev->makeInvisible();
    // Each page stands next to what it explains and points at it: the life gauge, the coin counter,
    // the hero, the jump button; page 5 (the slide button) is page 4's child and shares its row.
    // The two button pages stand mirrored over the buttons in the lower corners.
    constexpr float kButtonPageInsetX = 86.f;
    constexpr float kButtonPageY = 78.f;
    const Vec2 pagePositions[4] = {Vec2(110.f, design.height - 70.f),
                                   Vec2(design.width - 140.f, design.height - 70.f), Vec2(135.f, 152.f),
                                   Vec2(kButtonPageInsetX, kButtonPageY)};
    for (int i = 0; i < 4; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "help_%02d.png", i + 1);
        JSprite* page = framePictureAt(helpLayer, name, pagePositions[i]);
        if (i > 0) {
            page->setVisible(false);
            page->setOpacity(0);
        }
        helpPages[static_cast<size_t>(i)] = page;
    }
    JSprite* jumpPage = helpPages[3];
    const Vec2 slidePagePosition(design.width - kButtonPageInsetX, kButtonPageY);
    JSprite* page5 =
        framePictureAt(jumpPage, "help_05.png",
                       slidePagePosition - jumpPage->getPosition() + jumpPage->getAnchorPointInPoints());
    helpPages[4] = page5;
    helpShown = true;
    pauseButton->enable();
}

// --- start of the run --------------------------------------------------------------------------

void GameScene::hideLoadingLayer() {
    SceneLayer::hideLoadingLayer();
    if (levelMissing) {
        // Nothing to run: say so, and the answer takes the player back (see popupDone).
        pausePausables();
        noticePopup->showPopup(this, kLevelMissingMessage, PopupButtons::Done, nullptr, kPopupDelaySeconds);
        return;
    }
    schedule(&GameScene::tick);
    pausePausables();
    if (stage()->curChapter > 0)
        waitAndCallFunc(0.5f, kCodeMissionCard);
    else if (!isHeadbandBuild())
        checkStartGame();
}

void GameScene::checkStartGame() {
    if (twoStartItems)
        functionCalled(this, codeToData(kCodeItemChoice));
    else
        resumeGame(kResumeStartItems);
}

void GameScene::resumeGame(int code) {
    if (code == kResumeReborn)
        code = kCodeReborn;
    else if (code == kResumeReplacement)
        code = kCodeReplacement;
    else if (code == kResumePlain)
        code = kCodeNothing;
    countingDown = true;
    std::vector<FiniteTimeAction*> steps;
    steps.push_back(DelayTime::create(0.2f));
    JSprite* bar = countBar;
    steps.push_back(CallFunc::create([bar] {
        bar->setVisible(true);
        bar->scaleUpOriginal();
    }));
    steps.push_back(DelayTime::create(0.6f));
    for (int i = 2; i >= 0; --i) {
        JSprite* digit = countDigits[static_cast<size_t>(i)];
        steps.push_back(CallFunc::create([digit] {
            GameSoundMgr::getInstance()->playGameSound(SoundEffect::CountdownDigit);
            digit->stopAllActions();
            digit->setVisible(true);
            digit->runAction(Sequence::create(ScaleTo::create(0.2f, 1.f), DelayTime::create(0.4f),
                                              ScaleTo::create(0.2f, 0.1f), Hide::create()));
        }));
        steps.push_back(DelayTime::create(0.8f));
    }
    steps.push_back(CallFunc::create(
        [bar] { bar->runAction(Sequence::create(ScaleTo::create(0.2f, 0.1f), Hide::create())); }));
    steps.push_back(call(this, kCodeCentreCountBar));
    JSprite* go = countGo;
    steps.push_back(CallFunc::create([go] {
        go->setVisible(true);
        go->scaleUpOriginal();
        GameSoundMgr::getInstance()->playGameSound(SoundEffect::CountdownGo);
    }));
    steps.push_back(DelayTime::create(0.8f));
    steps.push_back(CallFunc::create(
        [go] { go->runAction(Sequence::create(ScaleTo::create(0.2f, 0.1f), Hide::create())); }));
    steps.push_back(call(this, code));
    steps.push_back(CallFunc::create([this] {
        countingDown = false;
        runStarted = true;
        resumePausables();
        gameMgr->startTickForLife();
    }));
    steps.push_back(call(this, kCodeEnablePause));
    runAction(Sequence::createWithArray(steps));
}

// --- the frame ---------------------------------------------------------------------------------

void GameScene::tick(float dtSeconds) {
    frameTimes[static_cast<size_t>(frameCursor)] = std::min(dtSeconds, kMaxFrameSeconds);
    frameCursor = (frameCursor + 1) % kFrameSamples;
    meanFrameSeconds = std::accumulate(frameTimes.begin(), frameTimes.end(), 0.f) * kFrameSampleWeight;
    const float mean = meanFrameSeconds;

    if (emitLight->isVisible()) {
        emitLight->setRotation(emitLight->getRotation() + mean * 30.f);
    } else {
        if (pilot != nullptr && getPhase() == Phase::Running)
            pilot->tick(mean, *gameMgr);
        gameMgr->tick(mean);
        if (gameMgr->checkHeroJustDead())
            runAction(Sequence::create(DelayTime::create(1.0f),
                                       CallFunc::create([this] { checkAdditionalGame(); })));
        else if (stage()->isRunOver && !finished)
            finishGame();
    }
    if (levelGaugeAnimating)
        advanceLevelGauge(mean);
    if (missionBanner != nullptr && MissionMgr::getInstance()->isComplete())
        showMissionBanner();
}

void GameScene::showMissionBanner() {
    ++missionBannerShows;
    JSprite* banner = missionBanner;
    missionBanner = nullptr; // shown once; it removes itself when it has slid back
    banner->setVisible(true);
    banner->runAction(Sequence::create(MoveTo::create(0.4f, Vec2(0.f, 210.f)), DelayTime::create(3.0f),
                                       MoveTo::create(0.4f, Vec2(kMissionBannerHiddenX, 210.f)),
                                       CallFuncN::create([](Node* n) { n->removeFromParent(); })));
}

GameScene::Phase GameScene::getPhase() const {
    if (!ready || gameMgr == nullptr)
        return Phase::Loading;
    if (finished || stage()->isRunOver)
        return Phase::Result;
    if (stage()->isHeroDead)
        return Phase::Dead;
    if (countingDown || !runStarted)
        return Phase::Countdown;
    if (isPausablesPaused())
        return Phase::Paused;
    return Phase::Running;
}

// --- input -------------------------------------------------------------------------------------

bool GameScene::touchesAllowed() const {
    return ready && gameMgr != nullptr && !stage()->isContinuing && !isPausablesPaused();
}

// `viewPoint` in design points with y growing downwards, as the view reports it.
void GameScene::pressZone(Vec2 viewPoint, bool down) {
    if (viewPoint.y > halfHeight + kTouchZoneBelowMidPoints) {
        if (viewPoint.x < halfWidth)
            down ? gameMgr->jumpBtnClicked() : gameMgr->jumpBtnUp();
        else
            down ? gameMgr->slideBtnClicked() : gameMgr->slideBtnUp();
    } else if (down && viewPoint.y < kPauseCornerPoints &&
               viewPoint.x > GameCommon::getInstance()->designSize.width - kPauseCornerPoints) {
        pauseClicked(kNoSender);
    }
}

void GameScene::ccTouchesBegan(const TouchSet& touches, Event*) {
    if (touches.empty() || !touchesAllowed())
        return;
    pressZone(touches.front()->getLocationInView(), true);
}

void GameScene::ccTouchesEnded(const TouchSet& touches, Event*) {
    // A lift always gets through: a finger held into a pause must not leave the hero sliding.
    if (touches.empty() || gameMgr == nullptr || !ready)
        return;
    const Vec2 p = touches.front()->getLocationInView();
    if (p.y > halfHeight + kTouchZoneBelowMidPoints)
        pressZone(p, false);
}

void GameScene::pressJump(bool down) {
    if (gameMgr == nullptr || !ready)
        return;
    if (!down)
        gameMgr->jumpBtnUp();
    else if (touchesAllowed())
        gameMgr->jumpBtnClicked();
}

void GameScene::pressSlide(bool down) {
    if (gameMgr == nullptr || !ready)
        return;
    if (!down)
        gameMgr->slideBtnUp();
    else if (touchesAllowed())
        gameMgr->slideBtnClicked();
}

void GameScene::keyBackClicked() {
    pauseClicked(kNoSender);
}

void GameScene::functionReserved1() {
    pauseClicked(kNoSender);
}

// --- pause ---------------------------------------------------------------------------------------

void GameScene::pausePausables() {
    SceneLayer::pausePausables();
    stage()->isPaused = true;
}

void GameScene::resumePausables() {
    SceneLayer::resumePausables();
    stage()->isPaused = false;
}

void GameScene::pauseClicked(Ref*) {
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
    for (JSprite* digit : countDigits) {
        digit->stopAllActions();
        digit->setScale(0.1f);
        digit->setVisible(false);
    }
    pauseMenu->stopAllActions();
    pauseMenu->runAction(Sequence::create(ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.05f, 1.f)));
}

void GameScene::resumeClicked(Ref*) {
    if (!ready || !pauseMenu->isVisible() || pauseButton->isEnabled())
        return;
    GameSoundMgr::getInstance()->playGameSound(SoundEffect::Button);
    GameSoundMgr::getInstance()->resumeBackground();
    ExternMgr::getInstance()->hideAd();
    pauseButton->enable();
    closeDimmer();
    pauseMenu->stopAllActions();
    pauseMenu->runAction(Sequence::create(ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.2f, 0.1f),
                                          Hide::create(), call(this, kCodeResumeAfterPause)));
}

// --- leaving -------------------------------------------------------------------------------------

void GameScene::backClicked(Ref*) {
    if (!ready)
        return;
    GameSoundMgr::getInstance()->playGameSound(SoundEffect::Button);
    ExternMgr::getInstance()->hideAd();
    SceneFactory::replaceScene(SceneType::Power);
}

void GameScene::chapterClicked(Ref*) {
    if (!ready)
        return;
    GameSoundMgr::getInstance()->playGameSound(SoundEffect::Button);
    SceneFactory::replaceScene(SceneType::Chapter);
}

void GameScene::onExit() {
    GameSoundMgr::getInstance()->stopBackground();
    GameSoundMgr::getInstance()->stopGameSounds();
    SceneLayer::onExit();
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    const int chapter = stage()->curChapter;
    frames.removeSpriteFramesFromFile(std::string(kRunAtlases[0]) + ".plist");
    frames.removeSpriteFramesFromFile(chapterAtlas(chapter, "wall") + ".plist");
    frames.removeSpriteFramesFromFile(chapterAtlas(chapter, "monsters") + ".plist");
    frames.removeSpriteFramesFromFile(std::string(kRunAtlases[1]) + ".plist");
    frames.removeSpriteFramesFromFile(petAtlas(stage()->petNum) + ".plist");
    stage()->releaseStage();
    deleteHelp();
}

// --- continuations -------------------------------------------------------------------------------

void GameScene::checkAdditionalGame() {
    if (finished)
        return;
    // The run's books (coins, score, experience, level, best) land in the store as one write.
    InfoMgr::Batch batch;
    const int offer = gameMgr->checkAdditionalGame();
    PopupMgr* popup = offer == GameMgr::kOfferReborn        ? rebornPopup
                      : offer == GameMgr::kOfferReplacement ? replacePopup
                                                            : nullptr;
    if (popup != nullptr) {
        popup->showPopup(this, -1, PopupButtons::Done, nullptr, kPopupDelaySeconds);
        pausePausables();
    } else if (offer != GameMgr::kOfferNone) {
        engine::log("run: continuation %d on offer without its popup; treated as declined", offer);
        stage()->isHeroDead = false;
    } else if (!finished) {
        finishGame();
    }
}

void GameScene::useItemConfirmed(int item) {
    if (Hero* hero = stage()->getCurHero())
        hero->runAction(FadeOut::create(0.3f));
    resumeGame(item);
}

void GameScene::popupDone(int kind) {
    if (levelMissing) {
        SceneFactory::replaceScene(SceneType::Power);
        return;
    }
    if (kind == 1)
        resumeGame(kResumePlain);
    else if (kind == 2 || kind == 3)
        stage()->isHeroDead = false; // the next frame finds the death again and moves on
}

void GameScene::purItemSelected() {
    waitAndCallFunc(0.4f, kCodeStartWithItems);
}

void GameScene::addDimmer() {
    if (dimmer != nullptr)
        addChild(dimmer, kDimmerZ);
}

// --- result screen -------------------------------------------------------------------------------

// The mission card promised a reward: the panel says, in the free row under the best score,
// whether the mission was done and what it paid. The practice chapter has no mission.
void GameScene::showMissionResult() {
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

void GameScene::finishGame() {
    if (finished)
        return;
    InfoMgr::Batch batch;
    finished = true;
    CalcMgr* calc = CalcMgr::getInstance();
    calc->startCalc(stage()->getMeter());
    InfoMgr* info = InfoMgr::getInstance();
    const int chapter = stage()->curChapter;
    if (info->getChapterBest(chapter) < calc->getResultScore())
        newRecord = true;
    info->setChapterBest(chapter, calc->getResultScore());
    info->addAccumChapterScore(chapter, calc->getResultScore());
    AchieveMgr::getInstance()->checkAchieve(4, chapter);
    pauseButton->disable();
    emitLight->setOpacity(0);
    emitLight->runAction(
        Sequence::create(DelayTime::create(1.4f), Show::create(), FadeTo::create(0.3f, 255)));
    showDimmer();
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

void GameScene::checkReels(float) {
    if (resultReels[static_cast<size_t>(reelIndex)]->isRolling())
        return;
    if (reelIndex < kReelCount - 1) {
        ++reelIndex;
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
    levelGaugeTarget = levelResult == CalcMgr::noLevelUp ? CalcMgr::getInstance()->getUserExpRate() : 1.f;
}

void GameScene::advanceLevelGauge(float meanSeconds) {
    levelGaugePos += meanSeconds * kLevelGaugeFillPerSecond;
    if (levelGaugePos / kLevelGaugeFullPoints > levelGaugeTarget) {
        CalcMgr* calc = CalcMgr::getInstance();
        if (levelGaugeTarget == 1.f && levelReel->getNumber() != calc->getUserLevel()) {
            // A level was gained: start again from empty at the new level. The check on the shown
            // number makes it happen once, even when the experience already fills the new level.
            const int cut = InfoTable::getInstance()->getLevelUpgradeCutLine(calc->getUserLevel());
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
            waitAndCallFunc(0.5f, levelResult == CalcMgr::noLevelUp ? kCodeScore : kCodeLevelUpCard);
        }
    }
    levelGauge->setTextureRect(
        Rect(0.f, 0.f, std::min(levelGaugePos, kLevelGaugeWidthPoints), kLevelGaugeHeight));
    levelGaugeMark->setPositionX(levelGaugePos);
}

void GameScene::startScore() {
    CalcMgr* calc = CalcMgr::getInstance();
    scoreReel->setNumber(calc->getResultScore(), false);
    scoreReel->setVisibility(true);
    const float width = scoreReel->getWidth();
    const float y = scoreReel->getPositionY();
    // The reel pivots on its right edge; moving it with the scale keeps the number centred.
    scoreReel->setScale(1.4f);
    scoreReel->setPositionX(kScoreCentreX + width * 0.7f);
    scoreReel->runAction(Spawn::create(ScaleTo::create(0.1f, 1.f),
                                       MoveTo::create(0.1f, Vec2(kScoreCentreX + width * 0.5f, y))));
    GameSoundMgr::getInstance()->playGameSound(SoundEffect::ResultScore);
    if (newRecord)
        waitAndCallFunc(1.0f, kCodeNewRecord);
}

// --- help pages ----------------------------------------------------------------------------------

void GameScene::flipHelp(Ref* sender) {
    if (!ready || helpLayer == nullptr)
        return;
    GameSoundMgr::getInstance()->playGameSound(SoundEffect::Button);
    int visible = 0;
    for (int i = 0; i < 4; ++i)
        if (helpPages[static_cast<size_t>(i)]->isVisible())
            visible = i;
    const Node* button = dynamic_cast<Node*>(sender);
    const bool next = button != nullptr && button->getTag() == 1;
    const int target = std::clamp(visible + (next ? 1 : -1), 0, 3);
    if (target == visible)
        return;
    if (target == 3)
        helpNext->makeInvisible();
    if (target == 0)
        helpPrev->makeInvisible();
    if (target > 0)
        helpPrev->makeVisible();
    if (target < 3)
        helpNext->makeVisible();
    JSprite* old = helpPages[static_cast<size_t>(visible)];
    old->runAction(Sequence::create(FadeTo::create(0.2f, 0), Hide::create()));
    JSprite* page = helpPages[static_cast<size_t>(target)];
    page->setVisible(true);
    page->runAction(FadeTo::create(0.2f, 255));
}

void GameScene::skipHelp(Ref*) {
    if (!ready)
        return;
    GameSoundMgr::getInstance()->playGameSound(SoundEffect::Button);
    runAction(Sequence::create(DelayTime::create(0.6f), CallFunc::create([this] { deleteHelp(); })));
}

void GameScene::deleteHelp() {
    if (stage()->curChapter != 0 || !helpShown || helpLayer == nullptr)
        return;
    helpLayer->removeFromParent();
    helpLayer = nullptr;
    SpriteFrameCache::getInstance().removeSpriteFramesFromFile(
        helpAtlas(GameCommon::getInstance()->languageCode) + ".plist");
    helpShown = false;
    if (isRunning())
        runAction(Sequence::create(DelayTime::create(0.6f), CallFunc::create([this] { checkStartGame(); })));
}

// --- call-backs ----------------------------------------------------------------------------------

void GameScene::functionCalled(Node*, void* data) {
    CalcMgr* calc = CalcMgr::getInstance();
    switch (dataToCode(data)) {
    case kCodeFirstReel:
        if (Hero* hero = stage()->getCurHero())
            hero->stopAnimation();
        if (Pet* pet = stage()->pet) {
            pet->stopAnimation();
            pet->stopAllActions();
        }
        reelIndex = 0;
        rollResultReel(0, stage()->getMeter());
        schedule(&GameScene::checkReels, kReelCheckSeconds);
        GameSoundMgr::getInstance()->playGameSound(kResultLoopSound, true);
        break;
    case kCodeBonusReel:
        rollResultReel(1, calc->getBonus());
        break;
    case kCodeCoinReel:
        rollResultReel(2, stage()->coinCnt);
        break;
    case kCodeExpReel:
        rollResultReel(3, calc->getExp());
        break;
    case kCodeScore:
        startScore();
        break;
    case kCodeLevelUpCard: {
        levelUpCard->openPopup();
        GameSoundMgr::getInstance()->playGameSound(SoundEffect::LevelUp);
        const Vec2 home = levelUpPicture->getPosition();
        levelUpPicture->runAction(
            Repeat::create(Sequence::create(MoveTo::create(0.16f, home + Vec2(0.f, 18.f)),
                                            MoveTo::create(0.16f, home), DelayTime::create(0.16f)),
                           10));
        waitAndCallFunc(3.5f, kCodeCloseLevelUpCard);
        break;
    }
    case kCodeMissionCard:
        if (missionCard == nullptr) {
            checkStartGame();
            break;
        }
        missionCard->openPopup();
        runAction(Sequence::create(DelayTime::create(1.5f), CallFunc::create([this] { checkStartGame(); }),
                                   DelayTime::create(3.2f), CallFunc::create([this] {
                                       // Closing gives the scene its touches back before the card goes.
                                       missionCard->closePopup();
                                       missionCard->setVisible(false);
                                       missionCard->removeFromParent();
                                       missionCard = nullptr;
                                   })));
        break;
    case kCodeCloseLevelUpCard:
        levelUpCard->closePopup();
        waitAndCallFunc(0.5f, kCodeScore);
        break;
    case kCodeItemChoice:
        itemPopup->showPopup(this, 4, PopupButtons::Done, nullptr, kPopupDelaySeconds);
        break;
    case kCodeStartWithItems:
        resumeGame(kResumeStartItems);
        break;
    case kCodeResultMusic:
        GameSoundMgr::getInstance()->stopBackground();
        GameSoundMgr::getInstance()->playGameSound(SoundEffect::ResultOpen);
        showMissionResult(); // the run's last frames have polled the mission by now
        break;
    case kCodeReborn:
        gameMgr->startAdditionalGame(GameMgr::kContinueReborn);
        break;
    case kCodeReplacement:
        gameMgr->startAdditionalGame(GameMgr::kContinueReplacement);
        break;
    case kCodeResumeAfterPause:
        if (!helpShown)
            resumeGame(kResumePlain);
        break;
    case kCodeApplyStartItems:
        powerMgr->checkPurchasedItem();
        break;
    case kCodeNewRecord:
        GameSoundMgr::getInstance()->playGameSound(SoundEffect::NewRecord);
        newRecordMark->setVisible(true);
        break;
    case kCodeCentreCountBar: {
        const float midY = GameCommon::getInstance()->designMidPoint.y;
        if (countBar->getPositionY() != midY)
            countBar->setPositionY(midY);
        break;
    }
    case kCodeEnablePause:
        pauseButton->enable();
        break;
    default:
        break;
    }
}

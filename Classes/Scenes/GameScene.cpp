/*
 * Loads a run, counts it in, feeds the world a smoothed frame time and decides what follows a
 * death. Steps that must wait are queued as actions carrying an integer code, and functionCalled
 * turns the code into work, so the order of the start and of the result screen is spread over that
 * switch. loadResource leaves the world paused, hideLoadingLayer starts the per-frame tick, and
 * the end of a resumeGame countdown lets the world go. tick polls the run record behind stage()
 * and leads to checkAdditionalGame after a death or to finishGame when the run is over.
 */
#include "Scenes/GameScene.h"
#include "Scenes/GameSceneParts.h"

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
using namespace runscene;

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
    // Reached just for a value outside the enum, so a caller gets a printable name and not null.
    return "loading";
}

Scene* GameScene::scene() {
    Scene* scene = Scene::create();
    // If the layer can't be created, the caller still gets a scene, but an empty one.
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
    // The list depends on the current chapter and pet in the run record, so both must be chosen
    // before it is asked for. onExit names the same five atlases by hand; a change here needs the
    // same change there.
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
    // Zeroed samples make the clock start slow: at a steady 1/60 s the first tick gives a mean of
    // about 0.0008 s, and the full 0.0167 s is reached after 20 ticks.
    frameTimes.fill(0.f);
    frameCursor = 0;
    meanFrameSeconds = 0.f;
    GameCommon* common = GameCommon::getInstance();
    common->setCurSceneType(SceneType::Game);
    common->runPlayed = true;
    finished = twoStartItems = newRecord = levelGaugeAnimating = helpShown = false;
    CalcMgr* calc = CalcMgr::getInstance();
    const int cutLine = InfoTable::getInstance()->getLevelUpgradeCutLine(calc->getUserLevel());
    // The gauge starts at the player's share of the current level, in points: 50 experience of a
    // cut line of 200 gives 0.25 * 185 = 46.25. A cut line of 0 would divide by zero, so it gives
    // an empty gauge.
    levelGaugePos = cutLine > 0 ? static_cast<float>(calc->getUserExp()) / static_cast<float>(cutLine) *
                                      kLevelGaugeWidthPoints
                                : 0.f;
    levelResult = CalcMgr::noLevelUp;
    setKeypadEnabled(true);
    SceneLayer::loadResource();

    loadRunAtlases();
    stage()->startStage();
    // True when checkPurchasedItems refuses the bought items as they stand; checkStartGame then
    // opens the item choice before the countdown.
    twoStartItems = !stage()->checkPurchasedItems();

    powerMgr = PowerMgr::Create();
    addChild(powerMgr);
    addPausable(powerMgr, false);
    stage()->setPowerMgr(powerMgr);

    gameMgr = GameMgr::create();
    gameMgr->Create(this);
    addChild(gameMgr, 1);
    addPausable(gameMgr, true);
    // Having no bridge manager and having one without bridges count the same: there is nothing to
    // run on. The rest of the scene is still built, and hideLoadingLayer then shows the notice
    // created here.
    levelMissing = gameMgr->getBridgeMgr() == nullptr || !gameMgr->getBridgeMgr()->hasBridges();
    if (levelMissing) {
        noticePopup = PopupMgr::Create(PopupKind::Plain, this);
        addChild(noticePopup, kPopupZ);
    }

    const Size design = common->designSize;
    pauseButton = JSwellButton::buttonWithNormalImage("btn_menu.png", "btn_menu.png", this,
                                                      &GameScene::pauseClicked, kSwell, -1, true);
    pauseButton->setPosition(design.width - 21.f, 300.f);
    // Stays disabled until kCodeEnablePause, the last step of the countdown.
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
    // pressZone splits the screen with these two halves, so they must be set before touches are
    // let in.
    halfWidth = design.width * 0.5f;
    halfHeight = design.height * 0.5f;
    common->playBg();
    // The world stands still from the moment it exists; the countdown lets it go.
    pausePausables();
}

// --- start of the run --------------------------------------------------------------------------

void GameScene::hideLoadingLayer() {
    SceneLayer::hideLoadingLayer();
    // Returning here means tick is never scheduled, so no frame runs against a level without
    // bridges.
    if (levelMissing) {
        // Nothing to run: say so, and the answer takes the player back (see popupDone).
        pausePausables();
        noticePopup->showPopup(this, kLevelMissingMessage, PopupButtons::Done, nullptr, kPopupDelaySeconds);
        return;
    }
    schedule(&GameScene::tick);
    pausePausables();
    // Later chapters show the mission card after half a second, and the card leads on to
    // checkStartGame. Chapter 0 goes there at once, except in a headband build, where loadResource
    // has built the help pages and nothing is started from here.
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

// Runs the countdown, then hands `code` to functionCalled and lets the world go. The three codes
// mapped here are translated; another value, such as kResumeStartItems, passes through unchanged
// and so must already be a code that functionCalled knows. The whole sequence takes 0.2 + 0.6 + 3
// * 0.8 + 0.8 = 4.0 s.
void GameScene::resumeGame(int code) {
    if (code == kResumeReborn)
        code = kCodeReborn;
    else if (code == kResumeReplacement)
        code = kCodeReplacement;
    else if (code == kResumePlain)
        code = kCodeNothing;
    // Set before the sequence runs, so getPhase reports a countdown from this moment, though the
    // bar appears 0.2 s later.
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
            // Ends what is left of an earlier countdown's scaling, which would otherwise work
            // against the new one.
            digit->stopAllActions();
            digit->setVisible(true);
            digit->runAction(Sequence::create(ScaleTo::create(0.2f, 1.f), DelayTime::create(0.4f),
                                              ScaleTo::create(0.2f, 0.1f), Hide::create()));
        }));
        // Equals the digit's own 0.2 + 0.4 + 0.2 s, so one digit is gone when the next appears.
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
    // Comes before resumePausables, so a continuation or the start items are in place before the
    // world moves again.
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
    // The newest sample overwrites the oldest in a ring of 20. The cap limits what a stall can do:
    // a frame of 0.5 s is stored as 0.08 and adds 0.004 s to the mean, where the raw value would
    // add 0.025 s.
    frameTimes[static_cast<size_t>(frameCursor)] = std::min(dtSeconds, kMaxFrameSeconds);
    frameCursor = (frameCursor + 1) % kFrameSamples;
    meanFrameSeconds = std::accumulate(frameTimes.begin(), frameTimes.end(), 0.f) * kFrameSampleWeight;
    const float mean = meanFrameSeconds;

    // While the light is showing, it turns by 30 degrees per second and the world gets no tick, so
    // neither a death nor the end of the run is looked for.
    if (emitLight->isVisible()) {
        emitLight->setRotation(emitLight->getRotation() + mean * 30.f);
    } else {
        if (pilot != nullptr && getPhase() == Phase::Running)
            pilot->tick(mean, *gameMgr);
        // Called in every phase that gets here, pause and countdown included; the phase test above
        // holds back the pilot alone.
        gameMgr->tick(mean);
        // The second of delay leaves the death on screen before an offer or the result. The end of
        // the run is tested in the else branch, so a frame that reports a death doesn't also
        // finish the run.
        if (gameMgr->checkHeroJustDead())
            runAction(Sequence::create(DelayTime::create(1.0f),
                                       CallFunc::create([this] { checkAdditionalGame(); })));
        else if (stage()->isRunOver && !finished)
            finishGame();
    }
    // Outside the branch above, because the gauge has to fill while the light is up too.
    if (levelGaugeAnimating)
        advanceLevelGauge(mean);
    // The pointer is cleared at the first showing, which also ends this polling.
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

// The order of the tests is the rule, since several states can hold at once: a run that is over
// may still have a dead hero, and it must read as Result.
GameScene::Phase GameScene::getPhase() const {
    if (!ready || gameMgr == nullptr)
        return Phase::Loading;
    if (finished || stage()->isRunOver)
        return Phase::Result;
    if (stage()->isHeroDead)
        return Phase::Dead;
    // Tested before the pause because the world is also paused during a countdown. The runStarted
    // half covers the wait before the first one, while the mission card or the item choice is up.
    if (countingDown || !runStarted)
        return Phase::Countdown;
    if (isPausablesPaused())
        return Phase::Paused;
    return Phase::Running;
}

// --- input -------------------------------------------------------------------------------------

bool GameScene::touchesAllowed() const {
    // The pause test also shuts out presses during the countdown, as the world is resumed at its
    // end.
    return ready && gameMgr != nullptr && !stage()->isContinuing && !isPausablesPaused();
}

// `viewPoint` in design points with y growing downwards, as the view reports it.
void GameScene::pressZone(Vec2 viewPoint, bool down) {
    // On a design of 480 by 320 the buttons start below y = 160 + 50 = 210, with jump left of x =
    // 240 and slide from there on. The pause corner is x over 430 and y under 50. A press
    // elsewhere does nothing.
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
    // One touch of the set is used; others that begin in the same event are ignored.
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
    // A release skips touchesAllowed, as a lifted finger does, so a key held into a pause doesn't
    // stay pressed. pressSlide follows the same rule.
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
    // Neither this nor functionReserved1 looks at the scene's state or the button's, so a
    // condition on pausing belongs in pauseClicked.
    pauseClicked(kNoSender);
}

void GameScene::functionReserved1() {
    pauseClicked(kNoSender);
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
    // The chapter and pet name the atlases to drop, so they are read before releaseStage gives up
    // the stage.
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
    // tick calls this a second after the death, and the run may have been finished in that time.
    if (finished)
        return;
    // The run's books (coins, score, experience, level, best) land in the store as one write.
    InfoMgr::Batch batch;
    const int offer = gameMgr->checkAdditionalGame();
    // Null stands for two cases: no offer, or an offer whose popup was not built. The branches
    // below tell them apart by `offer`.
    PopupMgr* popup = offer == GameMgr::kOfferReborn        ? rebornPopup
                      : offer == GameMgr::kOfferReplacement ? replacePopup
                                                            : nullptr;
    if (popup != nullptr) {
        popup->showPopup(this, -1, PopupButtons::Done, nullptr, kPopupDelaySeconds);
        pausePausables();
    } else if (offer != GameMgr::kOfferNone) {
        engine::log("run: continuation %d on offer without its popup; treated as declined", offer);
        // Takes the same way as a declined popup in popupDone: with the flag cleared, the death is
        // found again and the next offer, or the end, follows.
        stage()->isHeroDead = false;
    } else if (!finished) {
        finishGame();
    }
}

void GameScene::useItemConfirmed(int item) {
    if (Hero* hero = stage()->getCurHero())
        hero->runAction(FadeOut::create(0.3f));
    // An item of 1 or 5 equals kResumeReborn or kResumeReplacement, so the continuation itself
    // starts when the countdown ends, not at the press.
    resumeGame(item);
}

void GameScene::popupDone(int kind) {
    // Must come first: the notice's answer arrives here as well, and no kind may start a countdown
    // in a level without bridges.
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
    // Ends in the same countdown, with kResumeStartItems, that checkStartGame starts when no
    // choice is needed.
    waitAndCallFunc(0.4f, kCodeStartWithItems);
}

void GameScene::addDimmer() {
    if (dimmer != nullptr)
        addChild(dimmer, kDimmerZ);
}

// --- call-backs ----------------------------------------------------------------------------------

void GameScene::functionCalled(Node*, void* data) {
    // Receives the codes queued by waitAndCallFunc and by the sequences, packed into the data
    // pointer. A code without a case is ignored; kCodeNothing relies on that, so a plain resume
    // adds no work at the end of its countdown.
    CalcMgr* calc = CalcMgr::getInstance();
    switch (dataToCode(data)) {
    case kCodeFirstReel:
        if (Hero* hero = stage()->getCurHero())
            hero->stopAnimation();
        if (Pet* pet = stage()->pet) {
            pet->stopAnimation();
            pet->stopAllActions();
        }
        // The index and the first reel are set before checkReels is scheduled, so its first check
        // finds reel 0 already rolling. The four reels show distance, bonus, coins and experience,
        // in that order.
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
        // Kept so that each hop returns to the exact starting place. Ten hops of 0.48 s last 4.8
        // s, longer than the 3.5 s the card stays open, so the picture is still moving when the
        // card closes.
        const Vec2 home = levelUpPicture->getPosition();
        levelUpPicture->runAction(
            Repeat::create(Sequence::create(MoveTo::create(0.16f, home + Vec2(0.f, 18.f)),
                                            MoveTo::create(0.16f, home), DelayTime::create(0.16f)),
                           10));
        waitAndCallFunc(3.5f, kCodeCloseLevelUpCard);
        break;
    }
    case kCodeMissionCard:
        // Without a card the start must still go on, or the run would never begin.
        if (missionCard == nullptr) {
            checkStartGame();
            break;
        }
        missionCard->openPopup();
        // The countdown starts under the open card. With no item choice in between, the card goes
        // at 1.5 + 3.2 = 4.7 s, just as GO appears, and the world moves at 1.5 + 4.0 = 5.5 s.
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
        // The score waits for the card: 3.5 s open and 0.5 s more put it 4 s after the card
        // appeared.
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
        // With the help pages up no countdown starts, so the world stays paused behind them.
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
        // The bar may start at another height; once a countdown has moved it to the middle, later
        // ones find it there and leave it.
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

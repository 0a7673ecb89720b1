/*
 * Runs the title screen: it builds the pictures, buttons and popups, repeats a short intro, and
 * starts the game on a touch that no button took. One round of the intro is a chain of delayed
 * codes through functionCalled, from the hopping title texts to the light, the shake and the
 * blinking prompt. A touch goes through readyEnter, where the headband build has to pass its app,
 * band and measurement checks, and then to gotoChapter. Popups answer through popupYes by their
 * kind number. The flags ready, entering and leaving keep input from starting something twice or
 * during a change of scene.
 */
#include "Scenes/MainScene.h"

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "App/SoundEffect.h"
#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"
#include "Progress/AchieveMgr.h"
#include "Progress/InfoTable.h"
#include "Run/CalcMgr.h"
#include "Scenes/PopupMgr.h"
#include "Scenes/SceneArt.h"
#include "Scenes/SceneFactory.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Selectors.h"
#include "engine/TouchDispatcher.h"

using engine::Vec2;

namespace {

constexpr const char* kMainAtlas = "image/atlas/main_scene/main_scene";
constexpr float kPieceMoveSeconds = 0.1f;
constexpr int kStartSound = SoundEffect::GameStart;

// Messages of "CommonMsg" the title shows.
constexpr int kMsgExit = 23;
constexpr int kMsgExitToTraining = 44;
constexpr int kMsgServiceApp = 40;
constexpr int kMsgMeasureApp = 41;
constexpr int kMsgMeasure = 42;
constexpr int kMsgBand = 43;

// Title text positions inside the title box: rest, raised, lowered (texts 7 to 9 never hop).
constexpr float kTextRest[MainScene::kTitleTexts][2] = {{10, 80},  {57, 80}, {77, 81}, {119, 80}, {161, 78},
                                                        {196, 79}, {45, 16}, {95, 17}, {147, 20}};
// A text resting at y 80 goes up to 85, down to 75 and back to 80.
constexpr float kTextHopPoints = 5.f;

} // namespace

engine::Scene* MainScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    // If the layer cannot be created the caller still gets a scene, only an empty one.
    if (MainScene* layer = create())
        scene->addChild(layer);
    return scene;
}

void MainScene::showLoadingLayer() {
    // The title's loading layer is the intro picture alone: no blocker, no animation, no tip.
    if (loadingLayer)
        hideLoadingLayer();
    ready = false;
    loadingLayer = JLayer::create();
    addChild(loadingLayer, kLoadingLayerZOrder);
    introPicture = SceneArt::sprite(loadingLayer, kLoadingPicture, Vec2(0.5f, 0.5f),
                                    GameCommon::getInstance()->getDesignMidPoint(), 0, false);
}

void MainScene::loadResource() {
    GameCommon* common = GameCommon::getInstance();
    common->setCurSceneType(SceneType::Main);
    GameSoundMgr::getInstance()->preloadGameSounds();
    InfoTable::getInstance()->Create();
    CalcMgr::getInstance()->Create();
    // The flags and popup pointers start afresh on each load. The four headband popups are made
    // only in one branch below, so null here means "not in this build" to the code that tests
    // them.
    leaving = false;
    entering = false;
    serviceAppPopup = measureAppPopup = measurePopup = bandPopup = nullptr;

    setKeypadEnabled(true);
    setTouchEnabled(true);
    SceneLayer::loadResource();
    addSceneAtlas(kMainAtlas);

    const engine::Size design = common->designSize;
    const Vec2 mid = common->getDesignMidPoint();
    const bool headband = ExternMgr::getInstance()->isBTVersion();
    SceneArt::sprite(this, "intro_bg.png", Vec2(0.5f, 0.5f), Vec2(design.width / 2.f, 160.f));
    introLight = SceneArt::sprite(this, "intro_light.png", Vec2(0.5f, 0.5f), mid);
    introLight->setScale(3.f);
    introLight->setVisible(false);
    if (headband)
        versionBadge = SceneArt::sprite(this, "ver.png", Vec2(0.f, 1.f), Vec2(20.f, design.height - 20.f));

    charLayer = JLayer::create();
    addChild(charLayer);
    // Hero 1 is drawn above the other two, whatever the order of creation.
    for (int i = 0; i < kChars; ++i)
        chars[i] = SceneArt::sprite(charLayer, SceneArt::name("intro_cha_%d.png", i), Vec2(0.f, 0.f),
                                    getCharPos(i, kRest), i == 1 ? 1 : 0);

    // The box starts at 0.9 and ends each jump at 1, so only the first round begins from the
    // smaller size.
    titleBox = SceneArt::sprite(this, "txt_box.png", Vec2(0.5f, 0.5f), Vec2(mid.x + 1.25f, 144.5f));
    titleBox->setScale(0.9f);
    if (common->languageCode == LanguageCode::Korean)
        koreanTitle = SceneArt::sprite(this, "txt_kr.png", Vec2(0.f, 0.f), Vec2(mid.x + 81.f, 78.f));
    // The texts are children of the box, so their positions count from its corner and they swell
    // with it.
    for (int i = 0; i < kTitleTexts; ++i)
        titleTexts[i] = SceneArt::sprite(titleBox, SceneArt::name("txt_%02d.png", i + 1), Vec2(0.f, 0.f),
                                         getTextPos(i, kRest));

    touchPrompt = SceneArt::sprite(this, SceneArt::name("bn_touch_%d.png", common->languageCode),
                                   Vec2(0.f, 0.f), Vec2(mid.x - 87.f, 11.f));
    touchPrompt->setVisible(false);

    exitButton = SceneArt::button(this, "bn_exit.png", Vec2(design.width - 23.f, 294.f), this,
                                  &MainScene::checkShutDown, 1.1f, -1);
    loadDimmer();
    // The kind given here is the number popupYes receives: 0 leaves, 6 and 7 open the market
    // pages, 8 starts the measurement. Kind 9 needs no case there, as it is shown with a Done
    // button only.
    exitPopup = addPopup(0);
    if (!headband) {
        kakaoButton = SceneArt::button(this, "image/bn_kakao.png", Vec2(design.width - 23.f, 10.f), this,
                                       &MainScene::sendKakao, 1.1f, -1, 0, false);
        if (kakaoButton)
            kakaoButton->setButtonAnchorPoint(Vec2(1.f, 0.f));
    } else {
        measureAppPopup = addPopup(7);
        serviceAppPopup = addPopup(6);
        measurePopup = addPopup(8);
        bandPopup = addPopup(9);
    }

    AchieveMgr::getInstance()->Create();
    common->playBg();
    loadPopup();

    // The intro waits kIntroFirstSeconds after loading before its first round.
    runAction(engine::Sequence::create(engine::DelayTime::create(kIntroFirstSeconds),
                                       engine::CallFunc::create(this, &MainScene::initIntroShow)));
}

// Returns null when the popup cannot be made, which is why the callers test the pointer before
// showing it.
PopupMgr* MainScene::addPopup(int kind) {
    PopupMgr* popup = PopupMgr::Create(kind, this);
    if (popup)
        addChild(popup, kPopupZOrder);
    return popup;
}

void MainScene::onExit() {
    removeSceneAtlas(kMainAtlas);
    SceneLayer::onExit();
}

// --- the intro --------------------------------------------------------------------------------

engine::Vec2 MainScene::getTextPos(int i, int pose) const {
    if (i < 0 || i >= kTitleTexts)
        return Vec2();
    const Vec2 rest(kTextRest[i][0], kTextRest[i][1]);
    // Texts that do not hop get their rest place for any pose, so a move to it leaves them
    // standing.
    if (i >= kHoppingTexts || pose == kRest)
        return rest;
    // Rest is already dealt with, so whatever is not kRaised counts as lowered.
    return Vec2(rest.x, rest.y + (pose == kRaised ? kTextHopPoints : -kTextHopPoints));
}

engine::Vec2 MainScene::getCharPos(int i, int pose) const {
    const float mx = GameCommon::getInstance()->getDesignMidPoint().x;
    // Rest, raised, lowered per character, relative to the middle of the screen.
    static constexpr float kPos[kChars][3][2] = {{{-238, 38}, {-248, 48}, {-233, 33}},
                                                 {{-65, 75}, {-65, 85}, {-65, 70}},
                                                 {{22, 130}, {21, 140}, {6, 125}}};
    // The pose is used directly as the second index of the table, so kRest, kRaised and kLowered
    // must stay 0, 1 and 2 in the table's order. With the middle at x 240, hero 2 raised stands at
    // (240 + 21, 140).
    if (i < 0 || i >= kChars || pose < kRest || pose > kLowered)
        return Vec2();
    return Vec2(mx + kPos[i][pose][0], kPos[i][pose][1]);
}

void MainScene::initIntroShow() {
    // The first round is played by hand, and the schedule takes care of the repeats.
    introShow(0.f);
    schedule(&MainScene::introShow, kIntroPeriodSeconds);
}

void MainScene::introShow(float) {
    for (int i = 0; i < kHoppingTexts; ++i)
        textSpriteShow(i);
    // The texts start 0.2 seconds apart and each hops for 0.3, so the sixth moves from 1.0 to 1.3.
    // The light at 1.2 comes in on its last step.
    waitAndCallFunc(1.2f, kLightAndJump);
}

void MainScene::textSpriteShow(int i) {
    JSprite* text = getTitleText(i);
    if (!text)
        return;
    text->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.2f * static_cast<float>(i)),
                                 engine::MoveTo::create(kPieceMoveSeconds, getTextPos(i, kRaised)),
                                 engine::MoveTo::create(kPieceMoveSeconds, getTextPos(i, kLowered)),
                                 engine::MoveTo::create(kPieceMoveSeconds, getTextPos(i, kRest))));
}

void MainScene::charShow(int i) {
    JSprite* hero = getChar(i);
    if (!hero)
        return;
    hero->runAction(
        engine::Sequence::create(engine::MoveTo::create(kPieceMoveSeconds, getCharPos(i, kRaised)),
                                 engine::MoveTo::create(kPieceMoveSeconds, getCharPos(i, kLowered)),
                                 engine::MoveTo::create(kPieceMoveSeconds, getCharPos(i, kRest))));
}

// Each step of the round queues the next. Counted from the start of introShow, the light comes at
// 1.2 seconds, the shake at 1.5 and the prompt at 2.5, which blinks until 3.9. A period shorter
// than that would let two rounds overlap.
void MainScene::functionCalled(engine::Node*, void* data) {
    switch (engine::dataToCode(data)) {
    case kLightAndJump: {
        introLight->setVisible(true);
        // The fade of the round before left the light at zero opacity, so it has to be set again.
        // The turn is relative, so each round begins 10 degrees further on.
        introLight->setOpacity(178);
        introLight->runAction(engine::Sequence::create(
            engine::RotateBy::create(0.3f, -10.f), engine::FadeOut::create(0.1f), engine::Hide::create()));
        titleBox->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.2f),
                                                     engine::ScaleTo::create(0.1f, 0.9f),
                                                     engine::ScaleTo::create(0.1f, 1.f)));
        for (int i = 0; i < kChars; ++i)
            charShow(i);
        waitAndCallFunc(0.3f, kShake);
        break;
    }
    case kShake: {
        std::vector<engine::FiniteTimeAction*> moves;
        // Even steps lift the layer by 3 points and odd steps put it back. The number of steps
        // must stay even, or the heroes would remain raised.
        for (int k = 0; k < 8; ++k)
            moves.push_back(engine::MoveTo::create(0.1f, k % 2 == 0 ? Vec2(0.f, 3.f) : Vec2(0.f, 0.f)));
        charLayer->runAction(engine::Sequence::createWithArray(moves));
        waitAndCallFunc(1.f, kPrompt);
        break;
    }
    case kPrompt: {
        touchPrompt->setVisible(true);
        touchPrompt->setOpacity(255);
        std::vector<engine::FiniteTimeAction*> fades;
        // Five blinks of 0.28 seconds last 1.4 seconds, then the prompt hides until the next
        // round.
        for (int k = 0; k < 5; ++k) {
            fades.push_back(engine::FadeTo::create(0.14f, 100));
            fades.push_back(engine::FadeTo::create(0.14f, 255));
        }
        fades.push_back(engine::Hide::create());
        touchPrompt->runAction(engine::Sequence::createWithArray(fades));
        break;
    }
    case kCheckMeasureApp:
        // Queued by popupYes half a second after the measurement was started. If the measuring app
        // is still not found, the player is offered its market page.
        if (ExternMgr::getInstance()->isBTVersion() && measureAppPopup &&
            !ExternMgr::getInstance()->isMeasureAppFound())
            measureAppPopup->showPopup(this, kMsgMeasureApp, PopupButtons::YesNo);
        break;
    default:
        break;
    }
}

// --- starting the game ------------------------------------------------------------------------

void MainScene::registerWithTouchDispatcher() {
    // A standard handler: it hears only the touches no button took, so the exit and Kakao buttons
    // never also start the game.
    engine::Director::getInstance().getTouchDispatcher().addStandardDelegate(this, 0);
}

void MainScene::ccTouchesEnded(const engine::TouchSet&, engine::Event*) {
    // Once leaving is confirmed, a touch during the delay before shutDown must not start the game.
    if (ready && !leaving)
        readyEnter();
}

// In the headband build the conditions are tested in a fixed order and the first one missing ends
// the attempt, with its own popup or a connection check. Nothing is remembered about a failed
// attempt, so the next touch runs through all of them again.
void MainScene::readyEnter() {
    if (entering)
        return;
    ExternMgr* host = ExternMgr::getInstance();
    if (host->isBTVersion()) {
        if (!host->isServiceAppFound()) {
            if (serviceAppPopup)
                serviceAppPopup->showPopup(this, kMsgServiceApp, PopupButtons::YesNo);
            return;
        }
        if (!host->isMeasureAppFound()) {
            if (measureAppPopup)
                measureAppPopup->showPopup(this, kMsgMeasureApp, PopupButtons::YesNo);
            return;
        }
        if (!host->isBandConnected()) {
            // The touch ends here even if the band then connects; the player has to touch again to
            // go on.
            host->checkBandConnect();
            return;
        }
        if (!host->isMeasureDone()) {
            if (measurePopup)
                measurePopup->showPopup(this, kMsgMeasure, PopupButtons::YesNo);
            return;
        }
    }
    // Set only when all conditions are met. Set earlier, it would block every later touch after
    // one refusal; without it, touches within the next half second would queue more scene changes.
    entering = true;
    GameSoundMgr::getInstance()->stopBackground();
    GameSoundMgr::getInstance()->playGameSound(kStartSound);
    runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                       engine::CallFunc::create(this, &MainScene::gotoChapter)));
}

void MainScene::gotoChapter() {
    if (!ExternMgr::getInstance()->isBTVersion())
        ExternMgr::getInstance()->showAd();
    SceneFactory::replaceScene(SceneType::Chapter);
}

// --- leaving ----------------------------------------------------------------------------------

bool MainScene::bandGoesToTraining() const {
    // Leaving leads to the training only with a connected band and after a run was played;
    // otherwise the app ends.
    ExternMgr* host = ExternMgr::getInstance();
    return host->isBTVersion() && host->isBandConnected() && GameCommon::getInstance()->runPlayed;
}

void MainScene::checkShutDown(engine::Ref*) {
    if (!ready || !exitPopup)
        return;
    // The question is chosen by the same test shutDown uses, so it normally names the place the
    // player will go to.
    exitPopup->showPopup(this, bandGoesToTraining() ? kMsgExitToTraining : kMsgExit, PopupButtons::YesNo);
}

void MainScene::shutDown() {
    // The test is made again 0.8 seconds after the answer, so a band lost in the meantime ends the
    // app instead.
    if (bandGoesToTraining())
        ExternMgr::getInstance()->gotoBalanceTraining();
    else
        engine::Director::getInstance().end();
}

void MainScene::sendKakao(engine::Ref*) {
    if (ready)
        ExternMgr::getInstance()->sendKakao();
}

void MainScene::popupYes(int kind) {
    ExternMgr* host = ExternMgr::getInstance();
    switch (kind) {
    case 0:
        // Raised before the delay, so the screen takes no starting touch while the exit is under
        // way.
        leaving = true;
        runAction(engine::Sequence::create(engine::DelayTime::create(0.8f),
                                           engine::CallFunc::create(this, &MainScene::shutDown)));
        break;
    case 6:
        host->gotoServiceMarket();
        break;
    case 7:
        host->gotoMeasureMarket();
        break;
    case 8:
        // The band is tested again because it may have dropped while the question was open. In
        // that case the band notice appears and no measurement starts.
        if (host->isBandConnected()) {
            host->startMeasure();
            waitAndCallFunc(0.5f, kCheckMeasureApp);
        } else if (bandPopup) {
            bandPopup->showPopup(this, kMsgBand, PopupButtons::Done);
        }
        break;
    default:
        break;
    }
}

void MainScene::keyBackClicked() {
    if (!ready)
        return;
    // At most one open popup is answered, with its own No and without a sender. Outside the
    // headband build all four pointers are null and the loop does nothing.
    for (PopupMgr* popup : {measureAppPopup, serviceAppPopup, measurePopup, bandPopup}) {
        if (popup && popup->isVisible()) {
            popup->noClicked(nullptr);
            break;
        }
    }
    checkShutDown(nullptr);
}

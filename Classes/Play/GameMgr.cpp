#include "Play/GameMgr.h"

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "App/SoundEffect.h"
#include "JLib/JAnimLayer.h"
#include "JLib/JNumberReel.h"
#include "JLib/JSceneLayer.h"
#include "JLib/JSprite.h"
#include "JLib/JSpriteBatchNode.h"
#include "Progress/AchieveMgr.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Run/MissionMgr.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"
#include "World/BridgeMgr.h"
#include "World/GameBgMgr.h"
#include "World/Hero.h"
#include "World/Pet.h"
#include "World/PetArm.h"
#include "World/SpriteMgr.h"

#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Call-back codes of GameMgr::functionCalled.
constexpr int kCodeFeverStart = 0;
constexpr int kCodeFeverEndDone = 1;
constexpr int kCodeFeverStartDone = 3;

// One tile of a segment is this many pixels high: the bridge list's start row lifts the hero.
constexpr float kTilePixels = 19.f;
// A hero below this y has fallen off the screen.
constexpr float kFallenY = -80.f;
// The fever gauge's fill picture is this high.
constexpr float kFeverGaugeHeightPoints = 5.5f;
// Both fever transitions lift the hero with this vertical speed first.
constexpr float kTransitionVy = -10.f;
constexpr float kFlashFadeSeconds = 1.0f;

// A picture of the run's atlases; a missing frame is logged and drawn as the placeholder so the
// layout (and every pointer kept to it) stays whole.
JSprite* framePicture(const std::string& name) {
    JSprite* sprite = JSprite::create(name, 0, true);
    if (sprite == nullptr) {
        engine::logOnce("run-frame-" + name, "run: missing sprite frame %s; showing the placeholder",
                        name.c_str());
        sprite = JSprite::createPlaceholder();
    }
    return sprite;
}

JSprite* filePicture(const std::string& path) {
    JSprite* sprite = JSprite::create(path, 0, false);
    if (sprite == nullptr) {
        engine::logOnce("run-file-" + path, "run: missing picture %s; showing the placeholder", path.c_str());
        sprite = JSprite::createPlaceholder();
    }
    return sprite;
}

PowerMgr* powers() {
    return StageMgr::getInstance()->powerMgr;
}

bool isHeadbandBuild() {
    return ExternMgr::getInstance()->isBTVersion();
}

} // namespace

GameMgr* GameMgr::create() {
    return engine::makeAutoreleased<GameMgr>();
}

GameMgr::~GameMgr() {
    // The character atlases this run loaded go with it.
    for (int character : loadedCharacterAtlases)
        if (character >= 0)
            engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(characterAtlas(character) +
                                                                               ".plist");
}

void GameMgr::loadCharacterAtlas(int character) {
    if (JSpriteBatchNode* batch = JSpriteBatchNode::batchNodeWithFile(characterAtlas(character) + ".pvr.ccz",
                                                                      characterAtlas(character) + ".plist"))
        addChild(batch);
    loadedCharacterAtlases[loadedCharacterAtlases[0] < 0 ? 0 : 1] = character;
}

std::string GameMgr::characterAtlas(int character) {
    char path[96];
    std::snprintf(path, sizeof path, "image/atlas/character/char_%02d", character + 1);
    return path;
}

float GameMgr::lifeDrainForCurrentHero() {
    // Duration kind 1 is the character's life-saving characteristic: 0 drains 5 units a tick.
    return 100.f / (InfoTable::getInstance()->getCurDuration(1) + 100.f) * 5.f;
}

void GameMgr::Create(JSceneLayer* /*sceneLayer*/) {
    StageMgr* stage = StageMgr::getInstance();
    loadCharacterAtlas(stage->charNum);
    if (stage->purchasedItems[5]) {
        for (int candidate : {2, 1, 0}) {
            if (candidate != stage->charNum && InfoMgr::getInstance()->isCharacterOpen(candidate)) {
                replacementCharNum = candidate;
                loadCharacterAtlas(candidate);
                break;
            }
        }
    }
    setTouchEnabled(true);
    buildWorld();
    buildHud();
    fever = 0.f;
    updateFeverGauge();
    lifeDrain = lifeDrainForCurrentHero();
    schedule(&GameMgr::tickForHud, kHudTickSeconds);
    if (!isHeadbandBuild())
        schedule(&GameMgr::tickForFeverGameVersion, kFeverGaugeTickSeconds);
}

void GameMgr::buildWorld() {
    StageMgr* stage = StageMgr::getInstance();
    const engine::Size design = GameCommon::getInstance()->designSize;

    effectPool = SpriteMgr::Create(false);
    addChild(effectPool, 4);
    addPausable(effectPool, true);
    stage->effectPool = effectPool;

    feverEffectPool = SpriteMgr::Create(true);
    addChild(feverEffectPool, 1);
    addPausable(feverEffectPool, true);
    feverEffectPool->setVisible(false);
    stage->feverEffectPool = feverEffectPool;

    bgMgr = GameBgMgr::Create();
    addChild(bgMgr, 0);
    addPausable(bgMgr, true);
    stage->bgMgr = bgMgr;

    bridgeMgr = BridgeMgr::Create();
    addChild(bridgeMgr, 0);
    addPausable(bridgeMgr, true);

    flashSprite = filePicture("image/blackDot.png");
    flashSprite->setAnchorPoint(engine::Vec2(0.f, 0.f));
    flashSprite->setPosition(0.f, 0.f);
    flashSprite->setScaleX(design.width + 100.f);
    flashSprite->setScaleY(design.height + 100.f);
    flashSprite->setVisible(false);
    flashSprite->setOpacity(0);
    addChild(flashSprite, 2);

    petActFont = framePicture("pet_off_font.png");
    petActFont->setAnchorPoint(engine::Vec2(0.f, 0.f));
    petActFont->setPosition(30.f, 260.f);
    petActFont->setVisible(false);
    addChild(petActFont, 2);

    hero = Hero::Create(bridgeMgr, bgMgr, stage->charNum);
    hero->heroRun();
    addChild(hero, 3);
    addPausable(hero, true);
    if (bridgeMgr->getHeroStartRow() != -1)
        hero->setPositionY(static_cast<float>(bridgeMgr->getHeroStartRow()) * kTilePixels);
    stage->hero = hero;

    for (int i = 0; i < 2; ++i) {
        JSprite* title = framePicture("fever_eff_font_" + std::to_string(i) + ".png");
        title->setAnchorPoint(engine::Vec2(0.5f, static_cast<float>(i)));
        title->setPosition(static_cast<float>(i) * (design.width + 400.f) - 200.f, design.height * 0.5f);
        title->setVisible(false);
        addChild(title, 3);
        JSprite* spectrum = framePicture("fever_eff_spectrum_t.png");
        spectrum->setAnchorPoint(engine::Vec2(0.5f, static_cast<float>(i)));
        spectrum->setPosition(static_cast<float>(i) * 160.f, 0.f);
        spectrum->setRotation(static_cast<float>(i) * 180.f);
        title->addChild(spectrum);
        feverTitles[static_cast<size_t>(i)] = title;
    }

    if (replacementCharNum != kNoReplacement) {
        replacementHero = Hero::Create(bridgeMgr, bgMgr, replacementCharNum);
        addChild(replacementHero, 3);
        replacementHero->setOpacity(static_cast<uint8_t>(100));
        addPausable(replacementHero, false);
        replacementHero->makeInvisible();
        stage->replacementHero = replacementHero;
    }

    pet = Pet::Create(stage->petNum);
    addChild(pet, 2);
    addPausable(pet, false);
    stage->pet = pet;

    if (isCurPetWithArm()) {
        for (int i = 0; i < StageMgr::petArmCount; ++i) {
            PetArm* arm = PetArm::create();
            arm->Create(0, 50.f, 200.f, 16.f, 16.f);
            addChild(arm, 3);
            stage->petArms[static_cast<size_t>(i)] = arm;
        }
    }
}

void GameMgr::buildHud() {
    StageMgr* stage = StageMgr::getInstance();
    const engine::Size design = GameCommon::getInstance()->designSize;

    jumpButton = framePicture("bn_jump.png");
    jumpButton->setAnchorPoint(engine::Vec2(0.f, 0.f));
    jumpButton->setPosition(10.f, 5.f);
    addChild(jumpButton, 4);
    slideButton = framePicture("bn_slide.png");
    slideButton->setAnchorPoint(engine::Vec2(1.f, 0.f));
    slideButton->setPosition(design.width - 10.f, 5.f);
    addChild(slideButton, 4);

    const float counterY = design.height - 20.f;
    coinReel = JNumberReel::Create(design.width - 48.f, counterY, "num_coin.png", 7, 0, 0, 17, 23, 0, true,
                                   false, false, 0, 0.04f, true);
    coinReel->setNumber(stage->coinCnt, false);
    addChild(coinReel, 4);
    coinIcon = framePicture("icon_coin.png");
    coinIcon->setAnchorPoint(engine::Vec2(1.f, 0.f));
    addChild(coinIcon, 4);
    meterIcon = framePicture("icon_meter.png");
    meterIcon->setAnchorPoint(engine::Vec2(1.f, 0.f));
    addChild(meterIcon, 4);
    meterReel = JNumberReel::Create(0.f, counterY, "gamescene_num_meter.png", 7, 0, 0, 17, 23, 0, true, false,
                                    false, 0, 0.04f, true);
    meterReel->setNumber(stage->getMeter(), false);
    addChild(meterReel, 4);
    placeCounterRow();

    buildLifeGauges();
    buildFeverGauge();
}

// Packs coins, coin icon, meter icon and meters to the right edge as the coin count grows.
void GameMgr::placeCounterRow() {
    const float iconY = GameCommon::getInstance()->designSize.height - 29.f;
    coinIcon->setPosition(coinReel->getPositionX() - coinReel->getWidth() - 18.f, iconY);
    meterIcon->setPosition(coinIcon->getPositionX() - 34.f, iconY);
    meterReel->setPositionX(meterIcon->getPositionX() - 28.f);
}

void GameMgr::buildLifeGauges() {
    InfoTable* table = InfoTable::getInstance();
    const float gaugeY = GameCommon::getInstance()->designSize.height - 10.f;
    const int lives[2] = {table->getCurDefaultLifeForGauge(), replacementCharNum != kNoReplacement
                                                                  ? table->getDefaultLife(replacementCharNum)
                                                                  : 0};
    const int pairs = replacementCharNum != kNoReplacement ? 2 : 1;
    for (int i = 0; i < pairs; ++i) {
        const std::string life = std::to_string(lives[i]);
        JSprite* guide = framePicture("gauge_life_guide_" + life + ".png");
        JSprite* fill = framePicture("gauge_life_" + life + ".png");
        for (JSprite* s : {guide, fill}) {
            s->setAnchorPoint(engine::Vec2(0.f, 0.5f));
            s->setPosition(10.f, gaugeY);
            s->setVisible(i == 0);
            addChild(s, 4);
        }
        lifeGuides[static_cast<size_t>(i)] = guide;
        lifeGauges[static_cast<size_t>(i)] = fill;
    }
    activeLifeGauge = lifeGauges[0];
    lifeGaugeWidth = activeLifeGauge->frameSize.width;
    lastLifeRate = 1.f;
}

void GameMgr::buildFeverGauge() {
    const float gaugeY = GameCommon::getInstance()->designSize.height - 25.f;
    feverGaugeGuide = framePicture("gauge_fever_guide.png");
    feverGaugeGuide->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    feverGaugeGuide->setPosition(14.f, gaugeY);
    addChild(feverGaugeGuide, 4);

    feverGaugeAnim = JAnimLayer::create(1, 0, false);
    feverGaugeAnim->addSpriteType("gauge_fever_%02d.png", engine::Vec2(0.f, 0.f), 0, true, 2, 0.2f, 1, false,
                                  0);
    feverGaugeAnim->setPosition(1.5f, 1.5f);
    feverGaugeGuide->addChild(feverGaugeAnim);
    feverGaugeAnim->replaceAnim(0, AnimLoop::Forever, AnimForce::Always, AnimHide::Keep, AnimRemove::Keep,
                                AnimSwitch::Now, AnimRestore::LastFrame, JAnimLayer::kKeepDelay);

    feverGaugeCover = framePicture("gauge_fever_cover.png");
    feverGaugeCover->setAnchorPoint(engine::Vec2(1.f, 0.f));
    feverGaugeCover->setPosition(1.5f + kFeverGaugeWidthPoints, 1.5f);
    feverGaugeGuide->addChild(feverGaugeCover);
}

// --- the frame ---------------------------------------------------------------------------------

void GameMgr::tick(float dtSeconds) {
    StageMgr* stage = StageMgr::getInstance();
    if (stage->isPaused)
        return;
    PowerMgr* pm = powers();
    if (pm->isPowerOn(kPowerReplaceHero))
        swapInReplacementHero();
    Hero* current = stage->getCurHero();
    current->tick(dtSeconds);
    if (isHeadbandBuild() && bridgeMgr->isNeuroUpdated())
        setNeuro();
    (stage->isFever ? feverEffectPool : effectPool)->tick(dtSeconds);
    pet->tick(dtSeconds);
    if (pm->isPowerOn(kPowerPetActs))
        showPetActFont();
    else if (pm->isPowerOn(kPowerFeverEnds))
        endFever();
    if (isCurPetWithArm())
        for (PetArm* arm : stage->petArms)
            if (arm != nullptr)
                arm->tick(dtSeconds);
}

void GameMgr::swapInReplacementHero() {
    StageMgr* stage = StageMgr::getInstance();
    if (replacementHero == nullptr) {
        engine::log("run: the replace-hero power fired without a replacement hero; ignored");
        return;
    }
    stage->getCurHero()->makeInvisible();
    stage->replaceHero();
    stage->getCurHero()->heroRun();
    lifeDrain = lifeDrainForCurrentHero();
    lifeGuides[0]->setVisible(false);
    lifeGauges[0]->setVisible(false);
    lifeGuides[1]->setVisible(true);
    lifeGauges[1]->setVisible(true);
    activeLifeGauge = lifeGauges[1];
    stage->maxLife = static_cast<float>(InfoTable::getInstance()->getDefaultLifeForGauge(replacementCharNum));
    lifeGaugeWidth = activeLifeGauge->frameSize.width;
    stage->life = stage->maxLife;
    lastLifeRate = -1.f; // redraw the new fill in full
}

void GameMgr::showPetActFont() {
    petActFont->stopAllActions();
    petActFont->setPosition(pet->getPosition());
    petActFont->setOpacity(0);
    petActFont->setVisible(true);
    using namespace engine;
    FiniteTimeAction* flicker =
        Sequence::create(FadeTo::create(0.2f, 150), FadeTo::create(0.2f, 250), FadeTo::create(0.2f, 100),
                         FadeTo::create(0.2f, 200), FadeTo::create(0.2f, 80), FadeTo::create(0.2f, 150),
                         FadeTo::create(0.2f, 60), FadeTo::create(0.2f, 100));
    petActFont->runAction(Sequence::create(FadeTo::create(0.4f, 255),
                                           Spawn::create(MoveBy::create(1.8f, Vec2(0.f, 160.f)), flicker),
                                           FadeTo::create(0.2f, 0), Hide::create()));
}

// --- heads-up display, life and fever ----------------------------------------------------------

void GameMgr::tickForHud(float /*dtSeconds*/) {
    StageMgr* stage = StageMgr::getInstance();
    bool changed = false;
    if (stage->coinCnt != coinReel->getNumber()) {
        // A coin now and then rolls the counter. In a row of coins the count changes on every
        // display tick, sooner than a roll settles (0.4 s a digit), and a roll restarted each time
        // would never show the count: while one still runs the count is set at once.
        coinReel->setNumber(stage->coinCnt, !coinReel->isRolling());
        changed = true;
    }
    const int meters = stage->getMeter();
    if (meters != meterReel->getNumber()) {
        MissionMgr::getInstance()->applyMeter(meters);
        // The distance changes on every display tick, sooner than a roll can settle its digits, so
        // a rolling meter counter would never show the distance: it is set at once.
        meterReel->setNumber(meters, false);
        changed = true;
    }
    if (changed)
        placeCounterRow();
    if (stage->life < 0.f) {
        activeLifeGauge->setVisible(false);
        return;
    }
    const float rate = stage->getCurLifeRate();
    if (rate != lastLifeRate) {
        activeLifeGauge->setTextureRect(engine::Rect(0.f, 0.f, lifeGaugeWidth * std::clamp(rate, 0.f, 1.f),
                                                     activeLifeGauge->frameSize.height));
        lastLifeRate = rate;
    }
}

void GameMgr::startTickForLife() {
    if (lifeTickStarted)
        return;
    lifeTickStarted = true;
    schedule(&GameMgr::tickForLife, kLifeTickSeconds);
}

void GameMgr::tickForLife(float /*dtSeconds*/) {
    StageMgr* stage = StageMgr::getInstance();
    PowerMgr* pm = powers();
    if (pm->isPowerOn(kPowerInvincible) || pm->isPowerOn(kPowerFever))
        return;
    // A dead hero's life waits for the offers and the result as it fell: a reborn refills it.
    if (stage->isHeroDead || stage->isRunOver)
        return;
    if (stage->life > 0.f)
        stage->life -= lifeDrain;
}

void GameMgr::updateFeverGauge() {
    feverGaugeCover->setTextureRect(engine::Rect(fever * kFeverGaugeWidthPoints, 0.f,
                                                 (1.f - fever) * kFeverGaugeWidthPoints,
                                                 kFeverGaugeHeightPoints));
    checkToStartFever();
}

void GameMgr::tickForFeverGameVersion(float /*dtSeconds*/) {
    fever = std::min(StageMgr::getInstance()->getMeterForFeverGameVersion() / kFeverGaugeMeters, 1.f);
    updateFeverGauge();
}

void GameMgr::setNeuro() {
    Hero* current = StageMgr::getInstance()->getCurHero();
    if (StageMgr::getInstance()->isHeroDead || current->getNeuroLamp() == 2)
        return;
    switch (current->getNeuroLamp()) {
    case 0:
        fever += 0.02f;
        break;
    case 1:
        fever += 0.01f;
        break;
    default:
        break;
    }
    fever = std::clamp(fever, 0.f, 1.f);
    updateFeverGauge();
}

void GameMgr::checkToStartFever() {
    StageMgr* stage = StageMgr::getInstance();
    if (fever != 1.f || stage->isFever || feverEffectPool->isVisible())
        return;
    PowerMgr* pm = powers();
    pm->setPowerOn(kPowerFever);
    pm->setPowerOn(kPowerHideItems);
    pm->pausePausables();
    effectPool->setVisible(false);
    feverEffectPool->hideSprites();
    feverEffectPool->setVisible(true);
    GameSoundMgr::getInstance()->playGameSound(SoundEffect::FeverStarts);
    startFeverTitles();
    waitAndCallFunc(2.0f, kCodeFeverStart);
}

void GameMgr::startFeverTitles() {
    using namespace engine;
    const GameCommon* common = GameCommon::getInstance();
    for (int i = 0; i < 2; ++i) {
        JSprite* title = feverTitles[static_cast<size_t>(i)];
        Node* spectrum = title->getChildren().empty() ? nullptr : title->getChildren().front();
        const Vec2 exit(common->designSize.width + 200.f -
                            static_cast<float>(i) * (common->designSize.width + 400.f),
                        title->getPositionY());
        title->stopAllActions();
        title->runAction(Sequence::create(Show::create(),
                                          EaseOut::create(MoveTo::create(0.6f, common->designMidPoint), 3.f),
                                          CallFunc::create([spectrum] {
                                              if (spectrum)
                                                  spectrum->setVisible(false);
                                          }),
                                          DelayTime::create(1.0f), CallFunc::create([spectrum] {
                                              if (spectrum)
                                                  spectrum->setVisible(true);
                                          }),
                                          EaseIn::create(MoveTo::create(0.6f, exit), 3.f), Hide::create()));
    }
}

// The screen fades to black, `middle` switches the bridges while it is dark, and it fades back.
void GameMgr::flashAround(void (BridgeMgr::*middle)()) {
    using namespace engine;
    BridgeMgr* bridges = bridgeMgr;
    flashSprite->stopAllActions();
    flashSprite->setVisible(true);
    flashSprite->runAction(Sequence::create(
        FadeTo::create(kFlashFadeSeconds, 255), CallFunc::create([bridges, middle] { (bridges->*middle)(); }),
        DelayTime::create(0.2f), FadeTo::create(kFlashFadeSeconds, 0), Hide::create()));
}

void GameMgr::endFever() {
    StageMgr* stage = StageMgr::getInstance();
    PowerMgr* pm = powers();
    fever = 0.f;
    if (!isHeadbandBuild())
        stage->feverGameMovePixel = 0.f;
    updateFeverGauge();
    pm->setPowerOff(kPowerFever);
    pm->resumePausables();
    feverEffectPool->setVisible(false);
    Hero* current = stage->getCurHero();
    current->vy = kTransitionVy;
    pm->setPowerOn(kPowerMovedByTransition);
    pm->setPowerOn(kPowerNoBridgeContact);
    pm->setPowerOn(kPowerNoJump);
    flashAround(&BridgeMgr::hideFeverBg);
    using namespace engine;
    current->runAction(
        Sequence::create(MoveTo::create(1.0f, Vec2(current->getPositionX(), 300.f)),
                         CallFuncND::create(this, &GameMgr::functionCalled, codeToData(kCodeFeverEndDone))));
}

void GameMgr::functionCalled(engine::Node* /*node*/, void* data) {
    StageMgr* stage = StageMgr::getInstance();
    PowerMgr* pm = powers();
    switch (engine::dataToCode(data)) {
    case kCodeFeverStart: {
        if (stage->isRunOver || stage->isHeroDead)
            return;
        Hero* current = stage->getCurHero();
        current->vy = kTransitionVy;
        pm->setPowerOn(kPowerMovedByTransition);
        pm->setPowerOn(kPowerNoBridgeContact);
        pm->setPowerOn(kPowerNoJump);
        flashAround(&BridgeMgr::showFeverBg);
        using namespace engine;
        current->runAction(Sequence::create(
            MoveTo::create(1.0f, Vec2(current->getPositionX(), 200.f)),
            CallFuncND::create(this, &GameMgr::functionCalled, codeToData(kCodeFeverStartDone))));
        break;
    }
    case kCodeFeverEndDone:
        effectPool->setVisible(true);
        pm->setPowerOff(kPowerMovedByTransition);
        pm->setPowerOff(kPowerNoJump);
        pm->setPowerOff(kPowerNoBridgeContact);
        pm->setPowerPack(22, 3.0f);
        break;
    case kCodeFeverStartDone:
        pm->setPowerOff(kPowerMovedByTransition);
        pm->setPowerOff(kPowerNoJump);
        pm->setPowerOff(kPowerNoBridgeContact);
        break;
    default:
        break;
    }
}

void GameMgr::pauseScheduleAction() {
    GameLayer::pauseScheduleAction();
    for (engine::Node* n :
         {static_cast<engine::Node*>(flashSprite), static_cast<engine::Node*>(petActFont),
          static_cast<engine::Node*>(feverTitles[0]), static_cast<engine::Node*>(feverTitles[1])})
        if (n != nullptr)
            n->pauseSchedulerAndActions();
}

void GameMgr::resumeScheduleAction() {
    GameLayer::resumeScheduleAction();
    for (engine::Node* n :
         {static_cast<engine::Node*>(flashSprite), static_cast<engine::Node*>(petActFont),
          static_cast<engine::Node*>(feverTitles[0]), static_cast<engine::Node*>(feverTitles[1])})
        if (n != nullptr)
            n->resumeSchedulerAndActions();
}

// --- death, continuations, the end -------------------------------------------------------------

bool GameMgr::checkHeroJustDead() {
    StageMgr* stage = StageMgr::getInstance();
    PowerMgr* pm = powers();
    if (stage->isHeroDead || pm->isPowerOn(kPowerFever))
        return false;
    Hero* current = stage->getCurHero();
    if (stage->life > 0.f && current->getPositionY() >= kFallenY)
        return false;
    MissionMgr::getInstance()->applyDamage();
    stage->isHeroDead = true;
    pet->runAction(engine::FadeOut::create(0.3f));
    current->stopAllActions();
    current->readyPreloadAnim();
    current->replaceAnim(Hero::kStateDead, AnimLoop::Once, AnimForce::Always, AnimHide::Keep,
                         AnimRemove::Keep, AnimSwitch::Now, AnimRestore::LastFrame, JAnimLayer::kKeepDelay);
    current->setOpacity(static_cast<uint8_t>(255));
    if (stage->deathSoundArmed) {
        GameSoundMgr::getInstance()->playGameSound(SoundEffect::HeroDies);
        stage->deathSoundArmed = false;
    }
    pm->eraseAllCharacterPowers();
    return true;
}

int GameMgr::checkAdditionalGame() {
    PowerMgr* pm = powers();
    if (pm->isPowerOn(kPowerRebornOffer))
        return kOfferReborn;
    if (pm->isPowerOn(kPowerReplacementOffer))
        return kOfferReplacement;
    setGameEnd();
    return kOfferNone;
}

void GameMgr::startAdditionalGame(int type) {
    StageMgr* stage = StageMgr::getInstance();
    if (type == kContinueReborn) {
        stage->isContinuing = true;
        // The hero comes back on the next frame, after the countdown's last call-back has run.
        using namespace engine;
        runAction(Sequence::create(
            DelayTime::create(0.f), CallFunc::create([this] {
                StageMgr* s = StageMgr::getInstance();
                activeLifeGauge->setVisible(true);
                s->life = static_cast<float>(InfoTable::getInstance()->getCurDefaultLifeForGauge()) * 0.5f;
                lastLifeRate = -1.f;
                powers()->setPowerPack(20, -1.f);
            })));
    } else if (type == kContinueReplacement) {
        stage->isContinuing = true;
        powers()->setPowerPack(21, -1.f);
    }
}

void GameMgr::setGameEnd() {
    StageMgr* stage = StageMgr::getInstance();
    stage->isRunOver = true;
    InfoMgr::getInstance()->addTotalCoinCnt(stage->coinCnt);
    if (!AchieveMgr::getInstance()->isTypeAllClear(5)) {
        InfoMgr::getInstance()->addAccumCoin(stage->coinCnt);
        AchieveMgr::getInstance()->checkAchieveByType(5);
    }
}

// --- presses -----------------------------------------------------------------------------------

void GameMgr::jumpBtnClicked() {
    Hero* current = StageMgr::getInstance()->getCurHero();
    current->heroJump(true);
    current->jumpHeld = true;
}

void GameMgr::jumpBtnUp() {
    StageMgr::getInstance()->getCurHero()->jumpHeld = false;
}

void GameMgr::slideBtnClicked() {
    StageMgr::getInstance()->getCurHero()->slideHeld = true;
}

void GameMgr::slideBtnUp() {
    StageMgr::getInstance()->getCurHero()->slideHeld = false;
}

bool GameMgr::isCurPetWithArm() const {
    const int petNum = StageMgr::getInstance()->petNum;
    return petNum == 0 || petNum == 3;
}

// GameMgr's fever flow: the gauge fed by the headband's reading, the start with its titles and
// flash, the lift into the fever course and the way back, on GameMgr's call-backs.
#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "App/SoundEffect.h"
#include "Play/GameMgr.h"
#include "Play/GameMgrParts.h"
#include "Run/PowerFlag.h"
#include "World/BridgeMgr.h"
#include "World/Hero.h"
#include "World/SpriteMgr.h"
#include "engine/ActionEase.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"

using namespace gamemgr;

// Recomputes the gauge from distance on each call, so whatever fever held before is overwritten:
// 4000 m gives 0.25, and 16000 m or more is capped at exactly 1.
void GameMgr::tickForFeverGameVersion(float /*dtSeconds*/) {
    fever = std::min(StageMgr::getInstance()->getMeterForFeverGameVersion() / kFeverGaugeMeters, 1.f);
    updateFeverGauge();
}

// Adds to the gauge by the current hero's lamp; lamp 2 or a dead hero leaves both fever and its
// picture untouched. From empty, lamp 0 needs about 50 readings to fill it and lamp 1 about 100.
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
    // The cap matters beyond drawing: checkToStartFever compares with exactly 1, so an overshoot
    // such as 1.01 would never start a fever.
    fever = std::clamp(fever, 0.f, 1.f);
    updateFeverGauge();
}

// Runs after every gauge refresh, so it must ignore a gauge that stays full. The fever pool's
// visibility serves as the latch: it is set here and cleared in endFever, which also covers the
// two seconds of titles before the lift.
void GameMgr::checkToStartFever() {
    StageMgr* stage = StageMgr::getInstance();
    if (fever != 1.f || stage->isFever || feverEffectPool->isVisible())
        return;
    PowerMgr* pm = powers();
    // From here until endFever, tickForLife drains nothing.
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
        // The titles leave on opposite sides: at a width of 480, title 0 goes to x = 680 and title
        // 1 to x = -200. Each stays there hidden, so the next fever brings it in from that side.
        const Vec2 exit(common->designSize.width + 200.f -
                            static_cast<float>(i) * (common->designSize.width + 400.f),
                        title->getPositionY());
        title->stopAllActions();
        title->runAction(Sequence::create(Show::create(),
                                          EaseOut::create(MoveTo::create(0.6f, common->designMidPoint), 3.f),
                                          CallFunc::create([spectrum] {
                                              // The child is hidden while the title rests at the
                                              // centre for a second, and shown again before it
                                              // moves off.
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
    // Stopping an unfinished flash also drops its scenery switch if that had not run yet.
    flashSprite->stopAllActions();
    flashSprite->setVisible(true);
    flashSprite->runAction(Sequence::create(
        FadeTo::create(kFlashFadeSeconds, 255), CallFunc::create([bridges, middle] { (bridges->*middle)(); }),
        DelayTime::create(0.2f), FadeTo::create(kFlashFadeSeconds, 0), Hide::create()));
}

void GameMgr::endFever() {
    StageMgr* stage = StageMgr::getInstance();
    PowerMgr* pm = powers();
    // Must be zero before updateFeverGauge and before the pool is hidden, or the full gauge would
    // start another fever at once.
    fever = 0.f;
    if (!isHeadbandBuild())
        stage->feverGameMovePixel = 0.f;
    updateFeverGauge();
    pm->setPowerOff(kPowerFever);
    pm->resumePausables();
    feverEffectPool->setVisible(false);
    moveHeroAcross(300.f, &BridgeMgr::hideFeverBg, kCodeFeverEndDone);
}

// The three powers set here stay on until functionCalled receives doneCode, so the hero's action
// has to run to its end.
void GameMgr::moveHeroAcross(float toY, void (BridgeMgr::*middle)(), int doneCode) {
    Hero* current = StageMgr::getInstance()->getCurHero();
    PowerMgr* pm = powers();
    current->vy = kTransitionVy;
    pm->setPowerOn(kPowerMovedByTransition);
    pm->setPowerOn(kPowerNoBridgeContact);
    pm->setPowerOn(kPowerNoJump);
    flashAround(middle);
    using namespace engine;
    current->runAction(
        Sequence::create(MoveTo::create(1.0f, Vec2(current->getPositionX(), toY)),
                         CallFuncND::create(this, &GameMgr::functionCalled, codeToData(doneCode))));
}

void GameMgr::functionCalled(engine::Node* /*node*/, void* data) {
    StageMgr* stage = StageMgr::getInstance();
    PowerMgr* pm = powers();
    switch (engine::dataToCode(data)) {
    case kCodeFeverStart: {
        // The hero may have died or the run ended during the titles; the lift is then skipped.
        if (stage->isRunOver || stage->isHeroDead)
            return;
        moveHeroAcross(200.f, &BridgeMgr::showFeverBg, kCodeFeverStartDone);
        break;
    }
    case kCodeFeverEndDone:
        // Ordinary effects, hidden since the fever began, return only once the hero has landed
        // back.
        effectPool->setVisible(true);
        pm->setPowerOff(kPowerMovedByTransition);
        pm->setPowerOff(kPowerNoJump);
        pm->setPowerOff(kPowerNoBridgeContact);
        pm->setPowerPack(PowerPack::Grace, 3.0f);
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

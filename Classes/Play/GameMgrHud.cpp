// GameMgr's heads-up display: the coin and score counters, the two life gauges and the fever
// gauge, built with the world; refreshed every 0.1 s, and life drained every 5 s, on their own timers.
#include "App/GameCommon.h"
#include "JLib/JAnimLayer.h"
#include "JLib/JNumberReel.h"
#include "Play/GameMgr.h"
#include "Play/GameMgrParts.h"
#include "Progress/InfoTable.h"
#include "Run/MissionMgr.h"
#include "World/Hero.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"

#include <algorithm>

using namespace gamemgr;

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

// BridgeMgr's fever course: its scenery and segments built at load, the bands that scroll under it,
// its background shown and hidden, its bubbles, and the check for its end.
#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameRandom.h"
#include "App/GameSoundMgr.h"
#include "App/SoundEffect.h"
#include "JLib/JSprite.h"
#include "Run/HeroInterface.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"
#include "World/BlockBox.h"
#include "World/BridgeLayer.h"
#include "World/BridgeMgr.h"
#include "World/BridgeMgrParts.h"
#include "World/BridgeOrder.h"
#include "World/GameBgMgr.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/TmxMap.h"
#include "engine/TmxTilesetCache.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

using engine::RefPtr;
using namespace bridgemgr;

// Everything here hangs under feverBg, so showing or hiding that one sprite switches the bands and
// bubbles with it. Its scale of 2 applies to them too: a band step of 142 covers 284 points on
// screen.
void BridgeMgr::makeFeverScenery() {
    feverBg = frameSprite("fever_bg.png");
    feverBg->setAnchorPoint(engine::Point(0.5f, 1.f));
    feverBg->setPosition(GameCommon::getInstance()->getDesignMidPoint().x, designHeight());
    feverBg->setScale(2.0f);
    feverBg->setVisible(false);
    feverBg->setBlendFunc(engine::BlendFunc::disable());
    addChild(feverBg);
    for (size_t i = 0; i < feverBands.size(); ++i) {
        feverBands[i] = frameSprite("fever_l3.png");
        feverBands[i]->setAnchorPoint(engine::Point(0.f, 1.f));
        feverBands[i]->setPosition(static_cast<float>(i) * kFeverBandStepPoints, 20.f);
        feverBg->addChild(feverBands[i]);
    }
    // Bubbles start hidden because hidden means free: tickForFeverBubble starts the first one it
    // finds invisible.
    for (size_t i = 0; i < feverBubbles.size(); ++i) {
        feverBubbles[i] = frameSprite("fever_light.png");
        feverBubbles[i]->setVisible(false);
        feverBg->addChild(feverBubbles[i]);
        // Rise 80 points in 1 s, then fade out over 0.8 s while rising 40 more, then free again.
        bubbleRises[i] = RefPtr<engine::Action>(engine::Sequence::create(
            engine::Show::create(), engine::MoveBy::create(1.0f, engine::Vec2(0.f, 80.f)),
            engine::Spawn::create(engine::FadeOut::create(0.8f),
                                  engine::MoveBy::create(0.8f, engine::Vec2(0.f, 40.f))),
            engine::Hide::create()));
    }
    leadBand = 0;
}

// The course length depends on the chapter: 2 to 5 use the factors 0.7, 0.8, 0.9 and 1.2, any
// other 0.6. feverBridgeWidth is cleared first and read only after both segments have been tried;
// with 5000 points there, chapter 3 gets a feverLength of 4000.
void BridgeMgr::makeFeverBridgeLayers() {
    StageMgr* stage = StageMgr::getInstance();
    stage->feverBridgeWidth = 0.f;
    float factor = 0.6f;
    switch (stage->curChapter) {
    case 2:
        factor = 0.7f;
        break;
    case 3:
        factor = 0.8f;
        break;
    case 4:
        factor = 0.9f;
        break;
    case 5:
        factor = 1.2f;
        break;
    default:
        break;
    }
    for (int i = 0; i < kFeverSegmentCount; ++i) {
        BridgeLayer* layer = BridgeLayer::Create("fever" + std::to_string(i), true, i, factor, tilesetsInUse);
        if (!layer)
            continue; // logged; the fever then ends as soon as it would reach the missing part
        // Segment 1 is as wide as twelve normal segments (12 x 570 = 6840); at 300 points per
        // second it takes 22.8 s to pass at speed factor 1.
        layer->width = i == 0 ? kSegmentWidthPoints : 6840.f;
        layer->speed = kFeverSpeedPoints;
        layer->setPosition(0.f, 0.f);
        layer->inUse = false;
        layer->setVisible(false);
        addPausable(layer, true);
        addChild(layer);
        feverLayers[static_cast<size_t>(i)] = layer;
    }
    stage->feverLength = factor * stage->feverBridgeWidth;
}

// Only the lead band moves by time; the other two are placed from it, so rounding cannot open a
// gap between them.
void BridgeMgr::scrollFeverBands(float dtScaled) {
    engine::Sprite* lead = feverBands[static_cast<size_t>(leadBand)];
    engine::Sprite* second = feverBands[static_cast<size_t>((leadBand + 1) % 3)];
    engine::Sprite* third = feverBands[static_cast<size_t>((leadBand + 2) % 3)];
    lead->setPositionX(lead->getPositionX() - dtScaled * 100.f);
    second->setPositionX(lead->getPositionX() + kFeverBandStepPoints);
    third->setPositionX(second->getPositionX() + kFeverBandStepPoints);
    // With the lead at -143 the others stand at -1 and 141; the lead jumps to 283, behind the
    // third, and the band at -1 leads from then on.
    if (lead->getPositionX() + kFeverBandStepPoints < 0.f) {
        lead->setPositionX(third->getPositionX() + kFeverBandStepPoints);
        leadBand = (leadBand + 1) % 3;
    }
}

// Puts back the flow and list position that showFeverBg saved. The fever background and segments
// are not hidden here; hideFeverBg does that.
void BridgeMgr::checkFeverEnd() {
    StageMgr* stage = StageMgr::getInstance();
    BridgeLayer* cur = getCurBridgeLayer();
    if (!stage->isFever || !cur || !powerOn(kPowerFever))
        return;
    // Fever starts at orderIndex 2, so 0 means segment 0 has come round again; the course then
    // runs on until that segment is less than 100 points from the left edge.
    const bool backAtStart = orderIndex == 0 && cur->getPositionX() < 100.f;
    const bool meterUsedUp = orderIndex == 1 && stage->getFeverMeterPixel() > stage->feverLength;
    // A fever segment that failed to load cannot carry the course: end where it would begin.
    const bool courseMissing = !feverLayers[0] || !feverLayers[1];
    if (!backAtStart && !meterUsedUp && !courseMissing)
        return;
    orderIndex = savedOrderIndex;
    flow = savedFlow;
    flowCount = savedFlowCount;
    for (int i = 0; i < flowCount; ++i)
        flow[static_cast<size_t>(i)]->setVisible(true);
    if (stage->bgMgr)
        stage->bgMgr->setVisible(true);
    stage->isFever = false;
    stage->feverMovePixel = 0.f;
    if (stage->powerMgr) {
        stage->powerMgr->setPowerOn(kPowerFeverOver);
        stage->powerMgr->setPowerOn(kPowerHideSPItems);
    }
}

// Saves the normal flow and orderIndex before overwriting them, so it must not run again until
// checkFeverEnd has restored both: a second call would save the fever flow over the normal one.
void BridgeMgr::showFeverBg() {
    StageMgr* stage = StageMgr::getInstance();
    feverBg->setVisible(true);
    savedFlow = flow;
    savedFlowCount = flowCount;
    for (int i = 0; i < flowCount; ++i)
        flow[static_cast<size_t>(i)]->setVisible(false);
    if (stage->bgMgr)
        stage->bgMgr->setVisible(false);
    savedOrderIndex = orderIndex;
    orderIndex = kFeverStartIndex;
    flowCount = 0;
    if (BridgeLayer* first = feverLayers[0]) {
        first->setPosition(0.f, 0.f);
        first->setVisible(true);
        first->inUse = true;
        // Its coins show on this pass too, not only when it comes round at the end.
        first->refreshLayer(nullptr);
        pushFlow(first);
    }
    stage->isFever = true;
    // A bubble is busy for 1.8 s and one starts every 0.5 s, so the first of the four is free
    // again before the fifth start, 2 s after its own.
    schedule(&BridgeMgr::tickForFeverBubble, 0.5f);
}

void BridgeMgr::hideFeverBg() {
    feverBg->setVisible(false);
    for (BridgeLayer* layer : feverLayers)
        if (layer)
            layer->setVisible(false);
    unschedule(&BridgeMgr::tickForFeverBubble);
}

void BridgeMgr::tickForFeverBubble(float) {
    for (size_t i = 0; i < feverBubbles.size(); ++i) {
        engine::Sprite* bubble = feverBubbles[i];
        if (bubble->isVisible())
            continue;
        // Positions are in feverBg's space, where half the design width spans the full width on
        // screen; the minimum of 1 keeps the random range from being empty.
        const int span = std::max(1, static_cast<int>(designWidth() * 0.5f));
        const float x = static_cast<float>(GameRandom::below(span));
        // The rise moves relative to where the bubble stands and ends faded out, so position and
        // opacity are reset before the same action runs again.
        bubble->stopAllActions();
        bubble->setPosition(x, 0.f);
        bubble->setOpacity(255);
        bubble->runAction(bubbleRises[i].get());
        return;
    }
}

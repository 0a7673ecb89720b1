/*
 * Keeps an endless chain of level segments moving under the hero. init builds the segment copies
 * and puts the first one into flow, whose last entry is the current segment. On each scrolling
 * tick flowLayers moves that one, appends the next when its right edge comes into view, and lines
 * the earlier ones up behind it. orderIndex walks round the order list, or round the fever
 * segments during fever. A copy's inUse flag keeps it from being picked again until it is retired
 * from the flow.
 */
#include "World/BridgeMgr.h"
#include "World/BridgeMgrParts.h"

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameRandom.h"
#include "App/GameSoundMgr.h"
#include "App/SoundEffect.h"
#include "Run/HeroInterface.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"
#include "World/BlockBox.h"
#include "World/BridgeLayer.h"
#include "World/BridgeOrder.h"
#include "World/GameBgMgr.h"

#include "JLib/JSprite.h"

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

BridgeMgr* BridgeMgr::Create() {
    return engine::makeAutoreleased<BridgeMgr>();
}

BridgeMgr::~BridgeMgr() = default;

bool BridgeMgr::init() {
    if (!GameLayer::init())
        return false;
    // Shared by all the maps loaded below and gone when init returns, which is why tilesetsInUse
    // is reset to null right after the loading steps.
    engine::TmxTilesetCache tilesets;
    tilesetsInUse = &tilesets;
    readBridgeList();
    makeCopies();
    makeFeverScenery();
    makeFeverBridgeLayers();
    tilesetsInUse = nullptr;

    orderIndex = 0;
    // Still counts as success: the flow stays empty and the manager exists with nothing to scroll.
    if (orders.empty()) {
        engine::log("%s: no segment of the list can run; the run goes back",
                    listMapPath(StageMgr::getInstance()->curChapter).c_str());
        return true;
    }
    // Relies on a free copy existing for the first entry of orders, so it has to follow the
    // loading steps.
    BridgeLayer* first = getStillBridgeLayerWithName(orders[0]->name);
    first->setPosition(0.f, 0.f);
    first->refreshLayer(orders[0].get());
    first->inUse = true;
    first->setVisible(true);
    pushFlow(first);
    return true;
}

// Before a power manager exists, every power counts as off.
bool BridgeMgr::powerOn(int flag) const {
    PowerMgr* powers = StageMgr::getInstance()->powerMgr;
    return powers && powers->isPowerOn(flag);
}

void BridgeMgr::tick(float dtSeconds, bool scrolling) {
    StageMgr* stage = StageMgr::getInstance();
    const float d = dtSeconds * stage->curSpeed;
    if (scrolling) {
        // Eases the direction back to -1, normal forward scrolling, after changeDir. With d = 0.02
        // the value drops by 0.4 a tick, so the way from 3 to -1 takes about ten ticks; the
        // segments move backwards while it is above zero.
        if (stage->bridgeDir > -1.f)
            stage->bridgeDir -= d * 20.f;
        else if (stage->bridgeDir < -1.f)
            stage->bridgeDir = -1.f;
        flowLayers(d);
    }
    for (int i = 0; i < flowCount; ++i)
        if (flow[static_cast<size_t>(i)]->isVisible())
            flow[static_cast<size_t>(i)]->tick(d);
    // Repeated on every tick while the power is on, so items of a segment brought in meanwhile
    // disappear too.
    if (powerOn(kPowerHideSPItems))
        for (int i = 0; i < flowCount; ++i)
            if (flow[static_cast<size_t>(i)]->isVisible())
                flow[static_cast<size_t>(i)]->hideSPItems();
    // The three flags are tested in order of precedence: active clouds win over gone, and gone
    // over ending. cloudEnding outlives this tick so that bringInNextLayer can start the blink on
    // new segments as well.
    if (powerOn(kPowerClouds)) {
        for (int i = 0; i < flowCount; ++i)
            flow[static_cast<size_t>(i)]->showCloud(true);
    } else if (powerOn(kPowerCloudsGone)) {
        for (int i = 0; i < flowCount; ++i)
            flow[static_cast<size_t>(i)]->showCloud(false);
        cloudEnding = false;
    } else if (powerOn(kPowerCloudsEnding)) {
        cloudEnding = true;
        for (int i = 0; i < flowCount; ++i)
            flow[static_cast<size_t>(i)]->informCloudEnd();
    }
    if (feverBg->isVisible())
        scrollFeverBands(d);
}

void BridgeMgr::flowLayers(float dtScaled) {
    BridgeLayer* cur = getCurBridgeLayer();
    if (!cur)
        return;
    StageMgr* stage = StageMgr::getInstance();
    // Negative when running forward, so the distance is reported as -dx. Direction -1, speed 200
    // and a scaled time of 0.02 move the segment by -4 points and add 4 to the run.
    const float dx = stage->bridgeDir * cur->speed * dtScaled;
    cur->setPositionX(cur->getPositionX() + dx);
    if (!stage->isRunOver) {
        HeroInterface* hero = stage->getCurHeroInterface();
        const bool feverMeter =
            orderIndex == 1 && hero && cur->getPositionX() < hero->getHeroLayer()->getPositionX();
        stage->addMovePixel(-dx, feverMeter);
    }
    // A current segment at x = -1500 with width 1900 ends at 400; on a design width of 480 that
    // leaves a gap, so the next one is attached there. While the direction is positive nothing is
    // appended.
    const float nextX = cur->getPositionX() + cur->width;
    if (nextX < designWidth() && stage->bridgeDir < 0.f)
        bringInNextLayer(nextX);
    checkFeverEnd();
    // Comes last, so that the earlier segments follow the final position of the current one, even
    // if it was replaced during this call.
    chainEarlierLayers();
}

void BridgeMgr::bringInNextLayer(float nextX) {
    StageMgr* stage = StageMgr::getInstance();
    BridgeLayer* next = nullptr;
    if (stage->isFever) {
        const int index = (orderIndex + 1) % kFeverSegmentCount;
        next = feverLayers[static_cast<size_t>(index)];
        if (!next)
            return; // a fever map failed to load: the fever end test closes the course
        orderIndex = index;
        // The fever course keeps only the segment it leaves; the other one is coming round again.
        BridgeLayer* cur = getCurBridgeLayer();
        flowCount = 0;
        if (cur != next)
            pushFlow(cur);
    } else {
        const int index = (orderIndex + 1) % static_cast<int>(orders.size());
        // Done before the search, because a copy that has just left the screen may be the one
        // needed next.
        retireOffscreenLayers();
        next = getOtherBridgeLayerWithName(orders[static_cast<size_t>(index)]->name);
        // orderIndex has not moved yet, so the same segment is tried again on the next tick.
        if (!next) {
            engine::logOnce("bridges:nocopy", "bridges: no free copy of segment \"%s\"",
                            orders[static_cast<size_t>(index)]->name.c_str());
            return;
        }
        orderIndex = index;
        // Index 0 means the whole list has been run: with five entries, (4 + 1) % 5 = 0. Each
        // round is 10 percent faster, a speed of 1.0 becoming 1.1, up to the cap.
        if (orderIndex == 0 && stage->curSpeed < kMaxRoundSpeed)
            stage->curSpeed = std::min(stage->curSpeed * 1.1f, kMaxRoundSpeed);
        // pushFlow ignores a layer when the flow is full, so the oldest segment is given up to
        // make room.
        if (flowCount == kMaxFlow) {
            flow[0]->hideAllItems();
            flow[0]->setVisible(false);
            flow[0]->inUse = false;
            std::copy(flow.begin() + 1, flow.end(), flow.begin());
            --flowCount;
        }
    }
    next->setVisible(true);
    next->inUse = true;
    next->setPosition(nextX, 0.f);
    pushFlow(next);
    if (cloudEnding)
        next->informCloudEnd();
    // Must precede refreshLayer, which may take the item variant from the lamp set here.
    setNeuroLampForNewLayer();
    next->refreshLayer(stage->isFever ? nullptr : orders[static_cast<size_t>(orderIndex)].get());
    neuroUpdated = true;
}

// Normal segments leave the flow once they are fully past the left edge: never while on screen.
void BridgeMgr::retireOffscreenLayers() {
    // Compacts the flow in place, keeping its order. kept never runs ahead of i, so no entry is
    // overwritten before it is read: if the first of three is retired, the other two move to slots
    // 0 and 1.
    int kept = 0;
    for (int i = 0; i < flowCount; ++i) {
        BridgeLayer* layer = flow[static_cast<size_t>(i)];
        const bool isCur = i == flowCount - 1;
        if (!isCur && layer->getPositionX() + layer->width < -kRetireMarginPoints) {
            layer->hideAllItems();
            layer->setVisible(false);
            layer->inUse = false;
        } else {
            flow[static_cast<size_t>(kept++)] = layer;
        }
    }
    flowCount = kept;
}

// The layer appended last becomes the current one, so a segment must be pushed after those it
// follows.
void BridgeMgr::pushFlow(BridgeLayer* layer) {
    if (flowCount < kMaxFlow)
        flow[static_cast<size_t>(flowCount++)] = layer;
}

void BridgeMgr::chainEarlierLayers() {
    // Goes from the newest to the oldest, so each segment is placed against a neighbour that
    // already has its new position.
    for (int i = flowCount - 2; i >= 0; --i) {
        BridgeLayer* layer = flow[static_cast<size_t>(i)];
        layer->setPosition(flow[static_cast<size_t>(i + 1)]->getPositionX() - layer->width, 0.f);
    }
}

void BridgeMgr::setNeuroLampForNewLayer() {
    ExternMgr* host = ExternMgr::getInstance();
    if (!host->isBTVersion() || !host->isBandConnected())
        return;
    HeroInterface* hero = StageMgr::getInstance()->getCurRunHero();
    if (host->isBrainValid(0)) {
        if (hero)
            hero->setNeuroLamp(0);
        GameSoundMgr::getInstance()->playGameSound(kNeuroValidSound);
        return;
    }
    // Without a valid reading the lamp is 1 for one of the four draws and 2 for the other three.
    const int draw = GameRandom::below(4);
    if (hero)
        hero->setNeuroLamp(draw == 0 ? 1 : 2);
}

// Takes effect at each segment's next refresh. The fever segments are not touched; they use
// variant 0.
void BridgeMgr::setVariantOverride(int variant) {
    for (const RefPtr<BridgeLayer>& layer : bridgeLayers)
        layer->variantOverride = variant;
}

void BridgeMgr::changeDir() {
    StageMgr::getInstance()->bridgeDir = 3.0f;
}

std::string BridgeMgr::getBridgeNameAt(int index) const {
    if (index < 0 || index >= static_cast<int>(orders.size()))
        return "";
    return orders[static_cast<size_t>(index)]->name;
}

BridgeLayer* BridgeMgr::getStillBridgeLayerWithName(const std::string& segmentName) const {
    for (const RefPtr<BridgeLayer>& layer : bridgeLayers)
        if (layer->name == segmentName && !layer->inUse)
            return layer.get();
    return nullptr;
}

// Besides skipping copies in use, this passes over the current segment whatever its flag says,
// since a segment cannot follow itself.
BridgeLayer* BridgeMgr::getOtherBridgeLayerWithName(const std::string& segmentName) const {
    BridgeLayer* cur = getCurBridgeLayer();
    for (const RefPtr<BridgeLayer>& layer : bridgeLayers)
        if (layer->name == segmentName && !layer->inUse && layer.get() != cur)
            return layer.get();
    return nullptr;
}

// Counts all copies, including those in use.
int BridgeMgr::getBridgeLayerCntWithName(const std::string& segmentName) const {
    return static_cast<int>(
        std::count_if(bridgeLayers.begin(), bridgeLayers.end(),
                      [&](const RefPtr<BridgeLayer>& l) { return l->name == segmentName; }));
}

// Reading clears the flag, so one new segment is reported once; a second caller before the next
// segment gets false.
bool BridgeMgr::isNeuroUpdated() {
    const bool updated = neuroUpdated;
    neuroUpdated = false;
    return updated;
}

BridgeOrder* BridgeMgr::getOrder(int i) const {
    return i >= 0 && i < static_cast<int>(orders.size()) ? orders[static_cast<size_t>(i)].get() : nullptr;
}

BridgeLayer* BridgeMgr::getBridgeLayer(int i) const {
    return i >= 0 && i < static_cast<int>(bridgeLayers.size()) ? bridgeLayers[static_cast<size_t>(i)].get()
                                                               : nullptr;
}

// Null can also come back for a valid index, when that fever map did not load.
BridgeLayer* BridgeMgr::getFeverLayer(int i) const {
    return i >= 0 && i < kFeverSegmentCount ? feverLayers[static_cast<size_t>(i)] : nullptr;
}

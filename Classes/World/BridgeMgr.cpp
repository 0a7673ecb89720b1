#include "World/BridgeMgr.h"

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

namespace {

// Power flags read and set here.
constexpr int kPowerClouds = 9;
constexpr int kPowerCloudsEnding = 10;
constexpr int kPowerCloudsGone = 13;
constexpr int kPowerHideSPItems = 18;
constexpr int kPowerFeverOver = 27;
constexpr int kPowerFever = 38;

constexpr float kFeverBandStepPoints = 142.f;
constexpr int kNeuroValidSound = SoundEffect::NeuroValid;

// Segment names end up in a file path: letters, digits, '_' and '-' only.
bool isSafeSegmentName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               ch == '_' || ch == '-';
    });
}

float designWidth() {
    return GameCommon::getInstance()->designSize.width;
}

float designHeight() {
    return GameCommon::getInstance()->designSize.height;
}

engine::Sprite* frameSprite(const char* frame) {
    JSprite* sprite = JSprite::create(frame, 0, true);
    if (sprite)
        return sprite;
    engine::logOnce(std::string("bridges:") + frame, "bridges: sprite frame \"%s\" is missing", frame);
    return JSprite::createPlaceholder();
}

// How many segments the flow holds right after a new one comes in on a screen this wide: the new
// one, the current one, and every earlier one not yet past the retire margin.
int flowLengthForWidth(float widthPoints) {
    const int earlier =
        static_cast<int>((widthPoints + BridgeMgr::kRetireMarginPoints) / BridgeMgr::kSegmentWidthPoints);
    return std::min(earlier + 2, BridgeMgr::kMaxFlow);
}

} // namespace

std::string BridgeMgr::listMapPath(int chapter) {
    char path[96];
    std::snprintf(path, sizeof path, "image/tilemap/chapter%d/ch%d_bridges.tmx", chapter, chapter);
    return path;
}

BridgeMgr* BridgeMgr::Create() {
    return engine::makeAutoreleased<BridgeMgr>();
}

BridgeMgr::~BridgeMgr() = default;

bool BridgeMgr::init() {
    if (!GameLayer::init())
        return false;
    engine::TmxTilesetCache tilesets;
    tilesetsInUse = &tilesets;
    readBridgeList();
    makeCopies();
    makeFeverScenery();
    makeFeverBridgeLayers();
    tilesetsInUse = nullptr;

    orderIndex = 0;
    if (orders.empty()) {
        engine::log("%s: no segment of the list can run; the run goes back",
                    listMapPath(StageMgr::getInstance()->curChapter).c_str());
        return true;
    }
    BridgeLayer* first = getStillBridgeLayerWithName(orders[0]->name);
    first->setPosition(0.f, 0.f);
    first->refreshLayer(orders[0].get());
    first->inUse = true;
    first->setVisible(true);
    pushFlow(first);
    return true;
}

void BridgeMgr::readBridgeList() {
    StageMgr* stage = StageMgr::getInstance();
    const std::string path = listMapPath(stage->curChapter);
    engine::TmxResult list = engine::TmxMap::loadFile(path, tilesetsInUse);
    if (!list.ok())
        return; // logged by the reader, with the file name
    stage->bridgeMapSize = list.map.getMapSize();
    const engine::Value& start = list.map.getProperty("HeroStartBlock");
    heroStartBlock = start.isNone() ? -1 : start.asInt(-1);

    const engine::TmxLayer* names = list.map.getLayer("BridgeLayer");
    if (!names) {
        engine::log("%s: no \"BridgeLayer\" naming the segments", path.c_str());
        return;
    }
    std::vector<int> orderColumns;
    for (int c = 0; c < names->widthTiles; ++c) {
        const uint32_t gid = names->gidAt(c, 0);
        if (gid == 0) {
            engine::log("%s: column %d of \"BridgeLayer\" is empty; skipped", path.c_str(), c);
            continue;
        }
        const std::string segmentName = list.map.getPropertiesForGid(gid).get("TileType").asString();
        if (!isSafeSegmentName(segmentName)) {
            engine::log("%s: column %d names the segment \"%s\", which is no segment name; skipped",
                        path.c_str(), c, segmentName.c_str());
            continue;
        }
        if (getBridgeLayerCntWithName(segmentName) == 0 && !makeBridgeLayerWithName(segmentName))
            continue; // logged with the segment's file name
        orders.emplace_back(BridgeOrder::Create(static_cast<int>(orders.size()), segmentName));
        orderColumns.push_back(c);
    }
    readOnFlags(list.map, orderColumns);
}

void BridgeMgr::readOnFlags(const engine::TmxMap& list, const std::vector<int>& orderColumns) {
    const std::string path = listMapPath(StageMgr::getInstance()->curChapter);
    const engine::TmxLayer* itemOn = list.getLayer("ItemOn");
    const engine::TmxLayer* mopOn = list.getLayer("MopOn");
    if (!itemOn)
        engine::log("%s: no \"ItemOn\" layer; no special items appear in this chapter", path.c_str());
    if (!mopOn)
        engine::log("%s: no \"MopOn\" layer; no monsters appear in this chapter", path.c_str());
    for (size_t i = 0; i < orders.size(); ++i) {
        const int c = orderColumns[i];
        BridgeOrder& order = *orders[i];
        if (itemOn) {
            const engine::Value& props = list.getPropertiesForGid(itemOn->gidAt(c, 0));
            const int type = props.get("ItemType").asInt();
            if (props.get("TileType").asString() == "SPItem") {
                if (type >= 1 && type <= 6)
                    order.onFlags[static_cast<size_t>(type)] = true;
                else
                    engine::log("%s: \"ItemOn\" column %d allows special item type %d, which does not exist",
                                path.c_str(), c, type);
            }
        }
        if (mopOn && list.getPropertiesForGid(mopOn->gidAt(c, 0)).get("TileType").asString() == "Mop")
            order.onFlags[BridgeOrder::kMonsterFlag] = true;
    }
}

// Every name needs as many segments as it has entries among any run of consecutive positions (the
// list wrapping round) that can be on screen together: two equal neighbours, or a last entry equal
// to the first, need a second copy; a screen wider than one segment also needs one for a name that
// comes back after a single other segment.
void BridgeMgr::makeCopies() {
    const int n = static_cast<int>(orders.size());
    if (n == 0)
        return;
    const int window = flowLengthForWidth(designWidth());
    std::map<std::string, int> needed;
    for (int start = 0; start < n; ++start) {
        std::map<std::string, int> inWindow;
        for (int k = 0; k < window; ++k) {
            const std::string& segmentName = orders[static_cast<size_t>((start + k) % n)]->name;
            int& count = needed[segmentName];
            count = std::max(count, ++inWindow[segmentName]);
        }
    }
    for (const RefPtr<BridgeOrder>& order : orders)
        while (getBridgeLayerCntWithName(order->name) < needed[order->name])
            if (!makeBridgeLayerWithName(order->name))
                break;
}

BridgeLayer* BridgeMgr::makeBridgeLayerWithName(const std::string& segmentName) {
    BridgeLayer* layer =
        BridgeLayer::Create(segmentName, false, BridgeLayer::kNoFeverIndex, 1.0f, tilesetsInUse);
    if (!layer)
        return nullptr;
    layer->width = kSegmentWidthPoints;
    layer->speed = kSegmentSpeedPoints;
    layer->setPosition(10000.f, 0.f);
    layer->inUse = false;
    layer->setVisible(false);
    bridgeLayers.emplace_back(layer);
    addPausable(layer, true);
    addChild(layer);
    return layer;
}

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

bool BridgeMgr::powerOn(int flag) const {
    PowerMgr* powers = StageMgr::getInstance()->powerMgr;
    return powers && powers->isPowerOn(flag);
}

void BridgeMgr::tick(float dtSeconds, bool scrolling) {
    StageMgr* stage = StageMgr::getInstance();
    const float d = dtSeconds * stage->curSpeed;
    if (scrolling) {
        if (stage->bridgeDir > -1.f)
            stage->bridgeDir -= d * 20.f;
        else if (stage->bridgeDir < -1.f)
            stage->bridgeDir = -1.f;
        flowLayers(d);
    }
    for (int i = 0; i < flowCount; ++i)
        if (flow[static_cast<size_t>(i)]->isVisible())
            flow[static_cast<size_t>(i)]->tick(d);
    if (powerOn(kPowerHideSPItems))
        for (int i = 0; i < flowCount; ++i)
            if (flow[static_cast<size_t>(i)]->isVisible())
                flow[static_cast<size_t>(i)]->hideSPItems();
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

void BridgeMgr::scrollFeverBands(float dtScaled) {
    engine::Sprite* lead = feverBands[static_cast<size_t>(leadBand)];
    engine::Sprite* second = feverBands[static_cast<size_t>((leadBand + 1) % 3)];
    engine::Sprite* third = feverBands[static_cast<size_t>((leadBand + 2) % 3)];
    lead->setPositionX(lead->getPositionX() - dtScaled * 100.f);
    second->setPositionX(lead->getPositionX() + kFeverBandStepPoints);
    third->setPositionX(second->getPositionX() + kFeverBandStepPoints);
    if (lead->getPositionX() + kFeverBandStepPoints < 0.f) {
        lead->setPositionX(third->getPositionX() + kFeverBandStepPoints);
        leadBand = (leadBand + 1) % 3;
    }
}

void BridgeMgr::flowLayers(float dtScaled) {
    BridgeLayer* cur = getCurBridgeLayer();
    if (!cur)
        return;
    StageMgr* stage = StageMgr::getInstance();
    const float dx = stage->bridgeDir * cur->speed * dtScaled;
    cur->setPositionX(cur->getPositionX() + dx);
    if (!stage->isRunOver) {
        HeroInterface* hero = stage->getCurHeroInterface();
        const bool feverMeter =
            orderIndex == 1 && hero && cur->getPositionX() < hero->getHeroLayer()->getPositionX();
        stage->addMovePixel(-dx, feverMeter);
    }
    const float nextX = cur->getPositionX() + cur->width;
    if (nextX < designWidth() && stage->bridgeDir < 0.f)
        bringInNextLayer(nextX);
    checkFeverEnd();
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
        retireOffscreenLayers();
        next = getOtherBridgeLayerWithName(orders[static_cast<size_t>(index)]->name);
        if (!next) {
            engine::logOnce("bridges:nocopy", "bridges: no free copy of segment \"%s\"",
                            orders[static_cast<size_t>(index)]->name.c_str());
            return;
        }
        orderIndex = index;
        if (orderIndex == 0 && stage->curSpeed < kMaxRoundSpeed)
            stage->curSpeed = std::min(stage->curSpeed * 1.1f, kMaxRoundSpeed);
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
    setNeuroLampForNewLayer();
    next->refreshLayer(stage->isFever ? nullptr : orders[static_cast<size_t>(orderIndex)].get());
    neuroUpdated = true;
}

// Normal segments leave the flow once they are fully past the left edge: never while on screen.
void BridgeMgr::retireOffscreenLayers() {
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

void BridgeMgr::pushFlow(BridgeLayer* layer) {
    if (flowCount < kMaxFlow)
        flow[static_cast<size_t>(flowCount++)] = layer;
}

void BridgeMgr::chainEarlierLayers() {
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
    const int draw = GameRandom::below(4);
    if (hero)
        hero->setNeuroLamp(draw == 0 ? 1 : 2);
}

void BridgeMgr::checkFeverEnd() {
    StageMgr* stage = StageMgr::getInstance();
    BridgeLayer* cur = getCurBridgeLayer();
    if (!stage->isFever || !cur || !powerOn(kPowerFever))
        return;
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
        const int span = std::max(1, static_cast<int>(designWidth() * 0.5f));
        const float x = static_cast<float>(GameRandom::below(span));
        bubble->stopAllActions();
        bubble->setPosition(x, 0.f);
        bubble->setOpacity(255);
        bubble->runAction(bubbleRises[i].get());
        return;
    }
}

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

BridgeLayer* BridgeMgr::getOtherBridgeLayerWithName(const std::string& segmentName) const {
    BridgeLayer* cur = getCurBridgeLayer();
    for (const RefPtr<BridgeLayer>& layer : bridgeLayers)
        if (layer->name == segmentName && !layer->inUse && layer.get() != cur)
            return layer.get();
    return nullptr;
}

int BridgeMgr::getBridgeLayerCntWithName(const std::string& segmentName) const {
    return static_cast<int>(
        std::count_if(bridgeLayers.begin(), bridgeLayers.end(),
                      [&](const RefPtr<BridgeLayer>& l) { return l->name == segmentName; }));
}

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

BridgeLayer* BridgeMgr::getFeverLayer(int i) const {
    return i >= 0 && i < kFeverSegmentCount ? feverLayers[static_cast<size_t>(i)] : nullptr;
}

// BridgeMgr's segment list: the chapter's bridge list map read into its orders and "on" flags, and
// every segment it names built once, with the copies a flow needs, at load.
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

namespace {

// Segment names end up in a file path: letters, digits, '_' and '-' only.
bool isSafeSegmentName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               ch == '_' || ch == '-';
    });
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

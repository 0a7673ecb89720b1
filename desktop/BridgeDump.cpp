/*
 * Registers a callback that looks up the current run's bridge manager each time it is called and
 * writes its counters, the stage's direction and fever values, and one object per flowing segment.
 */
#include "BridgeDump.h"

#include "RunOptions.h"
#include "StateDump.h"

#include "Play/GameMgr.h"
#include "Run/StageMgr.h"
#include "World/BridgeLayer.h"
#include "World/BridgeMgr.h"

namespace desktop {
namespace {

using nlohmann::json;

json describeSegment(const BridgeLayer& layer) {
    return json{{"name", layer.name},           {"x", layer.getPositionX()},
                {"width", layer.width},         {"variant", layer.getVariant()},
                {"visible", layer.isVisible()}, {"fever", layer.isFeverSegment()}};
}

} // namespace

void registerBridgeDump() {
    StateDump::setSection("bridges", [](json& section) {
        GameScene* scene = currentRunScene();
        // There may be no run scene, or a scene without a game manager; both end as a null pointer
        // here.
        const BridgeMgr* bridges =
            scene && scene->getGameMgr() ? scene->getGameMgr()->getBridgeMgr() : nullptr;
        section["active"] = bridges != nullptr;
        // Without a run the section holds only "active": false, so a reader must check that key
        // before the others.
        if (!bridges)
            return;
        const StageMgr* stage = StageMgr::getInstance();
        section["hasBridges"] = bridges->hasBridges();
        section["orderIndex"] = bridges->getOrderIndex();
        section["orderCount"] = bridges->getOrderCount();
        section["segments"] = bridges->getBridgeLayerCount();
        section["heroStartRow"] = bridges->getHeroStartRow();
        section["bridgeDir"] = stage->bridgeDir;
        section["isFever"] = stage->isFever;
        section["feverLength"] = stage->feverLength;
        // Made an array up front so that an empty flow is dumped as [] and not as null.
        json flow = json::array();
        for (int i = 0; i < bridges->getFlowCount(); ++i)
            flow.push_back(describeSegment(*bridges->getFlowLayer(i)));
        section["flow"] = flow;
    });
}

} // namespace desktop

// The shipped levels built and run by the bridge manager as a run does: every chapter's list keeps
// every position (no segment left out), nothing in the files is reported, and two rounds of the list
// flow without running short of a free copy, with every segment on screen kept in the flow, on a
// 3:2 window and on a 2400 x 1080 phone.
#include "BridgeStage.h"

#include "World/BridgeLayer.h"
#include "World/BridgeMgr.h"
#include "support/TestPaths.h"

#include "engine/TmxMap.h"

namespace {

using bridgetest::BridgeStage;
using engine::RefPtr;

class ShippedBridgesTest : public BridgeStage {
protected:
    void SetUp() override {
        BridgeStage::SetUp();
        engine::FileUtils::getInstance().setResourceRoot(testpaths::assets());
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            "image/atlas/game_common/game_common_atlas4_01.plist");
    }
};

TEST_F(ShippedBridgesTest, EveryChapterBuildsWholeAndFlowsTwoRoundsOnNarrowAndWideScreens) {
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{960, 640}, {2400, 1080}}) {
        setWindow(w, h);
        const float width = designWidth();
        for (int chapter = 0; chapter < 6; ++chapter) {
            SCOPED_TRACE("chapter " + std::to_string(chapter) + " at " + std::to_string(w));
            logLines.clear();
            stage()->curChapter = chapter;
            stage()->startStage();
            RefPtr<BridgeMgr> mgr(BridgeMgr::Create());
            scene->addChild(mgr.get());
            ASSERT_TRUE(mgr->hasBridges());
            const engine::TmxResult list = engine::TmxMap::loadFile(BridgeMgr::listMapPath(chapter));
            ASSERT_TRUE(list.ok()) << list.error;
            EXPECT_EQ(mgr->getOrderCount(), list.map.getWidthTiles());
            EXPECT_NE(mgr->getHeroStartRow(), -1);
            ASSERT_NE(mgr->getFeverLayer(0), nullptr);
            ASSERT_NE(mgr->getFeverLayer(1), nullptr);
            EXPECT_FLOAT_EQ(stage()->feverBridgeWidth, 6840.f);
            for (const std::string& line : logLines)
                ADD_FAILURE() << "reported while building: " << line;

            int rounds = 0;
            int lastIndex = 0;
            for (int frame = 0; rounds < 2 && frame < 60 * 400; ++frame) {
                mgr->tick(bridgetest::kFrameSeconds, true);
                if (mgr->getOrderIndex() != lastIndex) {
                    lastIndex = mgr->getOrderIndex();
                    rounds += lastIndex == 0 ? 1 : 0;
                    ASSERT_EQ(mgr->getCurBridgeLayer()->name, mgr->getBridgeNameAt(lastIndex));
                }
                for (int i = 0; i < mgr->getBridgeLayerCount(); ++i) {
                    const BridgeLayer* layer = mgr->getBridgeLayer(i);
                    const float x = layer->getPositionX();
                    if (x < width && x + 570.f > 0.f) {
                        ASSERT_TRUE(layer->inUse && layer->isVisible()) << layer->name << " frame " << frame;
                    }
                }
            }
            EXPECT_EQ(rounds, 2);
            EXPECT_FALSE(logged("no free copy"));
        }
    }
}

} // namespace

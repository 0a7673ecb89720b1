// The atlas registration node on the built loading atlas: its frames reach the frame cache so the
// loading layer's animations and pictures find them, the node holds the atlas texture with room for
// 29 sprites, and a texture that cannot be loaded gives no node.
#include "JLibStage.h"

#include "JLib/JAnimation.h"
#include "JLib/JSpriteBatchNode.h"

#include "support/TestPaths.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
using jlibtest::JLibStage;

namespace {

// Both paths are relative to the assets folder. SetUp makes that folder the resource root, so the
// same strings serve the existence check and the engine's lookups.
const char* const kLoadingTexture = "image/atlas/loading.pvr.ccz";
const char* const kLoadingFrames = "image/atlas/loading.plist";

class JSpriteBatchNodeTest : public JLibStage {
protected:
    void SetUp() override {
        // The built atlas may be absent, and then the tests are skipped rather than failed. The
        // skip returns from SetUp here, before any setting is saved or changed.
        if (!std::filesystem::exists(testpaths::assets(kLoadingTexture)))
            GTEST_SKIP() << "the loading atlas is not in the built assets";
        JLibStage::SetUp();
        savedRoot = FileUtils::getInstance().getResourceRoot();
        savedPaths = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setResourceRoot(testpaths::assets());
        FileUtils::getInstance().setSearchPaths({});
        // The sink captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        setLogSink(nullptr);
        // GoogleTest calls TearDown after a skipped SetUp too. The saved root is then still empty,
        // and there is nothing to put back.
        if (!savedRoot.empty()) {
            FileUtils::getInstance().setResourceRoot(savedRoot);
            FileUtils::getInstance().setSearchPaths(savedPaths);
        }
        JLibStage::TearDown();
    }
    bool logged(const std::string& part) const {
        for (const std::string& line : logLines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::string savedRoot;
    std::vector<std::string> savedPaths;
    std::vector<std::string> logLines;
};

TEST_F(JSpriteBatchNodeTest, RegistersTheFramesTheLoadingLayerUses) {
    // The frame must be unknown beforehand, or finding it later would not prove that this node
    // registered it.
    EXPECT_EQ(SpriteFrameCache::getInstance().spriteFrameByName("hand_1.png"), nullptr);
    JSpriteBatchNode* node = JSpriteBatchNode::batchNodeWithFile(kLoadingTexture, kLoadingFrames);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getCapacity(), 29u);
    ASSERT_NE(node->getTexture(), nullptr);

    struct Strip {
        const char* format;
        int frames;
    };
    // The formats and counts match the loading layer's two animations, numbered from 1: hand_1 to
    // hand_8 and loading_1 to loading_4.
    for (const Strip& strip : {Strip{"hand_%d.png", 8}, Strip{"loading_%d.png", 4}}) {
        JAnimation* anim = JAnimation::animationWithFormat(strip.format, strip.frames, 0.2f, 1, false);
        EXPECT_EQ(anim->getMissingFrames(), 0) << strip.format;
        // Checked besides the missing count, so that the loop below cannot pass by running over an
        // empty list.
        ASSERT_EQ(anim->getAnimation()->getFrames().size(), static_cast<size_t>(strip.frames))
            << strip.format;
        // Every frame is a part of the atlas the node holds.
        for (const auto& frame : anim->getAnimation()->getFrames())
            EXPECT_EQ(frame.spriteFrame->getTexture(), node->getTexture()) << strip.format;
    }
    SpriteFrame* tip = SpriteFrameCache::getInstance().spriteFrameByName("tip.png");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getTexture(), node->getTexture());

    // A scene that leaves takes the frames away again.
    SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kLoadingFrames);
    EXPECT_EQ(SpriteFrameCache::getInstance().spriteFrameByName("hand_1.png"), nullptr);
}

// The texture decides the result: with a good frame list or a missing one, the caller gets null
// and must check for it before using the node.
TEST_F(JSpriteBatchNodeTest, ATextureThatCannotBeLoadedGivesNoNode) {
    struct Case {
        const char* what;
        const char* texture;
        const char* frames;
    };
    for (const Case& c : {Case{"missing texture", "image/atlas/nothing_here.pvr.ccz", kLoadingFrames},
                          Case{"missing texture and frames", "image/atlas/nothing_here.pvr.ccz",
                               "image/atlas/nothing_here.plist"}}) {
        logLines.clear();
        // Some messages are logged only once. Both cases name the same missing texture, so without
        // this reset the second might log nothing about it and fail the check below.
        resetLogOnce();
        EXPECT_EQ(JSpriteBatchNode::batchNodeWithFile(c.texture, c.frames), nullptr) << c.what;
        EXPECT_TRUE(logged("nothing_here")) << c.what;
    }
}

} // namespace

// Sprites and the atlas batch node seen through the null renderer: the quad a sprite submits for
// whole pictures, atlas frames (upright, rotated, trimmed), flips, tint and opacity, blend choice,
// the placeholder for missing pictures, and one draw call per run of one atlas.
#include "engine/AffineTransform.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "null/NullRenderer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using engine::BlendFunc;
using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

// Tolerance for positions and texture coordinates that went through float arithmetic.
constexpr float kEps = 1e-4f;

class SpriteTest : public ::testing::Test {
protected:
    // The log-once memory outlives a single test, so it is cleared here; otherwise a message
    // already logged by one test could be missing from the next.
    void SetUp() override {
        engine::resetLogOnce();
        // A 64 x 32 pixel texture at 1 pixel per point.
        texture_.reset(
            engine::Texture2D::createWithImage(engine::Image::solid(64, 32, 255, 255, 255, 255), "", 1.f));
    }
    // The frame cache, the director and the autorelease pool are shared by all tests in the
    // process. The pool is drained last, so that objects the first two calls leave in it go as
    // well.
    void TearDown() override {
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::Director::getInstance().reset();
        engine::AutoreleasePool::getInstance().drain();
    }

    // Draws `sprite` once at the identity transform and returns its quad.
    engine::RenderQuad drawOnce(Sprite* sprite, float opacity = 1.f) {
        renderer_.beginFrame(setup());
        sprite->draw(renderer_, engine::AffineTransform::identity(), opacity);
        renderer_.endFrame();
        auto quads = renderer_.allQuads();
        EXPECT_EQ(quads.size(), 1u);
        // A failed EXPECT does not stop the test, so an empty result returns a default quad
        // instead of indexing past the end.
        return quads.empty() ? engine::RenderQuad{} : quads[0];
    }
    // Window, viewport and design size are equal, so one point is one pixel and the tests can use
    // the same numbers for both.
    static engine::FrameSetup setup() {
        engine::FrameSetup s;
        s.windowWidthPixels = 480;
        s.windowHeightPixels = 320;
        s.viewportPixels = Rect(0, 0, 480, 320);
        s.designSizePoints = Size(480, 320);
        return s;
    }
    static void expectUV(const engine::RenderVertex& v, float u, float vv) {
        EXPECT_NEAR(v.u, u, kEps);
        EXPECT_NEAR(v.v, vv, kEps);
    }
    static void expectPos(const engine::RenderVertex& v, float x, float y) {
        EXPECT_NEAR(v.xPoints, x, kEps);
        EXPECT_NEAR(v.yPoints, y, kEps);
    }

    engine::RefPtr<engine::Texture2D> texture_;
    // One renderer serves several frames within a test, and its batches and quads are read after
    // endFrame as those of the latest frame.
    engine::NullRenderer renderer_;
};

TEST_F(SpriteTest, TextureRectMapsToCornersAndTexCoords) {
    Sprite* s = Sprite::createWithTexture(texture_.get(), Rect(16, 8, 32, 16));
    EXPECT_EQ(s->getContentSize(), Size(32, 16));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    auto q = drawOnce(s);
    expectPos(q.corners[engine::BottomLeft], 0, 0);
    expectPos(q.corners[engine::TopRight], 32, 16);
    // (0, 0) of the texture is its top-left pixel.
    expectUV(q.corners[engine::TopLeft], 16.f / 64, 8.f / 32);
    // Positions grow upwards while v grows downwards, so the bottom edge has the larger v. The
    // rectangle spans pixels 16..48 by 8..24, which gives u and v from 0.25 to 0.75.
    expectUV(q.corners[engine::BottomRight], 48.f / 64, 24.f / 32);
}

TEST_F(SpriteTest, RotatedFrameTurnsBackUpright) {
    // Stored turned a quarter clockwise: a 10 x 20 frame covers 20 x 10 pixels at (4, 2).
    auto* frame = engine::SpriteFrame::createWithTextureInPixels(texture_.get(), Rect(4, 2, 10, 20), true,
                                                                 Vec2(), Size(10, 20));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(s->getContentSize(), Size(10, 20));
    auto q = drawOnce(s);
    expectPos(q.corners[engine::TopRight], 10, 20);
    // Width and height change places in the stored picture: x runs from 4 to 4 + 20 = 24 and y
    // from 2 to 2 + 10 = 12.
    const float l = 4.f / 64, r = 24.f / 64, t = 2.f / 32, b = 12.f / 32;
    // The upright top-left corner sits at the stored top-right, and so on round the frame.
    expectUV(q.corners[engine::TopLeft], r, t);
    expectUV(q.corners[engine::TopRight], r, b);
    expectUV(q.corners[engine::BottomRight], l, b);
    expectUV(q.corners[engine::BottomLeft], l, t);
}

TEST_F(SpriteTest, FlipsSwapTexCoordsAndMirrorTheTrimOffset) {
    // A 10 x 10 trimmed frame inside a 20 x 20 original, 3 points right of centre and 2 down.
    auto* frame = engine::SpriteFrame::createWithTextureInPixels(texture_.get(), Rect(0, 0, 10, 10), false,
                                                                 Vec2(3, -2), Size(20, 20));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(s->getContentSize(), Size(20, 20));
    // The margin is (20 - 10) / 2 = 5 on each axis, so the offset (3, -2) puts the trimmed picture
    // at (8, 3). A flip negates the offset on its axis: 5 - 3 = 2 for x and 5 + 2 = 7 for y.
    EXPECT_EQ(s->getOffsetPosition(), Vec2(8, 3));
    s->setFlipX(true);
    EXPECT_EQ(s->getOffsetPosition(), Vec2(2, 3));
    s->setFlipY(true);
    EXPECT_EQ(s->getOffsetPosition(), Vec2(2, 7));
    auto q = drawOnce(s);
    // Both flips: the bottom-left corner shows the texture's top-right.
    expectUV(q.corners[engine::BottomLeft], 10.f / 64, 0.f);
    expectUV(q.corners[engine::TopRight], 0.f, 10.f / 32);
}

TEST_F(SpriteTest, ColourAndOpacityReachTheVertices) {
    Sprite* s = Sprite::createWithTexture(texture_.get());
    s->setColor(engine::Color3B(255, 128, 0));
    auto q = drawOnce(s, 0.5f);
    // Half opacity gives an alpha of 127.5, which rounds to 128. The colour channels stay as set,
    // because this texture is not premultiplied.
    EXPECT_EQ(q.corners[0].color, Color4B(255, 128, 0, 128));
    renderer_.beginFrame(setup());
    s->draw(renderer_, engine::AffineTransform::identity(), 0.f);
    renderer_.endFrame();
    EXPECT_TRUE(renderer_.getBatches().empty()); // fully transparent sprites cost nothing
}

TEST_F(SpriteTest, BlendFollowsTheTextureUnlessTheGameSetsOne) {
    engine::Image pre = engine::Image::solid(4, 4, 10, 10, 10, 255);
    // The flag alone marks the picture as premultiplied, and the sprite's default blend is chosen
    // from it.
    pre.premultipliedAlpha = true;
    engine::RefPtr<engine::Texture2D> premultiplied(engine::Texture2D::createWithImage(pre, "", 1.f));
    EXPECT_EQ(Sprite::createWithTexture(texture_.get())->getBlendFunc(), BlendFunc::alphaNonPremultiplied());
    Sprite* s = Sprite::createWithTexture(premultiplied.get());
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::alphaPremultiplied());
    s->setBlendFunc(BlendFunc::additive());
    // The new texture would call for the non-premultiplied blend by default, but a blend set
    // explicitly must survive the change.
    s->setTexture(texture_.get());
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::additive());
}

TEST_F(SpriteTest, MissingPictureOrFrameShowsThePlaceholderAndLogsOnce) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so the old one is put back before the first ASSERT,
    // which could leave the test early with the sink still installed.
    auto old = engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    Sprite* a = Sprite::createWithSpriteFrameName("no_such_frame.png");
    Sprite* b = Sprite::createWithSpriteFrameName("no_such_frame.png");
    // This name differs from the one counted below, so whatever it logs does not affect the count.
    Sprite* c = Sprite::create("no/such/picture.png");
    engine::setLogSink(old);
    for (Sprite* s : {a, b, c}) {
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->isPlaceholder());
        EXPECT_GT(s->getContentSize().width, 0.f);
    }
    size_t frameLines = 0;
    // Adds one for each line that contains the name. Two sprites asked for it, yet only one line
    // may appear.
    for (const auto& l : lines)
        frameLines += l.find("no_such_frame.png") != std::string::npos;
    EXPECT_EQ(frameLines, 1u);
    auto q = drawOnce(a);
    EXPECT_GT(q.corners[engine::TopRight].xPoints, 0.f);
}

TEST_F(SpriteTest, SetDisplayFrameSwitchesPictureAndReportsIt) {
    auto* f1 = engine::SpriteFrame::createWithTextureInPixels(texture_.get(), Rect(0, 0, 8, 8), false, Vec2(),
                                                              Size(8, 8));
    auto* f2 = engine::SpriteFrame::createWithTextureInPixels(texture_.get(), Rect(8, 0, 16, 8), true, Vec2(),
                                                              Size(16, 8));
    Sprite* s = Sprite::createWithSpriteFrame(f1);
    s->setDisplayFrame(f2);
    EXPECT_TRUE(s->isFrameDisplayed(f2));
    EXPECT_EQ(s->getDisplayFrame(), f2);
    EXPECT_TRUE(s->isTextureRectRotated());
    // The size comes from the frame's original size of 16 x 8, not from the turned 8 x 16 area it
    // takes up in the texture.
    EXPECT_EQ(s->getContentSize(), Size(16, 8));
}

TEST_F(SpriteTest, AtlasSpritesDrawInOneCallPerTextureAndBlendRun) {
    testsupport::TempDir dir;
    engine::FileUtils::getInstance().setResourceRoot(dir.path());
    {
        // The atlas is loaded through the file system, so a real PNG and a property list are
        // written first. Each stream is a temporary that closes at the end of its statement, so
        // both files are complete before the batch node reads them.
        auto png = engine::ImageDecoder::encodePng(engine::Image::solid(32, 32, 200, 100, 50, 255));
        std::ofstream(dir.file("atlas.png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        std::ofstream(dir.file("atlas.plist"))
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
               "<key>a.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string><key>offset</key>"
               "<string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{16,16}</"
               "string></dict>"
               "<key>b.png</key><dict><key>frame</key><string>{{16,0},{8,16}}</string><key>offset</key>"
               "<string>{0,0}</string><key>rotated</key><true/><key>sourceSize</key><string>{16,8}</string></"
               "dict>"
               "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
    }
    auto* batch = engine::SpriteBatchNode::createWithAtlas("atlas.png", "atlas.plist");
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getCapacity(), engine::SpriteBatchNode::kDefaultCapacity);
    // A batch node has no placeholder: a missing picture gives null, unlike Sprite::create.
    EXPECT_EQ(engine::SpriteBatchNode::create("missing.png"), nullptr);

    auto* scene = engine::Scene::create();
    scene->addChild(batch);
    // The children alternate b, a, b, a, b. Both frames lie in the same texture, so changing
    // frames does not break the run.
    for (int i = 0; i < 5; ++i)
        batch->addChild(Sprite::createWithSpriteFrameName(i % 2 ? "a.png" : "b.png"));
    Sprite* glow = Sprite::createWithSpriteFrameName("a.png");
    glow->setBlendFunc(BlendFunc::additive());
    // The z orders 1, 2 and 3 fix the drawing order after the batch node. The additive sprite
    // therefore falls between two runs of the normal blend and keeps them from joining.
    scene->addChild(glow, 1);
    scene->addChild(Sprite::createWithSpriteFrameName("b.png"), 2);
    Sprite* hidden = Sprite::createWithSpriteFrameName("a.png");
    hidden->setVisible(false);
    scene->addChild(hidden, 3);

    engine::Director& director = engine::Director::getInstance();
    director.setFrameSize(Size(480, 320));
    engine::SceneRenderer drawer(&renderer_);
    director.setSceneDrawer(&drawer);
    director.runWithScene(scene);
    director.drawFrame();
    // The director outlives this test and the drawer is a local, so the pointer must be cleared
    // before the drawer goes away.
    director.setSceneDrawer(nullptr);
    // Five sprites of one atlas, then a different blend, then the atlas again; the hidden one costs nothing.
    EXPECT_EQ(renderer_.getLastFrameStats().quads, 7u);
    EXPECT_EQ(renderer_.getLastFrameStats().drawCalls, 3u);
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance().getSpriteFrameByName("b.png")->isRotated());
}

} // namespace

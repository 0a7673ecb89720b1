// Batching, colour premultiplication, clipping and the point-to-pixel mapping of the renderer
// front end, seen through the recording null renderer.
#include "engine/Renderer.h"
#include "null/NullRenderer.h"

#include <gtest/gtest.h>

namespace {

using engine::BlendFunc;
using engine::Color4B;
using engine::Vec2;

// A 960 x 640 pixel window over a 480 x 320 point design gives 2 pixels per point, the scale
// behind the pixel numbers in the tests below.
engine::FrameSetup setup960x640() {
    engine::FrameSetup s;
    s.windowWidthPixels = 960;
    s.windowHeightPixels = 640;
    s.viewportPixels = engine::Rect(0, 0, 960, 640);
    s.designSizePoints = engine::Size(480, 320);
    return s;
}

// Corners run counter-clockwise from the origin, with y upwards. The batching test passes the same
// array as texture coordinates.
const Vec2 kUnit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Makes distinct non-null addresses for n above zero with no texture behind them. They serve only
// as identities to compare, so a renderer that read through one would break these tests.
engine::Texture2D* fakeTexture(int n) {
    return reinterpret_cast<engine::Texture2D*>(static_cast<uintptr_t>(n) * 64);
}

TEST(Renderer, OneDrawCallPerRunOfSameTextureAndBlend) {
    // Each row: a sequence of (texture id, blend) submissions and the draw calls it must cost.
    struct Case {
        std::vector<std::pair<int, BlendFunc>> quads;
        size_t drawCalls;
    };
    // The rows show that quads keep their submission order: textures 1, 2, 1 cost three calls,
    // because the two quads of texture 1 are not brought together. Quads without a texture share a
    // batch with each other but not with a textured one.
    const BlendFunc over = BlendFunc::alphaNonPremultiplied();
    const BlendFunc add = BlendFunc::additive();
    const Case cases[] = {
        {{{1, over}, {1, over}, {1, over}}, 1},
        {{{1, over}, {2, over}, {1, over}}, 3},
        {{{1, over}, {1, add}, {1, add}, {1, over}}, 3},
        {{{0, over}, {0, over}, {1, over}}, 2},
        {{}, 0},
    };
    for (const auto& c : cases) {
        engine::NullRenderer r;
        r.beginFrame(setup960x640());
        for (const auto& [tex, blend] : c.quads)
            r.drawTexturedQuad(tex ? fakeTexture(tex) : nullptr, kUnit, kUnit, Color4B(), blend);
        r.endFrame();
        EXPECT_EQ(r.getLastFrameStats().drawCalls, c.drawCalls);
        EXPECT_EQ(r.getLastFrameStats().quads, c.quads.size());
        EXPECT_EQ(r.getBatches().size(), c.drawCalls);
    }
}

TEST(Renderer, PremultipliesColourOnlyWhenSourceFactorIsOne) {
    engine::NullRenderer r;
    r.beginFrame(setup960x640());
    const Color4B half(200, 100, 50, 128);
    r.drawSolidQuad(kUnit, half, BlendFunc::alphaPremultiplied());
    r.drawSolidQuad(kUnit, half, BlendFunc::alphaNonPremultiplied());
    r.endFrame();
    auto quads = r.allQuads();
    ASSERT_EQ(quads.size(), 2u);
    // Each channel is scaled by alpha: 200 * 128 / 255 is about 100.4 and becomes 100, and
    // likewise 100 gives 50 and 50 gives 25. Alpha itself stays 128.
    EXPECT_EQ(quads[0].corners[0].color, Color4B(100, 50, 25, 128));
    EXPECT_EQ(quads[1].corners[0].color, half);
}

// The four quads have the same texture state and blend, so only the change of clip can separate
// them into four batches.
TEST(Renderer, ClipRectsMapToPixelsNestAndSplitBatches) {
    engine::NullRenderer r;
    r.beginFrame(setup960x640());
    r.drawSolidQuad(kUnit, Color4B(), BlendFunc::alphaNonPremultiplied());
    r.pushClipRect(engine::Rect(10, 20, 100, 50));
    r.drawSolidQuad(kUnit, Color4B(), BlendFunc::alphaNonPremultiplied());
    r.pushClipRect(engine::Rect(50, 0, 200, 200));
    r.drawSolidQuad(kUnit, Color4B(), BlendFunc::alphaNonPremultiplied());
    r.popClipRect();
    r.popClipRect();
    r.drawSolidQuad(kUnit, Color4B(), BlendFunc::alphaNonPremultiplied());
    r.endFrame();
    const auto& b = r.getBatches();
    ASSERT_EQ(b.size(), 4u);
    EXPECT_FALSE(b[0].clipped);
    EXPECT_TRUE(b[1].clipped);
    EXPECT_EQ(b[1].clipPixels, engine::Rect(20, 40, 200, 100));
    // In points the outer clip covers x 10..110, y 20..70 and the inner one x 50..250, y 0..200.
    // They share x 50..110, y 20..70, which doubles to 100, 40, 120 x 100 in pixels.
    EXPECT_EQ(b[2].clipPixels, engine::Rect(100, 40, 120, 100));
    EXPECT_FALSE(b[3].clipped);
}

TEST(Renderer, EmptyClipDrawsNothing) {
    engine::NullRenderer r;
    r.beginFrame(setup960x640());
    r.pushClipRect(engine::Rect(0, 0, 10, 10));
    // The two rectangles do not overlap. An empty intersection has to suppress the quad and must
    // not be taken for having no clip.
    r.pushClipRect(engine::Rect(100, 100, 10, 10));
    r.drawSolidQuad(kUnit, Color4B(), BlendFunc::alphaNonPremultiplied());
    r.popClipRect();
    r.popClipRect();
    r.endFrame();
    EXPECT_EQ(r.getLastFrameStats().drawCalls, 0u);
}

TEST(Renderer, NullRendererHasNoLayersAndDrawsStraightThrough) {
    engine::NullRenderer r;
    EXPECT_FALSE(r.beginLayer()); // outside a frame
    r.beginFrame(setup960x640());
    // A false result tells the caller that no layer was opened, so the quad that follows goes
    // straight into the frame.
    EXPECT_FALSE(r.beginLayer());
    r.drawSolidQuad(kUnit, Color4B(), BlendFunc::alphaNonPremultiplied());
    r.endLayer(0.5f); // no layer open: nothing happens
    r.endFrame();
    EXPECT_EQ(r.getLastFrameStats().drawCalls, 1u);
}

TEST(Renderer, PointsKeepTheirPixelSize) {
    engine::NullRenderer r;
    r.beginFrame(setup960x640()); // 2 pixels per point
    const Vec2 centre[1] = {{100, 100}};
    r.drawPoints(centre, 1, 12.f, Color4B(150, 150, 150, 255));
    r.endFrame();
    auto q = r.allQuads();
    ASSERT_EQ(q.size(), 1u);
    // The size is given in pixels: 12 pixels are 6 points at this scale, so the quad reaches 3
    // points to each side of 100.
    EXPECT_FLOAT_EQ(q[0].corners[engine::BottomLeft].xPoints, 97.f);
    EXPECT_FLOAT_EQ(q[0].corners[engine::TopRight].yPoints, 103.f);
}

} // namespace

// Batching, colour premultiplication, clipping and the point-to-pixel mapping of the renderer
// front end, seen through the recording null renderer.
#include "engine/Renderer.h"
#include "null/NullRenderer.h"

#include <gtest/gtest.h>

namespace {

using engine::BlendFunc;
using engine::Color4B;
using engine::Vec2;

// The design area of 480 x 320 points fills a window of 960 x 640 pixels, which makes 2 pixels per
// point. The pixel figures expected in the tests below rest on that factor.
engine::FrameSetup setup960x640() {
    engine::FrameSetup s;
    s.windowWidthPixels = 960;
    s.windowHeightPixels = 640;
    s.viewportPixels = engine::Rect(0, 0, 960, 640);
    s.designSizePoints = engine::Size(480, 320);
    return s;
}

// Corners run bottom left, bottom right, top right, top left. The same array serves as position
// and as texture coordinates.
const Vec2 kUnit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Makes a distinct pointer for each number, 64 for 1 and 128 for 2, with no texture behind it. It
// may be compared but must not be followed, which is enough for tests about batching.
engine::Texture2D* fakeTexture(int n) {
    return reinterpret_cast<engine::Texture2D*>(static_cast<uintptr_t>(n) * 64);
}

TEST(Renderer, OneDrawCallPerRunOfSameTextureAndBlend) {
    // Each row: a sequence of (texture id, blend) submissions and the draw calls it must cost.
    struct Case {
        std::vector<std::pair<int, BlendFunc>> quads;
        size_t drawCalls;
    };
    const BlendFunc over = BlendFunc::alphaNonPremultiplied();
    const BlendFunc add = BlendFunc::additive();
    // Only neighbouring quads may share a call. Textures 1, 2, 1 cost three, because merging the
    // outer two would change the drawing order; a change of blend alone splits in the same way.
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
        // Number 0 is submitted as a null texture, which must batch like any other: two of them
        // followed by texture 1 cost two calls.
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
    // At alpha 128 each channel is scaled by 128/255: 200 gives 100.4, 100 gives 50.2 and 50 gives
    // 25.1, stored as 100, 50 and 25. Alpha itself is unchanged.
    const Color4B half(200, 100, 50, 128);
    r.drawSolidQuad(kUnit, half, BlendFunc::alphaPremultiplied());
    r.drawSolidQuad(kUnit, half, BlendFunc::alphaNonPremultiplied());
    r.endFrame();
    auto quads = r.allQuads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].corners[0].color, Color4B(100, 50, 25, 128));
    EXPECT_EQ(quads[1].corners[0].color, half);
}

// Submits the same quad four times: without a clip, inside one, inside two, and after both are
// popped.
TEST(Renderer, ClipRectsMapToPixelsNestAndSplitBatches) {
    // A unit quad at (60, 30): inside both clips below, so none of it is culled.
    const Vec2 inside[4] = {{60, 30}, {61, 30}, {61, 31}, {60, 31}};
    engine::NullRenderer r;
    r.beginFrame(setup960x640());
    r.drawSolidQuad(inside, Color4B(), BlendFunc::alphaNonPremultiplied());
    r.pushClipRect(engine::Rect(10, 20, 100, 50));
    r.drawSolidQuad(inside, Color4B(), BlendFunc::alphaNonPremultiplied());
    r.pushClipRect(engine::Rect(50, 0, 200, 200));
    r.drawSolidQuad(inside, Color4B(), BlendFunc::alphaNonPremultiplied());
    r.popClipRect();
    r.popClipRect();
    r.drawSolidQuad(inside, Color4B(), BlendFunc::alphaNonPremultiplied());
    r.endFrame();
    // Texture and blend are the same throughout, so it is the clip change alone that starts each
    // new batch.
    const auto& b = r.getBatches();
    ASSERT_EQ(b.size(), 4u);
    EXPECT_FALSE(b[0].clipped);
    EXPECT_TRUE(b[1].clipped);
    // Points times 2: (10, 20, 100, 50) becomes (20, 40, 200, 100).
    EXPECT_EQ(b[1].clipPixels, engine::Rect(20, 40, 200, 100));
    // The inner clip is cut to the outer one: x from 50 to 110 and y from 20 to 70, which is (50,
    // 20, 60, 50) in points and (100, 40, 120, 100) in pixels.
    EXPECT_EQ(b[2].clipPixels, engine::Rect(100, 40, 120, 100));
    EXPECT_FALSE(b[3].clipped);
}

TEST(Renderer, EmptyClipDrawsNothing) {
    engine::NullRenderer r;
    r.beginFrame(setup960x640());
    r.pushClipRect(engine::Rect(0, 0, 10, 10));
    // Shares no area with the outer clip. The unit quad lies inside that outer clip, so only the
    // empty overlap can keep it from being drawn.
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
    // False tells the caller that there is no layer to draw into; the quad that follows goes
    // straight into the frame and is counted there.
    EXPECT_FALSE(r.beginLayer());
    r.drawSolidQuad(kUnit, Color4B(), BlendFunc::alphaNonPremultiplied());
    r.endLayer(0.5f); // no layer open: nothing happens
    r.endFrame();
    EXPECT_EQ(r.getLastFrameStats().drawCalls, 1u);
}

// A w x h box with its bottom-left corner at (x, y), in world points.
struct Box {
    float x, y, w, h;
};

// Lists the corners in the same order as kUnit, so the texture is upright. The default texture
// keeps boxes in one batch unless a test asks for another.
void drawBox(engine::Renderer& r, Box b, int texture = 1) {
    const Vec2 c[4] = {{b.x, b.y}, {b.x + b.w, b.y}, {b.x + b.w, b.y + b.h}, {b.x, b.y + b.h}};
    r.drawTexturedQuad(fakeTexture(texture), c, kUnit, Color4B(), BlendFunc::alphaNonPremultiplied());
}

TEST(Renderer, CullsExactlyTheQuadsWhollyOutsideTheShownArea) {
    // 960 x 640 window, 2 pixels per point: the shown area is (0, 0)-(480, 320), plus a margin of
    // 2 pixels (1 point) that is never culled.
    struct Case {
        const char* what;
        Box box;
        bool submitted;
    };
    // With the margin, the kept area runs from -1 to 481 across and -1 to 321 up. A box at x =
    // -10.5 ends at -0.5 and stays; at -11.5 it ends at -1.5 and goes. Starting at 481.5 or 321.5
    // is likewise just too far.
    const Case cases[] = {
        {"inside", {100, 100, 10, 10}, true},
        {"straddles the left edge", {-5, 100, 10, 10}, true},
        {"straddles the top right corner", {475, 315, 10, 10}, true},
        {"larger than the screen", {-1000, -1000, 3000, 3000}, true},
        {"inside the margin on the left", {-10.5f, 100, 10, 10}, true},
        {"beyond the margin on the left", {-11.5f, 100, 10, 10}, false},
        {"wholly right", {481.5f, 100, 10, 10}, false},
        {"wholly above", {100, 321.5f, 10, 10}, false},
        {"wholly below", {100, -20, 10, 10}, false},
        {"far away", {1e6f, 1e6f, 10, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::NullRenderer r;
        r.beginFrame(setup960x640());
        drawBox(r, c.box);
        r.endFrame();
        EXPECT_EQ(r.getLastFrameStats().quads, c.submitted ? 1u : 0u);
        EXPECT_EQ(r.getLastFrameStats().culledQuads, c.submitted ? 0u : 1u);
        // Without culling every quad is handed over.
        r.setCulling(false);
        // A second frame on the same renderer. The expected count of 1 also shows that the counts
        // start afresh with each frame, since a kept box was already counted once in the first.
        r.beginFrame(setup960x640());
        drawBox(r, c.box);
        r.endFrame();
        EXPECT_EQ(r.getLastFrameStats().quads, 1u);
    }
}

TEST(Renderer, ShownAreaIsTheWindowCutToViewportAndClip) {
    struct Case {
        const char* what;
        engine::Rect viewportPixels;
        bool clipped; // drawn inside a clip of (100, 100)-(200, 200) points
        Box box;
        bool submitted;
    };
    // In the letterbox, x = -30 points falls on pixel 240 - 60 = 180: inside the window but left
    // of the viewport. In the crop, a box from 100 to 110 points falls on pixels -40 to -20, off
    // the window although inside the design area.
    const Case cases[] = {
        // Letterboxed: the design area fills only the middle 480 pixels; the borders show nothing.
        {"left border of a letterbox", {240, 0, 480, 640}, false, {-30, 100, 10, 10}, false},
        {"inside a letterbox", {240, 0, 480, 640}, false, {10, 100, 10, 10}, true},
        // Cropped: the design area (720 points) is wider than the window, which shows points 120 to 600.
        {"cropped off on the left", {-240, 0, 1440, 640}, false, {100, 100, 10, 10}, false},
        {"inside the crop", {-240, 0, 1440, 640}, false, {130, 100, 10, 10}, true},
        {"outside the clip", {0, 0, 960, 640}, true, {50, 50, 10, 10}, false},
        {"inside the clip", {0, 0, 960, 640}, true, {150, 150, 10, 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::FrameSetup setup = setup960x640();
        setup.viewportPixels = c.viewportPixels;
        // Half the viewport's width keeps 2 pixels per point in each row: 480 pixels give 240
        // points and 1440 give 720.
        setup.designSizePoints = engine::Size(c.viewportPixels.size.width / 2, 320);
        engine::NullRenderer r;
        r.beginFrame(setup);
        if (c.clipped)
            r.pushClipRect(engine::Rect(100, 100, 100, 100));
        drawBox(r, c.box);
        if (c.clipped)
            r.popClipRect();
        // This box is visible in each row, at pixel 640 in the letterbox and 160 in the crop, so
        // it adds one quad to every expected count.
        drawBox(r, {200, 10, 1, 1}); // after the clip the whole window counts again
        r.endFrame();
        EXPECT_EQ(r.getLastFrameStats().quads, c.submitted ? 2u : 1u);
    }
}

TEST(Renderer, FrameWithoutWindowCullsNothing) {
    engine::NullRenderer r;
    // With no window size given there is no shown area to compare with, so even a box a million
    // points away must be handed over.
    r.beginFrame(engine::FrameSetup{});
    drawBox(r, {1e6f, -1e6f, 10, 10});
    r.endFrame();
    EXPECT_EQ(r.getLastFrameStats().quads, 1u);
}

TEST(Renderer, CulledQuadNoLongerSplitsABatch) {
    // Texture 1, texture 2 off screen, texture 1 again: one draw call instead of three.
    engine::NullRenderer r;
    r.beginFrame(setup960x640());
    drawBox(r, {10, 10, 10, 10}, 1);
    // Ends at x = -90, well off the window. It is dropped before batching, so its other texture
    // does not part the boxes on either side.
    drawBox(r, {-100, 10, 10, 10}, 2);
    drawBox(r, {30, 10, 10, 10}, 1);
    r.endFrame();
    EXPECT_EQ(r.getLastFrameStats().drawCalls, 1u);
    EXPECT_EQ(r.getLastFrameStats().quads, 2u);
}

TEST(Renderer, PointsKeepTheirPixelSize) {
    engine::NullRenderer r;
    r.beginFrame(setup960x640()); // 2 pixels per point
    const Vec2 centre[1] = {{100, 100}};
    // The size is in pixels while the centre is in points: 12 pixels are 6 points here, so the
    // square reaches 3 points each way, from 97 to 103.
    r.drawPoints(centre, 1, 12.f, Color4B(150, 150, 150, 255));
    r.endFrame();
    auto q = r.allQuads();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_FLOAT_EQ(q[0].corners[engine::BottomLeft].xPoints, 97.f);
    EXPECT_FLOAT_EQ(q[0].corners[engine::TopRight].yPoints, 103.f);
}

} // namespace

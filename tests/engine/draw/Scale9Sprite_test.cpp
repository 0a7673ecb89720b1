/*
 * Checks how Scale9Sprite cuts a frame into nine slices and fits them to a preferred size. The
 * layout cases read computeSlices directly, while the drawing test looks at the quads that reach
 * NullRenderer. Slices are stored row by row from the top left, so index 0 is the top-left corner
 * and 8 the bottom-right. Textures are plain white because only positions and texture coordinates
 * are compared.
 */
#include "engine/Image.h"
#include "engine/Scale9Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "null/NullRenderer.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

RefPtr<Texture2D> makeTexture(int w, int h) {
    return RefPtr<Texture2D>(Texture2D::createWithImage(Image::solid(w, h, 255, 255, 255, 255), "test", 1.f));
}

struct SliceCase {
    const char* what;
    Size target;
    // This is the stretchable centre within the frame, not the border widths: Rect(5, 10, 20, 10)
    // in a 30 x 30 frame leaves 5 on the left and right and 10 above and below.
    Rect caps;
    // expected: left, centre and right column widths; top, middle and bottom row heights
    float cols[3];
    float rows[3];
};

class Scale9Layout : public ::testing::TestWithParam<SliceCase> {};

TEST_P(Scale9Layout, CornersKeepTheirSizeAndTheCentreStretches) {
    const SliceCase& c = GetParam();
    auto texture = makeTexture(30, 30);
    RefPtr<SpriteFrame> frame(SpriteFrame::create(texture.get(), Rect(0, 0, 30, 30)));
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(frame.get(), c.caps);
    ASSERT_NE(s, nullptr);
    s->setPreferredSize(c.target);
    Scale9Sprite::Slice slices[9];
    s->computeSlices(slices);
    // Widths are read from the top row, slices 0 to 2, and heights from the first column, slices
    // 0, 3 and 6.
    for (int col = 0; col < 3; ++col)
        EXPECT_FLOAT_EQ(slices[col].localPoints.size.width, c.cols[col]) << c.what << " column " << col;
    for (int row = 0; row < 3; ++row)
        EXPECT_FLOAT_EQ(slices[row * 3].localPoints.size.height, c.rows[row]) << c.what << " row " << row;
    // The top-left slice sits at the top of the node (y up).
    EXPECT_FLOAT_EQ(slices[0].localPoints.getMaxY(), c.target.height) << c.what;
    EXPECT_FLOAT_EQ(slices[8].localPoints.getMinY(), 0.f) << c.what;
}

// The first case keeps its caps and stretches the centre to 100 - 5 - 5 = 90 by 60 - 10 - 10 = 40.
// Empty insets cut the 30-point frame into tens, leaving 90 - 20 = 70 for the middle column. In
// the last case caps of 5 + 5 must fit into 5 and caps of 10 + 10 into 10, so both halve and the
// centre vanishes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Scale9Layout,
    ::testing::Values(
        SliceCase{"explicit insets", Size(100, 60), Rect(5, 10, 20, 10), {5, 90, 5}, {10, 40, 10}},
        SliceCase{"empty insets mean thirds", Size(90, 30), Rect(), {10, 70, 10}, {10, 10, 10}},
        SliceCase{"smaller than the caps: caps shrink together",
                  Size(5, 10),
                  Rect(5, 10, 20, 10),
                  {2.5f, 0, 2.5f},
                  {5, 0, 5}}),
    testsupport::NameFromWhat());

TEST(Scale9Sprite, DrawsOnlyNonEmptySlicesWithPictureCoordinatesOfTheFrame) {
    auto texture = makeTexture(64, 64);
    // A 24 x 11 frame at (8, 4), rotated in the sheet: it covers 11 across and 24 down.
    RefPtr<SpriteFrame> frame(
        SpriteFrame::createWithTexture(texture.get(), Rect(8, 4, 24, 11), true, Vec2(), Size(24, 11)));
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrame(frame.get(), Rect(0, 0, 12, 8));
    // The columns become 0, 88 and 12 wide and the rows 0, 8 and 3 high, so two columns by two
    // rows are left to draw.
    s->setPreferredSize(Size(100, 11));
    NullRenderer renderer;
    renderer.beginFrame(FrameSetup::onePixelPerPoint(200, 100));
    s->draw(renderer, AffineTransform::identity(), 1.f);
    renderer.endFrame();
    auto quads = renderer.allQuads();
    // Insets (0, 0, 12, 8): no left column and no top row, so four slices have area.
    ASSERT_EQ(quads.size(), 4u);
    for (const RenderQuad& q : quads)
        for (const RenderVertex& v : q.corners) {
            // Every texture coordinate stays inside the frame's stored rectangle (11 x 24 at (8, 4)).
            EXPECT_GE(v.u * 64.f, 8.f - 1e-3f);
            // The limits are 8 + 11 = 19 across and 4 + 24 = 28 down; ignoring the rotation would
            // let u reach 8 + 24 = 32 and fail here.
            EXPECT_LE(v.u * 64.f, 19.f + 1e-3f);
            EXPECT_GE(v.v * 64.f, 4.f - 1e-3f);
            EXPECT_LE(v.v * 64.f, 28.f + 1e-3f);
        }
}

TEST(Scale9Sprite, MissingFrameShowsThePlaceholder) {
    Scale9Sprite* s = Scale9Sprite::createWithSpriteFrameName("no_such_frame.png");
    // An unknown frame name still gives a node with a texture, so callers get something drawable
    // instead of null.
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaceholder());
    EXPECT_NE(s->getTexture(), nullptr);
}

} // namespace

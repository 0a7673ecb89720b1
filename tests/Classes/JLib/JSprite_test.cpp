// The game's sprite: texture rectangles given inside the sprite's own picture for frames stored
// upright or rotated in an atlas (checked down to the texels the quad samples), pictures made from
// files, missing frames and files, and base scales on high-resolution screens.
#include "JLibStage.h"
#include "support/CaseName.h"

#include "JLib/JSprite.h"

#include "engine/Renderer.h"

#include <algorithm>
#include <string>

using namespace engine;
using jlibtest::JLibStage;

namespace {

constexpr int kAtlasPixels = 128;

class JSpriteTest : public JLibStage {};

struct RectCase {
    const char* label;
    bool rotated;
    Rect frameRect; // upright size, as frame lists give it
    Rect pictureRect;
    Rect expectedAtlasRect;
    // Where the picture's top-left and bottom-right corners sample the atlas, in texels.
    Vec2 topLeftTexel;
    Vec2 bottomRightTexel;
};

class SetTextureRectTest : public JSpriteTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(SetTextureRectTest, PictureRectLandsOnTheFramesPartOfTheAtlas) {
    const RectCase& c = GetParam();
    Texture2D* atlas = solidTexture(kAtlasPixels, kAtlasPixels);
    addFrame("bar.png", atlas, c.frameRect, c.rotated);
    JSprite* sprite = JSprite::create("bar.png", 0, true);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->fromFrame);
    EXPECT_EQ(sprite->frameOrigin, c.frameRect.origin);
    EXPECT_EQ(sprite->frameSize, c.frameRect.size);

    sprite->setTextureRect(c.pictureRect);
    EXPECT_EQ(sprite->getTextureRect(), c.expectedAtlasRect);
    EXPECT_EQ(sprite->isTextureRectRotated(), c.rotated);
    EXPECT_EQ(sprite->getContentSize(), c.pictureRect.size);

    Vec2 corners[4];
    Vec2 uvs[4];
    sprite->getLocalQuad(corners, uvs);
    const Vec2 topLeft = uvs[TopLeft] * static_cast<float>(kAtlasPixels);
    const Vec2 bottomRight = uvs[BottomRight] * static_cast<float>(kAtlasPixels);
    EXPECT_NEAR(topLeft.x, c.topLeftTexel.x, 1e-3f);
    EXPECT_NEAR(topLeft.y, c.topLeftTexel.y, 1e-3f);
    EXPECT_NEAR(bottomRight.x, c.bottomRightTexel.x, 1e-3f);
    EXPECT_NEAR(bottomRight.y, c.bottomRightTexel.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, SetTextureRectTest,
    ::testing::Values(
        // A 40 x 24 bar at (20, 30); its left half, then an inner part.
        RectCase{
            "UprightLeftHalf", false, {20, 30, 40, 24}, {0, 0, 20, 24}, {20, 30, 20, 24}, {20, 30}, {40, 54}},
        RectCase{"UprightInner", false, {20, 30, 40, 24}, {5, 4, 10, 8}, {25, 34, 10, 8}, {25, 34}, {35, 42}},
        // The same bar turned clockwise at (60, 10): 24 texels across, 40 down. The picture's x runs
        // down the atlas, its y runs leftwards from the frame's right edge.
        RectCase{
            "RotatedLeftHalf", true, {60, 10, 40, 24}, {0, 0, 20, 24}, {60, 10, 20, 24}, {84, 10}, {60, 30}},
        RectCase{"RotatedInner", true, {60, 10, 40, 24}, {5, 4, 10, 8}, {72, 15, 10, 8}, {80, 15}, {72, 25}}),
    [](const ::testing::TestParamInfo<RectCase>& info) { return std::string(info.param.label); });

TEST_F(JSpriteTest, PictureFromAFileTakesTheRectUnchanged) {
    addPictureFile("gauge.png", 64, 16);
    JSprite* sprite = JSprite::create("gauge.png", 0, false);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->fromFrame);
    EXPECT_EQ(sprite->frameSize, Size(64.f, 16.f));
    sprite->setTextureRect(Rect(0.f, 0.f, 64.f * 0.25f, 16.f));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0.f, 0.f, 16.f, 16.f));
    EXPECT_EQ(sprite->getContentSize(), Size(16.f, 16.f));
}

TEST_F(JSpriteTest, MissingFrameOrFileGivesNone) {
    addSolidFrame("present.png", 8, 8);
    EXPECT_EQ(JSprite::create("absent.png", 0, true), nullptr);
    EXPECT_EQ(JSprite::create("absent.png", 1, false), nullptr);
    EXPECT_EQ(JSprite::create("present.png", 0, false), nullptr) << "a frame name is not a file";
    EXPECT_NE(JSprite::create("present.png", 0, true), nullptr);
}

struct BaseScaleCase {
    bool isHd;
    int artScale;
    float baseScale;
};

class SpriteBaseScaleTest : public JSpriteTest, public ::testing::WithParamInterface<BaseScaleCase> {};

TEST_P(SpriteBaseScaleTest, OneXArtShowsDoubledOnHighResolutionScreens) {
    const BaseScaleCase& c = GetParam();
    GameCommon::getInstance()->isHd = c.isHd;
    addSolidFrame("coin.png", 8, 8);
    JSprite* sprite = JSprite::create("coin.png", c.artScale, true);
    ASSERT_NE(sprite, nullptr);
    // What is drawn carries the base scale; what the game reads back is what it set.
    auto shownX = [&] { return sprite->nodeToParentTransform().a; };
    auto shownY = [&] { return sprite->nodeToParentTransform().d; };
    EXPECT_FLOAT_EQ(shownX(), c.baseScale) << "shown at the art's size from the start";
    EXPECT_FLOAT_EQ(shownY(), c.baseScale);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.f);
    sprite->setScale(0.5f);
    EXPECT_FLOAT_EQ(shownX(), 0.5f * c.baseScale);
    EXPECT_FLOAT_EQ(shownY(), 0.5f * c.baseScale);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.5f);
    // A scale action runs from the scale the game set to its target, never past either.
    scene->addChild(sprite);
    sprite->scaleDownTenth();
    float largest = 0.f;
    for (int i = 0; i < 12; ++i) {
        stepFrames(1);
        largest = std::max(largest, shownX());
    }
    EXPECT_LE(largest, 0.5f * c.baseScale + 1e-5f);
    EXPECT_FLOAT_EQ(shownX(), 0.1f * c.baseScale);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Screens, SpriteBaseScaleTest,
                         ::testing::Values(BaseScaleCase{false, 0, 1.f}, BaseScaleCase{false, 1, 1.f},
                                           BaseScaleCase{true, 0, 1.f}, BaseScaleCase{true, 1, 2.f}),
                         [](const ::testing::TestParamInfo<BaseScaleCase>& info) {
                             return std::string(info.param.isHd ? "Hd" : "Sd") + "Art" +
                                    std::to_string(info.param.artScale);
                         });

} // namespace

/*
 * Measures, wraps and draws LabelTTF text with a real CJK font, and skips the tests when that font
 * is not installed. The fixture makes the font's directory the resource root, so labels name the
 * font by file name alone. Sizes and glyph counts are read straight from the label, and the
 * drawing test compares them with what NullRenderer counted.
 */
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "null/NullRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

const char* kFontDir = "/usr/share/fonts/opentype/noto";
const char* kFont = "NotoSansCJK-Bold.ttc";

class LabelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here returns from SetUp and keeps the test body from running, while TearDown
        // still runs.
        if (!std::filesystem::exists(std::string(kFontDir) + "/" + kFont))
            GTEST_SKIP() << "the CJK font package is not installed";
        Director::getInstance().reset();
        FileUtils::getInstance().setResourceRoot(kFontDir);
        FileUtils::getInstance().setSearchPaths({});
    }
    void TearDown() override { Director::getInstance().reset(); }
};

TEST_F(LabelFixture, ContentSizeFollowsTheFontMetrics) {
    LabelTTF* wide = LabelTTF::create("WWWW", kFont, 20);
    LabelTTF* narrow = LabelTTF::create("iiii", kFont, 20);
    LabelTTF* big = LabelTTF::create("WWWW", kFont, 40);
    ASSERT_TRUE(wide && narrow && big);
    EXPECT_GT(wide->getContentSize().width, narrow->getContentSize().width);
    // Twice the font size should give twice the width; the two points of tolerance leave room for
    // rounding.
    EXPECT_NEAR(big->getContentSize().width, 2.f * wide->getContentSize().width, 2.f);
    EXPECT_GT(wide->getContentSize().height, 20.f * 0.9f);
}

TEST_F(LabelFixture, EveryLanguageGetsGlyphs) {
    for (const char* text : {"Jump!", "점프!", "跳跃!", "ジャンプ!"}) {
        LabelTTF* label = LabelTTF::create(text, kFont, 16);
        // The shortest texts, such as "점프!", have three characters, so three quads is the least
        // that shows no glyph is missing.
        EXPECT_GE(label->getGlyphQuadCount(), 3u) << text;
        EXPECT_GT(label->getContentSize().width, 16.f) << text;
    }
}

TEST_F(LabelFixture, ABoxWrapsAndKeepsItsSize) {
    LabelTTF* label = LabelTTF::create("Collect coins while your pet chases monsters", kFont, 14,
                                       Size(120, 80), TextAlignment::Left);
    EXPECT_GE(label->getLineCount(), 3u);
    // With a box given, the content size is the box and not the extent of the wrapped text.
    EXPECT_EQ(label->getContentSize(), Size(120, 80));
}

TEST_F(LabelFixture, ChangingTheTextRelaysAndDrawsInOneBatch) {
    LabelTTF* label = LabelTTF::create("1", kFont, 16);
    const float one = label->getContentSize().width;
    label->setString("1,000,000");
    // Seven digits and two commas must be wider than five single digits; reading the size before
    // any draw shows that setString has already laid out the text.
    EXPECT_GT(label->getContentSize().width, one * 5.f);
    NullRenderer renderer;
    renderer.beginFrame(FrameSetup::onePixelPerPoint(100, 100));
    label->draw(renderer, AffineTransform::identity(), 1.f);
    renderer.endFrame();
    EXPECT_EQ(renderer.getLastFrameStats().drawCalls, 1u);
    // Equal counts mean no glyph was dropped or drawn twice in that single batch.
    EXPECT_EQ(renderer.getLastFrameStats().quads, label->getGlyphQuadCount());
}

TEST_F(LabelFixture, AMissingFontDrawsNothingAndDoesNotCrash) {
    // The font is not under the resource root, yet create still returns a usable node with no
    // glyphs and zero size.
    LabelTTF* label = LabelTTF::create("hello", "fonts/missing.ttf", 16);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getGlyphQuadCount(), 0u);
    EXPECT_EQ(label->getContentSize(), Size());
}

} // namespace

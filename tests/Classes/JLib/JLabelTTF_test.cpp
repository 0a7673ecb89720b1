// The game's label on the game's label font from the built assets: sized to its text, centred and
// top-aligned with no box, text changes, and a missing font that leaves an empty label.
#include "JLib/JLabelTTF.h"

#include "support/TestPaths.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

// Path relative to the asset folder. SetUp checks it with testpaths::assets and the tests hand the
// same string to create, so both must resolve to one file.
const char* const kGameFont = "fonts/Moebius_Bold_kor.ttf";

class JLabelTTFTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the built font the test is skipped here, before the director or the log sink is
        // touched. The test body does not run, but TearDown still does.
        if (!std::filesystem::exists(testpaths::assets(kGameFont)))
            GTEST_SKIP() << "the label font is not in the built assets";
        Director::getInstance().reset();
        FileUtils::getInstance().setResourceRoot(testpaths::assets());
        FileUtils::getInstance().setSearchPaths({});
        // The sink captures this fixture, so TearDown has to clear it before logLines is
        // destroyed.
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        setLogSink(nullptr);
        Director::getInstance().reset();
    }
    std::vector<std::string> logLines;
};

TEST_F(JLabelTTFTest, SizedToItsTextCentredAndTopAlignedInTheFontAskedFor) {
    JLabelTTF* label = JLabelTTF::create("1,250", kGameFont, 18.f);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontName(), kGameFont);
    EXPECT_FLOAT_EQ(label->getFontSize(), 18.f);
    // Zero dimensions mean there is no text box, so the content size checked below has to come
    // from the glyphs.
    EXPECT_EQ(label->getDimensions().width, 0.f);
    EXPECT_EQ(label->getDimensions().height, 0.f);
    EXPECT_EQ(label->getHorizontalAlignment(), TextAlignment::Center);
    EXPECT_EQ(label->getVerticalAlignment(), VerticalTextAlignment::Top);
    EXPECT_GT(label->getContentSize().width, 0.f);
    EXPECT_GT(label->getGlyphQuadCount(), 0u);
}

TEST_F(JLabelTTFTest, ALongerTextOrABiggerSizeMakesALargerLabel) {
    JLabelTTF* shortText = JLabelTTF::create("Go", kGameFont, 18.f);
    JLabelTTF* longText = JLabelTTF::create("Go, go, go!", kGameFont, 18.f);
    JLabelTTF* bigger = JLabelTTF::create("Go", kGameFont, 36.f);
    // The two comparisons change one thing each: width at the same size 18, then height for the
    // same text at 18 and 36.
    ASSERT_TRUE(shortText && longText && bigger);
    EXPECT_GT(longText->getContentSize().width, shortText->getContentSize().width);
    EXPECT_GT(bigger->getContentSize().height, shortText->getContentSize().height);
}

TEST_F(JLabelTTFTest, SetStringRelaysTheLabelOutForEveryLanguage) {
    // Starting empty gives zero quads, so the quads counted in the loop come from setString. The
    // same label takes both texts, one after the other.
    JLabelTTF* label = JLabelTTF::create("", kGameFont, 18.f);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getGlyphQuadCount(), 0u);
    for (const char* text : {"Level 12", "레벨 12"}) {
        label->setString(text);
        EXPECT_EQ(label->getString(), text);
        EXPECT_GT(label->getGlyphQuadCount(), 0u) << text;
        EXPECT_GT(label->getContentSize().width, 0.f) << text;
    }
}

TEST_F(JLabelTTFTest, AMissingFontGivesAnEmptyLabelAndALogLine) {
    JLabelTTF* label = JLabelTTF::create("Hello", "fonts/nope.ttf", 18.f);
    // A failed font load still gives a usable object rather than null. The log check accepts any
    // line and does not depend on its wording.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getGlyphQuadCount(), 0u);
    EXPECT_FALSE(logLines.empty());
}

} // namespace

#include "App/GameCommon.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(GameCommon, FormatCommasGroupsDigitsInThrees) {
    const struct {
        long long value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {100000, "100,000"},
        {999999, "999,999"},
        {1234567, "1,234,567"},
        {INT_MAX, "2,147,483,647"},
        {-123, "-123"},
        {-1234, "-1,234"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameCommon::format_commas(c.value), c.text) << c.value;
}

TEST(GameCommon, FormatCommasNeverWritesPastTheBuffer) {
    char buffer[GameCommon::commasBufferSize];
    EXPECT_EQ(GameCommon::format_commas(INT_MIN, buffer, sizeof buffer), 14u);
    EXPECT_STREQ(buffer, "-2,147,483,648");

    char small[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(GameCommon::format_commas(1234567, small, 5), 9u);
    EXPECT_STREQ(small, "1,23");
    EXPECT_EQ(small[5], 'x');
    EXPECT_EQ(GameCommon::format_commas(5, nullptr, 0), 1u);
}

TEST(GameCommon, LanguageReducesToTheCodesTheAssetsKnow) {
    // Engine order: English 0, Chinese 1, French 2, Italian 3, German 4, Spanish 5, Russian 6,
    // Korean 7, Japanese 8, then further languages.
    const int expected[] = {0, 1, 0, 0, 0, 0, 0, 7, 8, 0, 0, 0};
    for (int language = 0; language < 12; ++language)
        EXPECT_EQ(GameCommon::reduceLanguageCode(language), expected[language]) << language;
    EXPECT_EQ(GameCommon::reduceLanguageCode(-1), 0);
}

TEST(GameCommon, InitialValuesAndDesignMidPoint) {
    GameCommon::releaseInstance();
    GameCommon* common = GameCommon::getInstance();
    EXPECT_EQ(common->getCurSceneType(), SceneType::Main);
    EXPECT_TRUE(common->loadWithLoadingLayer);
    EXPECT_FALSE(common->firstLoadingDone);
    EXPECT_FALSE(common->isHd);
    EXPECT_TRUE(common->isRankable());
    common->setDesignSize(engine::Size(480.f, 320.f));
    EXPECT_EQ(common->getDesignMidPoint(), engine::Point(240.f, 160.f));
    common->languageCode = LanguageCode::Korean;
    EXPECT_TRUE(common->isInKorea());
    common->languageCode = LanguageCode::Japanese;
    EXPECT_FALSE(common->isInKorea());
    GameCommon::releaseInstance();
}

} // namespace

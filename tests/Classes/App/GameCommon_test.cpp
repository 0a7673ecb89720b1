/*
 * Checks the shared game state and its helpers: number formatting, language reduction, scene
 * changes and the memory of where a side trip began. GameCommon is a singleton that reads the
 * platform language when it is created, so tests that depend on initial values release it before
 * asking for it. The scene tests also drive the director frame by frame, because a cross-fade
 * needs time to finish.
 */
#include "App/GameCommon.h"

#include "engine/Director.h"
#include "engine/Language.h"
#include "engine/Scene.h"
#include "engine/Transition.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// The sign must not count as a digit: -123 stays as it is and does not become -,123. LLONG_MIN is
// a case of its own because its magnitude is one more than LLONG_MAX, so negating it as a long
// long would overflow.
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
    // The result is the full length without the terminator: ten digits, three commas and the sign
    // make 14.
    EXPECT_EQ(GameCommon::format_commas(INT_MIN, buffer, sizeof buffer), 14u);
    EXPECT_STREQ(buffer, "-2,147,483,648");

    // One byte more than the size passed below, so that the last one reveals a write past the end.
    char small[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    // The whole text, 1,234,567, has 9 characters. Only four of them and the terminator fit in 5
    // bytes, yet the returned length is still 9.
    EXPECT_EQ(GameCommon::format_commas(1234567, small, 5), 9u);
    EXPECT_STREQ(small, "1,23");
    EXPECT_EQ(small[5], 'x');
    // A null buffer of size zero is a way to ask for the length alone.
    EXPECT_EQ(GameCommon::format_commas(5, nullptr, 0), 1u);
}

// Only 1, 7 and 8 keep their own code; the other languages, and a negative number, become 0, which
// is English.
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
    EXPECT_EQ(common->returnSceneType, SceneType::Main);
    EXPECT_FALSE(common->isNarrowScreen);
    EXPECT_FALSE(common->runPlayed);
    EXPECT_EQ(common->curSceneLayer, nullptr);
    EXPECT_EQ(common->visibleRect, engine::Rect());
    EXPECT_EQ(common->designMidPoint, engine::Point());
    EXPECT_EQ(common->frameSize, engine::Size());
    EXPECT_EQ(common->designSize, engine::Size());
    EXPECT_TRUE(common->isRankable());
    // Setting the size also updates the midpoint, which is half of each side: 480 by 320 gives 240
    // and 160.
    common->setDesignSize(engine::Size(480.f, 320.f));
    EXPECT_EQ(common->getDesignMidPoint(), engine::Point(240.f, 160.f));
    common->languageCode = LanguageCode::Korean;
    EXPECT_TRUE(common->isInKorea());
    common->languageCode = LanguageCode::Japanese;
    EXPECT_FALSE(common->isInKorea());
    GameCommon::releaseInstance();
}

TEST(GameCommon, LanguageComesFromThePlatformAtConstruction) {
    const struct {
        int platform;
        int code;
    } cases[] = {{7, 7}, {8, 8}, {1, 1}, {2, 0}, {4, 0}, {0, 0}};
    for (const auto& c : cases) {
        GameCommon::releaseInstance();
        // Has to come between the release and getInstance, since an existing instance would keep
        // the language it was created with.
        engine::setLanguageOverride(c.platform);
        EXPECT_EQ(GameCommon::getInstance()->languageCode, c.code) << c.platform;
    }
    engine::setLanguageOverride(-1);
    GameCommon::releaseInstance();
}

// The loading layer is wanted when the game scene is entered or left, and not for changes between
// the other scenes listed.
TEST(GameCommon, ChangeSceneSetsTheLoadingFlagAndCrossFades) {
    const struct {
        int from, to;
        bool withLoadingLayer;
    } cases[] = {
        {SceneType::Power, SceneType::Game, true},
        {SceneType::Game, SceneType::Chapter, true},
        {SceneType::Chapter, SceneType::Power, false},
        {SceneType::Main, SceneType::Chapter, false},
    };
    engine::Director& director = engine::Director::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        director.reset();
        GameCommon::releaseInstance();
        GameCommon* common = GameCommon::getInstance();
        // Starts from the opposite value, so the check fails if changeScene leaves the flag alone.
        common->loadWithLoadingLayer = !c.withLoadingLayer;
        director.runWithScene(engine::Scene::create());
        common->setCurSceneType(c.from);
        engine::RefPtr<engine::Scene> next(engine::Scene::create());

        common->changeScene(next.get(), c.to);
        EXPECT_EQ(common->loadWithLoadingLayer, c.withLoadingLayer);
        director.step(1.f / 60.f);
        auto* fade = dynamic_cast<engine::TransitionCrossFade*>(director.getRunningScene());
        ASSERT_NE(fade, nullptr);
        EXPECT_FLOAT_EQ(fade->getDurationSeconds(), 0.2f);
        EXPECT_EQ(fade->getInScene(), next.get());
        // The fade lasts 0.2 s, which is 12 frames of 1/60 s. After the step that put it on screen
        // and these 12, the new scene must run by itself.
        for (int frame = 0; frame < 12; ++frame)
            director.step(1.f / 60.f);
        EXPECT_EQ(director.getRunningScene(), next.get());
    }
    director.reset();
    GameCommon::releaseInstance();
}

// A trip to the scene already on screen is refused and leaves the remembered type untouched.
// Chapter is set before each row and is not the scene on screen in any of them, so finding it
// afterwards proves nothing was written.
TEST(GameCommon, ASideTripRemembersTheSceneUnlessItIsAlreadyThere) {
    const struct {
        int onScreen, target;
        bool goes;
        int remembered;
    } cases[] = {
        {SceneType::Power, SceneType::Achieve, true, SceneType::Power},
        {SceneType::Pet, SceneType::CoinShop, true, SceneType::Pet},
        {SceneType::Achieve, SceneType::StarShop, true, SceneType::Achieve},
        {SceneType::Achieve, SceneType::Achieve, false, SceneType::Chapter},
        {SceneType::CoinShop, SceneType::CoinShop, false, SceneType::Chapter},
        {SceneType::StarShop, SceneType::StarShop, false, SceneType::Chapter},
    };
    GameCommon* common = GameCommon::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.onScreen) + " -> " + std::to_string(c.target));
        common->returnSceneType = SceneType::Chapter;
        common->setCurSceneType(c.onScreen);
        EXPECT_EQ(common->beginSideTrip(c.target), c.goes);
        EXPECT_EQ(common->returnSceneType, c.remembered);
    }
    GameCommon::releaseInstance();
}

// Returning to the scene being left would lead nowhere, so that case gives Main, as with Achieve
// from the achievement scene. A remembered Game, StarShop or -1 gives Main from all three, while
// CoinShop is returned to only from the achievement scene.
TEST(GameCommon, BackFromASideTripGoesWhereItCameFrom) {
    using namespace SceneType;
    // Rows: the remembered type; columns: back from the achievement scene, the coin shop, the star shop.
    const struct {
        int remembered;
        int fromAchieve, fromCoinShop, fromStarShop;
    } cases[] = {
        {Main, Main, Main, Main},
        {Chapter, Chapter, Chapter, Chapter},
        {Power, Power, Power, Power},
        {Game, Main, Main, Main},
        {Pet, Pet, Pet, Pet},
        {Character, Character, Character, Character},
        {Achieve, Main, Achieve, Achieve},
        {CoinShop, CoinShop, Main, Main},
        {StarShop, Main, Main, Main},
        {-1, Main, Main, Main},
    };
    GameCommon* common = GameCommon::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remembered);
        common->returnSceneType = c.remembered;
        EXPECT_EQ(common->sideTripReturnType(Achieve), c.fromAchieve);
        EXPECT_EQ(common->sideTripReturnType(CoinShop), c.fromCoinShop);
        EXPECT_EQ(common->sideTripReturnType(StarShop), c.fromStarShop);
    }
    GameCommon::releaseInstance();
}

} // namespace

#include "Scenes/MainScene.h"

#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"
#include "Scenes/PopupMgr.h"
#include "Scenes/SceneArt.h"

#include "SceneStage.h"

#include "engine/Image.h"
#include "engine/SpriteFrame.h"

#include <algorithm>

namespace {

using scenetest::SceneStage;

class MainSceneTest : public SceneStage {
protected:
    MainScene* title() {
        enter(SceneType::Main);
        return sceneLayer<MainScene>();
    }
    static engine::Vec2 emptySpot() { return engine::Vec2(240.f, 60.f); }
};

TEST_F(MainSceneTest, BuildAndLanguageDecideTheExtras) {
    struct Case {
        bool headband;
        int language;
        bool kakao, badge, korean;
    };
    const Case cases[] = {
        {false, LanguageCode::Default, true, false, false},
        {false, LanguageCode::Korean, true, false, true},
        {true, LanguageCode::Default, false, true, false},
        {true, LanguageCode::Japanese, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.headband) + " language " + std::to_string(c.language));
        ExternMgr::releaseInstance();
        host.headband = c.headband;
        common()->languageCode = c.language;
        MainScene* scene = title();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getKakaoButton() != nullptr, c.kakao);
        EXPECT_EQ(scene->getVersionBadge() != nullptr, c.badge);
        EXPECT_EQ(scene->getKoreanTitle() != nullptr, c.korean);
        EXPECT_EQ(scene->getServiceAppPopup() != nullptr, c.headband);
        EXPECT_EQ(scene->getBandPopup() != nullptr, c.headband);
        EXPECT_EQ(common()->getCurSceneType(), SceneType::Main);
        director().reset();
    }
}

// Back shows the exit question; back again leaves it open; a touch behind it starts nothing; yes
// ends the game 0.8 s later.
TEST_F(MainSceneTest, BackAsksBeforeLeaving) {
    MainScene* scene = title();
    back();
    stepSeconds(0.5f);
    PopupMgr* exit = scene->getExitPopup();
    ASSERT_TRUE(exit->getIsOpen());
    EXPECT_EQ(exit->getMessageText(), GameStringMgr::getInstance()->getGameStr(23, "CommonMsg"));
    back();
    stepSeconds(0.5f);
    EXPECT_TRUE(exit->getIsOpen());
    tap(emptySpot());
    stepSeconds(1.f);
    EXPECT_FALSE(director().hasPendingScene() || director().isInTransition());
    EXPECT_FALSE(scene->isEntering());

    tapButton(exit->getYesButton());
    EXPECT_TRUE(scene->isLeaving());
    stepSeconds(0.7f);
    EXPECT_FALSE(director().isEnded());
    stepSeconds(0.2f);
    EXPECT_TRUE(director().isEnded());
}

TEST_F(MainSceneTest, ExitButtonAndNoKeepThePlayer) {
    MainScene* scene = title();
    tapButton(scene->getExitButton());
    stepSeconds(0.5f);
    ASSERT_TRUE(scene->getExitPopup()->getIsOpen());
    EXPECT_FALSE(scene->isEntering()); // the button's touch did not also start the game
    tapButton(scene->getExitPopup()->getNoButton());
    stepSeconds(0.5f);
    EXPECT_FALSE(scene->getExitPopup()->getIsOpen());
    EXPECT_FALSE(scene->isLeaving());
    tap(emptySpot());
    EXPECT_TRUE(scene->isEntering());
}

// A touch in the ordinary build: the ad, then the chapters half a second later; a second touch
// does not start a second trip.
TEST_F(MainSceneTest, TouchEntersTheChapters) {
    MainScene* scene = title();
    tap(emptySpot());
    tap(emptySpot());
    EXPECT_TRUE(scene->isEntering());
    stepSeconds(0.4f);
    EXPECT_FALSE(director().hasPendingScene() || director().isInTransition());
    stepSeconds(0.2f);
    EXPECT_EQ(host.adsShown, 1);
    EXPECT_FALSE(common()->loadWithLoadingLayer);
    finishChange();
    EXPECT_EQ(common()->getCurSceneType(), SceneType::Chapter);
}

// The headband build's host answers: no companion app, so the first check stops the touch with
// its popup; its yes leads to the store page; the measurement question without a band explains.
TEST_F(MainSceneTest, HeadbandChecksStopAtTheFirstMissingPiece) {
    host.headband = true;
    MainScene* scene = title();
    tap(emptySpot());
    stepSeconds(0.5f);
    EXPECT_FALSE(scene->isEntering());
    ASSERT_TRUE(scene->getServiceAppPopup()->getIsOpen());
    EXPECT_EQ(scene->getServiceAppPopup()->getMessageText(),
              GameStringMgr::getInstance()->getGameStr(40, "CommonMsg"));
    tapButton(scene->getServiceAppPopup()->getYesButton());
    stepSeconds(0.5f);
    EXPECT_FALSE(scene->getServiceAppPopup()->getIsOpen());
    EXPECT_EQ(host.adsShown, 0);

    scene->popupYes(8);
    stepSeconds(0.5f);
    ASSERT_TRUE(scene->getBandPopup()->getIsOpen());
    EXPECT_EQ(scene->getBandPopup()->getMessageText(),
              GameStringMgr::getInstance()->getGameStr(43, "CommonMsg"));
    // The back key answers an open headband popup with no and ends on the exit question.
    back();
    stepSeconds(0.5f);
    EXPECT_FALSE(scene->getBandPopup()->getIsOpen());
    EXPECT_TRUE(scene->getExitPopup()->getIsOpen());
    EXPECT_EQ(scene->getExitPopup()->getMessageText(),
              GameStringMgr::getInstance()->getGameStr(23, "CommonMsg"));
}

// The intro: first 1.0 s after loading, then every 5.0 s; the light flashes at 1.2 s into a round,
// the characters shake from 1.5 to 2.3 s and the prompt blinks from 2.5 to 3.9 s.
TEST_F(MainSceneTest, IntroRunsOnItsTimes) {
    MainScene* scene = title();
    for (float roundStart : {1.f, 6.f}) {
        SCOPED_TRACE(roundStart);
        const float base = roundStart;
        auto at = [&](float t) {
            const float now = static_cast<float>(director().getFrameCount()) / 60.f;
            stepSeconds(base + t - now);
        };
        at(0.05f);
        EXPECT_NE(scene->getTitleText(0)->getPosition(), scene->getTextPos(0, MainScene::kRest));
        at(1.25f);
        EXPECT_TRUE(scene->getIntroLight()->isVisible());
        EXPECT_FALSE(scene->getTouchPrompt()->isVisible());
        at(1.6f);
        EXPECT_FALSE(scene->getIntroLight()->isVisible());
        EXPECT_NE(scene->getCharLayer()->getPosition(), engine::Vec2());
        at(2.45f);
        EXPECT_EQ(scene->getCharLayer()->getPosition(), engine::Vec2());
        EXPECT_FALSE(scene->getTouchPrompt()->isVisible());
        at(2.6f);
        EXPECT_TRUE(scene->getTouchPrompt()->isVisible());
        at(3.95f);
        EXPECT_FALSE(scene->getTouchPrompt()->isVisible());
        for (int i = 0; i < MainScene::kTitleTexts; ++i)
            EXPECT_EQ(scene->getTitleText(i)->getPosition(), scene->getTextPos(i, MainScene::kRest));
    }
}

// At launch the title loads behind the intro picture: 3 s before loading, 2.1 s after.
TEST_F(MainSceneTest, FirstLaunchLoadsBehindTheIntroPicture) {
    common()->loadWithLoadingLayer = true;
    common()->firstLoadingDone = false;
    MainScene* scene = title();
    ASSERT_NE(scene->getLoadingLayer(), nullptr);
    EXPECT_FALSE(scene->isReady());
    EXPECT_EQ(scene->getLoadingBlocker(), nullptr);
    stepSeconds(2.9f);
    EXPECT_EQ(scene->getExitButton(), nullptr);
    stepSeconds(0.2f);
    EXPECT_NE(scene->getExitButton(), nullptr);
    stepSeconds(1.9f);
    EXPECT_FALSE(scene->isReady());
    stepSeconds(0.2f);
    EXPECT_TRUE(scene->isReady());
    EXPECT_EQ(scene->getLoadingLayer(), nullptr);
}

TEST_F(MainSceneTest, PiecesOutsideTheTablesSitAtTheOrigin) {
    MainScene* scene = title();
    for (int i : {-1, 9, 100})
        EXPECT_EQ(scene->getTextPos(i, MainScene::kRaised), engine::Vec2());
    for (int i : {-1, 3})
        EXPECT_EQ(scene->getCharPos(i, MainScene::kRest), engine::Vec2());
    EXPECT_EQ(scene->getCharPos(2, MainScene::kLowered), engine::Vec2(240.f + 6.f, 125.f));
    EXPECT_EQ(scene->getTextPos(6, MainScene::kRaised), engine::Vec2(45.f, 16.f));
}

// The title's letters stand at the design's fixed points, closer together for some letters than
// others; the art must still make the two rows read as words: in both art sets, along each row, no
// letter's glyph runs into the next, none stands apart, and all stay inside the title box.
TEST_F(MainSceneTest, TitleLettersReadAsWordsInBothArtSets) {
    MainScene* scene = title();
    ASSERT_NE(scene, nullptr);
    const float boxWidth = scene->getTitleBox()->getContentSize().width;
    engine::Vec2 rest[MainScene::kTitleTexts];
    for (int i = 0; i < MainScene::kTitleTexts; ++i)
        rest[i] = scene->getTextPos(i, MainScene::kRest);
    director().reset();

    struct ArtSet {
        const char* folder;
        int pixelsPerPoint;
    };
    for (const ArtSet set : {ArtSet{"", 1}, ArtSet{"hd", 2}}) {
        SCOPED_TRACE(set.pixelsPerPoint);
        const std::string prefix = set.pixelsPerPoint == 2 ? std::string(set.folder) + "/" : "";
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance().setSearchPaths(
            set.pixelsPerPoint == 2 ? std::vector<std::string>{set.folder} : std::vector<std::string>{});
        engine::TextureCache::getInstance().setContentScale(static_cast<float>(set.pixelsPerPoint));
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(
            "image/atlas/main_scene/main_scene.plist"));
        // The packed picture itself, decoded here so the test reads the pixels the player sees.
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(engine::FileUtils::readAbsolute(
            testpaths::assets(prefix + "image/atlas/main_scene/main_scene.pvr.ccz"), bytes));
        engine::Image atlas;
        std::string error;
        ASSERT_TRUE(engine::ImageDecoder::decode(bytes.data(), bytes.size(), atlas, error)) << error;

        // Where letter i's glyph (its clearly opaque pixels) begins and ends along x, in box points.
        auto inkSpan = [&](int i) {
            const std::string name = SceneArt::name("txt_%02d.png", i + 1);
            const engine::SpriteFrame* frame =
                engine::SpriteFrameCache::getInstance().spriteFrameByName(name);
            EXPECT_NE(frame, nullptr) << name;
            if (!frame)
                return std::pair<float, float>(0.f, 0.f);
            const engine::Rect r = frame->getRectInPixels();
            const int w = static_cast<int>(r.size.width), h = static_cast<int>(r.size.height);
            const float trimLeft =
                (frame->getOriginalSizeInPixels().width - r.size.width) / 2.f + frame->getOffsetInPixels().x;
            int first = w, last = -1;
            for (int row = 0; row < h; ++row)
                for (int col = 0; col < w; ++col) {
                    // A frame stored turned holds upright pixel (col, row) at texel (x0 + h - 1 - row, y0 +
                    // col).
                    const int tx = frame->isRotated() ? static_cast<int>(r.origin.x) + h - 1 - row
                                                      : static_cast<int>(r.origin.x) + col;
                    const int ty = frame->isRotated() ? static_cast<int>(r.origin.y) + col
                                                      : static_cast<int>(r.origin.y) + row;
                    if (atlas.rgba[(static_cast<size_t>(ty) * atlas.widthPixels + tx) * 4 + 3] > 128) {
                        first = std::min(first, col);
                        last = std::max(last, col);
                    }
                }
            EXPECT_LE(first, last) << name << " holds no glyph";
            const float pointsPerPixel = 1.f / static_cast<float>(set.pixelsPerPoint);
            return std::pair<float, float>(rest[i].x + (trimLeft + first) * pointsPerPixel,
                                           rest[i].x + (trimLeft + last + 1) * pointsPerPixel);
        };
        for (const auto& [from, to] : {std::pair<int, int>{0, 6}, std::pair<int, int>{6, 9}}) {
            std::pair<float, float> previous;
            for (int i = from; i < to; ++i) {
                SCOPED_TRACE(i + 1);
                const std::pair<float, float> span = inkSpan(i);
                EXPECT_GE(span.first, 0.f);
                EXPECT_LE(span.second, boxWidth);
                if (i > from) {
                    const float gap = span.first - previous.second;
                    EXPECT_GE(gap, 3.f) << "runs into the letter before it";
                    EXPECT_LE(gap, 14.f) << "stands apart from the letter before it";
                }
                previous = span;
            }
        }
    }
    engine::TextureCache::getInstance().setContentScale(0.f);
}

} // namespace

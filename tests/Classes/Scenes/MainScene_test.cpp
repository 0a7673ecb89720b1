#include "Scenes/MainScene.h"

#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"
#include "Scenes/PopupMgr.h"

#include "SceneStage.h"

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

} // namespace

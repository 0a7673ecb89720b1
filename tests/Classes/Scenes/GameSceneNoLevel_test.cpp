// A run entered for a chapter whose level has nothing that can run (here a chapter with no level
// files at all): the run scene loads without crashing, says so, and its answer goes back to the
// power-up scene without starting the run.
#include "RunStage.h"

#include "JLib/JSwellButton.h"
#include "World/BridgeMgr.h"

namespace {

using runtest::RunStage;

class GameSceneNoLevelTest : public RunStage {};

TEST_F(GameSceneNoLevelTest, AChapterWithNothingToRunShowsANoticeAndGoesBack) {
    info()->setChapterOpen(1);
    info()->setChapterNum(1);
    stage()->curChapter = 6; // no "image/tilemap/chapter6/" in the assets
    common()->loadWithLoadingLayer = true;
    director().runWithScene(SceneFactory::create(SceneType::Game));
    step();
    ASSERT_TRUE(stepUntil(
        [] {
            return run() != nullptr && run()->getNoticePopup() != nullptr &&
                   run()->getNoticePopup()->getIsOpen();
        },
        10.f));
    EXPECT_TRUE(run()->isLevelMissing());
    EXPECT_FALSE(world()->getBridgeMgr()->hasBridges());
    EXPECT_EQ(run()->getNoticePopup()->getMessageText(),
              "This chapter could not be loaded.\nPlease choose another one.");
    // The run never starts: no distance, no life drain, the hero does not fall.
    const float life = stage()->life;
    stepSeconds(3.f);
    EXPECT_FLOAT_EQ(stage()->movePixel, 0.f);
    EXPECT_FLOAT_EQ(stage()->life, life);
    EXPECT_FALSE(stage()->isHeroDead);
    EXPECT_NE(run()->getPhase(), GameScene::Phase::Running);

    tapButton(run()->getNoticePopup()->getDoneButton());
    finishChange();
    stepSeconds(1.f);
    EXPECT_EQ(common()->curSceneType, SceneType::Power);
}

} // namespace

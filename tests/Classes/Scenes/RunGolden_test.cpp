// Golden screenshots of the run scene drawn from the built assets through the GLES 2 renderer
// (Mesa's software rasteriser under SDL's offscreen driver) at 960 x 640 pixels: the countdown, a
// run in progress with its heads-up display, fever, the pause menu, the result screen with a
// level-up, and the headband build's help pages over the practice chapter. The world is stepped without
// drawing and one frame is drawn for the shot. Compared with tests/golden/gles2/run_<name>.png;
// VARNETIDE_UPDATE_GOLDEN=1 rewrites them.
#include "RunStage.h"

#include "JLib/JPopup.h"
#include "JLib/JSprite.h"

#include "GoldenSurface.h"
#include "support/GoldenImage.h"

#include "engine/Image.h"

#include <cstdlib>
#include <memory>

namespace {

using Phase = GameScene::Phase;

class RunGolden : public runtest::RunStage {
protected:
    void SetUp() override {
        RunStage::SetUp();
        srand48(7); // the same segments and items every time
        if (const std::string why = gl.open(); !why.empty())
            GTEST_SKIP() << why;
    }
    void TearDown() override {
        director().setSceneDrawer(nullptr);
        RunStage::TearDown();
        gl.close();
    }
    void shoot(const std::string& name) {
        director().setSceneDrawer(gl.drawer.get());
        director().drawFrame();
        director().setSceneDrawer(nullptr);
        engine::Image got;
        ASSERT_TRUE(gl.renderer->readPixels(got.rgba, got.widthPixels, got.heightPixels));
        testsupport::expectMatchesGolden(got, "run_" + name);
    }

    scenetest::GoldenSurface gl;
};

TEST_F(RunGolden, Countdown) {
    enterRun(1);
    ASSERT_TRUE(stepUntil([&] { return run()->isCountingDown(); }, 15.f));
    stepSeconds(1.3f); // the bar is up and the 3 has grown
    shoot("countdown");
}

TEST_F(RunGolden, RunningWithTheHeadsUpDisplay) {
    startRunning(1);
    stage()->coinCnt = 1234;
    stage()->life = stage()->maxLife * 0.6f;
    stepSeconds(1.5f);
    shoot("running");
}

TEST_F(RunGolden, Fever) {
    startRunning(1);
    stage()->feverGameMovePixel = 4.f * GameMgr::kFeverGaugeMeters;
    world()->tickForFeverGameVersion(GameMgr::kFeverGaugeTickSeconds);
    stepSeconds(5.f); // titles, flash, and the fever course flowing in
    ASSERT_TRUE(stage()->isFever);
    shoot("fever");
}

TEST_F(RunGolden, PauseMenu) {
    startRunning(1);
    stepSeconds(0.5f);
    back();
    stepSeconds(0.5f);
    ASSERT_EQ(run()->getPhase(), Phase::Paused);
    shoot("pause");
}

TEST_F(RunGolden, ResultWithALevelUp) {
    CalcMgr::getInstance()->addUserExp(InfoTable::getInstance()->getLevelUpgradeCutLine(1) - 1);
    startRunning(1);
    stage()->movePixel = 4.f * 1500.f;
    stage()->coinCnt = 48;
    killHero();
    ASSERT_TRUE(stepUntil([&] { return run()->getLevelUpCard()->getDialog()->isVisible(); }, 20.f));
    stepSeconds(0.6f);
    shoot("result_levelup");
}

// The headband build's practice chapter holds the start behind four help pages, each beside what
// it explains; the last one brings the slide area's page with it.
TEST_F(RunGolden, HeadbandHelpPages) {
    host.headband = true;
    enterRun(0);
    ASSERT_TRUE(stepUntil([&] { return run()->getPhase() != Phase::Loading; }, 15.f));
    stepSeconds(0.5f);
    ASSERT_FALSE(run()->isCountingDown()) << "the help pages wait for the player";
    const engine::Vec2 nextButton(common()->designSize.width * 0.5f + 80.f, 25.f);
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        if (page > 1) {
            tap(nextButton);
            stepSeconds(0.5f); // the old page has faded out, the new one in
        }
        shoot("help_" + std::to_string(page));
    }
}

} // namespace

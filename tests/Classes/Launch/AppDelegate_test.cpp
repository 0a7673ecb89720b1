/*
 * Turns a frame size in pixels into design size, content scale and fit policy, checked first as a
 * bare computation and then as the state nativeInit leaves in the director, GameCommon and the
 * file search paths. One table of frame sizes feeds both checks. The other tests launch first and
 * then cover the random seed, a second surface, and going to the background and back. This state
 * sits in process-wide singletons, so the fixture clears it around each test. Tests that launch
 * repeatedly clear it in between as well, because nativeInit on a running game reloads instead of
 * launching.
 */
#include "Launch/AppDelegate.h"

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "JLib/JSceneLayer.h"
#include "Scenes/MainScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Texture2D.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Policy = AppDelegate::FitPolicy;

// One frame size and what a launch must derive from it. Of designPoints only the width is
// compared, since the tests hold the design height to 320 for every frame.
struct LaunchCase {
    float widthPx, heightPx;
    engine::Size designPoints;
    engine::Size resourcePixels;
    bool hd;
    float contentScale;
    bool narrow;
    Policy policy;
};

const LaunchCase kLaunchCases[] = {
    {800, 480, {1600.f / 3.f, 320}, {3200.f / 3.f, 640}, true, 2.f, false, Policy::FixedHeight},
    {1024, 768, {1280.f / 3.f, 320}, {960, 640}, true, 2.f, true, Policy::NoBorder},
    {480, 320, {480, 320}, {480, 320}, false, 1.f, false, Policy::FixedHeight},
    // A ratio of exactly 1.5 is not narrow.
    {960, 640, {480, 320}, {960, 640}, true, 2.f, false, Policy::FixedHeight},
};

class AppDelegateTest : public ::testing::Test {
protected:
    // The first scene reads the player's options: keep it away from any real save.
    void SetUp() override {
        engine::SettingsStore::getInstance().setLocation(saveDir.path());
        freshProcess();
    }
    void TearDown() override {
        freshProcess();
        // A seed left set would give launches in later tests a fixed random sequence.
        AppDelegate::clearLaunchSeed();
        engine::SettingsStore::getInstance().resetForTests();
    }
    // Puts the process back to the state before any launch, so that the next nativeInit launches
    // in full. It is static so that the captureless lambda in the seed test can call it too.
    static void freshProcess() {
        AppDelegate::releaseInstance();
        engine::Director::getInstance().reset();
        GameCommon::releaseInstance();
        ExternMgr::releaseInstance();
        GameSoundMgr::releaseInstance();
        engine::FileUtils::getInstance().setSearchPaths({});
        // Observers added by a test may hold references to its local variables, so none may
        // outlive it.
        engine::NotificationCenter::getInstance().removeEveryObserver();
    }
    testsupport::TempDir saveDir;
};

TEST_F(AppDelegateTest, GeometryFollowsTheFrame) {
    for (const LaunchCase& c : kLaunchCases) {
        SCOPED_TRACE(std::to_string(c.widthPx) + "x" + std::to_string(c.heightPx));
        AppDelegate::LaunchGeometry g = AppDelegate::computeLaunchGeometry({c.widthPx, c.heightPx});
        EXPECT_FLOAT_EQ(g.designSizePoints.width, c.designPoints.width);
        EXPECT_FLOAT_EQ(g.designSizePoints.height, 320.f);
        EXPECT_FLOAT_EQ(g.resourceSizePixels.width, c.resourcePixels.width);
        EXPECT_FLOAT_EQ(g.resourceSizePixels.height, c.resourcePixels.height);
        EXPECT_EQ(g.isHd, c.hd);
        EXPECT_FLOAT_EQ(g.contentScale, c.contentScale);
        EXPECT_EQ(g.isNarrowScreen, c.narrow);
        EXPECT_EQ(g.policy, c.policy);
    }
}

TEST_F(AppDelegateTest, LaunchSetsUpTheFrameAndRunsTheFirstScene) {
    for (const LaunchCase& c : kLaunchCases) {
        SCOPED_TRACE(std::to_string(c.widthPx) + "x" + std::to_string(c.heightPx));
        // Without this the second case would take the reload path and keep the first case's
        // geometry.
        freshProcess();
        AppDelegate::nativeInit(static_cast<int>(c.widthPx), static_cast<int>(c.heightPx));
        engine::Director& director = engine::Director::getInstance();
        GameCommon* common = GameCommon::getInstance();

        EXPECT_FLOAT_EQ(common->designSize.width, c.designPoints.width);
        EXPECT_FLOAT_EQ(common->designSize.height, 320.f);
        EXPECT_FLOAT_EQ(common->getDesignMidPoint().x, c.designPoints.width * 0.5f);
        EXPECT_FLOAT_EQ(common->getDesignMidPoint().y, 160.f);
        EXPECT_EQ(common->frameSize, engine::Size(c.widthPx, c.heightPx));
        EXPECT_EQ(common->isHd, c.hd);
        EXPECT_EQ(common->isNarrowScreen, c.narrow);
        // Only high-resolution frames get a search path; the 480 x 320 case must leave the list
        // empty.
        EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(),
                  c.hd ? std::vector<std::string>{"hd"} : std::vector<std::string>{});
        EXPECT_FLOAT_EQ(director.getContentScaleFactor(), c.contentScale);
        EXPECT_FLOAT_EQ(director.getWinSize().height, 320.f);
        EXPECT_FLOAT_EQ(director.getWinSize().width, c.designPoints.width);
        EXPECT_EQ(common->visibleRect.size, director.getVisibleSize());
        EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60.0);
        EXPECT_TRUE(engine::Texture2D::getPVRImagesHavePremultipliedAlpha());
        ASSERT_NE(director.getRunningScene(), nullptr);
        // Checked with an assertion that stops the test, because front() on an empty list is
        // undefined.
        ASSERT_FALSE(director.getRunningScene()->getChildren().empty());
        // The running scene is a plain container, and the MainScene layer is its first child.
        EXPECT_NE(dynamic_cast<MainScene*>(director.getRunningScene()->getChildren().front()), nullptr);
        EXPECT_TRUE(ExternMgr::getInstance()->isAdLoaded());
        EXPECT_NE(AppDelegate::getInstance(), nullptr);
    }
}

TEST_F(AppDelegateTest, AGivenSeedMakesTheRandomSequenceRepeatable) {
    // Launches from scratch with the seed set beforehand, then takes four numbers from the C
    // library's generator, whose state is shared by the whole process.
    auto firstDraws = [] {
        freshProcess();
        AppDelegate::setLaunchSeed(1234);
        AppDelegate::nativeInit(800, 480);
        std::vector<long> draws;
        for (int k = 0; k < 4; ++k)
            draws.push_back(lrand48());
        return draws;
    };
    std::vector<long> first = firstDraws();
    EXPECT_EQ(firstDraws(), first);
    // Seeding by hand gives the same first number only if the launch passes the seed on to srand48
    // unchanged and leaves no draws of its own behind.
    srand48(1234);
    EXPECT_EQ(lrand48(), first[0]);
}

TEST_F(AppDelegateTest, ASecondSurfaceReloadsInsteadOfLaunchingAgain) {
    AppDelegate::nativeInit(800, 480);
    engine::Scene* firstScene = engine::Director::getInstance().getRunningScene();
    int comeBacks = 0;
    int contextResets = 0;
    engine::NotificationCenter::getInstance().addObserver(
        this,
        [&](engine::Ref*) {
            EXPECT_EQ(contextResets, 1); // the GL objects are rebuilt before anyone hears of the return
            ++comeBacks;
        },
        "event_come_to_foreground");
    // Set after the first launch, so the count covers the second surface alone.
    AppDelegate::setContextResetHook([&] { ++contextResets; });

    // On a fresh launch this frame would be narrow and 426.67 points wide. The checks below expect
    // the 533.33 points of the first frame, which shows that the geometry is not worked out again.
    AppDelegate::nativeInit(1024, 768);

    // The hook refers to a local counter and must be gone before the test returns.
    AppDelegate::setContextResetHook(nullptr);
    EXPECT_EQ(comeBacks, 1);
    EXPECT_EQ(contextResets, 1);
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), firstScene);
    EXPECT_FLOAT_EQ(GameCommon::getInstance()->designSize.width, 1600.f / 3.f);
    EXPECT_FALSE(GameCommon::getInstance()->isNarrowScreen);
}

TEST_F(AppDelegateTest, BackgroundStopsTheDirectorAndForegroundStartsIt) {
    AppDelegate::nativeInit(800, 480);
    AppDelegate::applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance().isAnimating());
    AppDelegate::applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance().isAnimating());
}

// A scene layer that notes whether the director was still running when its pause was asked for.
class PauseWatcher : public JSceneLayer {
public:
    static PauseWatcher* create() { return engine::makeAutoreleased<PauseWatcher>(); }
    bool init() override { return JSceneLayer::init(); }
    void pauseClicked(engine::Ref*) override {
        ++pauses;
        // Noted during the call, because once the background handler has returned the director is
        // stopped whichever step came first.
        directorRanAtPause = engine::Director::getInstance().isAnimating();
    }
    int pauses = 0;
    bool directorRanAtPause = false;
};

TEST_F(AppDelegateTest, BackgroundAsksTheSceneOnScreenToPauseBeforeTheDirectorStops) {
    AppDelegate::nativeInit(800, 480);
    // The layer is autoreleased and joins no scene, so this reference is what keeps it alive
    // through the test.
    engine::RefPtr<PauseWatcher> scene(PauseWatcher::create());
    GameCommon::getInstance()->curSceneLayer = scene.get();
    AppDelegate::applicationDidEnterBackground();
    EXPECT_EQ(scene->pauses, 1);
    EXPECT_TRUE(scene->directorRanAtPause);
    EXPECT_FALSE(engine::Director::getInstance().isAnimating());
    // Cleared while the watcher still exists, so GameCommon does not point at it after the
    // reference is dropped.
    GameCommon::getInstance()->curSceneLayer = nullptr;
}

TEST_F(AppDelegateTest, BackgroundWithNoSceneLayerYetOnlyStopsTheDirector) {
    AppDelegate::nativeInit(800, 480);
    // Set by hand after the launch, so the handler meets a null layer whatever the first scene
    // registered.
    GameCommon::getInstance()->curSceneLayer = nullptr;
    AppDelegate::applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance().isAnimating());
}

} // namespace

/*
 * Steps the director by hand with fixed frame lengths and checks scene changes, input routing, the
 * clock and the mapping from view to design coordinates. Scenes write their lifecycle hooks to a
 * shared log and layers count the input they receive, so each test compares what was heard, and in
 * which order, after a known number of steps. A replaced scene takes effect on the next step, so
 * the tests look both before and after it. The director is a singleton, and the fixture resets it
 * around every test.
 */
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Transition.h"

#include "StageFixture.h"

#include <string>
#include <vector>

using namespace engine;
using enginetest::kFrame30;
using enginetest::kFrame60;

namespace {

using Log = std::vector<std::string>;

// Each hook logs before it calls the base class, so the log shows the order in which the director
// reaches the scenes, not the order in which the base work ends. The log must be set before the
// scene is run, since the hooks use the pointer unchecked.
struct LoggedScene : Scene {
    Log* log = nullptr;
    std::string name;
    static LoggedScene* make(Log* log, const std::string& name) {
        auto* s = new LoggedScene();
        s->init();
        // The autorelease pool takes over the creating reference. The caller must hand the scene
        // to the director or retain it to keep it.
        s->autorelease();
        s->log = log;
        s->name = name;
        return s;
    }
    void onEnter() override {
        log->push_back(name + ".enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log->push_back(name + ".enterDone");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        log->push_back(name + ".exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        log->push_back(name + ".exit");
        Scene::onExit();
    }
};

// Counts the touches and back keys that get through. Returning true from ccTouchBegan claims the
// touch, and this makes the layer the one to be told when that touch is later cancelled.
struct InputLayer : Layer {
    int touches = 0;
    int cancels = 0;
    int backs = 0;
    bool ccTouchBegan(Touch*, Event*) override {
        ++touches;
        return true;
    }
    void ccTouchCancelled(Touch*, Event*) override { ++cancels; }
    // Registers for single touches instead of touch sets, with priority 0 and swallowing on, so a
    // claimed touch is not passed on to later delegates.
    void registerWithTouchDispatcher() override {
        Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, 0, true);
    }
    void keyBackClicked() override { ++backs; }
    static InputLayer* make() {
        auto* l = new InputLayer();
        l->init();
        l->autorelease();
        l->setTouchEnabled(true);
        l->setKeypadEnabled(true);
        return l;
    }
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { director().reset(); }
    void TearDown() override { director().reset(); }
    static Director& director() { return Director::getInstance(); }
    // A complete press and release at one point. Every tap takes a fresh id, so it is not mistaken
    // for a finger already down.
    void tap(float x, float y) {
        int id = next++;
        director().handleTouchesBegin(1, &id, &x, &y);
        director().handleTouchesEnd(1, &id, &x, &y);
    }
    Log log;
    int next = 1;
};

TEST_F(DirectorTest, CrossFadeEndsOnTheRightStepWithHooksInOrder) {
    struct Case {
        const char* name;
        float dt;
        int lastStep;
    };
    // The last step is the first one where the summed time reaches 0.2 s: 12 × 1/60 and 6 × 1/30
    // hit it exactly, while at 0.03 s six steps give 0.18 and the seventh gives 0.21. The step
    // that starts the fade already counts towards it.
    for (const Case& c :
         {Case{"60 fps", kFrame60, 12}, Case{"30 fps", kFrame30, 6}, Case{"0.03 s", 0.03f, 7}}) {
        SCOPED_TRACE(c.name);
        director().reset();
        log.clear();
        director().runWithScene(LoggedScene::make(&log, "A"));
        EXPECT_EQ(log, (Log{"A.enter", "A.enterDone"}));
        log.clear();
        LoggedScene* b = LoggedScene::make(&log, "B");
        director().replaceScene(TransitionCrossFade::create(0.2f, b));
        EXPECT_TRUE(log.empty()); // nothing happens before the next step
        director().step(c.dt);
        // The old scene hears that it is leaving, but its onExit waits for the end of the fade.
        // Until then both scenes are on stage.
        EXPECT_EQ(log, (Log{"A.exitStart", "B.enter"}));
        EXPECT_TRUE(director().isInTransition());
        // One step is already done, so this stops just short of the last one: at 60 fps it runs
        // steps 2 to 11, and the fade must still be active after them.
        for (int i = 2; i < c.lastStep; ++i)
            director().step(c.dt);
        EXPECT_TRUE(director().isInTransition());
        director().step(c.dt);
        EXPECT_FALSE(director().isInTransition());
        EXPECT_EQ(log, (Log{"A.exitStart", "B.enter", "A.exit", "B.enterDone"}));
        EXPECT_EQ(director().getRunningScene(), b);
    }
}

TEST_F(DirectorTest, ScenesToDrawShowBothSidesOfTheFade) {
    Scene* a = Scene::create();
    Scene* b = Scene::create();
    director().runWithScene(a);
    ScenesToDraw one = director().getScenesToDraw();
    ASSERT_EQ(one.count, 1);
    EXPECT_EQ(one.items[0].scene, a);
    director().replaceScene(TransitionCrossFade::create(0.2f, b));
    // Six of the twelve steps a 0.2 s fade needs at 60 fps, which is the halfway point.
    for (int i = 0; i < 6; ++i)
        director().step(kFrame60);
    ScenesToDraw two = director().getScenesToDraw();
    ASSERT_EQ(two.count, 2);
    // The incoming scene is listed first at full opacity and the outgoing one after it with 1 -
    // 6/12 = 0.5. A drawer that follows this order blends the old scene over the new one.
    EXPECT_EQ(two.items[0].scene, b);
    EXPECT_FLOAT_EQ(two.items[0].opacity, 1.f);
    EXPECT_EQ(two.items[1].scene, a);
    EXPECT_NEAR(two.items[1].opacity, 0.5f, 1e-4f);

    // Records what it is handed instead of drawing, to show that drawFrame passes on both scenes
    // in a single call.
    struct Drawer : SceneDrawer {
        int frames = 0;
        int scenes = 0;
        void drawScenes(const ScenesToDraw& s) override {
            ++frames;
            scenes = s.count;
        }
    } drawer;
    director().setSceneDrawer(&drawer);
    director().drawFrame();
    EXPECT_EQ(drawer.frames, 1);
    EXPECT_EQ(drawer.scenes, 2);
}

TEST_F(DirectorTest, InputIsBlockedDuringTheFade) {
    Scene* a = Scene::create();
    RefPtr<InputLayer> oldLayer(InputLayer::make()); // outlives its scene for the checks below
    a->addChild(oldLayer.get());
    director().runWithScene(a);
    int id = 1;
    float x = 10, y = 10;
    director().handleTouchesBegin(1, &id, &x, &y); // still down when the fade starts

    Scene* b = Scene::create();
    InputLayer* newLayer = InputLayer::make();
    b->addChild(newLayer);
    director().replaceScene(TransitionCrossFade::create(0.2f, b));
    director().step(kFrame60);
    // Starting the fade cancels the finger that was down, so the old layer is not left waiting for
    // a release.
    EXPECT_EQ(oldLayer->cancels, 1);
    tap(10, 10);
    director().handleKeyBack();
    EXPECT_EQ(newLayer->touches, 0);
    EXPECT_EQ(newLayer->backs, 0);
    // Together with the step above this makes twelve, enough to finish the 0.2 s fade and open
    // input again.
    for (int i = 0; i < 11; ++i)
        director().step(kFrame60);
    tap(10, 10);
    director().handleKeyBack();
    EXPECT_EQ(newLayer->touches, 1);
    EXPECT_EQ(newLayer->backs, 1);
    // The one touch is the press from before the fade. Neither later tap reached the old layer.
    EXPECT_EQ(oldLayer->touches, 1);
}

// A finger that went down on the old scene belongs to it: a scene change without a fade cancels it
// there, and the new scene never hears the rest of a touch it did not see begin.
TEST_F(DirectorTest, ASceneChangeWithoutAFadeCancelsTheFingersStillDown) {
    // Keeps the default registration and so hears touch sets. It leaves out the begin callback
    // because any later event for the old finger is already a failure.
    struct Watcher : Layer {
        int heard = 0;
        void ccTouchesMoved(const TouchSet&, Event*) override { ++heard; }
        void ccTouchesEnded(const TouchSet&, Event*) override { ++heard; }
        void ccTouchesCancelled(const TouchSet&, Event*) override { ++heard; }
    };
    // The two ways to change scenes differ in timing: runWithScene swaps within the call, while
    // replaceScene waits for the next step. The finger must be cancelled in both.
    for (bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "run with scene" : "replace");
        director().reset();
        Scene* a = Scene::create();
        RefPtr<InputLayer> oldLayer(InputLayer::make());
        a->addChild(oldLayer.get());
        director().runWithScene(a);
        int id = 1;
        float x = 10, y = 10;
        director().handleTouchesBegin(1, &id, &x, &y);

        Scene* b = Scene::create();
        auto* watcher = makeAutoreleased<Watcher>();
        watcher->setTouchEnabled(true);
        b->addChild(watcher);
        if (atOnce) {
            director().runWithScene(b);
        } else {
            director().replaceScene(b);
            director().step(kFrame60);
        }
        EXPECT_EQ(oldLayer->cancels, 1);
        // The platform goes on reporting the same finger after the swap. Its id is no longer
        // tracked, so both events are dropped.
        director().handleTouchesMove(1, &id, &x, &y);
        director().handleTouchesEnd(1, &id, &x, &y);
        EXPECT_EQ(watcher->heard, 0);
        EXPECT_EQ(director().activeTouchCount(), 0u);
    }
}

TEST_F(DirectorTest, ReplacingDuringATransitionFinishesItFirst) {
    director().runWithScene(LoggedScene::make(&log, "A"));
    director().replaceScene(TransitionCrossFade::create(0.2f, LoggedScene::make(&log, "B")));
    director().step(kFrame60);
    // A.exitStart and B.enter were logged when the first fade began, and clearing them leaves just
    // what the second replacement causes.
    log.clear();
    LoggedScene* c = LoggedScene::make(&log, "C");
    director().replaceScene(TransitionCrossFade::create(0.2f, c));
    director().step(kFrame60);
    // One step closes the first fade, A leaving and B fully arriving, and then opens the second. B
    // gets its complete set of hooks although its fade was cut short.
    EXPECT_EQ(log, (Log{"A.exit", "B.enterDone", "B.exitStart", "C.enter"}));
    for (int i = 0; i < 12; ++i)
        director().step(kFrame60);
    EXPECT_EQ(director().getRunningScene(), c);
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(DirectorTest, PlainReplaceSwapsOnTheNextStepAndLastRequestWins) {
    director().runWithScene(LoggedScene::make(&log, "A"));
    log.clear();
    director().replaceScene(LoggedScene::make(&log, "B"));
    director().replaceScene(LoggedScene::make(&log, "C"));
    EXPECT_TRUE(log.empty());
    director().step(kFrame60);
    // B was replaced while still pending, so none of its hooks run. Without a fade, all four hooks
    // of the swap fall within one step.
    EXPECT_EQ(log, (Log{"A.exitStart", "A.exit", "C.enter", "C.enterDone"}));
}

TEST_F(DirectorTest, StoppedAnimationStepsNothingAndPauseHoldsTheClock) {
    Scene* s = Scene::create();
    director().runWithScene(s);
    Node* n = Node::create();
    s->addChild(n);
    n->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    director().stopAnimation();
    director().step(kFrame60);
    EXPECT_FALSE(director().isAnimating());
    // A stopped director ignores the step altogether, so not even the frame counter moves.
    EXPECT_EQ(director().getFrameCount(), 0u);
    EXPECT_EQ(n->getPositionX(), 0.f);
    director().startAnimation();
    director().pause();
    director().step(kFrame60);
    EXPECT_EQ(n->getPositionX(), 0.f);
    // Pausing is weaker than stopping: the frame is counted, but actions get no time.
    EXPECT_EQ(director().getFrameCount(), 1u);
    director().resume();
    director().step(kFrame60);
    // The action moves 60 units in one second, so a single step of 1/60 s gives exactly 1. Time
    // spent stopped or paused is not caught up.
    EXPECT_FLOAT_EQ(n->getPositionX(), 1.f);
}

TEST_F(DirectorTest, EndLeavesTheStageForGood) {
    director().runWithScene(LoggedScene::make(&log, "A"));
    log.clear();
    director().end();
    EXPECT_TRUE(director().isEnded());
    // The exit hooks run inside end() itself, without waiting for a step.
    EXPECT_EQ(log, (Log{"A.exitStart", "A.exit"}));
    EXPECT_EQ(director().getRunningScene(), nullptr);
    director().step(kFrame60);
    EXPECT_EQ(director().getFrameCount(), 0u);
}

TEST_F(DirectorTest, PurgeCallsTheRegisteredHandlers) {
    int a = 0, b = 0;
    const int ida = director().addPurgeHandler([&] { ++a; });
    const int idb = director().addPurgeHandler([&] { ++b; });
    director().purgeCachedData();
    director().removePurgeHandler(ida);
    director().purgeCachedData();
    // The handlers hold references to local variables and the director outlives them, so both must
    // be removed before the test returns.
    director().removePurgeHandler(idb);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST_F(DirectorTest, DesignResolutionPolicies) {
    struct Case {
        const char* name;
        Size frame;
        Size design;
        ResolutionPolicy policy;
        Size win;
        Size visible;
        Vec2 origin;
    };
    // FixedHeight keeps the height of 320 and derives the width: 800 / 480 × 320 = 533.3. NoBorder
    // scales by the larger ratio and crops the other axis. For 2400 × 1080 the ratios are 5 and
    // 3.375, so 1080 / 5 = 216 units of height stay visible and the origin rises by (320 - 216) /
    // 2 = 52. For 1024 × 768 they are 2.13 and 2.4, so the width is cut to 426.7.
    const Case cases[] = {
        {"fixed height widens",
         {800, 480},
         {480, 320},
         ResolutionPolicy::FixedHeight,
         {1600.f / 3, 320},
         {1600.f / 3, 320},
         {0, 0}},
        {"no border, same aspect",
         {1024, 768},
         {1280.f / 3, 320},
         ResolutionPolicy::NoBorder,
         {1280.f / 3, 320},
         {1280.f / 3, 320},
         {0, 0}},
        {"no border on a wide window crops top and bottom",
         {2400, 1080},
         {480, 320},
         ResolutionPolicy::NoBorder,
         {480, 320},
         {480, 216},
         {0, 52}},
        {"no border crops the sides",
         {1024, 768},
         {480, 320},
         ResolutionPolicy::NoBorder,
         {480, 320},
         {1024 / 2.4f, 320},
         {(480 - 1024 / 2.4f) / 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director().setFrameSize(c.frame);
        director().setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        EXPECT_NEAR(director().getWinSize().width, c.win.width, 1e-3f);
        EXPECT_NEAR(director().getWinSize().height, c.win.height, 1e-3f);
        EXPECT_NEAR(director().getVisibleSize().width, c.visible.width, 1e-3f);
        EXPECT_NEAR(director().getVisibleSize().height, c.visible.height, 1e-3f);
        EXPECT_NEAR(director().getVisibleOrigin().x, c.origin.x, 1e-3f);
        EXPECT_NEAR(director().getVisibleOrigin().y, c.origin.y, 1e-3f);
        // The view's centre and top-left corner map to the visible rectangle's centre and top left.
        const Vec2 centre = director().convertToGL(Vec2(c.frame.width / 2, c.frame.height / 2));
        EXPECT_NEAR(centre.x, c.win.width / 2, 1e-3f);
        EXPECT_NEAR(centre.y, c.win.height / 2, 1e-3f);
        // View coordinates grow downwards and design coordinates upwards, so the view's zero row
        // is the visible top. In the third case that is 52 + 216 = 268, not 320.
        const Vec2 corner = director().convertToGL(Vec2(0, 0));
        EXPECT_NEAR(corner.x, c.origin.x, 1e-3f);
        EXPECT_NEAR(corner.y, c.origin.y + c.visible.height, 1e-3f);
    }
    director().setFrameSize(Size(0, 10)); // refused
    // The size from the last table entry is still in force, since a frame with a zero side would
    // leave no usable scale.
    EXPECT_EQ(director().getFrameSize(), Size(1024, 768));
}

TEST_F(DirectorTest, BackKeyReachesOnlyLayersThatEnabledIt) {
    Scene* s = Scene::create();
    InputLayer* on = InputLayer::make();
    InputLayer* off = InputLayer::make();
    // make() switches the keypad on, so this layer has to be switched off again before the scene
    // runs.
    off->setKeypadEnabled(false);
    s->addChild(on);
    s->addChild(off);
    director().runWithScene(s);
    director().handleKeyBack();
    EXPECT_EQ(on->backs, 1);
    EXPECT_EQ(off->backs, 0);
}

TEST_F(DirectorTest, BadStepLengthsCountAsZero) {
    Scene* s = Scene::create();
    director().runWithScene(s);
    Node* n = Node::create();
    s->addChild(n);
    n->runAction(MoveBy::create(1.f, Vec2(10, 0)));
    director().step(-1.f);
    director().step(std::numeric_limits<float>::quiet_NaN());
    // Taken as real time, an infinite step would finish the move at once and leave the node at 10,
    // and a NaN would spoil its position. With all three counted as zero it stays put.
    director().step(std::numeric_limits<float>::infinity());
    EXPECT_EQ(n->getPositionX(), 0.f);
}

} // namespace

// Stepped scene loading: when resources load and when the loading layer goes for the first scene
// of the process, later scenes and the run scene; the loading layer's blocker, animations and tip;
// touches swallowed while the scene is not ready; steps past the last doing nothing.
#include "ToolkitStage.h"
#include "support/CaseName.h"

#include "App/GameRandom.h"
#include "JLib/JAnimLayer.h"
#include "JLib/JButton.h"
#include "JLib/JSceneLayer.h"

#include "support/TempDir.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Layer.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// A scene layer that notes the simulated time of its loading and of the loading layer's removal.
class ProbeSceneLayer : public JSceneLayer {
public:
    static ProbeSceneLayer* create() { return makeAutoreleased<ProbeSceneLayer>(); }
    // Records the frame before running the real loading, so the time noted is when the step fired;
    // `loads` reveals a second call.
    void loadResource() override {
        ++loads;
        loadedAtFrame = Director::getInstance().getFrameCount();
        JSceneLayer::loadResource();
    }
    // The base call must stay: it does the actual removal, and the tests check that the loading
    // layer is gone and the layer ready afterwards.
    void hideLoadingLayer() override {
        hiddenAtFrame = Director::getInstance().getFrameCount();
        JSceneLayer::hideLoadingLayer();
    }
    int loads = 0;
    uint64_t loadedAtFrame = 0;
    uint64_t hiddenAtFrame = 0;

protected:
    ProbeSceneLayer() = default;
    // The constructor is protected, so the factory template needs friendship to build the object.
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
};

// A handler of the scene below the loading layer that takes every touch it is offered.
class TouchProbe : public Layer {
public:
    static TouchProbe* create() { return makeAutoreleased<TouchProbe>(); }
    void registerWithTouchDispatcher() override {
        Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, 0, true);
    }
    bool ccTouchBegan(Touch*, Event*) override {
        ++began;
        return true;
    }
    // Stays 0 for as long as something above this layer swallows the touches.
    int began = 0;

protected:
    TouchProbe() = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
};

// Adds a probe layer to the running scene and starts its stepped loading; the loading then
// advances only as the tests step the director.
class JSceneLayerTest : public toolkittest::ToolkitStage {
protected:
    ProbeSceneLayer* startLoading() {
        ProbeSceneLayer* layer = ProbeSceneLayer::create();
        scene->addChild(layer);
        // A newly created layer is already ready and has no loading layer. Setting step 0 and
        // calling `initWithStep` is what begins the loading and makes it not ready.
        layer->setLoadingStep(0);
        layer->initWithStep();
        return layer;
    }
    static double seconds(uint64_t frames) {
        return static_cast<double>(frames) * toolkittest::kFrameSeconds;
    }
};

// One scene's expected schedule. Both times are in simulated seconds counted from the frame in
// which loading began, not from each other.
struct TimingCase {
    const char* what;
    bool firstLoadingDone;
    int sceneType;
    double loadAtSeconds;
    double hiddenAtSeconds;
};

class JSceneLayerTiming : public JSceneLayerTest, public ::testing::WithParamInterface<TimingCase> {};

// The schedule is a first wait, then `loadResource`, then a hold, then one short step before the
// loading layer goes. The first scene of the process waits 3 s instead of 1, and the run scene
// holds for 5 s instead of 2.
TEST_P(JSceneLayerTiming, LoadsOnceAfterTheFirstWaitAndHidesAfterTheHoldAndTheStep) {
    const TimingCase& c = GetParam();
    GameCommon::getInstance()->firstLoadingDone = c.firstLoadingDone;
    GameCommon::getInstance()->curSceneType = c.sceneType;
    const uint64_t startFrame = director().getFrameCount();
    ProbeSceneLayer* layer = startLoading();
    EXPECT_FALSE(layer->isReady());
    // The flag is set as soon as loading starts, not when it ends, so a second layer started
    // meanwhile already counts as a later one.
    EXPECT_TRUE(GameCommon::getInstance()->firstLoadingDone);
    // Ten seconds outlast the longest case, the run scene at 6.1 s, so a repeated load would also
    // show up in the count.
    stepSeconds(10.f);

    EXPECT_EQ(layer->loads, 1) << c.what;
    const double frame = toolkittest::kFrameSeconds;
    EXPECT_NEAR(seconds(layer->loadedAtFrame - startFrame), c.loadAtSeconds, frame * 1.01) << c.what;
    // Waits end on whole frames, and hiding comes after several of them in a row, so it is allowed
    // about two frames of drift where loading is allowed one.
    EXPECT_NEAR(seconds(layer->hiddenAtFrame - startFrame), c.hiddenAtSeconds, 2.01 * frame) << c.what;
    EXPECT_TRUE(layer->isReady()) << c.what;
    EXPECT_EQ(layer->getLoadingLayer(), nullptr) << c.what;
    EXPECT_EQ(layer->getLoadingStep(), 2) << c.what;
    EXPECT_EQ(GameCommon::getInstance()->curSceneLayer, layer) << c.what;
}

// Hiding is written as wait + hold + step: 5.1 s for the first scene, 3.1 s for a later menu and
// 6.1 s for the run scene.
INSTANTIATE_TEST_SUITE_P(
    Scenes, JSceneLayerTiming,
    ::testing::Values(TimingCase{"first scene of the process", false, SceneType::Main, 3.0, 3.0 + 2.0 + 0.1},
                      TimingCase{"a later menu scene", true, SceneType::Chapter, 1.0, 1.0 + 2.0 + 0.1},
                      TimingCase{"the run scene", true, SceneType::Game, 1.0, 1.0 + 5.0 + 0.1}),
    testsupport::NameFromWhat());

// At 1.1 s only the second layer has passed its 1 s wait; at 3.1 s the first has passed its 3 s
// wait too.
TEST_F(JSceneLayerTest, OnlyTheFirstSceneOfTheProcessWaitsThreeSeconds) {
    ProbeSceneLayer* first = startLoading();
    ProbeSceneLayer* second = startLoading();
    stepSeconds(1.1f);
    EXPECT_EQ(first->loads, 0);
    EXPECT_EQ(second->loads, 1);
    stepSeconds(2.0f);
    EXPECT_EQ(first->loads, 1);
}

TEST_F(JSceneLayerTest, TouchesAreSwallowedWhileTheLoadingLayerIsUp) {
    TouchProbe* probe = TouchProbe::create();
    probe->setTouchEnabled(true);
    scene->addChild(probe);
    ProbeSceneLayer* layer = startLoading();
    // The times are absolute: each pass steps only the difference to the time already simulated.
    // The last one, 5.0 s, falls just before the loading layer goes at 5.1 s.
    for (double at : {0.5, 2.0, 4.0, 5.0}) {
        stepSeconds(static_cast<float>(at) - static_cast<float>(seconds(director().getFrameCount())));
        touchBegin(Vec2(240, 160));
        touchEnd(Vec2(240, 160));
        EXPECT_FALSE(layer->isReady()) << at;
        EXPECT_EQ(probe->began, 0) << at;
    }
    // This brings the time to about 5.3 s, past the removal, so the same touch now reaches the
    // probe.
    stepSeconds(0.3f);
    ASSERT_TRUE(layer->isReady());
    touchBegin(Vec2(240, 160));
    touchEnd(Vec2(240, 160));
    EXPECT_EQ(probe->began, 1);
    EXPECT_TRUE(layer->isTouchEnabled());
}

TEST_F(JSceneLayerTest, TheLoadingLayerHoldsTheBlockerTheAnimationsAndTheTips) {
    for (int i = 1; i <= 8; ++i)
        addSolidFrame("hand_" + std::to_string(i) + ".png", 20, 20);
    for (int i = 1; i <= 4; ++i)
        addSolidFrame("loading_" + std::to_string(i) + ".png", 40, 10);
    addSolidFrame("tip.png", 60, 12);
    // The dot is 1 x 1, so the blocker's scale equals its size in points: 580 x 420, which is 100
    // more each way than 480 x 320.
    addPictureFile("image/blackDot.png", 1, 1);

    JSceneLayer* layer = startLoading();
    JLayer* loading = layer->getLoadingLayer();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getParent(), layer);
    EXPECT_EQ(loading->getZOrder(), JSceneLayer::kLoadingLayerZOrder);

    JButton* blocker = layer->getLoadingBlocker();
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(blocker->getParent(), loading);
    EXPECT_TRUE(blocker->isEnabled());
    EXPECT_FLOAT_EQ(blocker->getNormalSprite()->getScaleX(), 580.f);
    EXPECT_FLOAT_EQ(blocker->getNormalSprite()->getScaleY(), 420.f);

    std::vector<JAnimLayer*> animations;
    for (Node* child : loading->getChildren())
        if (auto* anim = dynamic_cast<JAnimLayer*>(child))
            animations.push_back(anim);
    // The order of the children matters below: the hand animation is added first, at y 180, and
    // the loading text second, at y 120.
    ASSERT_EQ(animations.size(), 2u);
    for (JAnimLayer* anim : animations) {
        EXPECT_EQ(anim->getCurState(), 0);
        EXPECT_FLOAT_EQ(anim->getPositionX(), 240.f);
        EXPECT_FLOAT_EQ(anim->getScaleX(), 1.f) << "the loading art is not doubled";
        EXPECT_EQ(anim->getCurSprite()->numberOfRunningActions(), 1u) << "looping";
    }
    EXPECT_FLOAT_EQ(animations[0]->getPositionY(), 180.f);
    EXPECT_FLOAT_EQ(animations[1]->getPositionY(), 120.f);
    const SpriteFrame* firstHand = SpriteFrameCache::getInstance().spriteFrameByName("hand_1.png");
    EXPECT_EQ(animations[0]->getCurSprite()->getDisplayFrame(), firstHand);
}

// Seeding twice with the same value replays the same draw, so the expected number can be computed
// first. This holds only while the tip is the first random draw that loading makes.
TEST_F(JSceneLayerTest, TheTipComesFromTheRandomGeneratorAndIsAlwaysOneToThirteen) {
    for (long seed : {1L, 7L, 42L, 1234L, 99999L}) {
        srand48(seed);
        const int expected = GameRandom::below(13) + 1;
        srand48(seed);
        JSceneLayer* layer = startLoading();
        EXPECT_EQ(layer->getTipNumber(), expected) << seed;
        layer->hideLoadingLayer();
    }
    // The mapping wraps every 13 values: 12 gives 13, 13 gives 1, 25 gives 13 and 26 gives 1.
    // Negative input matters because a C++ remainder keeps the sign: -1 % 13 + 1 would be 0, and
    // LONG_MIN has no positive counterpart in a long.
    for (long value : {0L, 12L, 13L, 25L, 26L, LONG_MAX, -1L, LONG_MIN}) {
        const int n = JSceneLayer::tipNumberFor(value);
        EXPECT_GE(n, 1) << value;
        EXPECT_LE(n, 13) << value;
    }
    EXPECT_EQ(JSceneLayer::tipNumberFor(0), 1);
    EXPECT_EQ(JSceneLayer::tipNumberFor(12), 13);
    EXPECT_EQ(JSceneLayer::tipNumberFor(13), 1);
}

// The language number picks the folder as it is, while the tip number is padded to two digits: tip
// 5 becomes tip_05.
TEST_F(JSceneLayerTest, TheTipPictureIsNamedByLanguageWithTwoDigits) {
    EXPECT_EQ(JSceneLayer::tipPicturePath(0, 1), "image/tip/tip_0/tip_01.png");
    EXPECT_EQ(JSceneLayer::tipPicturePath(7, 13), "image/tip/tip_7/tip_13.png");
    EXPECT_EQ(JSceneLayer::tipPicturePath(8, 5), "image/tip/tip_8/tip_05.png");
}

TEST_F(JSceneLayerTest, TheTipPictureOfTheLanguageIsShownUnderTheAnimations) {
    testsupport::TempDir dir;
    // The file utilities are shared by the whole process, so the root and search paths are saved
    // here and put back at the end of the test.
    const std::string saveRoot = FileUtils::getInstance().getResourceRoot();
    const std::vector<std::string> savePaths = FileUtils::getInstance().getSearchPaths();
    FileUtils::getInstance().setResourceRoot(dir.path());
    FileUtils::getInstance().setSearchPaths({});
    GameCommon::getInstance()->languageCode = LanguageCode::Korean;
    std::filesystem::create_directories(dir.file("image/tip/tip_7"));
    const std::vector<uint8_t> png = ImageDecoder::encodePng(Image::solid(30, 10, 255, 255, 255, 255));
    // The tip is drawn at random, so all 13 pictures are written; whichever number comes up, its
    // file exists.
    for (int n = 1; n <= 13; ++n)
        std::ofstream(dir.file(JSceneLayer::tipPicturePath(7, n)), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

    JSceneLayer* layer = startLoading();
    bool found = false;
    // The tip is recognised by its height on screen, y 30, and the 30-point width of the picture
    // written above; only then is its x checked to be 240.
    for (Node* child : layer->getLoadingLayer()->getChildren())
        if (child->getPositionY() == 30.f && child->getContentSize().width == 30.f)
            found = child->getPositionX() == 240.f;
    EXPECT_TRUE(found);
    FileUtils::getInstance().setResourceRoot(saveRoot);
    FileUtils::getInstance().setSearchPaths(savePaths);
}

// No frames or pictures are registered here. Loading must still build its layer and finish on
// time, at 5.1 s, within the 6 s stepped.
TEST_F(JSceneLayerTest, MissingLoadingArtIsLoggedAndTheLayerStillBlocksAndHides) {
    ProbeSceneLayer* layer = startLoading();
    EXPECT_NE(layer->getLoadingLayer(), nullptr);
    EXPECT_TRUE(logged("tip"));
    stepSeconds(6.f);
    EXPECT_TRUE(layer->isReady());
}

// Any step above 2 leaves the layer as created: ready, with no loading layer and no action
// scheduled, and the step number itself is kept.
TEST_F(JSceneLayerTest, StepsPastTheLastDoNothing) {
    ProbeSceneLayer* layer = ProbeSceneLayer::create();
    scene->addChild(layer);
    for (int stepNumber : {3, 4, 100}) {
        layer->setLoadingStep(stepNumber);
        layer->initWithStep();
        EXPECT_EQ(layer->getLoadingStep(), stepNumber);
        EXPECT_EQ(layer->getLoadingLayer(), nullptr);
        EXPECT_EQ(layer->numberOfRunningActions(), 0u);
        EXPECT_TRUE(layer->isReady());
    }
    stepSeconds(6.f);
    EXPECT_EQ(layer->loads, 0);
    EXPECT_FLOAT_EQ(layer->getLoadingDelay(), 2.f);
}

// `addStep` returning false halts the sequence for good: after 8 s, well past the usual 5.1 s, the
// loading layer is still up and the layer is not ready.
TEST_F(JSceneLayerTest, AnAddStepThatRefusesStopsTheStepping) {
    class StoppingLayer : public JSceneLayer {
    public:
        bool addStep() override { return false; }
        static StoppingLayer* create() { return makeAutoreleased<StoppingLayer>(); }
    };
    JSceneLayer* layer = StoppingLayer::create();
    scene->addChild(layer);
    layer->setLoadingStep(0);
    layer->initWithStep();
    stepSeconds(8.f);
    EXPECT_FALSE(layer->isReady());
    EXPECT_NE(layer->getLoadingLayer(), nullptr);
}

// `loadResource` registers the layer in GameCommon, and destroying the layer must clear that
// pointer, or it would dangle.
TEST_F(JSceneLayerTest, AGoneSceneLayerIsNoLongerTheCurrentOne) {
    {
        // The RefPtr gives up its reference at the end of the block, but the autorelease pool
        // still holds one, so the layer dies only at the next step.
        RefPtr<JSceneLayer> layer(JSceneLayer::create());
        layer->loadResource();
        EXPECT_EQ(GameCommon::getInstance()->curSceneLayer, layer.get());
    }
    stepSeconds(0.1f); // drains the pool
    EXPECT_EQ(GameCommon::getInstance()->curSceneLayer, nullptr);
}

TEST_F(JSceneLayerTest, InitMakesTheLayerReadyWithTheWindowSizeAndBoxDrawToggles) {
    JSceneLayer* layer = JSceneLayer::create();
    EXPECT_TRUE(layer->isReady());
    EXPECT_FALSE(layer->isBoxDraw());
    layer->toggleBoxDraw();
    EXPECT_TRUE(layer->isBoxDraw());
    EXPECT_EQ(layer->getLoadingImgPath(), "");
}

} // namespace

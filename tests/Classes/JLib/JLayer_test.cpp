// Pausables (recursive, flat, the same child twice), coded call-backs after a delay and while
// paused, scaling about a point, and clean removal, on a director stepped at 60 fps.
#include "JLibStage.h"
#include "support/CaseName.h"

#include "JLib/JLayer.h"

#include "engine/ActionInterval.h"
#include "engine/Selectors.h"

#include <string>
#include <utility>
#include <vector>

using namespace engine;
using jlibtest::JLibStage;

namespace {

// Records which pause hooks ran, in order, and which codes reached functionCalled.
class ProbeLayer : public JLayer {
public:
    // The layer comes back autoreleased, so something must retain it soon; probe() does this by
    // adding it to the scene.
    static ProbeLayer* create(std::string name, std::vector<std::string>* log) {
        return makeAutoreleased<ProbeLayer>(std::move(name), log);
    }
    // Stores a borrowed pointer to the fixture's log. Every hook dereferences it unchecked, so the
    // log must outlive the layer, and a layer whose init did not run would hold null.
    bool init(std::string layerName, std::vector<std::string>* eventLog) {
        if (!JLayer::init())
            return false;
        name = std::move(layerName);
        log = eventLog;
        return true;
    }
    // Logs before calling the base, so a layer's own entry comes ahead of those its children add
    // while the base walks them. The expected orders in PauseCase rely on this.
    void pausePausables() override {
        log->push_back(name + ":pausePausables");
        JLayer::pausePausables();
    }
    void resumePausables() override {
        log->push_back(name + ":resumePausables");
        JLayer::resumePausables();
    }
    void pauseScheduleAction() override {
        log->push_back(name + ":pauseActions");
        JLayer::pauseScheduleAction();
    }
    void resumeScheduleAction() override {
        log->push_back(name + ":resumeActions");
        JLayer::resumeScheduleAction();
    }
    // Keeps the call instead of passing it to the base. dataToCode turns the data pointer back
    // into the int given to waitAndCallFunc.
    void functionCalled(Node* node, void* data) override { calls.emplace_back(node, dataToCode(data)); }

    std::string name;
    std::vector<std::string>* log = nullptr;
    std::vector<std::pair<Node*, int>> calls;

protected:
    ProbeLayer() = default;
    ~ProbeLayer() override = default;
    // The constructor is protected, so the factory needs friendship to build the layer.
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using JLayer::init;
};

class JLayerTest : public JLibStage {
protected:
    // All probes write to one log, so the order between layers can be compared; the name prefix
    // tells them apart. Adding to the running scene is what makes their actions advance when it is
    // stepped.
    ProbeLayer* probe(const std::string& name) {
        ProbeLayer* layer = ProbeLayer::create(name, &log);
        scene->addChild(layer);
        return layer;
    }
    // A 1-second move on `layer`, to see whether its actions advance.
    static void startMove(Node* layer) {
        // Starting from the origin makes x a clock: 60 points in one second is one point per frame
        // at 60 fps.
        layer->setPosition(0.f, 0.f);
        layer->runAction(MoveBy::create(1.f, Vec2(60.f, 0.f)));
    }
    std::vector<std::string> log;
};

struct PauseCase {
    const char* label;
    bool recursive;
    std::vector<std::string> pauseOrder;
    std::vector<std::string> resumeOrder;
    // Whether pausing the owner also stops the grandchild, which is registered with the child and
    // not with the owner.
    bool grandchildHeld;
};

class PauseOrderTest : public JLayerTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseOrderTest, ChildPausablesComeFirstOnlyWhenRecursive) {
    const PauseCase& c = GetParam();
    ProbeLayer* owner = probe("owner");
    ProbeLayer* child = probe("child");
    ProbeLayer* grandchild = probe("grand");
    // The case's flag sets the link from owner to child alone. The link from child to grandchild
    // stays flat, so the grandchild is reached through the child's pausePausables or not at all.
    owner->addPausable(child, c.recursive);
    child->addPausable(grandchild, false);
    for (Node* layer : {static_cast<Node*>(owner), static_cast<Node*>(child), static_cast<Node*>(grandchild)})
        startMove(layer);

    // In the recursive case the child's pausePausables runs first and stops the grandchild, then
    // the child's own actions stop. In the flat case the child's actions stop and its pausables
    // are left alone, so its paused mark stays false.
    owner->pausePausables();
    EXPECT_EQ(log, c.pauseOrder);
    EXPECT_TRUE(owner->isPausablesPaused());
    EXPECT_EQ(child->isPausablesPaused(), c.recursive);

    // Half a second: a running layer covers 30 of its 60 points and a held one stays at 0.
    stepFrames(30);
    EXPECT_FLOAT_EQ(owner->getPositionX(), 30.f) << "the owner's own actions keep running";
    EXPECT_FLOAT_EQ(child->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(grandchild->getPositionX(), c.grandchildHeld ? 0.f : 30.f);

    // Drops the pause entries so that the resume order is compared on its own.
    log.clear();
    owner->resumePausables();
    EXPECT_EQ(log, c.resumeOrder);
    EXPECT_FALSE(owner->isPausablesPaused());
    // The child continues from 0 to 30, which shows that the move was held and not skipped ahead.
    // A grandchild that was held also reaches 30; one that kept running finishes at 60.
    stepFrames(30);
    EXPECT_FLOAT_EQ(child->getPositionX(), 30.f);
    EXPECT_FLOAT_EQ(grandchild->getPositionX(), c.grandchildHeld ? 30.f : 60.f);
}

INSTANTIATE_TEST_SUITE_P(Pausables, PauseOrderTest,
                         ::testing::Values(PauseCase{"recursive",
                                                     true,
                                                     {"owner:pausePausables", "child:pausePausables",
                                                      "grand:pauseActions", "child:pauseActions"},
                                                     {"owner:resumePausables", "child:resumePausables",
                                                      "grand:resumeActions", "child:resumeActions"},
                                                     true},
                                           PauseCase{"flat",
                                                     false,
                                                     {"owner:pausePausables", "child:pauseActions"},
                                                     {"owner:resumePausables", "child:resumeActions"},
                                                     false}),
                         [](const ::testing::TestParamInfo<PauseCase>& info) {
                             return std::string(info.param.label);
                         });

// Duplicates are kept as separate entries, so the child gets two pauses and later two resumes. The
// child must be running again after the second resume, whether pauses are counted or just flagged.
TEST_F(JLayerTest, ChildAddedTwiceIsPausedAndResumedTwice) {
    ProbeLayer* owner = probe("owner");
    ProbeLayer* child = probe("child");
    owner->addPausable(child, false);
    owner->addPausable(child, false);
    EXPECT_EQ(owner->getPausableCount(), 2u);

    owner->pausePausables();
    EXPECT_EQ(log,
              (std::vector<std::string>{"owner:pausePausables", "child:pauseActions", "child:pauseActions"}));
    EXPECT_TRUE(child->isSchedulerAndActionsPaused());
    owner->resumePausables();
    EXPECT_FALSE(child->isSchedulerAndActionsPaused());
}

TEST_F(JLayerTest, PausingWithoutPausablesOnlyMarksTheLayer) {
    ProbeLayer* owner = probe("owner");
    startMove(owner);
    // With no pausables the call still sets the mark and logs its one entry, but the layer's own
    // move runs its full 60 points.
    owner->pausePausables();
    EXPECT_TRUE(owner->isPausablesPaused());
    EXPECT_FALSE(owner->hasPausables());
    EXPECT_EQ(log, std::vector<std::string>{"owner:pausePausables"});
    stepFrames(60);
    EXPECT_FLOAT_EQ(owner->getPositionX(), 60.f);
}

struct WaitCase {
    float delaySeconds;
    int code;
    // The delay times 60, except that a zero delay still needs one step: the call is not made
    // inside waitAndCallFunc.
    int framesBeforeCall; // at 60 fps
};

class WaitAndCallTest : public JLayerTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitAndCallTest, DeliversTheCodeOnceAfterTheDelay) {
    const WaitCase& c = GetParam();
    ProbeLayer* layer = probe("layer");
    layer->waitAndCallFunc(c.delaySeconds, c.code);
    // Stops one frame short, so the next step pins the exact frame: for 0.5 s nothing has arrived
    // after 29 frames and the code arrives on the 30th.
    stepFrames(c.framesBeforeCall - 1);
    EXPECT_TRUE(layer->calls.empty());
    step();
    ASSERT_EQ(layer->calls.size(), 1u);
    EXPECT_EQ(layer->calls[0].first, layer);
    EXPECT_EQ(layer->calls[0].second, c.code);
    // Two more seconds would reveal a repeating call.
    stepFrames(120);
    EXPECT_EQ(layer->calls.size(), 1u);
}

// The codes include a negative one, -2, which has to survive the trip through the void pointer.
INSTANTIATE_TEST_SUITE_P(Delays, WaitAndCallTest,
                         ::testing::Values(WaitCase{0.f, 3, 1}, WaitCase{0.5f, 7, 30}, WaitCase{1.f, -2, 60},
                                           WaitCase{2.f, 1000, 120}),
                         [](const ::testing::TestParamInfo<WaitCase>& info) {
                             return testsupport::caseName(
                                 "after " + testsupport::caseNumber(info.param.delaySeconds) + " s");
                         });

TEST_F(JLayerTest, WaitingCallIsHeldWhileTheLayerIsPaused) {
    ProbeLayer* owner = probe("owner");
    ProbeLayer* layer = probe("layer");
    owner->addPausable(layer, false);
    layer->waitAndCallFunc(1.f, 5);
    // Uses up 30 of the 60 frames of the wait. The 600 paused frames must not count, so 29 more
    // leave it one frame short and the 60th running frame delivers the code.
    stepFrames(30);
    owner->pausePausables();
    stepFrames(600);
    EXPECT_TRUE(layer->calls.empty());
    owner->resumePausables();
    stepFrames(29);
    EXPECT_TRUE(layer->calls.empty());
    step();
    ASSERT_EQ(layer->calls.size(), 1u);
    EXPECT_EQ(layer->calls[0].second, 5);
}

struct ScaleCase {
    Vec2 position;
    float scale;
    float factor;
    Vec2 center;
    // The centre plus the old offset from it times the factor. For the first case x is 100 + (0 -
    // 100) * 2 = -100; for the second it is 110 + (10 - 110) * 0.5 = 60.
    Vec2 expectedPosition;
};

class LayerScaleTest : public JLayerTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(LayerScaleTest, KeepsTheCenterInPlace) {
    const ScaleCase& c = GetParam();
    ProbeLayer* receiver = probe("receiver");
    ProbeLayer* layer = probe("layer");
    layer->setPosition(c.position);
    layer->setScale(c.scale);
    // The layer to scale is an argument, so the receiver is a separate probe whose own scale must
    // stay at 1.
    receiver->layerScale(layer, c.factor, c.center);
    // The factor multiplies the current scale and does not replace it: 2 with a factor of 1.5
    // gives 3.
    EXPECT_FLOAT_EQ(layer->getScaleX(), c.scale * c.factor);
    EXPECT_FLOAT_EQ(layer->getScaleY(), c.scale * c.factor);
    EXPECT_FLOAT_EQ(layer->getPositionX(), c.expectedPosition.x);
    EXPECT_FLOAT_EQ(layer->getPositionY(), c.expectedPosition.y);
    EXPECT_FLOAT_EQ(receiver->getScaleX(), 1.f) << "the receiver is left alone";
    // The centre, as a point of the layer's own space, still lands on the same parent point.
    const Vec2 centerInLayer((c.center.x - c.position.x) / c.scale, (c.center.y - c.position.y) / c.scale);
    // Maps the centre back through the new transform. In the first case the local point is 100,
    // and -100 + 100 * 2 lands on 100 again. The tolerance allows for float rounding in the
    // division and product.
    const Vec2 landed = layer->getPosition() + centerInLayer * layer->getScaleX();
    EXPECT_NEAR(landed.x, c.center.x, 1e-3f);
    EXPECT_NEAR(landed.y, c.center.y, 1e-3f);
}

// The third case scales about the layer's own position and the fourth uses a factor of 1, so in
// both the position must not move.
INSTANTIATE_TEST_SUITE_P(Factors, LayerScaleTest,
                         ::testing::Values(ScaleCase{{0.f, 0.f}, 1.f, 2.f, {100.f, 50.f}, {-100.f, -50.f}},
                                           ScaleCase{{10.f, 20.f}, 1.f, 0.5f, {110.f, 20.f}, {60.f, 20.f}},
                                           ScaleCase{{40.f, 40.f}, 2.f, 1.5f, {40.f, 40.f}, {40.f, 40.f}},
                                           ScaleCase{{0.f, 0.f}, 1.f, 1.f, {300.f, 300.f}, {0.f, 0.f}}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                             return testsupport::caseName(
                                 "by " + testsupport::caseNumber(info.param.factor) + " from " +
                                 testsupport::caseNumber(info.param.scale) + " at " +
                                 testsupport::caseNumber(info.param.position.x) + " " +
                                 testsupport::caseNumber(info.param.position.y));
                         });

TEST_F(JLayerTest, RemoveCleanStopsActionsAndLeavesTheParent) {
    ProbeLayer* layer = probe("layer");
    // Removal drops the parent's hold on the layer. This reference keeps it alive for the checks
    // that follow.
    RefPtr<ProbeLayer> keep(layer);
    layer->waitAndCallFunc(0.5f, 1);
    layer->removeClean();
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(layer->numberOfRunningActions(), 0u);
    // Twice the 0.5 s delay, so a call that had outlived the removal would have arrived by now.
    stepFrames(60);
    EXPECT_TRUE(layer->calls.empty());
}

} // namespace

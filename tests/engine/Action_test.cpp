/*
 * Runs actions on nodes of a test stage, advances the clock by chosen step lengths, and checks on
 * which frame things happen as well as where the nodes end up. Most tests follow one path: add a
 * node to the scene, run an action on it, call step or stepFrames, then read the node and its
 * count of running actions. The rule behind many of them is that time left over when one part ends
 * goes to the next part, so a boundary falls on the step where the summed time crosses it. Others
 * cover actions started, stopped or restarted from inside a callback, and nodes that are paused,
 * off stage or removed.
 */
#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Node.h"

#include "StageFixture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using enginetest::kFrame30;
using enginetest::kFrame60;

namespace {

class ActionTest : public enginetest::StageTest {
protected:
    // The scene holds the node, so the returned pointer is borrowed: use it only while the node is
    // still a child of the scene.
    Node* addNode() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
    // The director's count goes up only after a step's callbacks have run, so a callback adds one
    // to name its own step. Code that reads the count after step() has returned must not add it.
    uint64_t frame() const { return director().getFrameCount() + 1; } // the step in progress
};

// The step (1-based) on which the running sum of `pattern` first reaches `seconds`.
int expectedFrame(const std::vector<float>& pattern, double seconds) {
    // Summed in double so that the expectation gathers less rounding error than a float sum would.
    double sum = 0;
    // The loop has no end condition, so the pattern must not be empty and must add up to more than
    // zero.
    for (int i = 0;; ++i) {
        sum += pattern[static_cast<size_t>(i) % pattern.size()];
        // The margin of a microsecond lets a sum that misses the boundary through float rounding
        // alone still count as reaching it. With {0.35, 0.02, 0.26, 0.1} and 1 s the sums are
        // 0.35, 0.37, 0.63, 0.73 and 1.08, so the answer is 5.
        if (sum + 1e-6 >= seconds)
            return i + 1;
    }
}

// The steps in dts are used in order and start over when they run out.
struct StepPattern {
    const char* name;
    std::vector<float> dts;
};

// In the last pattern a single step of 0.35 s spans three whole 0.1 s delays and part of a fourth,
// so several parts must be able to end within one step.
const StepPattern kPatterns[] = {
    {"60 fps", {kFrame60}},
    {"30 fps", {kFrame30}},
    {"irregular", {0.013f, 0.021f, 0.034f, 0.05f, 0.0071f}},
    {"steps longer than a part", {0.35f, 0.02f, 0.26f, 0.1f}},
};

// A sequence that ended at most one delay per step would need at least ten steps here, yet the
// last pattern has to finish on its fifth. Any remainder dropped between two delays would also
// push the callback past the expected step.
TEST_F(ActionTest, TenShortDelaysEndOnTheStepThatCrossesOneSecond) {
    for (const StepPattern& p : kPatterns) {
        SCOPED_TRACE(p.name);
        Node* n = addNode();
        std::vector<FiniteTimeAction*> parts;
        for (int i = 0; i < 10; ++i)
            parts.push_back(DelayTime::create(0.1f));
        // Zero means not fired yet; a real value is at least 1, because frame() adds one to the
        // count.
        uint64_t firedAt = 0;
        parts.push_back(CallFunc::create([&] { firedAt = frame(); }));
        // The director keeps counting from one pattern to the next, so the result is measured from
        // here. The difference is 1-based, as in expectedFrame.
        const uint64_t start = director().getFrameCount();
        n->runAction(Sequence::createWithArray(parts));
        // The cap of 1000 steps turns a callback that never comes into a failed check instead of
        // an endless loop.
        for (size_t i = 0; firedAt == 0 && i < 1000; ++i)
            step(p.dts[i % p.dts.size()]);
        EXPECT_EQ(static_cast<int>(firedAt - start), expectedFrame(p.dts, 1.0));
        // The callback is the last part, so the sequence has to be gone by the end of the very
        // step that fired it.
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, MoveReachesItsTargetExactlyOnItsLastStep) {
    for (const StepPattern& p : kPatterns) {
        SCOPED_TRACE(p.name);
        Node* n = addNode();
        n->setPosition(10.f, 20.f);
        n->runAction(MoveBy::create(1.f, Vec2(100.f, -20.f)));
        const int last = expectedFrame(p.dts, 1.0);
        // Stops one step short of the end. With the last pattern that is 0.73 s, where x is 10 +
        // 73 = 83.
        for (int i = 0; i < last - 1; ++i)
            step(p.dts[static_cast<size_t>(i) % p.dts.size()]);
        EXPECT_LT(n->getPositionX(), 110.f);
        EXPECT_EQ(n->numberOfRunningActions(), 1u);
        step(p.dts[static_cast<size_t>(last - 1) % p.dts.size()]);
        // The last step may overshoot, to 1.08 s in the last pattern, so progress has to be capped
        // at one: x is exactly 110, not 118. The comparison is exact on purpose, since an end that
        // is merely close would leave nodes slightly off their place.
        EXPECT_EQ(n->getPosition(), Vec2(110.f, 0.f));
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
    }
}

// One cycle of the pattern is 0.111 s and nine cycles are 0.999 s, so the tenth round ends on step
// 28, the first step of the tenth cycle. This holds only if each round starts with the time the
// round before it did not use.
TEST_F(ActionTest, RepeatHandsLeftoverTimeAcrossRounds) {
    const std::vector<float> dts = {0.03f, 0.07f, 0.011f};
    Node* n = addNode();
    int rounds = 0;
    n->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++rounds; }), nullptr), 10));
    int steps = 0;
    // The value of steps before the increment picks the step length; after the loop it is the
    // number of steps taken.
    while (n->numberOfRunningActions() > 0 && steps < 1000)
        step(dts[static_cast<size_t>(steps++) % dts.size()]);
    EXPECT_EQ(rounds, 10);
    EXPECT_EQ(steps, expectedFrame(dts, 1.0));
}

TEST_F(ActionTest, ActionStartedInACallbackStartsInThatFrame) {
    Node* n = addNode();
    // Hidden first, so that the frame on which Show takes effect reveals when the inner sequence
    // began.
    n->setVisible(false);
    uint64_t firstAt = 0, secondAt = 0, shownAt = 0;
    n->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                                      firstAt = frame();
                                      // The inner sequence starts while the step is still running
                                      // and gets only what is left of it, here next to nothing. If
                                      // frame 30 counted as a full step for the new delay, its
                                      // callback would come on frame 59 instead of 60.
                                      n->runAction(Sequence::create(
                                          Show::create(), DelayTime::create(0.5f),
                                          CallFunc::create([&] { secondAt = frame(); }), nullptr));
                                  }),
                                  nullptr));
    for (int i = 0; i < 70; ++i) {
        step();
        // Read after the step has ended, so the count already names that step and compares
        // directly with the values taken through frame().
        if (n->isVisible() && shownAt == 0)
            shownAt = director().getFrameCount();
    }
    EXPECT_EQ(firstAt, 30u);
    EXPECT_EQ(shownAt, 30u);
    EXPECT_EQ(secondAt, 60u);
}

TEST_F(ActionTest, CallbackWithNodeAndDataCarriesTheCode) {
    // Derives from Node so that its member function can serve as the callback target. The target
    // and the node running the action are different objects here, which shows which of the two is
    // passed as the argument.
    struct Owner : Node {
        Node* gotNode = nullptr;
        int gotCode = -1;
        void functionCalled(Node* node, void* data) {
            gotNode = node;
            // The integer travels inside the pointer argument: codeToData packs it and dataToCode
            // gets it back, so the pointer must never be dereferenced.
            gotCode = dataToCode(data);
        }
    };
    auto* owner = new Owner();
    owner->autorelease();
    scene->addChild(owner);
    Node* child = addNode();
    child->runAction(Sequence::create(
        DelayTime::create(0.1f), CallFuncND::create(owner, &Owner::functionCalled, codeToData(17)), nullptr));
    // Six steps of 1/60 s make up the 0.1 s delay, and the callback fires on the sixth.
    stepFrames(6);
    EXPECT_EQ(owner->gotNode, child);
    EXPECT_EQ(owner->gotCode, 17);
}

TEST_F(ActionTest, RemovingTheNodeFromItsOwnCallbackIsSafe) {
    Node* n = addNode();
    bool after = false;
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFuncN::create([](Node* self) {
                                      // This takes the node out of the scene and stops its actions
                                      // while its own sequence is still on the call stack, so the
                                      // manager must cope with an entry that goes away in the
                                      // middle of a step.
                                      self->removeFromParentAndCleanup(true);
                                  }),
                                  CallFunc::create([&] { after = true; }), nullptr));
    stepFrames(10);
    // The node may no longer exist at this point, so the checks go through the scene and the
    // manager and leave n alone.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(after); // clean-up stopped the rest of the sequence
    EXPECT_EQ(director().getActionManager().numberOfRunningActions(), 0u);
}

// The sequence consists of instants, which would normally all run in one step. Stopping it in the
// first must therefore take effect at once, not at the next step; otherwise the second callback
// would raise calls to 2.
TEST_F(ActionTest, StoppingFromItsOwnCallbackEndsTheSequence) {
    Node* n = addNode();
    int calls = 0;
    Action* seq = n->runAction(Sequence::create(CallFuncN::create([&](Node* self) {
                                                    ++calls;
                                                    self->stopAllActions();
                                                }),
                                                CallFunc::create([&] { ++calls; }), nullptr));
    // The tag is set before the first step, while the sequence is sure to be running. After that
    // step seq may dangle, so the last check looks the action up by its tag.
    seq->setTag(3);
    step();
    stepFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n->getActionByTag(3), nullptr);
}

// Stopping an action from a call-back inside it and running the very same instance again restarts
// it from its first part; the rest of the interrupted round does not run.
TEST_F(ActionTest, RestartingAnActionFromItsOwnCallbackStartsItOver) {
    using Wrap = Action* (*)(Sequence*);
    // The wrappers are lambdas without captures, so they convert to the plain function pointer
    // type.
    struct Case {
        const char* name;
        Wrap wrap;
    };
    // No wrapper changes the timing: one repeat, a parallel delay of zero and an ease of rate 1
    // all leave the sequence's own clock as it is. That is why one expected log fits every case.
    const Case cases[] = {
        {"sequence", [](Sequence* s) -> Action* { return s; }},
        {"repeat", [](Sequence* s) -> Action* { return Repeat::create(s, 1); }},
        {"spawn", [](Sequence* s) -> Action* { return Spawn::create(s, DelayTime::create(0.f), nullptr); }},
        {"ease", [](Sequence* s) -> Action* { return EaseIn::create(s, 1.f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        std::vector<std::string> log;
        int rounds = 0;
        // Declared before the sequence is built, because the callback captures it by reference and
        // reads it only when it runs, after the assignment below.
        Action* whole = nullptr;
        whole = c.wrap(Sequence::create(CallFunc::create([&] { log.push_back("first"); }),
                                        DelayTime::create(0.1f), CallFunc::create([&] {
                                            log.push_back("restart");
                                            // Only the first round restarts the action. The second
                                            // passes through to "after"; without this limit the
                                            // action would restart itself for good.
                                            if (++rounds < 2) {
                                                // The stop has to come first, since running an
                                                // action that is already running is refused. The
                                                // instance must also survive this stop, as the next
                                                // line uses it again.
                                                n->stopAction(whole);
                                                n->runAction(whole);
                                            }
                                        }),
                                        CallFunc::create([&] { log.push_back("after"); }), nullptr));
        n->runAction(whole);
        stepFrames(30);
        // A single "after" shows that the interrupted round went no further, and the second
        // "first" that the restart began at the first part instead of resuming.
        EXPECT_EQ(log, (std::vector<std::string>{"first", "restart", "first", "restart", "after"}));
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, PausedNodeHoldsItsActionsButNotItsChildren) {
    Node* parent = addNode();
    Node* child = Node::create();
    parent->addChild(child);
    // Both moves cover 60 points in 1 s, one point per step, so positions below can be read as
    // steps during which the clock ran.
    parent->runAction(MoveBy::create(1.f, Vec2(60.f, 0.f)));
    child->runAction(MoveBy::create(1.f, Vec2(0.f, 60.f)));
    stepFrames(30);
    parent->pauseSchedulerAndActions();
    stepFrames(30);
    // The parent stands where it was after the first 30 steps, while its child has run for all 60.
    EXPECT_FLOAT_EQ(parent->getPositionX(), 30.f);
    EXPECT_FLOAT_EQ(child->getPositionY(), 60.f);
    // An action started while paused waits too.
    parent->runAction(MoveBy::create(0.5f, Vec2(0.f, 10.f)));
    stepFrames(5);
    EXPECT_FLOAT_EQ(parent->getPositionY(), 0.f);
    parent->resumeSchedulerAndActions();
    // Long enough for both waiting moves: the x move still has 30 of its 60 steps to go, and the y
    // move needs its full 30. Both are relative and on different axes, so neither overwrites the
    // other's result.
    stepFrames(30);
    EXPECT_FLOAT_EQ(parent->getPositionX(), 60.f);
    EXPECT_FLOAT_EQ(parent->getPositionY(), 10.f);
}

TEST_F(ActionTest, ActionsOfANodeOffStageWaitForItToEnter) {
    // With no parent to hold the node, this reference keeps it alive through the steps that
    // follow.
    RefPtr<Node> n(Node::create());
    n->runAction(MoveBy::create(0.5f, Vec2(10.f, 0.f)));
    // Longer than the whole move, so a clock that ran off stage would already have brought x to
    // 10.
    stepFrames(40);
    EXPECT_EQ(n->getPositionX(), 0.f);
    scene->addChild(n.get());
    // Exactly the 0.5 s of the move: its clock starts from zero once the node enters.
    stepFrames(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10.f);
}

// Started from a running node's call-back, the action belongs to the target node and keeps to its
// state: not even its instant first part may run while that node is paused or off stage.
TEST_F(ActionTest, AnActionStartedFromACallbackOnAPausedOrOffStageNodeWaits) {
    for (bool offStage : {false, true}) {
        SCOPED_TRACE(offStage ? "off stage" : "paused");
        Node* starter = addNode();
        RefPtr<Node> target(Node::create());
        if (!offStage) {
            scene->addChild(target.get());
            target->pauseSchedulerAndActions();
        }
        // Hidden so that Show, an instant, leaves a visible trace if it runs too early.
        target->setVisible(false);
        bool called = false;
        starter->runAction(
            Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                 target->runAction(Sequence::create(
                                     Show::create(), CallFunc::create([&] { called = true; }), nullptr));
                             }),
                             nullptr));
        // The callback comes on step 6, so the new action has 24 more steps in which it could
        // wrongly run.
        stepFrames(30);
        EXPECT_FALSE(target->isVisible());
        EXPECT_FALSE(called);
        // Each case lifts its own obstacle: entering the stage for one, resuming for the other.
        if (offStage)
            scene->addChild(target.get());
        else
            target->resumeSchedulerAndActions();
        // One step is enough, because both parts are instants.
        step();
        EXPECT_TRUE(target->isVisible());
        EXPECT_TRUE(called);
        target->removeFromParent();
        starter->removeFromParent();
    }
}

// Timers and updates run before actions within a step, so an action a timer starts moves at once.
TEST_F(ActionTest, AnActionStartedByATimerMovesInTheSameStep) {
    Node* n = addNode();
    uint64_t firedAt = 0;
    // Starts at -1 so that the 0 checked below can only come from the timer.
    float xWhenFired = -1.f;
    n->scheduleOnce(
        [&](float) {
            firedAt = frame();
            xWhenFired = n->getPositionX();
            n->runAction(MoveBy::create(1.f, Vec2(60.f, 0.f)));
        },
        "start", 0.5f);
    stepFrames(30);
    // Fatal on failure, since the position below has its meaning only if the timer fired on the
    // last step run.
    ASSERT_EQ(firedAt, 30u);
    EXPECT_EQ(xWhenFired, 0.f);
    EXPECT_NEAR(n->getPositionX(), 1.f, 1e-4f); // one frame of the move, in the timer's own step
}

// The part after a spawn gets what is left of the step once the spawn's longest part is over, so
// the boundary never slips by a frame whatever the step length.
TEST_F(ActionTest, AfterASpawnTheNextPartGetsOnlyTheTimeLeft) {
    // The second move runs at 60 points per second, so expectedY is the time past 0.5 s times 60.
    // Two steps of 0.45 s make 0.9 s, which leaves 0.4 s and 24 points; 31 steps of 1/60 s leave a
    // single step and 1 point.
    struct Case {
        float dt;
        int steps;
        float expectedY; // of a 0.5 s move of 30 points that starts at 0.5 s
    };
    const Case cases[] = {{0.3f, 2, 6.f}, {0.2f, 3, 6.f}, {kFrame60, 31, 1.f}, {0.45f, 2, 24.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        Node* n = addNode();
        // The shorter part stands first in the spawn: passing on the time left by that part,
        // instead of the longest one, would start the next move at 0.25 s and carry y too far.
        n->runAction(Sequence::create(
            Spawn::create(MoveBy::create(0.25f, Vec2(10.f, 0.f)), ScaleTo::create(0.5f, 2.f), nullptr),
            MoveBy::create(0.5f, Vec2(0.f, 30.f)), nullptr));
        stepFrames(c.steps, c.dt);
        EXPECT_NEAR(n->getPositionY(), c.expectedY, 1e-3f);
        EXPECT_FLOAT_EQ(n->getScaleX(), 2.f);
        n->removeFromParent();
    }
}

TEST_F(ActionTest, SpawnEndsWithItsLongestPartAndPassesOnTheRest) {
    Node* n = addNode();
    uint64_t doneAt = 0;
    n->runAction(Sequence::create(
        Spawn::create(MoveBy::create(0.25f, Vec2(10.f, 0.f)), ScaleTo::create(0.5f, 2.f), nullptr),
        CallFunc::create([&] { doneAt = frame(); }), nullptr));
    stepFrames(40);
    // Frame 30 is the end of the 0.5 s scaling. The move is over on frame 15, but the spawn must
    // not report its end then.
    EXPECT_EQ(doneAt, 30u);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10.f);
    EXPECT_FLOAT_EQ(n->getScaleX(), 2.f);
}

// An instant uses up no time, so repeating it for as long as the step has time left would never
// finish. One round per step is the limit that prevents this.
TEST_F(ActionTest, RepeatForeverOfAnInstantRunsOncePerStep) {
    Node* n = addNode();
    int calls = 0;
    n->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    stepFrames(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionTest, RepeatForeverKeepsRoundsOnTime) {
    Node* n = addNode();
    int rounds = 0;
    n->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++rounds; }), nullptr)));
    stepFrames(60);
    EXPECT_EQ(rounds, 4);
    // Steps of 1/7 s pass 0.25, 0.5, 0.75 and 1 s on steps 2, 4, 6 and 7, which gives four more
    // rounds. If each round dropped its remainder it would take two steps, and only three would
    // fit.
    stepFrames(7, 1.f / 7.f); // long uneven steps still add up
    EXPECT_EQ(rounds, 8);
}

TEST_F(ActionTest, PropertyActionsReachTheirEnds) {
    struct Case {
        const char* name;
        // A function rather than a ready action, so each action is built when its turn comes and
        // need not outlive the cases before it.
        FiniteTimeAction* (*make)();
        void (*check)(Node*);
    };
    // All cases share this one node, and each starts from the values the previous case left.
    Node* n = addNode();
    n->setRotation(350.f);
    n->setOpacity(200);
    n->setScale(2.f);
    // The order matters. Rotation goes from 350 to 370, as 10 degrees lies 20 ahead and the angle
    // is not wrapped, then by -90 to 280. Scale goes from 2 times 1.5 to 3 and then to separate
    // values per axis; opacity goes from 200 to 40, 0 and 255. A new case must fit the state at
    // its place in the table.
    const Case cases[] = {
        {"rotate to takes the short way", []() -> FiniteTimeAction* { return RotateTo::create(0.2f, 10.f); },
         [](Node* x) { EXPECT_FLOAT_EQ(x->getRotation(), 370.f); }},
        {"rotate by", []() -> FiniteTimeAction* { return RotateBy::create(0.2f, -90.f); },
         [](Node* x) { EXPECT_FLOAT_EQ(x->getRotation(), 280.f); }},
        {"scale by multiplies", []() -> FiniteTimeAction* { return ScaleBy::create(0.2f, 1.5f); },
         [](Node* x) { EXPECT_FLOAT_EQ(x->getScaleY(), 3.f); }},
        {"scale to", []() -> FiniteTimeAction* { return ScaleTo::create(0.2f, 1.f, 0.5f); },
         [](Node* x) {
             EXPECT_FLOAT_EQ(x->getScaleX(), 1.f);
             EXPECT_FLOAT_EQ(x->getScaleY(), 0.5f);
         }},
        {"fade to", []() -> FiniteTimeAction* { return FadeTo::create(0.2f, 40); },
         [](Node* x) { EXPECT_EQ(x->getOpacity(), 40); }},
        {"fade out", []() -> FiniteTimeAction* { return FadeOut::create(0.2f); },
         [](Node* x) { EXPECT_EQ(x->getOpacity(), 0); }},
        {"fade in", []() -> FiniteTimeAction* { return FadeIn::create(0.2f); },
         [](Node* x) { EXPECT_EQ(x->getOpacity(), 255); }},
        {"move to", []() -> FiniteTimeAction* { return MoveTo::create(0.2f, Vec2(-5.f, 7.f)); },
         [](Node* x) { EXPECT_EQ(x->getPosition(), Vec2(-5.f, 7.f)); }},
        {"hide", []() -> FiniteTimeAction* { return Hide::create(); },
         [](Node* x) { EXPECT_FALSE(x->isVisible()); }},
        {"show", []() -> FiniteTimeAction* { return Show::create(); },
         [](Node* x) { EXPECT_TRUE(x->isVisible()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        n->runAction(c.make());
        // Twelve steps are exactly the 0.2 s of the timed cases; the instants are done after the
        // first.
        stepFrames(12);
        c.check(n);
        EXPECT_EQ(n->numberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, EasingBendsProgressButKeepsTheEnds) {
    Node* in = addNode();
    Node* out = addNode();
    in->runAction(EaseIn::create(MoveBy::create(1.f, Vec2(100.f, 0.f)), 2.f));
    out->runAction(EaseOut::create(MoveBy::create(1.f, Vec2(100.f, 0.f)), 2.f));
    stepFrames(30);
    // At half time easing in at rate 2 gives 0.5 squared, a quarter of the way, while easing out
    // gives the square root of 0.5, about 0.707.
    EXPECT_NEAR(in->getPositionX(), 25.f, 0.01f);
    EXPECT_NEAR(out->getPositionX(), 100.f * std::sqrt(0.5f), 0.01f);
    stepFrames(30);
    // Both curves map 1 to 1, so the targets are met in full.
    EXPECT_FLOAT_EQ(in->getPositionX(), 100.f);
    EXPECT_FLOAT_EQ(out->getPositionX(), 100.f);
}

// Easing bends the clock of whatever it wraps, so composites follow the curve too: a two-leg move
// eased in at rate 2 has covered a quarter of its run at half time, and its call-backs still fire.
TEST_F(ActionTest, EasingWorksOnCompositesAndEveryCurve) {
    using MakeEase = ActionInterval* (*)(ActionInterval*);
    struct Case {
        const char* name;
        MakeEase ease;
        float halfTimeShare; // of the whole run, after 0.5 s of 1 s
    };
    // The in-out curve is symmetric, so it passes through one half at half time whatever its rate.
    const Case cases[] = {
        {"in", [](ActionInterval* a) -> ActionInterval* { return EaseIn::create(a, 2.f); }, 0.25f},
        {"out", [](ActionInterval* a) -> ActionInterval* { return EaseOut::create(a, 2.f); },
         std::sqrt(0.5f)},
        {"in-out", [](ActionInterval* a) -> ActionInterval* { return EaseInOut::create(a, 3.f); }, 0.5f},
    };
    using MakeInner = ActionInterval* (*)(int* calls);
    // The make functions capture nothing and get the counter as an argument instead; calls is the
    // number of callbacks expected over the whole run.
    struct Inner {
        const char* name;
        MakeInner make;
        int calls;
    };
    // Each inner action covers 100 points at an even speed in 1 s. Its position at half time is
    // thus 100 times the curve's share, and one formula serves all pairs.
    const Inner inners[] = {
        {"move", [](int*) -> ActionInterval* { return MoveBy::create(1.f, Vec2(100.f, 0.f)); }, 0},
        {"sequence",
         [](int* calls) -> ActionInterval* {
             return Sequence::create(MoveBy::create(0.5f, Vec2(50.f, 0.f)),
                                     CallFunc::create([calls] { ++*calls; }),
                                     MoveBy::create(0.5f, Vec2(50.f, 0.f)), nullptr);
         },
         1},
        {"spawn",
         [](int*) -> ActionInterval* {
             return Spawn::create(MoveBy::create(1.f, Vec2(100.f, 0.f)), DelayTime::create(0.2f), nullptr);
         },
         0},
        {"repeat",
         [](int* calls) -> ActionInterval* {
             // Eased out, the inner clock reads about 0.707 s at half time: two rounds of 25
             // points are over and the third is at about 20.7, which makes 70.7.
             return Repeat::create(Sequence::create(MoveBy::create(0.25f, Vec2(25.f, 0.f)),
                                                    CallFunc::create([calls] { ++*calls; }), nullptr),
                                   4);
         },
         4},
    };
    for (const Case& c : cases) {
        for (const Inner& inner : inners) {
            SCOPED_TRACE(std::string(c.name) + " " + inner.name);
            Node* n = addNode();
            int calls = 0;
            n->runAction(c.ease(inner.make(&calls)));
            stepFrames(30);
            EXPECT_NEAR(n->getPositionX(), 100.f * c.halfTimeShare, 0.05f);
            EXPECT_EQ(n->numberOfRunningActions(), 1u);
            stepFrames(30);
            EXPECT_FLOAT_EQ(n->getPositionX(), 100.f);
            // An eased clock can pass several boundaries quickly, but each callback still has to
            // fire once per round, neither skipped nor doubled.
            EXPECT_EQ(calls, inner.calls);
            EXPECT_EQ(n->numberOfRunningActions(), 0u);
        }
    }
}

TEST_F(ActionTest, BlinkTogglesAndRestoresVisibility) {
    Node* n = addNode();
    Action* blink = n->runAction(Blink::create(1.f, 5));
    int changes = 0;
    bool last = n->isVisible();
    for (int i = 0; i < 30; ++i) {
        step();
        // Counts changes between steps, so the result depends on what is visible after each step.
        changes += n->isVisible() != last ? 1 : 0;
        last = n->isVisible();
    }
    EXPECT_GE(changes, 4);
    // Stopped halfway through, when the node might be in a hidden phase; stopping must bring back
    // the visibility it had before.
    n->stopAction(blink);
    EXPECT_TRUE(n->isVisible());
}

TEST_F(ActionTest, TagsFindAndStopActions) {
    Node* n = addNode();
    Action* a = n->runAction(MoveBy::create(1.f, Vec2(1.f, 0.f)));
    a->setTag(7);
    n->runAction(MoveBy::create(1.f, Vec2(0.f, 1.f)))->setTag(8);
    EXPECT_EQ(n->getActionByTag(7), a);
    // Only the action with tag 7 goes; the one with tag 8 keeps running until stopAllActions.
    n->stopActionByTag(7);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    n->stopAllActions();
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RunningOneActionTwiceIsRefused) {
    Node* a = addNode();
    Node* b = addNode();
    Action* move = MoveBy::create(1.f, Vec2(10.f, 0.f));
    a->runAction(move);
    // The action still belongs to the first node, so the second call is ignored instead of moving
    // or sharing it.
    b->runAction(move);
    EXPECT_EQ(a->numberOfRunningActions(), 1u);
    EXPECT_EQ(b->numberOfRunningActions(), 0u);
    EXPECT_EQ(a->runAction(nullptr), nullptr);
}

// Pooled effect sprites, each with its own kept action, started in turn as pick-ups do: every
// effect plays its whole course, and once each sprite has played once the manager reuses the
// records it kept for them instead of building new ones.
TEST_F(ActionTest, PooledEffectsStartedAgainReuseTheirRecords) {
    // The three moments at which an effect can start: while timers run, while actions run, and
    // outside a step.
    enum class From { ATimer, AnActionsCallback, BetweenSteps };
    struct Case {
        const char* name;
        From from;
    };
    const Case cases[] = {
        {"started by a 0.1 s timer", From::ATimer},
        {"started from another action's call-back", From::AnActionsCallback},
        {"started between steps", From::BetweenSteps},
    };
    constexpr int kPool = 3;
    // Twelve starts, so each of the three sprites plays its effect four times.
    constexpr int kStarts = 4 * kPool;
    constexpr int kFramesPerStart = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionManager& manager = director().getActionManager();
        std::vector<Node*> sprites;
        // These references keep the actions alive between plays, when the manager no longer runs
        // them.
        std::vector<RefPtr<Action>> effects;
        for (int i = 0; i < kPool; ++i) {
            sprites.push_back(addNode());
            // A rise shorter than the gap between two starts, then out of sight.
            effects.emplace_back(Sequence::create(Show::create(), MoveBy::create(0.05f, Vec2(0.f, 30.f)),
                                                  Hide::create(), nullptr));
        }
        int started = 0;
        size_t recordsAfterOneRound = 0;
        auto startNext = [&] {
            // On the fourth start each sprite has played once, so records created from here on
            // would mean that the kept ones were not reused.
            if (started == kPool)
                recordsAfterOneRound = manager.freshRecordCount();
            Node* sprite = sprites[static_cast<size_t>(started % kPool)];
            // From the second round on, a sprite must have been hidden by its last play. The first
            // round is exempt, as new nodes start visible.
            EXPECT_FALSE(sprite->isVisible() && started >= kPool) << "start " << started;
            // The rise is relative, so without this reset the four plays would add up to 120
            // instead of 30.
            sprite->setPosition(0.f, 0.f);
            sprite->runAction(effects[static_cast<size_t>(started % kPool)].get());
            ++started;
        };
        // The pick-ups hang on a node of their own, so removing it ends them without touching the
        // sprites' effects.
        Node* source = addNode();
        if (c.from == From::ATimer)
            source->schedule([&](float) { startNext(); }, "pickup", kFramesPerStart / 60.f);
        else if (c.from == From::AnActionsCallback)
            source->runAction(RepeatForever::create(Sequence::create(
                DelayTime::create(kFramesPerStart / 60.f), CallFunc::create([&] { startNext(); }), nullptr)));
        for (int frame = 1; started < kStarts && frame < 1000; ++frame) {
            step();
            // Called after step() has returned, so this start falls between two steps.
            if (c.from == From::BetweenSteps && frame % kFramesPerStart == 0)
                startNext();
        }
        ASSERT_EQ(started, kStarts);
        source->removeFromParentAndCleanup(true); // no more pick-ups; let the last effect end
        stepFrames(kFramesPerStart);
        for (Node* sprite : sprites) {
            EXPECT_FALSE(sprite->isVisible());
            EXPECT_FLOAT_EQ(sprite->getPositionY(), 30.f);
            EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
        }
        // The repeating action on the source node was started before the first count was taken, so
        // it does not disturb the comparison.
        EXPECT_EQ(manager.freshRecordCount(), recordsAfterOneRound);
        for (Node* sprite : sprites)
            sprite->removeFromParent();
    }
}

// Elapsed time divided by such a duration gives no usable progress, so the action has to jump
// straight to its target and end.
TEST_F(ActionTest, ZeroAndNegativeDurationsFinishOnTheFirstStep) {
    Node* n = addNode();
    n->runAction(MoveTo::create(0.f, Vec2(3.f, 3.f)));
    n->runAction(FadeTo::create(-1.f, 0));
    step();
    EXPECT_EQ(n->getPosition(), Vec2(3.f, 3.f));
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

} // namespace

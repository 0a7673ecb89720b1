#include "engine/Node.h"
#include "engine/Scheduler.h"

#include "StageFixture.h"

#include <string>
#include <vector>

using namespace engine;
using enginetest::kFrame30;
using enginetest::kFrame60;

namespace {

// A node that records its timer calls: which step, and the dt it was given.
struct Ticker : Node {
    struct Call {
        uint64_t step;
        float dt;
    };
    std::vector<Call> ticks;
    std::vector<std::string>* order = nullptr;
    std::string name;
    void tick(float dt) {
        ticks.push_back({Director::getInstance().getFrameCount() + 1, dt});
        if (order)
            order->push_back(name + ".tick");
    }
    void update(float dt) override {
        if (order)
            order->push_back(name + ".update");
    }
};

class SchedulerTest : public enginetest::StageTest {
protected:
    Ticker* addTicker(Node* parent = nullptr) {
        auto* t = new Ticker();
        t->autorelease();
        (parent ? parent : scene)->addChild(t);
        return t;
    }
};

TEST_F(SchedulerTest, IntervalTimerGetsTheTimeSinceItsLastCall) {
    struct Case {
        const char* name;
        float dt;
        float interval;
        std::vector<uint64_t> steps;
    };
    const Case cases[] = {
        {"0.1 s at 60 fps", kFrame60, 0.1f, {6, 12, 18}},
        {"0.1 s at 30 fps", kFrame30, 0.1f, {3, 6, 9}},
        // What a step runs past the due moment counts towards the next call.
        {"0.25 s at 0.1 s steps", 0.1f, 0.25f, {3, 5, 8, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ticker* t = addTicker();
        const uint64_t base = director().getFrameCount();
        t->schedule(&Ticker::tick, c.interval);
        stepFrames(static_cast<int>(c.steps.back()), c.dt);
        ASSERT_EQ(t->ticks.size(), c.steps.size());
        uint64_t previous = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(t->ticks[i].step - base, c.steps[i]);
            EXPECT_NEAR(t->ticks[i].dt, static_cast<float>(c.steps[i] - previous) * c.dt, 1e-5f);
            previous = c.steps[i];
        }
        t->removeFromParent();
    }
}

TEST_F(SchedulerTest, AnIntervalThatIsNoMultipleOfTheStepKeepsItsRate) {
    // A 0.04 s tick (the number reels') at 1/60 s steps: 25 calls a second, not one every third frame.
    Ticker* t = addTicker();
    t->schedule(&Ticker::tick, 0.04f);
    stepFrames(60, kFrame60);
    EXPECT_EQ(t->ticks.size(), 25u);
    stepFrames(540, kFrame60);
    EXPECT_EQ(t->ticks.size(), 250u);
}

TEST_F(SchedulerTest, ALongStepCatchesUpByOneCallAtMost) {
    Ticker* t = addTicker();
    t->schedule(&Ticker::tick, 0.1f);
    stepFrames(1, 1.0f); // a one-second hitch
    EXPECT_EQ(t->ticks.size(), 1u);
    stepFrames(1, 0.01f); // the one catch-up call
    EXPECT_EQ(t->ticks.size(), 2u);
    stepFrames(8, 0.01f); // then the normal rhythm again
    EXPECT_EQ(t->ticks.size(), 2u);
    stepFrames(2, 0.01f);
    EXPECT_EQ(t->ticks.size(), 3u);
}

TEST_F(SchedulerTest, ZeroOrNegativeIntervalRunsEveryFrame) {
    for (float interval : {0.f, -1.f}) {
        Ticker* t = addTicker();
        t->schedule(&Ticker::tick, interval);
        stepFrames(5);
        EXPECT_EQ(t->ticks.size(), 5u);
        t->removeFromParent();
    }
}

TEST_F(SchedulerTest, RepeatAndDelayLimitTheCalls) {
    Ticker* t = addTicker();
    t->schedule(&Ticker::tick, 0.1f, 2, 0.5f); // first after 0.5 s, then two more 0.1 s apart
    stepFrames(120);
    ASSERT_EQ(t->ticks.size(), 3u);
    EXPECT_EQ(t->ticks[0].step, 30u);
    EXPECT_NEAR(t->ticks[0].dt, 0.5f, 1e-5f);
    EXPECT_EQ(t->ticks[2].step, 42u);
    EXPECT_FALSE(t->isScheduled(&Ticker::tick));

    Ticker* once = addTicker();
    once->scheduleOnce(&Ticker::tick, 1.f);
    stepFrames(200);
    EXPECT_EQ(once->ticks.size(), 1u);
}

TEST_F(SchedulerTest, PausingANodeHoldsItsTimersButNotItsChildren) {
    Ticker* parent = addTicker();
    Ticker* child = addTicker(parent);
    parent->schedule(&Ticker::tick, 0.5f);
    child->schedule(&Ticker::tick, 0.5f);
    stepFrames(15); // a quarter of a second into the interval
    parent->pauseSchedulerAndActions();
    stepFrames(60);
    EXPECT_TRUE(parent->ticks.empty());
    EXPECT_EQ(child->ticks.size(), 2u);
    parent->resumeSchedulerAndActions();
    stepFrames(15); // the paused time does not count: the interval completes now
    ASSERT_EQ(parent->ticks.size(), 1u);
    EXPECT_NEAR(parent->ticks[0].dt, 0.5f, 1e-5f);
}

TEST_F(SchedulerTest, UpdatesRunBeforeTimersAndByPriority) {
    std::vector<std::string> order;
    Ticker* a = addTicker();
    Ticker* b = addTicker();
    a->name = "a";
    b->name = "b";
    a->order = b->order = &order;
    a->schedule(&Ticker::tick);
    a->scheduleUpdateWithPriority(5);
    b->scheduleUpdateWithPriority(-5);
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"b.update", "a.update", "a.tick"}));
}

TEST_F(SchedulerTest, UnschedulingOrRemovingFromInsideACallbackIsSafe) {
    Node* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->schedule(
        [&](float) {
            ++calls;
            n->unschedule("self");
        },
        "self");
    Node* doomed = Node::create();
    scene->addChild(doomed);
    doomed->schedule([doomed](float) { doomed->removeFromParentAndCleanup(true); }, "gone", 0.1f);
    stepFrames(20);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(director().getScheduler().timerCount(), 0u);
}

// A target whose timers were all dropped keeps its bookkeeping until the end of the pass, and a
// node freed in a call-back may be followed by a new node at the same address. Scheduling afresh
// must give the state the new call asks for, inside a pass as outside.
TEST_F(SchedulerTest, SchedulingAfreshTakesTheStateItAsksForEvenMidPass) {
    for (bool midPass : {false, true}) {
        SCOPED_TRACE(midPass ? "inside a pass" : "between passes");
        Scheduler& s = director().getScheduler();
        RefPtr<Ticker> t(new Ticker());
        t->release(); // adopt the creation reference
        const SEL_SCHEDULE tick = static_cast<SEL_SCHEDULE>(&Ticker::tick);
        s.scheduleSelector(t.get(), tick, 0.f, kRepeatForever, 0.f, true);
        auto renew = [&] {
            s.unscheduleAllForTarget(t.get());
            s.scheduleSelector(t.get(), tick, 0.f, kRepeatForever, 0.f, false);
        };
        Node* other = Node::create();
        scene->addChild(other);
        if (midPass)
            other->scheduleOnce([&](float) { renew(); }, "renew", 0.f);
        else
            renew();
        stepFrames(3);
        EXPECT_EQ(t->ticks.size(), midPass ? 2u : 3u);
        s.unscheduleAllForTarget(t.get());
    }
}

TEST_F(SchedulerTest, TimerAddedDuringAnUpdateStartsNextFrame) {
    Node* n = Node::create();
    scene->addChild(n);
    int inner = 0;
    n->scheduleOnce([&](float) { n->schedule([&](float) { ++inner; }, "inner"); }, "outer", 0.f);
    step();
    EXPECT_EQ(inner, 0);
    step();
    EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, ReschedulingKeepsOneTimer) {
    Ticker* t = addTicker();
    t->schedule(&Ticker::tick, 1.f);
    t->schedule(&Ticker::tick, 0.1f);
    stepFrames(60);
    EXPECT_EQ(t->ticks.size(), 10u);
    t->unscheduleAllSelectors();
    EXPECT_EQ(director().getScheduler().timerCount(), 0u);
}

// A roll that stops itself after three calls and is started again, like a number reel restarted
// by the display tick: each start keeps one roll timer, fires at the interval it was given, and
// once the first roll has run reuses the records the scheduler kept instead of building new ones.
struct Roller : Node {
    struct Start {
        uint64_t step;
        int intervalFrames;
    };
    static constexpr int kCallsPerRoll = 3;
    std::vector<Start> starts;
    std::vector<uint64_t> calls;
    int left = 0;
    bool restartsItself = false;
    int nextIntervalFrames() const { return starts.size() % 2 ? 3 : 1; }
    void restart(uint64_t atStep) {
        unschedule(&Roller::roll);
        starts.push_back({atStep, nextIntervalFrames()});
        left = kCallsPerRoll;
        schedule(&Roller::roll, static_cast<float>(starts.back().intervalFrames) / 60.f);
    }
    void roll(float) {
        const uint64_t now = Director::getInstance().getFrameCount() + 1;
        calls.push_back(now);
        if (--left > 0)
            return;
        if (restartsItself)
            restart(now);
        else
            unschedule(&Roller::roll);
    }
};

TEST_F(SchedulerTest, ARestartedRollFiresAtItsNewIntervalAndReusesItsRecords) {
    enum class From { AnotherTimer, ItsOwnCall, BetweenSteps };
    struct Case {
        const char* name;
        From from;
    };
    const Case cases[] = {
        {"restarted by another node's 0.2 s timer", From::AnotherTimer},
        {"restarted from its own last call", From::ItsOwnCall},
        {"restarted between steps", From::BetweenSteps},
    };
    constexpr int kRolls = 8;
    constexpr int kFramesPerRestart = 12; // longer than the slowest roll (3 calls 3 frames apart)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler& s = director().getScheduler();
        RefPtr<Roller> roller(new Roller());
        roller->release(); // adopt the creation reference
        scene->addChild(roller.get());
        roller->restartsItself = c.from == From::ItsOwnCall;
        Node* driver = Node::create();
        scene->addChild(driver);
        if (c.from == From::AnotherTimer)
            driver->schedule([&](float) { roller->restart(director().getFrameCount() + 1); }, "display",
                             kFramesPerRestart / 60.f);
        else
            roller->restart(director().getFrameCount());
        const size_t timersBesideTheRoll = s.timerCount() - (c.from == From::AnotherTimer ? 0 : 1);
        size_t recordsAfterFirstRoll = 0;
        for (int frame = 1; roller->starts.size() <= kRolls && frame < 1000; ++frame) {
            step();
            ASSERT_LE(s.timerCount(), timersBesideTheRoll + 1);
            if (c.from == From::BetweenSteps && frame % kFramesPerRestart == 0)
                roller->restart(director().getFrameCount());
            if (roller->starts.size() == 2 && recordsAfterFirstRoll == 0)
                recordsAfterFirstRoll = s.freshRecordCount();
        }
        ASSERT_GT(roller->starts.size(), static_cast<size_t>(kRolls));
        for (size_t r = 0; r < kRolls; ++r) {
            const Roller::Start& start = roller->starts[r];
            for (int k = 1; k <= Roller::kCallsPerRoll; ++k)
                EXPECT_EQ(roller->calls[r * Roller::kCallsPerRoll + static_cast<size_t>(k) - 1],
                          start.step + static_cast<uint64_t>(k * start.intervalFrames))
                    << "roll " << r << " call " << k;
        }
        EXPECT_EQ(s.freshRecordCount(), recordsAfterFirstRoll);
        s.unscheduleAllForTarget(driver);
        roller->removeFromParent();
    }
}

TEST_F(SchedulerTest, NodeOffStageHoldsItsTimers) {
    RefPtr<Ticker> t(new Ticker());
    t->release(); // adopt the creation reference
    t->schedule(&Ticker::tick);
    stepFrames(3);
    EXPECT_TRUE(t->ticks.empty());
    scene->addChild(t.get());
    stepFrames(3);
    EXPECT_EQ(t->ticks.size(), 3u);
    t->removeFromParentAndCleanup(false);
    stepFrames(3);
    EXPECT_EQ(t->ticks.size(), 3u);
}

} // namespace

/*
 * Sends fingers through the director's touch entry points and compares the order in which
 * recording layers hear them. The layers append their name and the call to one log owned by the
 * fixture, so a single comparison covers who heard a touch, in what order, and who did not. The
 * cases cover priority and drawing order, claiming and swallowing, cancels and claims taken by
 * hand, changes to the handlers during dispatch, and the conversion from pixels to design points.
 * The last group compares the dispatcher's silent prediction with a real touch.
 */
#include "engine/Layer.h"
#include "engine/TouchDispatcher.h"

#include "StageFixture.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A layer that records every touch call it gets into a shared log.
struct Recorder : Layer {
    // Points at the fixture's log, which must be set before the first touch because the handlers
    // use it unchecked.
    std::vector<std::string>* log = nullptr;
    std::string name;
    // Read only while registering. Changing it on a registered layer needs touch switched off and
    // on again to take effect.
    bool targeted = true;
    // Read anew for each touch, so a test may change it at any time without registering again.
    bool claims = true;
    bool swallows = false;
    int priority = 0;
    std::function<void(Touch*)> onMoved;
    std::function<void(Touch*)> onBegan;

    // The result is autoreleased, so the caller has to add it to a parent or hold a reference to
    // keep it.
    static Recorder* make(std::vector<std::string>* log, const std::string& name) {
        auto* r = new Recorder();
        r->init();
        r->autorelease();
        r->log = log;
        r->name = name;
        return r;
    }
    // Passes on targeted, priority and swallows as they stand at this moment, which is why they
    // have to be set before touch is enabled.
    void registerWithTouchDispatcher() override {
        auto& d = Director::getInstance().getTouchDispatcher();
        if (targeted)
            d.addTargetedDelegate(this, priority, swallows);
        else
            d.addStandardDelegate(this, priority);
    }
    // Writes nothing to the log, so a test can tell a question from a delivered touch.
    bool wouldClaimTouchAt(const Vec2&) const override { return claims; }
    bool ccTouchBegan(Touch* t, Event*) override {
        log->push_back(name + ".began");
        if (onBegan)
            onBegan(t);
        // Read after the hook has run, so onBegan can still decide the answer for this very touch.
        return claims;
    }
    void ccTouchMoved(Touch* t, Event*) override {
        log->push_back(name + ".moved");
        if (onMoved)
            onMoved(t);
    }
    void ccTouchEnded(Touch*, Event*) override { log->push_back(name + ".ended"); }
    void ccTouchCancelled(Touch*, Event*) override { log->push_back(name + ".cancelled"); }
    void ccTouchesBegan(const TouchSet& s, Event*) override {
        // The set's size ends the entry, so two fingers in one call read "touchesBegan2" and
        // differ from two calls with one finger each.
        log->push_back(name + ".touchesBegan" + std::to_string(s.size()));
    }
    void ccTouchesMoved(const TouchSet& s, Event*) override {
        log->push_back(name + ".touchesMoved" + std::to_string(s.size()));
    }
    void ccTouchesEnded(const TouchSet& s, Event*) override {
        log->push_back(name + ".touchesEnded" + std::to_string(s.size()));
    }
    void ccTouchesCancelled(const TouchSet& s, Event*) override {
        log->push_back(name + ".touchesCancelled" + std::to_string(s.size()));
    }
};

class TouchTest : public enginetest::StageTest {
protected:
    // Sets priority and swallows before enabling touch, since registration reads them. The layer
    // is always registered as targeted here; a standard one needs its flag changed and touch
    // toggled afterwards.
    Recorder* add(const std::string& name, int priority, bool swallows = false, int z = 0,
                  Node* parent = nullptr) {
        Recorder* r = Recorder::make(&log, name);
        r->priority = priority;
        r->swallows = swallows;
        (parent ? parent : scene)->addChild(r, z);
        r->setTouchEnabled(true);
        return r;
    }
    // The entry points take parallel arrays, so one finger is passed as the addresses of single
    // values with a count of 1.
    void down(int id, float x, float y) { director().handleTouchesBegin(1, &id, &x, &y); }
    void move(int id, float x, float y) { director().handleTouchesMove(1, &id, &x, &y); }
    void up(int id, float x, float y) { director().handleTouchesEnd(1, &id, &x, &y); }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(TouchTest, LowerPriorityRunsFirstAndOnlyClaimersHearTheRest) {
    add("late", 5);
    Recorder* early = add("early", -5);
    // Declining at the start costs the rest: "early" is asked first but gets neither the move nor
    // the end.
    early->claims = false;
    down(1, 10, 10);
    move(1, 12, 10);
    up(1, 12, 10);
    EXPECT_EQ(log, (Log{"early.began", "late.began", "late.moved", "late.ended"}));
}

TEST_F(TouchTest, SwallowingClaimerHidesTheTouchFromEveryoneAfter) {
    add("blocker", -10, true);
    add("below", 0);
    Recorder* standard = add("std", 0);
    standard->targeted = false;
    // add() has already registered this layer as targeted, so it is taken out and registered again
    // as standard.
    standard->setTouchEnabled(false);
    standard->setTouchEnabled(true);
    down(1, 5, 5);
    up(1, 5, 5);
    EXPECT_EQ(log, (Log{"blocker.began", "blocker.ended"}));
}

TEST_F(TouchTest, StandardHandlersGetTheUnswallowedTouchesAsASet) {
    Recorder* picky = add("picky", 0, true);
    int claimed = 0;
    // Claims the first finger only. Finger 1 is claimed and swallowed, while 2 and 3 are declined
    // and pass on to the standard handler.
    picky->onBegan = [&](Touch*) { picky->claims = claimed++ == 0; };
    Recorder* standard = add("std", 0);
    standard->targeted = false;
    standard->setTouchEnabled(false);
    standard->setTouchEnabled(true);
    const int ids[] = {1, 2, 3};
    const float xs[] = {1, 2, 3}, ys[] = {1, 2, 3};
    director().handleTouchesBegin(3, ids, xs, ys);
    EXPECT_EQ(log, (Log{"picky.began", "picky.began", "picky.began", "std.touchesBegan2"}));
    log.clear();
    director().handleTouchesEnd(3, ids, xs, ys);
    // The split made at touch-down holds to the end: one finger for the claimer, the other two as
    // one set.
    EXPECT_EQ(log, (Log{"picky.ended", "std.touchesEnded2"}));
    EXPECT_EQ(director().activeTouchCount(), 0u);
}

TEST_F(TouchTest, EqualPrioritiesGoTopmostFirst) {
    Node* low = Node::create();
    Node* high = Node::create();
    scene->addChild(high, 10);
    scene->addChild(low, 1);
    add("lowChild", 0, false, 100, low);   // z 100 inside a parent at z 1
    add("highBehind", 0, false, -1, high); // drawn before `high`, still above `low`
    add("sceneTop", 0, false, 20);
    add("first", 0, false, 10); // same z as `high`, arrived later: above it
    down(1, 1, 1);
    // Neither a layer's own z nor the order of adding explains this result: z 100 comes last
    // because its parent sits at z 1, and "sceneTop" beats "first", which was added later.
    EXPECT_EQ(log, (Log{"sceneTop.began", "first.began", "highBehind.began", "lowChild.began"}));
}

TEST_F(TouchTest, CancellingStealsATouchFromTheOtherClaimers) {
    TouchDispatcher& dispatcher = director().getTouchDispatcher();
    // The lowest possible priority puts the pager before the button, and as it does not swallow,
    // both claim the touch.
    Recorder* pager = add("pager", INT_MIN);
    add("button", -128, true);
    bool stealing = false;
    pager->onMoved = [&](Touch* t) {
        // The steal happens on the first move only; the second one must arrive as a plain move.
        if (stealing)
            return;
        stealing = true;
        const TouchSet one{t};
        // This drops the pager's own claim too, so the pager hears a cancel as well and has to
        // claim the touch again.
        dispatcher.touchesCancelled(one);
        EXPECT_TRUE(dispatcher.claimTouch(pager, t));
        // A second claim by the same handler is refused.
        EXPECT_FALSE(dispatcher.claimTouch(pager, t));
    };
    down(1, 50, 50);
    move(1, 80, 50);
    move(1, 90, 50);
    up(1, 90, 50);
    // The button gets no "moved" at all: its claim was gone before the first move could reach it.
    EXPECT_EQ(log, (Log{"pager.began", "button.began", "pager.moved", "pager.cancelled", "button.cancelled",
                        "pager.moved", "pager.ended"}));
}

// A claim taken by hand behind a swallowing claimer never hears the end, yet must not outlive the
// touch: a later finger could reuse its memory and reach that handler without a touch-down.
TEST_F(TouchTest, EndsAndCancelsDropEveryClaimOnTheTouch) {
    TouchDispatcher& dispatcher = director().getTouchDispatcher();
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "end");
        log.clear();
        Recorder* front = add("front", -1, true);
        Recorder* behind = add("behind", 0);
        // It would decline, and the swallower in front keeps it from being asked, so its only
        // claim is the one taken by hand below.
        behind->claims = false;
        // Holds on to the touch after it has ended, so the checks below do not ask about a dead
        // object.
        RefPtr<Touch> held;
        front->onBegan = [&](Touch* t) {
            held.reset(t);
            dispatcher.claimTouch(behind, t);
        };
        down(1, 0, 0);
        ASSERT_TRUE(held);
        EXPECT_TRUE(dispatcher.hasClaimed(behind, held.get()));
        const int id = 1;
        const float x = 0, y = 0;
        if (cancel)
            director().handleTouchesCancel(1, &id, &x, &y);
        else
            up(1, 0, 0);
        EXPECT_FALSE(dispatcher.hasClaimed(front, held.get()));
        EXPECT_FALSE(dispatcher.hasClaimed(behind, held.get()));
        // Both layers leave before the next pass, which adds a new pair under the same names.
        front->removeFromParent();
        behind->removeFromParent();
    }
}

// Whoever holds a claim on a cancelled touch must hear the cancel, or it stays half-pressed forever.
TEST_F(TouchTest, ACancelReachesEveryClaimerAlsoOneClaimedByHandBehindASwallower) {
    TouchDispatcher& dispatcher = director().getTouchDispatcher();
    add("open", -2); // claims normally, in front of the swallower
    Recorder* front = add("front", -1, true);
    Recorder* behind = add("behind", 0);
    behind->claims = false;
    front->onBegan = [&](Touch* t) { dispatcher.claimTouch(behind, t); };
    down(1, 0, 0);
    const int id = 1;
    const float x = 0, y = 0;
    director().handleTouchesCancel(1, &id, &x, &y);
    // The cancel follows priority order, -2, -1, 0, and reaches "behind" although it never heard a
    // "began".
    EXPECT_EQ(log,
              (Log{"open.began", "front.began", "open.cancelled", "front.cancelled", "behind.cancelled"}));
}

// Nested at z 0 all the way down, as a button in a popup in a page: the innermost, latest one first.
TEST_F(TouchTest, EqualPrioritiesNestedAtZeroGoTopmostFirst) {
    Recorder* page = add("page", 0);
    Recorder* popup = add("popup", 0, false, 0, page);
    add("button", 0, false, 0, popup);
    add("besidePage", 0); // added after the page, so drawn over all of it
    down(1, 1, 1);
    // A child comes before its parent at equal z, and a later sibling before the earlier one's
    // whole subtree.
    EXPECT_EQ(log, (Log{"besidePage.began", "button.began", "popup.began", "page.began"}));
}

TEST_F(TouchTest, HandlersMayUnregisterThemselvesAndOthersMidDispatch) {
    Recorder* first = add("first", -1);
    Recorder* second = add("second", 0);
    // Runs while the dispatcher is still delivering this touch, so the list of handlers changes
    // underneath it.
    first->onBegan = [&](Touch*) {
        first->setTouchEnabled(false);
        second->removeFromParentAndCleanup(true); // leaves the stage: unregisters
    };
    down(1, 0, 0);
    up(1, 0, 0);
    down(2, 0, 0);
    // The first layer still returned true for its claim, but being unregistered it hears no end,
    // and the next finger finds nobody.
    EXPECT_EQ(log, (Log{"first.began"}));
}

TEST_F(TouchTest, LayerOffStageHearsNothing) {
    Recorder* r = add("gone", 0);
    // Removal drops the scene's reference, and the layer is added again below, so it has to be
    // kept alive in between.
    RefPtr<Recorder> keep(r);
    r->removeFromParentAndCleanup(true);
    down(1, 0, 0);
    EXPECT_TRUE(log.empty());
    // Coming back on stage is enough to register again; touch stays enabled across the removal.
    scene->addChild(r);
    down(2, 0, 0);
    EXPECT_EQ(log, (Log{"gone.began"}));
}

TEST_F(TouchTest, TouchesArriveInDesignPointsWithYUp) {
    director().setFrameSize(Size(960, 640));
    // 960 x 640 pixels over 480 x 320 points gives 2 pixels per point on both axes, with the same
    // aspect ratio.
    director().setDesignResolutionSize(480, 320, ResolutionPolicy::FixedHeight);
    Recorder* r = add("r", 0);
    Vec2 where, inView;
    r->onBegan = [&](Touch* t) {
        where = t->getLocation();
        inView = t->getLocationInView();
    };
    down(1, 100, 40); // pixels, y down
    // 100 / 2 = 50 across. 40 / 2 = 20 from the top, which is 320 - 20 = 300 from the bottom; the
    // view position below keeps the 20.
    EXPECT_EQ(where, Vec2(50, 300));
    EXPECT_EQ(inView, Vec2(50, 20));
}

// A host that lists one finger twice in one event is broken, but the finger must still be one
// touch: otherwise a claimed copy never hears its end and its handler stays stuck.
TEST_F(TouchTest, OneIdListedTwiceInAnEventIsOneTouch) {
    add("r", 0);
    const int ids[] = {4, 4};
    const float xs[] = {1, 2}, ys[] = {1, 2};
    director().handleTouchesBegin(2, ids, xs, ys);
    director().handleTouchesMove(2, ids, xs, ys);
    // The same id twice within one event makes one touch and no cancel, unlike two separate downs.
    EXPECT_EQ(director().activeTouchCount(), 1u);
    director().handleTouchesEnd(2, ids, xs, ys);
    EXPECT_EQ(log, (Log{"r.began", "r.moved", "r.ended"}));
    EXPECT_EQ(director().activeTouchCount(), 0u);
}

TEST_F(TouchTest, RepeatedDownForOneIdCancelsTheOldTouch) {
    add("r", 0);
    down(1, 0, 0);
    // No lift came in between, so the old touch is cancelled before the new one begins, and its
    // claimer is not left waiting.
    down(1, 5, 5);
    EXPECT_EQ(log, (Log{"r.began", "r.cancelled", "r.began"}));
    EXPECT_EQ(director().activeTouchCount(), 1u);
    log.clear();
    move(7, 1, 1); // unknown id
    EXPECT_TRUE(log.empty());
}

// The dispatcher's answer to "where would a touch-down stop" matches where a real one stops: the
// last handler to hear the touch begin, when it swallows.
struct ClaimerCase {
    // Also becomes the end of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    bool blockerClaims, blockerSwallows, topClaims, topSwallows;
    const char* expected; // "" for none
};

class SwallowingClaimer : public TouchTest, public ::testing::WithParamInterface<ClaimerCase> {};

TEST_P(SwallowingClaimer, IsWhereARealTouchStops) {
    // Handlers are asked in the order blocker (priority -10), top (z 2), bottom (z 1). Bottom
    // claims and swallows, so each case has an answer.
    const ClaimerCase& c = GetParam();
    Recorder* blocker = add("blocker", -10, c.blockerSwallows);
    blocker->claims = c.blockerClaims;
    add("bottom", 0, true, 1); // claims every touch
    Recorder* top = add("top", 0, c.topSwallows, 2);
    top->claims = c.topClaims;

    TouchDelegate* claimer = director().getTouchDispatcher().swallowingClaimerAt(Vec2(5.f, 5.f));
    // The cast holds because the delegates registered here are all Recorders.
    EXPECT_EQ(claimer ? static_cast<Recorder*>(claimer)->name : std::string(), c.expected);
    EXPECT_TRUE(log.empty()) << "asking delivers nothing";

    down(1, 5, 5);
    ASSERT_FALSE(log.empty());
    // A swallowed touch goes no further, so the last entry names the layer that stopped it. In
    // TopClaimsButLetsThrough the log is blocker, top, bottom, and bottom is the answer.
    EXPECT_EQ(log.back(), std::string(c.expected) + ".began") << "the real touch stops there too";
}

INSTANTIATE_TEST_SUITE_P(
    TouchTest, SwallowingClaimer,
    ::testing::Values(ClaimerCase{"BlockerSwallowsFirst", true, true, true, true, "blocker"},
                      ClaimerCase{"ClaimingWithoutSwallowingPassesOn", true, false, true, true, "top"},
                      ClaimerCase{"SwallowingWithoutClaimingPassesOn", false, true, true, true, "top"},
                      ClaimerCase{"TopmostOfEqualPriorityBeforeTheOneBelow", false, false, true, true, "top"},
                      ClaimerCase{"DownToTheBottom", false, true, false, true, "bottom"},
                      ClaimerCase{"TopClaimsButLetsThrough", false, false, true, false, "bottom"}),
    [](const ::testing::TestParamInfo<ClaimerCase>& info) { return std::string(info.param.name); });

TEST_F(TouchTest, NoClaimerWhileEventsAreOff) {
    add("blocker", 0, true);
    director().getTouchDispatcher().setDispatchEvents(false);
    EXPECT_EQ(director().getTouchDispatcher().swallowingClaimerAt(Vec2(5.f, 5.f)), nullptr);
    // Turning events back on brings the answer back, which shows the null came from the switch and
    // not from a missing handler.
    director().getTouchDispatcher().setDispatchEvents(true);
    EXPECT_NE(director().getTouchDispatcher().swallowingClaimerAt(Vec2(5.f, 5.f)), nullptr);
}

} // namespace

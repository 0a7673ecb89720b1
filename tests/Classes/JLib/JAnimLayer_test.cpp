// Animated layers: the guards and the order of choices of a state switch, the one-frame-late
// switch, queues with call-only entries and their codes, hiding offscreen, opacity, base scales on
// high-resolution screens and pausing the current animation. Each state has three 0.1 s frames,
// so one play lasts 18 frames at 60 fps.
#include "JLibStage.h"
#include "support/CaseName.h"

#include "JLib/JAnimLayer.h"

#include "engine/Selectors.h"

#include <string>
#include <vector>

using namespace engine;
using jlibtest::JLibStage;

namespace {

// State ids run from 0 to 2. The same number is passed as the layer's type count, so state 7 in
// the guard cases names no state at all.
constexpr int kStates = 3;
constexpr int kFramesPerState = 3;
constexpr float kFrameDelaySeconds = 0.1f;
// Each picture lasts 6 steps. The checks below depend on that: 9 steps into a play is 0.15 s,
// inside the second picture, and 15 steps is 0.25 s, inside the third.
constexpr int kPlayFrames = 18; // 3 frames x 0.1 s at 60 fps

// Fills in the state but leaves `%02d` for the frame number, because the layer takes a format
// rather than finished names. State 1 gives "anim_s1_%02d.png", and `frameName(1, 2)` then gives
// "anim_s1_02.png".
std::string stateFormat(int state) {
    return "anim_s" + std::to_string(state) + "_%02d.png";
}
std::string frameName(int state, int index) {
    char buffer[64];
    // The temporary string from `stateFormat` lives until the end of this statement, so its
    // `c_str()` is valid for the whole call.
    std::snprintf(buffer, sizeof buffer, stateFormat(state).c_str(), index);
    return buffer;
}

// Records the codes its queue delivers, with the director frame they arrived on.
class RecordingAnimLayer : public JAnimLayer {
public:
    // Construction and `init` are separate steps. When `init` fails the caller gets null instead
    // of a half-made layer.
    static RecordingAnimLayer* create(int typeCount, int artScale, bool offscreenHide) {
        RecordingAnimLayer* layer = makeAutoreleased<RecordingAnimLayer>();
        if (layer && !layer->init(typeCount, artScale, offscreenHide))
            return nullptr;
        return layer;
    }
    void functionCalled(Node* node, void* data) override {
        // `functionCalled` takes a node as well as the data, and a code from the queue must arrive
        // with that node null.
        EXPECT_EQ(node, nullptr) << "queue codes come without a node";
        // The code travels inside the data pointer, and `dataToCode` turns it back into a number.
        // The frame count lets a test tell two codes of one frame from codes that came a frame
        // apart.
        codes.push_back({dataToCode(data), Director::getInstance().getFrameCount()});
    }
    struct Code {
        int code;
        uint64_t frame;
    };
    std::vector<Code> codes;

protected:
    RecordingAnimLayer() = default;
    ~RecordingAnimLayer() override = default;
    // The constructor is protected, so the engine's factory template needs this friendship to
    // build the layer for `create`.
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
};

class JAnimLayerTest : public JLibStage {
protected:
    // Fills the frame cache before a layer is made. The base `SetUp` runs first because the
    // texture and the frames are made with the stage's helpers.
    void SetUp() override {
        JLibStage::SetUp();
        Texture2D* texture = solidTexture(64, 64);
        // A state is a row of the texture and a frame is a column, so frame 2 of state 1 sits at
        // (32, 16). Frame numbers start at 1, which leaves column 0 unused, and frame 3 ends
        // exactly at the 64-pixel edge.
        for (int s = 0; s < kStates; ++s)
            for (int i = 1; i <= kFramesPerState; ++i)
                addFrame(frameName(s, i), texture,
                         Rect(static_cast<float>(i * 16), static_cast<float>(s * 16), 16.f, 16.f));
    }
    // Gives a layer with all three states added and nothing playing yet. It is put on the scene,
    // which the later `getParent` checks compare against.
    RecordingAnimLayer* makeLayer(bool offscreenHide = false, int artScale = 0) {
        RecordingAnimLayer* layer = RecordingAnimLayer::create(kStates, artScale, offscreenHide);
        for (int s = 0; s < kStates; ++s)
            layer->addSpriteType(stateFormat(s), Vec2(0.5f, 0.5f), s, true, kFramesPerState,
                                 kFrameDelaySeconds, 1, false, 0);
        scene->addChild(layer);
        return layer;
    }
    // The common switch: once, shown at once, no hiding or removal, the animation's own delay.
    static bool play(JAnimLayer* layer, int state, bool force = false) {
        // The result is that of `replaceAnim`: true when the switch was accepted, false when a
        // guard refused it. `force` matters when the asked state is already the current one.
        return layer->replaceAnim(state, AnimLoop::Once, force ? AnimForce::Always : AnimForce::IfNewState,
                                  AnimHide::Keep, AnimRemove::Keep, AnimSwitch::Now, AnimRestore::LastFrame,
                                  JAnimLayer::kKeepDelay);
    }
    // Compares frame pointers, so the sprite must hold the very object the cache has under that
    // name. It says nothing about whether the sprite is visible.
    static bool showsFrame(JAnimLayer* layer, int state, int index) {
        return layer->getSpriteForType(state)->getDisplayFrame() ==
               SpriteFrameCache::getInstance().spriteFrameByName(frameName(state, index));
    }
    // Reads each sprite's own flag, in state order, and not that of the layer. A sprite can
    // therefore count as shown here while its layer is hidden, as in the offscreen test.
    static std::vector<bool> visibleStates(JAnimLayer* layer) {
        std::vector<bool> shown;
        for (int s = 0; s < kStates; ++s)
            shown.push_back(layer->getSpriteForType(s)->isVisible());
        return shown;
    }
};

// `switched` is both the expected return value and the choice between the two outcomes checked
// after one more step.
struct GuardCase {
    const char* label;
    int state;
    bool force;
    bool animEnabled;
    bool switched;
};

class ReplaceAnimGuardTest : public JAnimLayerTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(ReplaceAnimGuardTest, SwitchesOnlyWhenAllowed) {
    const GuardCase& c = GetParam();
    RecordingAnimLayer* layer = makeLayer();
    ASSERT_TRUE(play(layer, 0));
    // 9 steps are 0.15 s, and the second picture covers 0.1 s to 0.2 s. Starting away from frame 1
    // is what makes a restart of the same state visible.
    stepFrames(kPlayFrames / 2); // mid-play: frame 2 of 3
    ASSERT_TRUE(showsFrame(layer, 0, 2));
    // Set after the first play, which has to be accepted for the test to have a running animation.
    layer->animEnabled = c.animEnabled;

    EXPECT_EQ(play(layer, c.state, c.force), c.switched);
    // One step is short enough to keep both outcomes apart: a new play is still on frame 1, and an
    // undisturbed one is at 10 steps, about 0.167 s, still on frame 2.
    step();
    EXPECT_EQ(layer->getCurState(), c.switched ? c.state : 0);
    if (c.switched)
        EXPECT_TRUE(showsFrame(layer, c.state, 1)) << "the switch plays from the first frame";
    else
        EXPECT_TRUE(showsFrame(layer, 0, 2)) << "a refused switch leaves the animation running";
}

// A forced restart of state 0 leaves the current state at 0, so only the picture going back to
// frame 1 proves it. The last two rows show that forcing gets past neither `animEnabled` nor the
// check for an unknown state.
INSTANTIATE_TEST_SUITE_P(Guards, ReplaceAnimGuardTest,
                         ::testing::Values(GuardCase{"SameStateNotForced", 0, false, true, false},
                                           GuardCase{"SameStateForcedRestarts", 0, true, true, true},
                                           GuardCase{"OtherState", 1, false, true, true},
                                           GuardCase{"DisabledEvenWhenForced", 1, true, false, false},
                                           GuardCase{"UnknownState", 7, true, true, false}),
                         [](const ::testing::TestParamInfo<GuardCase>& info) {
                             // The label becomes part of the test's name, where GoogleTest accepts
                             // no spaces or punctuation.
                             return std::string(info.param.label);
                         });

struct SwitchCase {
    const char* label;
    AnimSwitch switchNow;
    // Visibility of states 0 to 2 right after the call, before any step has run.
    std::vector<bool> shownAtOnce;
};

class SwitchTimingTest : public JAnimLayerTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTimingTest, SpritesChangeAtOnceOrOnTheNextFrame) {
    const SwitchCase& c = GetParam();
    RecordingAnimLayer* layer = makeLayer();
    ASSERT_TRUE(play(layer, 0));
    EXPECT_EQ(visibleStates(layer), (std::vector<bool>{true, false, false}));

    ASSERT_TRUE(layer->replaceAnim(1, AnimLoop::Once, AnimForce::IfNewState, AnimHide::Keep, AnimRemove::Keep,
                                   c.switchNow, AnimRestore::LastFrame, JAnimLayer::kKeepDelay));
    // The current state changes at once in both modes. With `NextFrame` it is therefore ahead of
    // the sprites for one frame: the state reads 1 while sprite 0 is still the one shown.
    EXPECT_EQ(layer->getCurState(), 1);
    EXPECT_EQ(visibleStates(layer), c.shownAtOnce);
    // After a single step both modes must look the same, with the old sprite hidden and the new
    // one shown.
    step();
    EXPECT_EQ(visibleStates(layer), (std::vector<bool>{false, true, false}));
}

INSTANTIATE_TEST_SUITE_P(
    Timing, SwitchTimingTest,
    ::testing::Values(SwitchCase{"Now", AnimSwitch::Now, {false, true, false}},
                      SwitchCase{"NextFrame", AnimSwitch::NextFrame, {true, false, false}}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.label); });

// What the layer should be doing long after the first play could have ended.
enum class After { StillLooping, QueueStarted, Hidden, Removed, StaysOnLastFrame };

// The four inputs of the choice, and the one result that should win when several of them are set
// together.
struct ChoiceCase {
    const char* label;
    AnimLoop loop;
    bool queued;
    AnimHide hideWhenDone;
    AnimRemove removeWhenDone;
    After after;
};

class ReplaceAnimChoiceTest : public JAnimLayerTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ReplaceAnimChoiceTest, FirstMatchingChoiceDecidesWhatFollowsThePlay) {
    const ChoiceCase& c = GetParam();
    RecordingAnimLayer* layer = makeLayer();
    // The `Removed` case takes the layer off the scene. This reference keeps it alive so that its
    // parent and codes can still be read afterwards.
    RefPtr<RecordingAnimLayer> keep(layer);
    // The entry waits in the queue with code 9 and does not start by itself. It has to be there
    // before the play that may hand over to it.
    if (c.queued)
        layer->preloadAnim(2, AnimLoop::Once, AnimQueue::ClearFirst, AnimRestore::LastFrame, AnimHide::Keep,
                           9, JAnimLayer::kKeepDelay, AnimCall::Play);
    // State 0 is played with the loop, hide and remove settings of the case, and with the delay
    // the state already has.
    ASSERT_TRUE(layer->replaceAnim(0, c.loop, AnimForce::IfNewState, c.hideWhenDone, c.removeWhenDone,
                                   AnimSwitch::Now, AnimRestore::LastFrame, JAnimLayer::kKeepDelay));
    // A hide-when-done play gives up its state at once.
    EXPECT_EQ(layer->getCurState(), c.after == After::Hidden ? JAnimLayer::kNoState : 0);

    // 17 of the 18 steps: the play is about to end, so nothing may have been removed or delivered
    // yet.
    stepFrames(kPlayFrames - 1);
    EXPECT_EQ(layer->getParent(), scene);
    EXPECT_TRUE(layer->codes.empty());
    // 55 more steps make 72, the length of four plays. A queued play would have run from step 18
    // to step 36, so its own end is covered as well.
    stepFrames(kPlayFrames * 3 + 1);

    switch (c.after) {
    case After::StillLooping:
        EXPECT_EQ(layer->getCurState(), 0);
        // Exactly one action is still running after four plays' worth of time, so the loop neither
        // stopped nor piled up further actions.
        EXPECT_EQ(layer->getSpriteForType(0)->numberOfRunningActions(), 1u);
        EXPECT_EQ(layer->getAnimObjectsCnt(), c.queued ? 1 : 0) << "a loop never reaches the queue";
        EXPECT_TRUE(layer->isVisible());
        break;
    case After::QueueStarted:
        // The queue took over, and the hide and remove settings of the first play had no effect:
        // the layer is still on the scene and state 2 stays shown after its own play ended.
        EXPECT_EQ(layer->getCurState(), 2);
        ASSERT_EQ(layer->codes.size(), 1u);
        EXPECT_EQ(layer->codes[0].code, 9);
        EXPECT_EQ(layer->getParent(), scene);
        EXPECT_EQ(visibleStates(layer), (std::vector<bool>{false, false, true}));
        break;
    case After::Hidden:
        EXPECT_EQ(layer->getCurState(), JAnimLayer::kNoState);
        // Both levels are hidden, the layer and its three sprites. The layer keeps its parent,
        // which shows that the remove setting was passed over.
        EXPECT_FALSE(layer->isVisible());
        EXPECT_EQ(visibleStates(layer), (std::vector<bool>{false, false, false}));
        EXPECT_EQ(layer->getParent(), scene);
        break;
    case After::Removed:
        EXPECT_EQ(layer->getParent(), nullptr);
        break;
    case After::StaysOnLastFrame:
        EXPECT_EQ(layer->getCurState(), 0);
        // The play ended at step 18, and 54 steps later the third picture is still up.
        EXPECT_TRUE(showsFrame(layer, 0, kFramesPerState));
        EXPECT_TRUE(layer->isVisible());
        EXPECT_EQ(layer->getParent(), scene);
        break;
    }
}

// Each row drops the setting that won in the row above, so the next one in the order shows: loop,
// then queue, then hide, then remove, then simply staying.
INSTANTIATE_TEST_SUITE_P(
    Order, ReplaceAnimChoiceTest,
    ::testing::Values(
        ChoiceCase{"LoopBeatsAll", AnimLoop::Forever, true, AnimHide::WhenDone, AnimRemove::WhenDone,
                   After::StillLooping},
        ChoiceCase{"QueueBeatsHideAndRemove", AnimLoop::Once, true, AnimHide::WhenDone, AnimRemove::WhenDone,
                   After::QueueStarted},
        ChoiceCase{"HideBeatsRemove", AnimLoop::Once, false, AnimHide::WhenDone, AnimRemove::WhenDone,
                   After::Hidden},
        ChoiceCase{"Remove", AnimLoop::Once, false, AnimHide::Keep, AnimRemove::WhenDone, After::Removed},
        ChoiceCase{"Once", AnimLoop::Once, false, AnimHide::Keep, AnimRemove::Keep, After::StaysOnLastFrame}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.label); });

TEST_F(JAnimLayerTest, CallOnlyEntryDeliversItsCodeWithTheStartOfTheNext) {
    RecordingAnimLayer* layer = makeLayer();
    // The first entry clears whatever was queued and the next two append, so the order of these
    // calls is the order of delivery.
    layer->preloadAnim(0, AnimLoop::Once, AnimQueue::ClearFirst, AnimRestore::LastFrame, AnimHide::Keep, 10,
                       JAnimLayer::kKeepDelay, AnimCall::Play);
    // This entry names state 1, but with `CodeOnly` the state must never appear. Only code 20
    // comes out of it.
    layer->preloadAnim(1, AnimLoop::Once, AnimQueue::Append, AnimRestore::LastFrame, AnimHide::Keep, 20,
                       JAnimLayer::kKeepDelay, AnimCall::CodeOnly);
    layer->preloadAnim(2, AnimLoop::Once, AnimQueue::Append, AnimRestore::LastFrame, AnimHide::Keep, 30,
                       JAnimLayer::kKeepDelay, AnimCall::Play);
    // Call-only entries count like the others until they are used.
    EXPECT_EQ(layer->getAnimObjectsCnt(), 3);

    // Read before the flush. Comparing it with the frame of code 10 shows that the code arrived
    // inside the call, without a step.
    const uint64_t flushFrame = director().getFrameCount();
    layer->flushPreload();
    ASSERT_EQ(layer->codes.size(), 1u);
    EXPECT_EQ(layer->codes[0].code, 10);
    EXPECT_EQ(layer->codes[0].frame, flushFrame) << "an entry's code comes as it starts";
    EXPECT_EQ(layer->getCurState(), 0);

    // Checked after each step, because a state shown for a single frame would no longer be visible
    // at the end of the loop.
    bool middleEverShown = false;
    // Zero stands for "not yet"; the loop counts from 1, so no real step can be mistaken for it.
    int stepOfRest = 0;
    // 54 steps cover the two 18-step plays and leave 18 more. Had the middle entry been played,
    // the time would show it.
    for (int i = 1; i <= kPlayFrames * 3; ++i) {
        step();
        middleEverShown =
            middleEverShown || layer->getSpriteForType(1)->isVisible() || layer->getCurState() == 1;
        // Keeps the first step at which a second code is present, and later steps leave it alone.
        if (stepOfRest == 0 && layer->codes.size() > 1)
            stepOfRest = i;
    }
    EXPECT_FALSE(middleEverShown);
    ASSERT_EQ(layer->codes.size(), 3u);
    EXPECT_EQ(layer->codes[1].code, 20);
    EXPECT_EQ(layer->codes[2].code, 30);
    EXPECT_EQ(stepOfRest, kPlayFrames) << "delivered as the first entry's play ends";
    // The call-only entry takes up no time: codes 20 and 30 carry the same frame number, so state
    // 2 starts in the frame where state 0 ends.
    EXPECT_EQ(layer->codes[2].frame, layer->codes[1].frame);
    EXPECT_EQ(layer->getCurState(), 2);
    EXPECT_EQ(visibleStates(layer), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(layer->getAnimObjectsCnt(), 0);

    // Every entry used: nothing more happens.
    layer->callNextState();
    EXPECT_EQ(layer->codes.size(), 3u);
    EXPECT_EQ(layer->getCurState(), 2);
}

TEST_F(JAnimLayerTest, QueueOfCallOnlyEntriesDeliversEveryCodeAndKeepsTheState) {
    RecordingAnimLayer* layer = makeLayer();
    // State 1 appears in none of the queued entries, so finding it still current at the end shows
    // that none of them switched the state.
    ASSERT_TRUE(play(layer, 1));
    layer->preloadAnim(0, AnimLoop::Once, AnimQueue::ClearFirst, AnimRestore::LastFrame, AnimHide::Keep, 1,
                       JAnimLayer::kKeepDelay, AnimCall::CodeOnly);
    // An entry with code -1 is used up like its neighbours but reports nothing, and the entry
    // after it still gets its turn.
    layer->preloadAnim(2, AnimLoop::Once, AnimQueue::Append, AnimRestore::LastFrame, AnimHide::Keep, -1,
                       JAnimLayer::kKeepDelay, AnimCall::CodeOnly);
    layer->preloadAnim(0, AnimLoop::Once, AnimQueue::Append, AnimRestore::LastFrame, AnimHide::Keep, 3,
                       JAnimLayer::kKeepDelay, AnimCall::CodeOnly);
    // No step follows. All three entries are worked through inside this one call, which delivers 1
    // and then 3.
    layer->flushPreload();
    ASSERT_EQ(layer->codes.size(), 2u) << "-1 is never delivered";
    EXPECT_EQ(layer->codes[0].code, 1);
    EXPECT_EQ(layer->codes[1].code, 3);
    EXPECT_EQ(layer->getCurState(), 1);
}

TEST_F(JAnimLayerTest, NewDelayStaysForLaterPlays) {
    RecordingAnimLayer* layer = makeLayer();
    // With 0.05 s per picture the play takes 3 x 0.05 x 60 = 9 steps, half of `kPlayFrames`.
    ASSERT_TRUE(layer->replaceAnim(0, AnimLoop::Once, AnimForce::IfNewState, AnimHide::Keep, AnimRemove::Keep,
                                   AnimSwitch::Now, AnimRestore::LastFrame, 0.05f));
    // After 8 steps the action is still running, and the ninth ends it.
    stepFrames(kPlayFrames / 2 - 1);
    EXPECT_EQ(layer->getSpriteForType(0)->numberOfRunningActions(), 1u);
    step();
    EXPECT_EQ(layer->getSpriteForType(0)->numberOfRunningActions(), 0u);
    // The restart must be forced because state 0 is already current. It passes `kKeepDelay`, yet
    // it is over after 9 steps and not 18, so the delay that is kept is the new 0.05 s.
    ASSERT_TRUE(play(layer, 0, true));
    stepFrames(kPlayFrames / 2);
    EXPECT_EQ(layer->getSpriteForType(0)->numberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(layer->getSpriteType(0)->frameDelaySeconds, kFrameDelaySeconds)
        << "the state remembers the delay it was made with";
}

TEST_F(JAnimLayerTest, OffscreenHideParksTheLayerUntilItsOwnerMovesIt) {
    // `true` turns on offscreen hiding: the layer is then hidden by moving it away and not by
    // clearing the flags of its sprites.
    RecordingAnimLayer* layer = makeLayer(true);
    layer->setPosition(100.f, 80.f);
    ASSERT_TRUE(play(layer, 0));
    layer->preloadAnim(1, AnimLoop::Once, AnimQueue::ClearFirst, AnimRestore::LastFrame, AnimHide::Keep, 4,
                       JAnimLayer::kKeepDelay, AnimCall::Play);

    layer->setVisible(false);
    // Hiding overwrites the position with the parking place, so an owner that needs the old (100,
    // 80) has to remember it.
    EXPECT_EQ(layer->getPosition(), Vec2(JAnimLayer::kOffscreenPoints, JAnimLayer::kOffscreenPoints));
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->getAnimObjectsCnt(), 0) << "hiding clears the queue";
    EXPECT_TRUE(layer->getSpriteForType(0)->isVisible()) << "the sprites themselves stay shown";

    // Neither `setVisible(true)` nor an accepted switch makes the layer visible again. Only the
    // `setPosition` call further down does.
    layer->setVisible(true);
    EXPECT_FALSE(layer->isVisible());
    ASSERT_TRUE(play(layer, 1));
    EXPECT_FALSE(layer->isVisible()) << "a switch does not bring it back";
    layer->setPosition(120.f, 80.f);
    EXPECT_TRUE(layer->isVisible());
}

TEST_F(JAnimLayerTest, MakeInvisibleHidesEverySpriteAndDropsPendingWork) {
    RecordingAnimLayer* layer = makeLayer();
    ASSERT_TRUE(play(layer, 0));
    // Two kinds of work are left waiting, a queue entry here and a late switch below. Either of
    // them would show a sprite again if it survived.
    layer->preloadAnim(2, AnimLoop::Once, AnimQueue::ClearFirst, AnimRestore::LastFrame, AnimHide::Keep, 4,
                       JAnimLayer::kKeepDelay, AnimCall::Play);
    // A one-frame-late switch is pending on the layer itself.
    ASSERT_TRUE(layer->replaceAnim(1, AnimLoop::Once, AnimForce::IfNewState, AnimHide::Keep, AnimRemove::Keep,
                                   AnimSwitch::NextFrame, AnimRestore::LastFrame, JAnimLayer::kKeepDelay));
    layer->makeInvisible();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(visibleStates(layer), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(layer->getAnimObjectsCnt(), 0);
    // 36 steps are far more than the one step the late switch needs, and enough for a whole play
    // to end and reach the queue.
    stepFrames(kPlayFrames * 2);
    EXPECT_EQ(visibleStates(layer), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(layer->codes.empty());
}

// A float argument and the byte that should end up on each state's sprite.
struct OpacityCase {
    float value;
    uint8_t expected;
};

class AnimOpacityTest : public JAnimLayerTest, public ::testing::WithParamInterface<OpacityCase> {};

TEST_P(AnimOpacityTest, EveryStateSpriteTakesTheLowEightBits) {
    RecordingAnimLayer* layer = makeLayer();
    layer->setOpacity(GetParam().value);
    for (int s = 0; s < kStates; ++s)
        EXPECT_EQ(layer->getSpriteForType(s)->getOpacity(), GetParam().expected) << "state " << s;
    EXPECT_EQ(layer->getOpacity(), 255) << "the layer's own opacity is left alone";
}

// The calls pass an int and a double where the cases above pass a float, so the test also needs
// both to compile.
TEST_F(JAnimLayerTest, OpacityTakesWholeAndFractionalArguments) {
    RecordingAnimLayer* layer = makeLayer();
    layer->setOpacity(0);
    EXPECT_EQ(layer->getSpriteForType(0)->getOpacity(), 0);
    layer->setOpacity(255.0);
    EXPECT_EQ(layer->getSpriteForType(2)->getOpacity(), 255);
}

// The fraction is cut off, not rounded, so 127.9 gives 127. Values over 255 wrap instead of
// stopping there: 300 - 256 = 44.
INSTANTIATE_TEST_SUITE_P(Values, AnimOpacityTest,
                         ::testing::Values(OpacityCase{255.f, 255}, OpacityCase{0.f, 0},
                                           OpacityCase{127.9f, 127}, OpacityCase{300.f, 44}),
                         [](const ::testing::TestParamInfo<OpacityCase>& info) {
                             return testsupport::caseName("opacity " +
                                                          testsupport::caseNumber(info.param.value));
                         });

TEST_F(JAnimLayerTest, FadeOutSpriteFadesEveryStateOverTheGivenSecondsThenHides) {
    RecordingAnimLayer* layer = makeLayer();
    // The data carries the length of the fade in whole seconds, so 1 means 60 steps.
    layer->fadeOutSprite(nullptr, codeToData(1));
    // Halfway through the fade the opacity is near 255 / 2 = 127.5, which the tolerance of 2
    // allows for. The sprites must still be visible here.
    stepFrames(30);
    for (int s = 0; s < kStates; ++s) {
        EXPECT_NEAR(layer->getSpriteForType(s)->getOpacity(), 128, 2);
        EXPECT_TRUE(layer->getSpriteForType(s)->isVisible());
    }
    // 61 steps in all, one more than the fade itself, which leaves a frame for the hiding that
    // follows it.
    stepFrames(31);
    for (int s = 0; s < kStates; ++s) {
        EXPECT_EQ(layer->getSpriteForType(s)->getOpacity(), 0);
        EXPECT_FALSE(layer->getSpriteForType(s)->isVisible());
    }
}

struct BaseScaleCase {
    bool isHd;
    int artScale;
    float baseScale;
};

class AnimBaseScaleTest : public JAnimLayerTest, public ::testing::WithParamInterface<BaseScaleCase> {};

TEST_P(AnimBaseScaleTest, OneXArtShowsDoubledOnHighResolutionScreens) {
    const BaseScaleCase& c = GetParam();
    // Set before the layer is made, because the base scale is checked as soon as the layer exists.
    GameCommon::getInstance()->isHd = c.isHd;
    RecordingAnimLayer* layer = makeLayer(false, c.artScale);
    EXPECT_FLOAT_EQ(layer->baseScaleX, c.baseScale);
    EXPECT_FLOAT_EQ(layer->baseScaleY, c.baseScale);
    // Drawn with the base scale; read back as the game set it.
    EXPECT_FLOAT_EQ(layer->nodeToParentTransform().a, c.baseScale);
    EXPECT_FLOAT_EQ(layer->getScaleX(), 1.f);
    layer->setScale(1.5f);
    // With a base scale of 2 the layer is drawn at 1.5 x 2 = 3, while `getScaleY` still answers
    // 1.5. In the transform, `a` is the horizontal scale and `d` the vertical one.
    EXPECT_FLOAT_EQ(layer->nodeToParentTransform().a, 1.5f * c.baseScale);
    EXPECT_FLOAT_EQ(layer->nodeToParentTransform().d, 1.5f * c.baseScale);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 1.5f);
    // A negative scale flips the picture, and the base scale must keep the sign: -1 x 2 is drawn
    // as -2.
    layer->setScaleY(-1.f);
    EXPECT_FLOAT_EQ(layer->nodeToParentTransform().d, -c.baseScale);
    EXPECT_FLOAT_EQ(layer->getScaleY(), -1.f);
}

// Doubling takes both conditions, a high-resolution screen and an art scale of 1. The other three
// combinations stay at 1.
INSTANTIATE_TEST_SUITE_P(Screens, AnimBaseScaleTest,
                         ::testing::Values(BaseScaleCase{false, 0, 1.f}, BaseScaleCase{false, 1, 1.f},
                                           BaseScaleCase{true, 0, 1.f}, BaseScaleCase{true, 1, 2.f}),
                         [](const ::testing::TestParamInfo<BaseScaleCase>& info) {
                             return std::string(info.param.isHd ? "Hd" : "Sd") + "Art" +
                                    std::to_string(info.param.artScale);
                         });

TEST_F(JAnimLayerTest, PausingTheLayerHoldsTheCurrentAnimation) {
    RecordingAnimLayer* layer = makeLayer();
    ASSERT_TRUE(layer->replaceAnim(0, AnimLoop::Forever, AnimForce::IfNewState, AnimHide::Keep,
                                   AnimRemove::Keep, AnimSwitch::Now, AnimRestore::LastFrame,
                                   JAnimLayer::kKeepDelay));
    stepFrames(kPlayFrames / 2);
    ASSERT_TRUE(showsFrame(layer, 0, 2));
    layer->pauseScheduleAction();
    // Without the pause these 6 steps would bring the play to step 15, 0.25 s, and frame 3 would
    // be showing.
    stepFrames(kPlayFrames / 3);
    EXPECT_TRUE(showsFrame(layer, 0, 2));
    layer->resumeScheduleAction();
    // The play goes on from step 9 where it was held, so 6 more steps reach step 15 and the third
    // picture.
    stepFrames(kPlayFrames / 3);
    EXPECT_TRUE(showsFrame(layer, 0, 3));
}

TEST_F(JAnimLayerTest, MissingFramesShowAPlaceholderState) {
    RecordingAnimLayer* layer = RecordingAnimLayer::create(1, 0, false);
    // No frame of this name is in the cache. The state must still get a sprite, because callers
    // use the result of `getSpriteForType` directly.
    layer->addSpriteType("absent_%02d.png", Vec2(0.5f, 0.5f), 0, true, 3, 0.1f, 1, false, 0);
    scene->addChild(layer);
    ASSERT_NE(layer->getSpriteForType(0), nullptr);
    EXPECT_TRUE(layer->getSpriteForType(0)->isPlaceholder());
    EXPECT_TRUE(play(layer, 0));
    // Two plays' worth of steps with no frames to show; the test passes by getting through them.
    stepFrames(kPlayFrames * 2);
}

} // namespace

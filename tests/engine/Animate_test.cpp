#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animate.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"

#include "StageFixture.h"

#include <vector>

using namespace engine;

namespace {

// A node that shows frames, as a sprite does, and remembers each one it was given.
struct FrameNode : Node {
    // Holds the current frame, while history keeps bare pointers that stay valid only because the
    // fixture owns the frames.
    RefPtr<SpriteFrame> shown;
    std::vector<SpriteFrame*> history;
    void setDisplayFrame(SpriteFrame* frame) override {
        shown.reset(frame);
        history.push_back(frame);
    }
    SpriteFrame* getDisplayFrame() const override { return shown.get(); }
};

class AnimateTest : public enginetest::StageTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the node is added to its scene below.
        StageTest::SetUp();
        for (int i = 0; i < 4; ++i)
            frames.emplace_back(SpriteFrame::create(nullptr, Rect(static_cast<float>(i) * 10, 0, 10, 10)));
        node = new FrameNode();
        node->autorelease();
        scene->addChild(node);
        original.reset(SpriteFrame::create(nullptr, Rect(0, 0, 1, 1)));
        node->setDisplayFrame(original.get());
        // Forgets the original frame, so the history counts only what an animation sets.
        node->history.clear();
    }
    Animation* makeAnimation(float delaySeconds, unsigned loops, bool restore) {
        std::vector<SpriteFrame*> raw;
        for (auto& f : frames)
            raw.push_back(f.get());
        Animation* a = Animation::createWithSpriteFrames(raw, delaySeconds, loops);
        a->setRestoreOriginalFrame(restore);
        return a;
    }
    // Gives -1 when the node shows none of the four frames, as with the original.
    int shownIndex() const {
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i].get() == node->shown.get())
                return static_cast<int>(i);
        return -1;
    }
    std::vector<RefPtr<SpriteFrame>> frames;
    RefPtr<SpriteFrame> original;
    FrameNode* node = nullptr;
};

TEST_F(AnimateTest, EachFrameStaysForItsDelay) {
    node->runAction(Animate::create(makeAnimation(0.1f, 1, false)));
    std::vector<int> seen;
    for (int i = 0; i < 24; ++i) {
        step();
        seen.push_back(shownIndex());
    }
    // 0.1 s per frame at 60 fps: six steps each; the last frame stays when it ends.
    const std::vector<int> expected = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2,
                                       2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3};
    // Frame 0 fills only five entries because the sixth step reaches 0.1 s and already shows frame
    // 1. The last frame has seven, as it stays on step 24 when the animation ends.
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(node->history.size(), 4u); // a frame is set only when it changes
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAskedTo) {
    node->runAction(Animate::create(makeAnimation(0.05f, 1, true)));
    // The animation lasts 4 x 0.05 s, or 12 steps: it is still playing after 5 and over after 15.
    stepFrames(5);
    EXPECT_NE(node->shown.get(), original.get());
    stepFrames(10);
    EXPECT_EQ(node->shown.get(), original.get());

    // Also when stopped early.
    Action* a = node->runAction(Animate::create(makeAnimation(0.05f, 1, true)));
    stepFrames(4);
    node->stopAction(a);
    EXPECT_EQ(node->shown.get(), original.get());
}

TEST_F(AnimateTest, LoopsAndChangedDelaysApplyToTheNextPlay) {
    Animation* anim = makeAnimation(0.1f, 2, false);
    // Keeps the animation alive after the first action that uses it has ended, since it is changed
    // and played again below.
    RefPtr<Animation> keep(anim);
    uint64_t endedAt = 0;
    node->runAction(Sequence::create(
        Animate::create(anim), CallFunc::create([&] { endedAt = director().getFrameCount() + 1; }), nullptr));
    stepFrames(60);
    EXPECT_EQ(endedAt, 48u); // 2 loops x 4 frames x 0.1 s
    anim->setDelayPerUnit(0.05f);
    const uint64_t start = director().getFrameCount();
    node->runAction(Sequence::create(
        Animate::create(anim), CallFunc::create([&] { endedAt = director().getFrameCount() + 1; }), nullptr));
    stepFrames(60);
    // With half the delay the two loops take 0.4 s, 24 steps, counted from start because the
    // director has already run 60.
    EXPECT_EQ(endedAt - start, 24u);
}

TEST_F(AnimateTest, RepeatForeverKeepsCycling) {
    node->runAction(RepeatForever::create(Animate::create(makeAnimation(0.1f, 1, false))));
    // One full cycle plus three steps lands in the middle of frame 0, away from a boundary where
    // rounding could decide. Six more steps reach the middle of frame 1.
    stepFrames(24 + 3);
    EXPECT_EQ(shownIndex(), 0);
    stepFrames(6);
    EXPECT_EQ(shownIndex(), 1);
}

TEST_F(AnimateTest, NoAnimationGivesNoAction) {
    // Callers get null back and must not pass it on as if it were an action.
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

} // namespace

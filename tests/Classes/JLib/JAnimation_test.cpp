// Frame animations from a printf-style name format: frame order forwards and reversed, the first
// frame name a sprite starts on, the timing, and frames missing from the cache.
#include "JLibStage.h"

#include "JLib/JAnimation.h"

#include "engine/Animate.h"
#include "engine/Sprite.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace engine;
using jlibtest::JLibStage;

namespace {

// Gives the cache name for an index, padded to two digits: 7 becomes "run_07.png".
std::string named(const char* format, int index) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, index);
    return buffer;
}

class JAnimationTest : public JLibStage {
protected:
    void SetUp() override {
        JLibStage::SetUp();
        Texture2D* texture = solidTexture(64, 8);
        // Eight frames, run_00 to run_07, side by side on the texture. Any index above 7 is
        // therefore a missing frame.
        for (int i = 0; i <= 7; ++i)
            addFrame(named("run_%02d.png", i), texture, Rect(static_cast<float>(i * 8), 0.f, 8.f, 8.f));
    }
    // Turns the animation's frames back into names by comparing pointers with the cache. A frame
    // that matches none of the eight adds nothing, so the list comes out shorter and the
    // comparison fails.
    static std::vector<std::string> frameNames(const JAnimation* anim) {
        std::vector<std::string> names;
        for (const AnimationFrame& f : anim->getAnimation()->getFrames())
            for (int i = 0; i <= 7; ++i)
                if (f.spriteFrame.get() ==
                    SpriteFrameCache::getInstance().spriteFrameByName(named("run_%02d.png", i)))
                    names.push_back(named("run_%02d.png", i));
        return names;
    }
};

struct OrderCase {
    const char* label;
    int firstIndex;
    int frameCount;
    bool reverse;
    std::vector<std::string> frames;
    // The lowest index of the range, whichever way the animation plays.
    const char* firstFrameName;
};

class FrameOrderTest : public JAnimationTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(FrameOrderTest, FramesRunFromTheFirstIndexOrBackFromTheLast) {
    const OrderCase& c = GetParam();
    JAnimation* anim =
        JAnimation::animationWithFormat("run_%02d.png", c.frameCount, 0.05f, c.firstIndex, c.reverse);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(frameNames(anim), c.frames);
    EXPECT_EQ(anim->getFirstFrameName(), c.firstFrameName) << "the sprite starts on the lowest number";
    EXPECT_EQ(anim->getMissingFrames(), 0);
    EXPECT_FLOAT_EQ(anim->getAnimation()->getDelayPerUnit(), 0.05f);
    // One loop means a single play, so the duration below is the delay times the frame count: 4 x
    // 0.05 = 0.2 s.
    EXPECT_EQ(anim->getAnimation()->getLoops(), 1u);
    EXPECT_FLOAT_EQ(anim->getAnimation()->getDurationSeconds(), 0.05f * static_cast<float>(c.frameCount));
}

// `firstIndex` is the low end of the range in both directions. From 0 with 3 frames reversed, the
// play starts at 0 + 3 - 1 = 2 and ends at 0.
INSTANTIATE_TEST_SUITE_P(
    Orders, FrameOrderTest,
    ::testing::Values(
        OrderCase{
            "Forward", 1, 4, false, {"run_01.png", "run_02.png", "run_03.png", "run_04.png"}, "run_01.png"},
        OrderCase{
            "Reverse", 1, 4, true, {"run_04.png", "run_03.png", "run_02.png", "run_01.png"}, "run_01.png"},
        OrderCase{"ReverseFromZero", 0, 3, true, {"run_02.png", "run_01.png", "run_00.png"}, "run_00.png"},
        OrderCase{"Single", 5, 1, true, {"run_05.png"}, "run_05.png"}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.label); });

TEST_F(JAnimationTest, MissingFramesAreLeftOutAndCounted) {
    // Asks for indices 6 to 9, of which 8 and 9 are not in the cache. Those two are skipped and
    // counted without failing the animation.
    JAnimation* anim = JAnimation::animationWithFormat("run_%02d.png", 4, 0.1f, 6, false);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(frameNames(anim), (std::vector<std::string>{"run_06.png", "run_07.png"}));
    EXPECT_EQ(anim->getMissingFrames(), 2);
    EXPECT_EQ(anim->getFirstFrameName(), "run_06.png");
}

TEST_F(JAnimationTest, ReversedAnimationPlaysHighestFirstAndEndsOnTheFirstName) {
    JAnimation* anim = JAnimation::animationWithFormat("run_%02d.png", 3, 0.1f, 1, true);
    // The sprite starts on run_01, although the reversed play begins with run_03.
    Sprite* sprite = Sprite::createWithSpriteFrameName(anim->getFirstFrameName());
    scene->addChild(sprite);
    sprite->runAction(Animate::create(anim->getAnimation()));
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    step();
    EXPECT_EQ(sprite->getDisplayFrame(), cache.spriteFrameByName("run_03.png"));
    // 7 steps in all, about 0.117 s, just past the 0.1 s of the first picture.
    stepFrames(6);
    EXPECT_EQ(sprite->getDisplayFrame(), cache.spriteFrameByName("run_02.png"));
    // 19 steps in all, about 0.317 s. The 0.3 s play has ended and its last picture stays.
    stepFrames(12);
    EXPECT_EQ(sprite->getDisplayFrame(), cache.spriteFrameByName("run_01.png"));
}

} // namespace

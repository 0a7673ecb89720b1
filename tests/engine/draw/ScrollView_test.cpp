// Scroll view motion on the director's clock: a flick glides the same distance whatever the frame
// rate or the number of moves the finger reports per frame, a finger that rests before lifting
// leaves the content where it is, and a tap that catches a bounce still lets the content settle.
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"

#include "DragStage.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// A 200-point view on 5000 points of content.
class ScrollFixture : public drawtest::DragStage {
protected:
    void SetUp() override {
        DragStage::SetUp();
        Director& d = Director::getInstance();
        view = ScrollView::create(Size(200, 200));
        view->setDirection(ScrollDirection::Vertical);
        view->setContentSize(Size(200, 5000));
        view->setContentOffset(Vec2(0, -4800)); // the top of the content in view
        scene->addChild(view);
        d.step(1.f / 60.f);
    }
    void run(float seconds, float dtSeconds) {
        const int n = static_cast<int>(std::lround(seconds / dtSeconds));
        for (int i = 0; i < n; ++i)
            Director::getInstance().step(dtSeconds);
    }

    ScrollView* view = nullptr;
};

struct FlickCase {
    const char* name;
    float framesPerSecond;
    int movesPerFrame;
    float restSeconds; // the finger holds still this long before lifting
    bool glides;
};

// The finger pushes the content up at 600 points a second for 0.15 s, then lifts.
constexpr float kFingerPointsPerSecond = 600.f;

class FlickAtFrameRates : public ScrollFixture, public ::testing::WithParamInterface<FlickCase> {
protected:
    // How far the content travels after the finger lifts.
    float glideAfterFlick(const FlickCase& c) {
        const float dt = 1.f / c.framesPerSecond;
        float y = 50.f;
        touch(0, 100, y);
        const int frames = static_cast<int>(std::lround(0.15f / dt));
        for (int f = 0; f < frames; ++f) {
            Director::getInstance().step(dt);
            for (int m = 0; m < c.movesPerFrame; ++m) {
                y += kFingerPointsPerSecond * dt / static_cast<float>(c.movesPerFrame);
                touch(1, 100, y);
            }
        }
        run(c.restSeconds, dt);
        touch(2, 100, y);
        const float released = view->getContentOffset().y;
        run(3.f, dt);
        EXPECT_FALSE(view->isDecelerating());
        return view->getContentOffset().y - released;
    }
};

TEST_P(FlickAtFrameRates, GlidesTheSameDistance) {
    const FlickCase& c = GetParam();
    // A glide that loses 5 % of its speed every 1/60 s, from the finger's speed down to the
    // 30 points a second where it ends.
    const float decayPerSecond = -60.f * std::log(0.95f);
    const float expected = (kFingerPointsPerSecond - 30.f) / decayPerSecond;
    const float glide = glideAfterFlick(c);
    if (c.glides)
        EXPECT_NEAR(glide, expected, expected * 0.03f);
    else
        EXPECT_FLOAT_EQ(glide, 0.f);
}

INSTANTIATE_TEST_SUITE_P(ScrollView, FlickAtFrameRates,
                         ::testing::Values(FlickCase{"at60fps", 60.f, 1, 0.f, true},
                                           FlickCase{"at30fps", 30.f, 1, 0.f, true},
                                           FlickCase{"at120fps", 120.f, 1, 0.f, true},
                                           FlickCase{"fourMovesPerFrame", 60.f, 4, 0.f, true},
                                           FlickCase{"restedBeforeLifting", 60.f, 1, 0.25f, false},
                                           FlickCase{"restedAt30fps", 30.f, 2, 0.25f, false}),
                         [](const ::testing::TestParamInfo<FlickCase>& info) { return info.param.name; });

TEST_F(ScrollFixture, ATapThatCatchesABounceStillSettlesInside) {
    const float dt = 1.f / 60.f;
    const float top = view->getContentOffset().y; // the lowest offset: the content's top in view
    touch(0, 100, 150);
    for (int i = 1; i <= 10; ++i) {
        touch(1, 100, 150.f - 8.f * static_cast<float>(i)); // pull the content down past its top
        Director::getInstance().step(dt);
    }
    touch(2, 100, 70);
    run(2.f * dt, dt); // the bounce back has begun
    ASSERT_LT(view->getContentOffset().y, top);
    touch(0, 100, 100);
    touch(2, 100, 100);
    run(1.f, dt);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, top);
}

} // namespace

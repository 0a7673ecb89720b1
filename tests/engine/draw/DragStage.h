// Shared stage for tests that drag views with one finger: a 480 x 320 window at one pixel per
// point (so view pixels and design points differ only in y), a running scene, and touches given
// in design points.
#pragma once

#include "engine/Director.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

namespace drawtest {

class DragStage : public ::testing::Test {
protected:
    static constexpr float kWindowWidth = 480.f;
    static constexpr float kWindowHeight = 320.f;

    void SetUp() override {
        engine::Director& d = engine::Director::getInstance();
        d.reset();
        d.setFrameSize(engine::Size(kWindowWidth, kWindowHeight));
        d.setDesignResolutionSize(kWindowWidth, kWindowHeight, engine::ResolutionPolicy::FixedHeight);
        scene = engine::Scene::create();
        d.runWithScene(scene);
        d.step(1.f / 60.f);
    }
    void TearDown() override { engine::Director::getInstance().reset(); }

    // phase 0 begins, 1 moves, anything else ends the one finger.
    static void touch(int phase, float xPoints, float yPoints) {
        const int id = 1;
        const float x = xPoints, y = kWindowHeight - yPoints; // view pixels, y down
        engine::Director& d = engine::Director::getInstance();
        if (phase == 0)
            d.handleTouchesBegin(1, &id, &x, &y);
        else if (phase == 1)
            d.handleTouchesMove(1, &id, &x, &y);
        else
            d.handleTouchesEnd(1, &id, &x, &y);
    }

    engine::Scene* scene = nullptr;
};

} // namespace drawtest

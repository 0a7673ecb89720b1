// Shared fixture for runtime tests: a clean director with one running scene, stepped at fixed dt.
// The director is a process singleton, so every test starts and ends with a reset.
#pragma once

#include "engine/Director.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

namespace enginetest {

constexpr float kFrame60 = 1.f / 60.f;
constexpr float kFrame30 = 1.f / 30.f;

class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        director().reset();
        scene = engine::Scene::create();
        director().runWithScene(scene);
    }
    void TearDown() override { director().reset(); }

    static engine::Director& director() { return engine::Director::getInstance(); }
    static void step(float dtSeconds = kFrame60) { director().step(dtSeconds); }
    static void stepFrames(int frames, float dtSeconds = kFrame60) {
        for (int i = 0; i < frames; ++i)
            director().step(dtSeconds);
    }
    // Steps until `done()` or `maxFrames`; returns the number of steps taken (maxFrames + 1 if never).
    template <class F> static int framesUntil(F done, int maxFrames, float dtSeconds = kFrame60) {
        for (int i = 1; i <= maxFrames; ++i) {
            director().step(dtSeconds);
            if (done())
                return i;
        }
        return maxFrames + 1;
    }

    engine::Scene* scene = nullptr;
};

} // namespace enginetest

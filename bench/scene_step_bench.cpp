// Steps a scene of 2,000 nodes with 500 running actions through the director, the way a frame of
// the run does, and reports the time and the heap allocations per frame. Every action repeats
// forever, so no frame starts or ends an action: such frames should allocate nothing.
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

#include "support/AllocCounter.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

constexpr int kNodes = 2000;
constexpr int kActions = 500;
constexpr int kGroups = 20; // layers, each holding an equal share of the nodes

// Per-frame work that is not an action: a few nodes tick every frame and some on a timer.
struct Ticking : Node {
    float travelled = 0.f;
    void update(float dt) override { travelled += dt; }
    void everyTenth(float dt) { travelled -= dt; }
};

FiniteTimeAction* makeLoopBody(int i) {
    switch (i % 4) {
    case 0:
        return Sequence::create(MoveBy::create(0.5f, Vec2(20.f, 0.f)), MoveBy::create(0.5f, Vec2(-20.f, 0.f)),
                                nullptr);
    case 1:
        return RotateBy::create(0.75f, 90.f);
    case 2:
        return Sequence::create(EaseIn::create(ScaleTo::create(0.3f, 1.2f), 2.f), ScaleTo::create(0.3f, 1.f),
                                DelayTime::create(0.1f), nullptr);
    default:
        return Sequence::create(FadeTo::create(0.4f, 64), FadeTo::create(0.4f, 255), CallFunc::create([] {}),
                                nullptr);
    }
}

void buildScene() {
    Director& director = Director::getInstance();
    director.reset();
    Scene* scene = Scene::create();
    int made = 0;
    int started = 0;
    for (int g = 0; g < kGroups; ++g) {
        Layer* layer = Layer::create();
        scene->addChild(layer, g);
        ++made;
        const int perGroup = (kNodes - kGroups) / kGroups;
        for (int i = 0; i < perGroup; ++i, ++made) {
            auto* n = new Ticking();
            n->autorelease();
            n->setPosition(static_cast<float>(i % 40) * 12.f, static_cast<float>(i / 40) * 12.f);
            layer->addChild(n, i % 3);
            if (made % 3 == 0 && started < kActions)
                n->runAction(RepeatForever::create(makeLoopBody(started++)));
            if (i % 25 == 0)
                n->scheduleUpdate();
            if (i % 50 == 1)
                n->schedule(&Ticking::everyTenth, 0.1f);
        }
    }
    director.runWithScene(scene);
    director.step(1.f / 60.f); // settles the pool and the first pass
}

void BM_SceneStep(benchmark::State& state) {
    buildScene();
    Director& director = Director::getInstance();
    const size_t actions = director.getActionManager().numberOfRunningActions();
    uint64_t frames = 0;
    benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        director.step(1.f / 60.f);
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations.count()) /
                                                            static_cast<double>(frames ? frames : 1));
    state.counters["actions"] = static_cast<double>(actions);
    state.counters["nodes"] = kNodes;
    director.reset();
}
BENCHMARK(BM_SceneStep)->Unit(benchmark::kMicrosecond);

} // namespace

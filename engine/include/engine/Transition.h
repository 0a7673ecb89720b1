// Scene transitions passed to Director::replaceScene. The director drives them from step(); a
// transition holds the outgoing and the incoming scene and reports its progress so the scene drawer
// can draw both.
//
// Hook order of a transition from A to B (all on the director's step):
//   start:  A.onExitTransitionDidStart(), B.onEnter()   -- both scenes run; input is blocked
//   finish: A.onExit(), A.cleanup(), B.onEnterTransitionDidFinish() -- B is the running scene
// A cross-fade of d seconds finishes on the first step at which d seconds have been stepped,
// counting the step on which it started.
#pragma once

#include "engine/Ref.h"
#include "engine/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    // Null `incoming` (or a zero duration) still gives a valid transition that ends on its first step.
    using Scene::init;
    bool init(float durationSeconds, Scene* incoming);
    TransitionScene* asTransition() override { return this; }

    float getDurationSeconds() const { return durationSeconds_; }
    float getElapsedSeconds() const { return static_cast<float>(elapsedSeconds_); }
    // 0 when it starts, 1 when it is done.
    float getProgress() const;
    bool isDone() const;
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }

    // Driven by the director.
    void start(Scene* outgoing);
    void advance(float dtSeconds);
    // Runs the finishing hooks (once).
    void finish();
    bool isFinished() const { return finished_; }

protected:
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    float durationSeconds_ = 0.f;
    double elapsedSeconds_ = 0.0;
    bool started_ = false;
    bool finished_ = false;
};

// Fades the outgoing scene out over the incoming one.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float durationSeconds, Scene* incoming);
};

} // namespace engine

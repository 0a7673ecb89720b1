/*
 * Sizes a scene to the window and drives the change from one scene to another. The calls go
 * start(), advance() per step until isDone(), then finish(); flags make start() and finish() act
 * once. Both scenes are running in between, so both can be shown.
 */
#include "engine/Scene.h"

#include "engine/Director.h"
#include "engine/Transition.h"

#include <algorithm>

namespace engine {

Scene* Scene::create() {
    return makeAutoreleased<Scene>();
}

bool Scene::init() {
    if (!Node::init())
        return false;
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

// --- transitions ------------------------------------------------------------------------------

namespace {
constexpr double kTimeSlackSeconds = 1e-6;
}

bool TransitionScene::init(float durationSeconds, Scene* incoming) {
    if (!Scene::init())
        return false;
    durationSeconds_ = durationSeconds > 0.f ? durationSeconds : 0.f;
    in_.reset(incoming);
    return true;
}

float TransitionScene::getProgress() const {
    // A zero duration counts as complete and must not reach the division.
    if (durationSeconds_ <= 0.f)
        return 1.f;
    return static_cast<float>(std::min(1.0, elapsedSeconds_ / durationSeconds_));
}

bool TransitionScene::isDone() const {
    // The slack accepts a sum of steps that rounding leaves just short of the duration.
    return elapsedSeconds_ + kTimeSlackSeconds >= durationSeconds_;
}

void TransitionScene::start(Scene* outgoing) {
    if (started_)
        return;
    started_ = true;
    out_.reset(outgoing);
    if (out_)
        out_->onExitTransitionDidStart();
    if (in_)
        in_->onEnter();
}

void TransitionScene::advance(float dtSeconds) {
    if (dtSeconds > 0.f)
        elapsedSeconds_ += dtSeconds;
}

void TransitionScene::finish() {
    if (finished_)
        return;
    finished_ = true;
    // The old scene exits and is cleaned up before the new one hears that the transition is over.
    if (out_) {
        out_->onExit();
        out_->cleanup();
    }
    if (in_)
        in_->onEnterTransitionDidFinish();
}

TransitionCrossFade* TransitionCrossFade::create(float durationSeconds, Scene* incoming) {
    auto* t = new TransitionCrossFade();
    if (!t->init(durationSeconds, incoming)) {
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

} // namespace engine

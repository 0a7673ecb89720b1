#include "engine/ActionEase.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr double kFinishMarginSeconds = 1e-3;

template <class T> T* buildEase(ActionInterval* inner, float rate) {
    T* action = new T();
    if (!action->init(inner, rate)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}
} // namespace

bool ActionEase::init(ActionInterval* inner, float rate) {
    if (!inner)
        return false;
    inner->retain();
    inner_ = inner;
    rate_ = rate > 0.f ? rate : 1.f;
    setDuration(inner->getDuration());
    return true;
}

ActionEase::~ActionEase() {
    if (inner_)
        inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
    // Some actions (frame animations) fix their length only when they start.
    setDuration(inner_->getDuration());
    innerSeconds_ = 0.0;
}

void ActionEase::stop() {
    if (inner_->getTarget())
        inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // Composites only move through advance(), so the inner action gets the bent time as steps.
    // The last step adds a margin so float rounding can never leave the inner action a hair short
    // of its end; time past the end changes nothing.
    const bool last = t >= 1.f;
    const double bent = last ? durationSeconds_ : static_cast<double>(ease(t)) * durationSeconds_;
    const double stepSeconds = std::max(0.0, bent - innerSeconds_) + (last ? kFinishMarginSeconds : 0.0);
    innerSeconds_ = std::max(innerSeconds_, bent);
    inner_->advance(static_cast<float>(stepSeconds));
}

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    return buildEase<EaseIn>(inner, rate);
}
float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    return buildEase<EaseOut>(inner, rate);
}
float EaseOut::ease(float t) const {
    return std::pow(t, 1.f / rate_);
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    return buildEase<EaseInOut>(inner, rate);
}
float EaseInOut::ease(float t) const {
    const float u = t * 2.f;
    if (u < 1.f)
        return 0.5f * std::pow(u, rate_);
    return 1.f - 0.5f * std::pow(2.f - u, rate_);
}

} // namespace engine

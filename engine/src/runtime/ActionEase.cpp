#include "engine/ActionEase.h"

#include <cmath>

namespace engine {

namespace {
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
}

void ActionEase::stop() {
    if (inner_->getTarget())
        inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    inner_->update(t >= 1.f ? 1.f : ease(t));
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

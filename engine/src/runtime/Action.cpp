/*
 * Keeps the clock and life cycle of actions. Starting sets the target and clears done_, advance
 * moves time on and calls update, and stop drops the target. startCount_ lets a running action
 * notice that it was restarted.
 */
#include "engine/Action.h"

#include <algorithm>

namespace engine {

namespace {
// See the timing note in Action.h: float step lengths summed in double reach the duration within this.
constexpr double kTimeSlackSeconds = 1e-6;
} // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
    done_ = false;
    ++startCount_;
}

void Action::stop() {
    target_ = nullptr;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsedSeconds_ = 0.0;
}

// Returns the seconds not used: with duration 1, steps of 0.4 return 0, 0, then about 0.2. A zero
// duration finishes at once, before the division.
float ActionInterval::advance(float dtSeconds) {
    if (done_)
        return dtSeconds;
    if (!(dtSeconds > 0.f))
        dtSeconds = 0.f;
    elapsedSeconds_ += dtSeconds;
    if (elapsedSeconds_ + kTimeSlackSeconds >= durationSeconds_) {
        done_ = true;
        update(1.f);
        return static_cast<float>(std::max(0.0, elapsedSeconds_ - durationSeconds_));
    }
    update(static_cast<float>(elapsedSeconds_ / durationSeconds_));
    return 0.f;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
}

float ActionInstant::advance(float dtSeconds) {
    if (!done_) {
        done_ = true;
        update(1.f);
    }
    return dtSeconds > 0.f ? dtSeconds : 0.f;
}

} // namespace engine

// Easing wrappers: they run an interval action with its progress bent by a power curve.
// EaseIn starts slow (t^rate), EaseOut ends slow (t^(1/rate)), EaseInOut does both.
// The curve bends the wrapped action's clock, not just its progress value, so any interval action
// can be eased: a sequence, spawn or repeat steps through its parts (call-backs included) on the
// bent clock and ends, with all its parts, on the ease's last step.
#pragma once

#include "engine/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* inner, float rate);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }
    ~ActionEase() override;

protected:
    virtual float ease(float t) const = 0;
    ActionInterval* inner_ = nullptr;
    double innerSeconds_ = 0.0; // bent time handed to the inner action so far
    float rate_ = 1.f;
};

class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* inner, float rate);

protected:
    float ease(float t) const override;
};

class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* inner, float rate);

protected:
    float ease(float t) const override;
};

class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);

protected:
    float ease(float t) const override;
};

} // namespace engine

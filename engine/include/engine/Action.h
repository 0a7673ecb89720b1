// The base of every action: something that changes a node over time (or at once) while the
// action manager steps it. Game code creates actions with their `create` functions and hands them
// to Node::runAction; composites (sequence, spawn, repeat, ease) step the actions inside them.
//
// Timing: a finite action advances by the dt it is given and reports the part of dt left over once
// it has finished, so a sequence hands that time to its next step in the same frame (ten 0.1 s
// delays end on the step that crosses 1.0 s, whatever the step lengths). An action is done once the
// stepped time reaches its duration within a microsecond, so 60 steps of 1/60 s make one second.
// An action instance runs on one node at a time; composites restart their parts as needed. A
// call-back may stop the action it belongs to and run that same instance again: it starts over.
#pragma once

#include "engine/Ref.h"

namespace engine {

class Node;

constexpr int kActionTagInvalid = -1;

class Action : public Ref {
public:
    // Starts (or restarts) the action on `target`.
    virtual void startWithTarget(Node* target);
    // Ends the action; afterwards getTarget() is null, which is how composites notice a stop from
    // inside a call-back.
    virtual void stop();
    virtual bool isDone() const { return done_; }
    // One frame of the manager's pass.
    virtual void step(float dtSeconds) = 0;
    // Applies progress t in 0..1 (finite actions).
    virtual void update(float t) {}

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isRunning() const { return running_; }
    // Set by the action manager while it owns the action.
    void setRunning(bool running) { running_ = running; }

protected:
    Action() = default;
    ~Action() override = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kActionTagInvalid;
    bool done_ = false;
    bool running_ = false;
    // Bumped by every start: a composite compares it around a part's step to notice that a
    // call-back restarted it (stopped and ran it again), and then leaves the new run alone.
    unsigned startCount_ = 0;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return durationSeconds_; }
    // Advances by `dtSeconds` and returns the time left over after finishing (0 while running).
    virtual float advance(float dtSeconds) = 0;
    void step(float dtSeconds) override { advance(dtSeconds); }

protected:
    float durationSeconds_ = 0.f;
};

// An action that takes time: its progress is the stepped time over its duration.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    float advance(float dtSeconds) override;
    float getElapsed() const { return static_cast<float>(elapsedSeconds_); }

protected:
    // Negative durations count as zero.
    void setDuration(float seconds) { durationSeconds_ = seconds > 0.f ? seconds : 0.f; }
    double elapsedSeconds_ = 0.0;
};

// An action that happens at once, on its first step (it consumes no time).
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    float advance(float dtSeconds) override;
};

} // namespace engine

// The actions that take time: move, scale, rotate, fade, blink, delay, and the composites sequence,
// spawn, repeat and repeat-forever. Created with `create`, run with Node::runAction.
// "To" actions read the node's starting value when they start; "by" actions add to it.
#pragma once

#include "engine/Action.h"
#include "engine/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float durationSeconds, const Vec2& positionPoints);
    bool init(float durationSeconds, const Vec2& positionPoints);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 end_;
    Vec2 start_;
    Vec2 delta_;
};

// Moves by `deltaPoints` in all, adding each step's share to wherever the node is.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float durationSeconds, const Vec2& deltaPoints);
    bool init(float durationSeconds, const Vec2& deltaPoints);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 lastSet_;
    float doneT_ = 0.f;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float durationSeconds, float scale);
    static ScaleTo* create(float durationSeconds, float scaleX, float scaleY);
    bool init(float durationSeconds, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float endX_ = 1.f, endY_ = 1.f;
    float startX_ = 1.f, startY_ = 1.f;
};

// Multiplies the node's scale by the factors over the duration.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float durationSeconds, float scale);
    static ScaleBy* create(float durationSeconds, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

protected:
    float byX_ = 1.f, byY_ = 1.f;
};

// Turns to an angle the short way round (at most 180 degrees).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float durationSeconds, float degreesClockwise);
    bool init(float durationSeconds, float degreesClockwise);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float end_ = 0.f;
    float start_ = 0.f;
    float delta_ = 0.f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float durationSeconds, float deltaDegreesClockwise);
    bool init(float durationSeconds, float deltaDegreesClockwise);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float delta_ = 0.f;
    float start_ = 0.f;
};

// From the current opacity to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float durationSeconds, uint8_t opacity);
    bool init(float durationSeconds, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t to_ = 255;
    uint8_t from_ = 255;
};

// From fully transparent to opaque, whatever the opacity was.
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float durationSeconds);
    void update(float t) override;
};

// From opaque to fully transparent, whatever the opacity was.
class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float durationSeconds);
    void update(float t) override;
};

// Toggles visibility `times` times over the duration (shown in the second half of each blink) and
// puts the starting visibility back when it ends or is stopped.
class Blink : public ActionInterval {
public:
    static Blink* create(float durationSeconds, unsigned times);
    bool init(float durationSeconds, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    unsigned times_ = 1;
    bool originalVisible_ = true;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float durationSeconds);
};

// The parts one after another. Time left over by a part goes to the next one in the same step.
// Null parts are skipped, so the classic null-terminated call `create(a, b, nullptr)` works.
class Sequence : public ActionInterval {
public:
    template <class... A> static Sequence* create(A... actions) {
        std::vector<FiniteTimeAction*> list;
        list.reserve(sizeof...(actions));
        (appendAction(list, actions), ...);
        return createWithArray(list);
    }
    static Sequence* createWithArray(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    float advance(float dtSeconds) override;
    void stop() override;
    ~Sequence() override;

    static void appendAction(std::vector<FiniteTimeAction*>& list, FiniteTimeAction* action) {
        if (action)
            list.push_back(action);
    }
    static void appendAction(std::vector<FiniteTimeAction*>&, std::nullptr_t) {}

protected:
    std::vector<FiniteTimeAction*> actions_;
    size_t index_ = 0;
};

// The parts together; done when the longest is.
class Spawn : public ActionInterval {
public:
    template <class... A> static Spawn* create(A... actions) {
        std::vector<FiniteTimeAction*> list;
        list.reserve(sizeof...(actions));
        (Sequence::appendAction(list, actions), ...);
        return createWithArray(list);
    }
    static Spawn* createWithArray(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    float advance(float dtSeconds) override;
    void stop() override;
    ~Spawn() override;

protected:
    std::vector<FiniteTimeAction*> actions_;
    std::vector<bool> finished_;
};

// Plays `inner` `times` times in a row (0 counts as once), handing leftover time across rounds.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* inner, unsigned times);
    bool init(FiniteTimeAction* inner, unsigned times);
    void startWithTarget(Node* target) override;
    float advance(float dtSeconds) override;
    void stop() override;
    FiniteTimeAction* getInnerAction() const { return inner_; }
    ~Repeat() override;

protected:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 1;
    unsigned timesDone_ = 0;
};

// Plays `inner` again and again until stopped. An inner action that takes no time runs once per
// step (never in an endless loop within one step).
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* inner);
    bool init(FiniteTimeAction* inner);
    void startWithTarget(Node* target) override;
    void step(float dtSeconds) override;
    void stop() override;
    bool isDone() const override { return false; }
    FiniteTimeAction* getInnerAction() const { return inner_; }
    ~RepeatForever() override;

protected:
    FiniteTimeAction* inner_ = nullptr;
};

} // namespace engine

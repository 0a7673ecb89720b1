/*
 * Changes nodes over time and combines other actions into longer ones. The simple actions compute
 * their value in update(t), reading the node's starting state in startWithTarget where they need
 * it. Sequence, Spawn, Repeat and RepeatForever instead hand time to inner actions through
 * advance, which returns the seconds left over; the next part or round gets these, so a long frame
 * does not delay what follows. They retain their inner actions, and check target_ and startCount_
 * after each advance, because a call-back may have stopped or restarted them.
 */
#include "engine/ActionInterval.h"

#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A round no longer than this counts as taking no time in RepeatForever::step.
constexpr double kTimeSlackSeconds = 1e-6;

// Creates an action and passes the arguments to its init. A failed init, such as a null inner
// action, releases the object and gives null.
template <class T, class... Args> T* build(Args&&... args) {
    T* action = new T();
    if (!action->init(std::forward<Args>(args)...)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

float lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

} // namespace

// --- move -----------------------------------------------------------------------------------

MoveTo* MoveTo::create(float durationSeconds, const Vec2& positionPoints) {
    return build<MoveTo>(durationSeconds, positionPoints);
}

bool MoveTo::init(float durationSeconds, const Vec2& positionPoints) {
    setDuration(durationSeconds);
    end_ = positionPoints;
    return true;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start, not at creation, so the move begins wherever earlier actions have left
    // the node.
    start_ = target->getPosition();
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    // The last step sets end_ itself, since start_ + delta_ may miss it by float rounding.
    if (target_)
        target_->setPosition(t >= 1.f ? end_ : start_ + delta_ * t);
}

MoveBy* MoveBy::create(float durationSeconds, const Vec2& deltaPoints) {
    return build<MoveBy>(durationSeconds, deltaPoints);
}

bool MoveBy::init(float durationSeconds, const Vec2& deltaPoints) {
    setDuration(durationSeconds);
    delta_ = deltaPoints;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    lastSet_ = start_;
    // doneT_ is the share of delta_ already applied and lastSet_ the position written last; update
    // needs both to tell its own movement from someone else's.
    doneT_ = 0.f;
}

void MoveBy::update(float t) {
    if (!target_)
        return;
    // Someone else moved the node since our last step (another move, the game itself): keep their
    // offset and add only our share, so moves running together add up instead of overwriting.
    if (target_->getPosition() != lastSet_)
        start_ = target_->getPosition() - delta_ * doneT_;
    // Example: delta x 100 from 0 puts the node at 50 for t 0.5. If the game then moves it to 60,
    // start_ becomes 60 - 50 = 10, and t 1 ends at 110: the full move plus the foreign 10.
    lastSet_ = start_ + delta_ * t;
    target_->setPosition(lastSet_);
    doneT_ = t;
}

// --- scale ----------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float durationSeconds, float scale) {
    return build<ScaleTo>(durationSeconds, scale, scale);
}

ScaleTo* ScaleTo::create(float durationSeconds, float scaleX, float scaleY) {
    return build<ScaleTo>(durationSeconds, scaleX, scaleY);
}

bool ScaleTo::init(float durationSeconds, float scaleX, float scaleY) {
    setDuration(durationSeconds);
    endX_ = scaleX;
    endY_ = scaleY;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_)
        return;
    // The end values are set directly, as lerp at t = 1 can be off by rounding.
    if (t >= 1.f) {
        target_->setScaleX(endX_);
        target_->setScaleY(endY_);
    } else {
        target_->setScaleX(lerp(startX_, endX_, t));
        target_->setScaleY(lerp(startY_, endY_, t));
    }
}

ScaleBy* ScaleBy::create(float durationSeconds, float scale) {
    return create(durationSeconds, scale, scale);
}

ScaleBy* ScaleBy::create(float durationSeconds, float scaleX, float scaleY) {
    ScaleBy* action = new ScaleBy();
    // This mainly sets the duration; the end scale stored here is replaced in startWithTarget,
    // once the node's scale is known.
    action->init(durationSeconds, scaleX, scaleY);
    action->byX_ = scaleX;
    action->byY_ = scaleY;
    action->autorelease();
    return action;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Must follow ScaleTo::startWithTarget, which reads startX_ and startY_. A factor of 2 on a
    // node at scale 1.5 ends at 3, and a second run starts from there and ends at 6.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// --- rotate ---------------------------------------------------------------------------------

RotateTo* RotateTo::create(float durationSeconds, float degreesClockwise) {
    return build<RotateTo>(durationSeconds, degreesClockwise);
}

bool RotateTo::init(float durationSeconds, float degreesClockwise) {
    setDuration(durationSeconds);
    end_ = degreesClockwise;
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // Takes the shorter way round. From 350 to 10 the difference is -340, which becomes +20, so
    // the node turns on to 370 rather than back through 180. fmod first removes whole turns; a
    // difference of exactly 180 either way keeps its sign.
    float delta = std::fmod(end_ - start_, 360.f);
    if (delta > 180.f)
        delta -= 360.f;
    if (delta < -180.f)
        delta += 360.f;
    delta_ = delta;
}

void RotateTo::update(float t) {
    if (target_)
        target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float durationSeconds, float deltaDegreesClockwise) {
    return build<RotateBy>(durationSeconds, deltaDegreesClockwise);
}

bool RotateBy::init(float durationSeconds, float deltaDegreesClockwise) {
    setDuration(durationSeconds);
    // Not reduced to one turn, unlike in RotateTo: 720 turns the node round twice.
    delta_ = deltaDegreesClockwise;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_)
        target_->setRotation(start_ + delta_ * t);
}

// --- fade -----------------------------------------------------------------------------------

namespace {
uint8_t opacityAt(float from, float to, float t) {
    // Clamping t and the result keeps the cast to a byte in range, and rounding avoids a bias
    // downwards: halfway from 0 to 255 is 127.5 and gives 128.
    const float v = std::round(lerp(from, to, std::min(1.f, std::max(0.f, t))));
    return static_cast<uint8_t>(std::min(255.f, std::max(0.f, v)));
}
} // namespace

FadeTo* FadeTo::create(float durationSeconds, uint8_t opacity) {
    return build<FadeTo>(durationSeconds, opacity);
}

bool FadeTo::init(float durationSeconds, uint8_t opacity) {
    setDuration(durationSeconds);
    to_ = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_)
        target_->setOpacity(opacityAt(from_, to_, t));
}

FadeIn* FadeIn::create(float durationSeconds) {
    auto* action = new FadeIn();
    action->setDuration(durationSeconds);
    action->autorelease();
    return action;
}

void FadeIn::update(float t) {
    // Runs from 0 whatever opacity the node had, so a half-visible node jumps to transparent
    // first. FadeTo is the one that starts from the current value.
    if (target_)
        target_->setOpacity(opacityAt(0.f, 255.f, t));
}

FadeOut* FadeOut::create(float durationSeconds) {
    auto* action = new FadeOut();
    action->setDuration(durationSeconds);
    action->autorelease();
    return action;
}

void FadeOut::update(float t) {
    if (target_)
        target_->setOpacity(opacityAt(255.f, 0.f, t));
}

// --- blink, delay ----------------------------------------------------------------------------

Blink* Blink::create(float durationSeconds, unsigned times) {
    return build<Blink>(durationSeconds, times);
}

bool Blink::init(float durationSeconds, unsigned times) {
    setDuration(durationSeconds);
    // At least one blink, since update divides by times_.
    times_ = times > 0 ? times : 1;
    return true;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (!target_)
        return;
    if (t >= 1.f) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Each blink is hidden in its first half and shown in its second. With 2 blinks a slice is
    // 0.5: t 0.1 hides, 0.3 shows, 0.6 hides again.
    const float slice = 1.f / static_cast<float>(times_);
    const float within = std::fmod(t, slice);
    target_->setVisible(within > slice / 2.f);
}

void Blink::stop() {
    // A blink cut off in its hidden half would leave the node invisible. This has to come before
    // ActionInterval::stop, which clears target_.
    if (target_)
        target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

DelayTime* DelayTime::create(float durationSeconds) {
    auto* action = new DelayTime();
    action->setDuration(durationSeconds);
    action->autorelease();
    return action;
}

// --- sequence -------------------------------------------------------------------------------

Sequence* Sequence::createWithArray(const std::vector<FiniteTimeAction*>& actions) {
    return build<Sequence>(actions);
}

// Null entries are skipped and the rest retained until the destructor. The duration is the sum of
// the parts as they report it now. An empty list is accepted and finishes on the first advance,
// giving all the time back.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0.f;
    for (FiniteTimeAction* a : actions) {
        if (!a)
            continue;
        a->retain();
        actions_.push_back(a);
        total += a->getDuration();
    }
    setDuration(total);
    return true;
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_)
        a->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    index_ = 0;
    // Only the first part starts here. The others start when their turn comes, so that they read
    // the node as the part before left it.
    if (!actions_.empty())
        actions_[0]->startWithTarget(target);
}

// Runs as many parts as the time allows. With parts of 0.3 and 0.5 seconds and a step of 0.4, the
// first returns 0.1 and the second starts and gets that 0.1 in the same call. A part is advanced
// even with 0 seconds left, so call-backs right after a finished part run at once.
float Sequence::advance(float dtSeconds) {
    if (done_)
        return dtSeconds;
    float left = dtSeconds > 0.f ? dtSeconds : 0.f;
    elapsedSeconds_ += left;
    // Remembered to recognise a restart during part->advance; index_ and the parts then belong to
    // the new run and must not be touched here.
    const unsigned run = startCount_;
    while (index_ < actions_.size()) {
        FiniteTimeAction* part = actions_[index_];
        left = part->advance(left);
        if (!target_ || startCount_ != run)
            return 0.f; // stopped (or restarted) from inside a call-back
        if (!part->isDone())
            return 0.f;
        part->stop();
        ++index_;
        if (index_ < actions_.size())
            actions_[index_]->startWithTarget(target_);
    }
    done_ = true;
    return left;
}

void Sequence::stop() {
    // The index is past the end once the sequence has finished, and a part without a target has
    // nothing to stop.
    if (index_ < actions_.size() && actions_[index_]->getTarget())
        actions_[index_]->stop();
    ActionInterval::stop();
}

// --- spawn ----------------------------------------------------------------------------------

Spawn* Spawn::createWithArray(const std::vector<FiniteTimeAction*>& actions) {
    return build<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.f;
    for (FiniteTimeAction* a : actions) {
        if (!a)
            continue;
        a->retain();
        actions_.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    // One flag per kept action, not per list entry, as null entries were skipped.
    finished_.assign(actions_.size(), false);
    setDuration(longest);
    return true;
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_)
        a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (size_t i = 0; i < actions_.size(); ++i) {
        finished_[i] = false;
        actions_[i]->startWithTarget(target);
    }
}

float Spawn::advance(float dtSeconds) {
    if (done_)
        return dtSeconds;
    const float dt = dtSeconds > 0.f ? dtSeconds : 0.f;
    elapsedSeconds_ += dt;
    bool all = true;
    float left = dt;
    const unsigned run = startCount_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        // A finished part has been stopped already and must not be advanced again while longer
        // ones still run.
        if (finished_[i])
            continue;
        const float partLeft = actions_[i]->advance(dt);
        if (!target_ || startCount_ != run)
            return 0.f;
        if (actions_[i]->isDone()) {
            finished_[i] = true;
            actions_[i]->stop();
            // The smallest remainder belongs to the part that ended last. Parts of 0.3 and 0.5
            // seconds given one step of 0.6 leave 0.3 and 0.1, so the spawn returns 0.1.
            left = std::min(left, partLeft);
        } else {
            all = false;
        }
    }
    if (!all)
        return 0.f;
    done_ = true;
    return left;
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i] && actions_[i]->getTarget())
            actions_[i]->stop();
    ActionInterval::stop();
}

// --- repeat ---------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* inner, unsigned times) {
    return build<Repeat>(inner, times);
}

bool Repeat::init(FiniteTimeAction* inner, unsigned times) {
    if (!inner)
        return false;
    inner->retain();
    inner_ = inner;
    // Zero is raised to one, so the inner action runs at least once.
    times_ = times > 0 ? times : 1;
    setDuration(inner->getDuration() * static_cast<float>(times_));
    return true;
}

Repeat::~Repeat() {
    if (inner_)
        inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    timesDone_ = 0;
    inner_->startWithTarget(target);
}

// With an inner action of 0.5 seconds, 3 times, and a step of 1.2, two rounds finish and the third
// gets the remaining 0.2. Counting the rounds also ends the loop for an inner action that takes no
// time.
float Repeat::advance(float dtSeconds) {
    if (done_)
        return dtSeconds;
    float left = dtSeconds > 0.f ? dtSeconds : 0.f;
    elapsedSeconds_ += left;
    const unsigned run = startCount_;
    for (;;) {
        left = inner_->advance(left);
        if (!target_ || startCount_ != run)
            return 0.f;
        if (!inner_->isDone())
            return 0.f;
        inner_->stop();
        if (++timesDone_ >= times_) {
            done_ = true;
            return left;
        }
        // Starting afresh lets the inner action read the node's state again, so a repeated MoveBy
        // goes on from where the last round ended.
        inner_->startWithTarget(target_);
    }
}

void Repeat::stop() {
    if (inner_->getTarget())
        inner_->stop();
    ActionInterval::stop();
}

RepeatForever* RepeatForever::create(FiniteTimeAction* inner) {
    return build<RepeatForever>(inner);
}

bool RepeatForever::init(FiniteTimeAction* inner) {
    if (!inner)
        return false;
    inner->retain();
    inner_ = inner;
    return true;
}

RepeatForever::~RepeatForever() {
    if (inner_)
        inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

// Has no end of its own: done_ is not set here, so it runs until stopped. Time left from one round
// flows into the next within the same step.
void RepeatForever::step(float dtSeconds) {
    float left = dtSeconds > 0.f ? dtSeconds : 0.f;
    const unsigned run = startCount_;
    for (;;) {
        left = inner_->advance(left);
        if (!target_ || startCount_ != run || !inner_->isDone())
            return;
        inner_->stop();
        // Restarted before the length check, so that an inner action without duration is ready to
        // run once more on the next step.
        inner_->startWithTarget(target_);
        // A round that takes no time would loop forever within this step.
        if (inner_->getDuration() <= kTimeSlackSeconds)
            return;
    }
}

void RepeatForever::stop() {
    // The inner action goes first so it can still tidy up its node, as Blink does by restoring
    // visibility.
    if (inner_->getTarget())
        inner_->stop();
    Action::stop();
}

} // namespace engine

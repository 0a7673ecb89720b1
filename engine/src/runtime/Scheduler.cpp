/*
 * Calls update methods and interval timers once per step. update() first runs the updates, sorted
 * by priority, then the timers grouped by target. Call-backs may schedule and unschedule freely:
 * during a pass a removal just sets a flag, and new entries carry the pass number so that they
 * wait for the next one. sweep() erases flagged entries outside the pass and keeps their timer
 * records for reuse.
 */
#include "engine/Scheduler.h"

#include "engine/Node.h"

#include <algorithm>

namespace engine {

namespace {
// Stepped times are summed in double and compared with this slack, so 60 steps of 1/60 s (in
// float) reach a one-second interval on the 60th step rather than the 61st.
constexpr double kTimeSlackSeconds = 1e-6;
// Unscheduled timers kept for reuse: room for a scene's usual number from the start, and a bound
// so that a scene ending with thousands of timers does not keep them for the rest of the process.
constexpr size_t kReservedSpareTimers = 64;
constexpr size_t kMaxSpareTimers = 1024;
} // namespace

// One timer, identified by its key if hasKey is set and by its selector otherwise. It runs two
// clocks: sinceLastSeconds restarts at zero with each call and is what the call-back receives,
// while dueSeconds decides when to fire and may carry time over.
struct Scheduler::Timer {
    SEL_SCHEDULE selector = nullptr;
    bool hasKey = false;
    std::string key;
    std::function<void(float)> function;
    float intervalSeconds = 0.f;
    float delaySeconds = 0.f;
    // Counts the calls after the first one, so 3 means four calls in total.
    unsigned repeat = kRepeatForever;
    unsigned timesFired = 0;
    double sinceLastSeconds = 0.0; // handed to the call-back
    double dueSeconds = 0.0;       // towards the next call; keeps what a step ran past the last one
    uint64_t addedPass = 0;
    bool removed = false;
};

// The timers of one target, plus the pause flag that they share with its update. hasUpdate tells
// whether updates_ holds a live entry for the target.
struct Scheduler::TargetTimers {
    Ref* target = nullptr;
    bool paused = false;
    bool hasUpdate = false;
    std::vector<std::unique_ptr<Timer>> timers;
};

struct Scheduler::UpdateEntry {
    Ref* target = nullptr;
    SEL_SCHEDULE update = nullptr;
    // Gives runUpdates the pause flag without a lookup. sweep() keeps the entry while hasUpdate is
    // set, so the pointer holds as long as the update does.
    TargetTimers* owner = nullptr;
    int priority = 0;
    uint64_t order = 0;
    uint64_t addedPass = 0;
    bool removed = false;
};

Scheduler::Scheduler() {
    updates_.reserve(256);
    spareTimers_.reserve(kReservedSpareTimers);
}

// Defined here because destroying the timer pointers needs the complete Timer type.
Scheduler::~Scheduler() = default;

// Finds the record of a target, or adds one if create is set. The paused argument matters just
// when create is set, and then covers everything the target has scheduled.
Scheduler::TargetTimers* Scheduler::entryFor(Ref* target, bool create, bool paused) {
    if (TargetTimers* entry = targets_.find(target)) {
        // An entry outlives its last timer until the end of a pass, and a target freed mid-pass
        // can be followed by a new one at the same address: the scheduling call's state wins.
        if (create)
            entry->paused = paused;
        return entry;
    }
    if (!create)
        return nullptr;
    // A recycled entry comes back without timers or update (sweep drops only those).
    TargetTimers* entry = targets_.add(target);
    entry->target = target;
    entry->paused = paused;
    entry->hasUpdate = false;
    return entry;
}

// A reused record still holds its old values, so addTimer must set each field.
std::unique_ptr<Scheduler::Timer> Scheduler::takeTimer() {
    if (spareTimers_.empty()) {
        ++freshTimers_;
        return std::make_unique<Timer>();
    }
    std::unique_ptr<Timer> timer = std::move(spareTimers_.back());
    spareTimers_.pop_back();
    return timer;
}

Scheduler::Timer* Scheduler::findTimer(TargetTimers* entry, SEL_SCHEDULE selector,
                                       const std::string* key) const {
    if (!entry)
        return nullptr;
    for (auto& t : entry->timers) {
        if (t->removed)
            continue;
        // Keys and selectors are separate name spaces. Skipping removed timers lets a key be
        // scheduled again while its old timer still waits for the sweep.
        if (key ? (t->hasKey && t->key == *key) : (!t->hasKey && t->selector == selector))
            return t.get();
    }
    return nullptr;
}

void Scheduler::addTimer(Ref* target, SEL_SCHEDULE selector, const std::string* key,
                         std::function<void(float)> fn, float intervalSeconds, unsigned repeat,
                         float delaySeconds, bool paused) {
    if (!target)
        return;
    TargetTimers* entry = entryFor(target, true, paused);
    if (Timer* existing = findTimer(entry, selector, key)) {
        if (!key) {
            existing->intervalSeconds = intervalSeconds;
            existing->repeat = repeat;
            existing->delaySeconds = delaySeconds;
            existing->timesFired = 0;
            // Time already waited since the last call counts towards the new interval. If 0.4 s
            // have passed and the new interval is 0.5 s without a delay, the timer fires after
            // another 0.1 s.
            existing->dueSeconds = existing->sinceLastSeconds;
            return;
        }
        // A function may be replaced from inside its own call; retire the old one instead of
        // overwriting a function object that may be running.
        existing->removed = true;
        needsSweep_ = true;
    }
    std::unique_ptr<Timer> timer = takeTimer();
    timer->selector = selector;
    timer->hasKey = key != nullptr;
    if (key)
        timer->key = *key;
    else
        timer->key.clear();
    timer->function = std::move(fn);
    timer->intervalSeconds = intervalSeconds;
    timer->delaySeconds = delaySeconds;
    timer->repeat = repeat;
    timer->timesFired = 0;
    timer->sinceLastSeconds = 0.0;
    timer->dueSeconds = 0.0;
    // runTimers re-reads the list size as it goes and would otherwise reach a timer added by a
    // call-back in the same step. Outside a pass 0 is used, which no running pass matches because
    // pass_ is raised first.
    timer->addedPass = inUpdate_ ? pass_ : 0;
    timer->removed = false;
    entry->timers.push_back(std::move(timer));
}

void Scheduler::scheduleSelector(Ref* target, SEL_SCHEDULE selector, float intervalSeconds, unsigned repeat,
                                 float delaySeconds, bool paused) {
    if (!selector)
        return;
    addTimer(target, selector, nullptr, nullptr, intervalSeconds, repeat, delaySeconds, paused);
}

void Scheduler::scheduleFunction(Ref* target, const std::string& key, std::function<void(float)> callback,
                                 float intervalSeconds, unsigned repeat, float delaySeconds, bool paused) {
    if (!callback)
        return;
    addTimer(target, nullptr, &key, std::move(callback), intervalSeconds, repeat, delaySeconds, paused);
}

void Scheduler::unscheduleSelector(Ref* target, SEL_SCHEDULE selector) {
    if (Timer* t = findTimer(entryFor(target, false, false), selector, nullptr)) {
        t->removed = true;
        needsSweep_ = true;
        if (!inUpdate_)
            sweep();
    }
}

void Scheduler::unscheduleFunction(Ref* target, const std::string& key) {
    if (Timer* t = findTimer(entryFor(target, false, false), nullptr, &key)) {
        t->removed = true;
        needsSweep_ = true;
        if (!inUpdate_)
            sweep();
    }
}

bool Scheduler::isSelectorScheduled(const Ref* target, SEL_SCHEDULE selector) const {
    return findTimer(targets_.find(target), selector, nullptr) != nullptr;
}

bool Scheduler::isFunctionScheduled(const Ref* target, const std::string& key) const {
    return findTimer(targets_.find(target), nullptr, &key) != nullptr;
}

void Scheduler::scheduleUpdate(Ref* target, SEL_SCHEDULE update, int priority, bool paused) {
    if (!target || !update)
        return;
    TargetTimers* entry = entryFor(target, true, paused);
    for (UpdateEntry& u : updates_) {
        // A target has one live update. Scheduling it again swaps the method and priority but
        // keeps its place among equals.
        if (u.target == target && !u.removed) {
            u.update = update;
            if (u.priority != priority) {
                u.priority = priority;
                updatesDirty_ = true;
            }
            return;
        }
    }
    UpdateEntry u;
    u.target = target;
    u.update = update;
    u.owner = entry;
    u.priority = priority;
    // Settles ties between equal priorities in the order of scheduling.
    u.order = nextOrder_++;
    u.addedPass = inUpdate_ ? pass_ : 0;
    entry->hasUpdate = true;
    updates_.push_back(u);
    updatesDirty_ = true;
}

void Scheduler::unscheduleUpdate(Ref* target) {
    TargetTimers* entry = entryFor(target, false, false);
    if (!entry || !entry->hasUpdate)
        return;
    for (UpdateEntry& u : updates_)
        if (u.target == target)
            u.removed = true;
    entry->hasUpdate = false;
    needsSweep_ = true;
    if (!inUpdate_)
        sweep();
}

bool Scheduler::isUpdateScheduled(const Ref* target) const {
    const TargetTimers* entry = targets_.find(target);
    return entry && entry->hasUpdate;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    TargetTimers* entry = entryFor(target, false, false);
    if (!entry)
        return;
    // Flagging is enough to stop them: both loops test removed right before a call, so a target
    // unscheduled mid-pass gets no further one.
    for (auto& t : entry->timers)
        t->removed = true;
    if (entry->hasUpdate) {
        for (UpdateEntry& u : updates_)
            if (u.target == target)
                u.removed = true;
        entry->hasUpdate = false;
    }
    needsSweep_ = true;
    if (!inUpdate_)
        sweep();
}

void Scheduler::unscheduleAll() {
    for (size_t i = 0; i < targets_.size(); ++i) {
        TargetTimers* entry = targets_.at(i);
        for (auto& t : entry->timers)
            t->removed = true;
        entry->hasUpdate = false;
    }
    for (UpdateEntry& u : updates_)
        u.removed = true;
    needsSweep_ = true;
    if (!inUpdate_)
        sweep();
}

void Scheduler::pauseTarget(Ref* target) {
    // A target with nothing scheduled has no record, so the pause is not remembered; the next
    // scheduling call brings its own state.
    if (TargetTimers* entry = entryFor(target, false, false))
        entry->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (TargetTimers* entry = entryFor(target, false, false))
        entry->paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    const TargetTimers* entry = targets_.find(target);
    return entry && entry->paused;
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (size_t i = 0; i < targets_.size(); ++i)
        for (const auto& t : targets_.at(i)->timers)
            n += t->removed ? 0 : 1;
    return n;
}

// Counts records newly made rather than reused, so a steady value means the pools cover the
// demand.
size_t Scheduler::freshRecordCount() const {
    return freshTimers_ + targets_.freshRecords();
}

void Scheduler::update(float dtSeconds) {
    // Written as a negation so that NaN becomes 0 as well. A step of 0 still calls the updates.
    if (!(dtSeconds > 0.f))
        dtSeconds = 0.f;
    inUpdate_ = true;
    ++pass_;
    runUpdates(dtSeconds);
    runTimers(dtSeconds);
    inUpdate_ = false;
    if (needsSweep_)
        sweep();
}

void Scheduler::runUpdates(float dtSeconds) {
    // Sorting happens before the loop, so a priority changed by a call-back takes effect in the
    // next pass.
    if (updatesDirty_) {
        std::sort(updates_.begin(), updates_.end(), [](const UpdateEntry& l, const UpdateEntry& r) {
            if (l.priority != r.priority)
                return l.priority < r.priority;
            return l.order < r.order;
        });
        updatesDirty_ = false;
    }
    // Index loop with copies: call-backs may schedule (growing the vector) or unschedule.
    const size_t count = updates_.size();
    for (size_t i = 0; i < count && i < updates_.size(); ++i) {
        const UpdateEntry u = updates_[i];
        if (u.removed || u.addedPass == pass_ || u.owner->paused)
            continue;
        // The call-back may drop the last outside reference to its own target; this one keeps it
        // alive until the call returns.
        u.target->retain();
        (u.target->*u.update)(dtSeconds);
        u.target->release();
    }
}

void Scheduler::runTimers(float dtSeconds) {
    for (size_t i = 0; i < targets_.size(); ++i) {
        TargetTimers* entry = targets_.at(i);
        for (size_t j = 0; j < entry->timers.size(); ++j) {
            // Tested before each timer because a call-back may pause its own target halfway
            // through the list.
            if (entry->paused)
                break;
            Timer* t = entry->timers[j].get();
            if (t->removed || t->addedPass == pass_)
                continue;
            t->sinceLastSeconds += dtSeconds;
            t->dueSeconds += dtSeconds;
            const bool first = t->timesFired == 0;
            // A delay replaces the first interval and does not add to it: delay 2 and interval 0.5
            // fire at 2.0, 2.5 and 3.0. Without a delay the first call comes after one interval.
            const double wait =
                (first && t->delaySeconds > 0.f) ? t->delaySeconds : std::max(0.f, t->intervalSeconds);
            if (t->dueSeconds + kTimeSlackSeconds < wait)
                continue;
            const float passed = static_cast<float>(t->sinceLastSeconds);
            t->sinceLastSeconds = 0.0;
            // Carry the overshoot, but never more than one interval's worth of backlog.
            const double next = std::max(0.f, t->intervalSeconds);
            // With interval 1 and steps of 0.3 the timer fires at 1.2 and carries 0.2, so the next
            // call comes at 2.1 and not at 2.4. With interval 0.1 and a step of 0.5 the excess of
            // 0.4 is cut to 0.1, which gives one call per step and no burst later. The inner max
            // covers a call that the slack let through slightly early.
            t->dueSeconds = next > 0.0 ? std::min(std::max(0.0, t->dueSeconds - wait), next) : 0.0;
            ++t->timesFired;
            // Flagged before the call, so a call-back that schedules itself again gets a new timer
            // and not the one about to be swept.
            if (t->repeat != kRepeatForever && t->timesFired > t->repeat) {
                t->removed = true;
                needsSweep_ = true;
            }
            Ref* target = entry->target;
            target->retain();
            // t stays valid even if the call-back adds timers: the list may move, but the records
            // it points to do not. The function runs in place, which is why addTimer retires it
            // instead of overwriting it.
            if (t->hasKey)
                t->function(passed);
            else
                (target->*(t->selector))(passed);
            target->release();
            // `entry` stays valid: entries are only freed by sweep(), which never runs mid-pass.
        }
    }
}

void Scheduler::sweep() {
    needsSweep_ = false;
    // Updates go before the target records, because a flagged update may point to a record that is
    // dropped below.
    updates_.erase(
        std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& u) { return u.removed; }),
        updates_.end());
    for (size_t i = 0; i < targets_.size(); ++i) {
        auto& timers = targets_.at(i)->timers;
        // Closes the gaps while keeping the order: of A, B and C with B removed, C moves to slot 1
        // and the tail from slot 2 is erased.
        size_t kept = 0;
        for (size_t j = 0; j < timers.size(); ++j) {
            if (timers[j]->removed) {
                timers[j]->function = nullptr; // what it captured goes now, not at its reuse
                if (spareTimers_.size() < kMaxSpareTimers)
                    spareTimers_.push_back(std::move(timers[j]));
                continue;
            }
            if (kept != j)
                timers[kept] = std::move(timers[j]);
            ++kept;
        }
        timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(kept), timers.end());
    }
    // A dropped record takes its pause flag with it.
    targets_.removeIf([](const TargetTimers& entry) { return entry.timers.empty() && !entry.hasUpdate; });
}

} // namespace engine

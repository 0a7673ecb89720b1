// Per-frame updates and interval timers of every target (nodes, mostly). Owned by the director,
// which calls update(dt) once per step; nodes schedule through Node::schedule* and never hold the
// scheduler themselves.
//
// Within one update: first every per-frame update, by priority (lower first) then by the order
// they were scheduled; then every interval timer, target by target in the order the targets first
// scheduled something, and within a target in the order its timers were scheduled.
// Timers and updates scheduled during an update start counting on the next one.
// An interval timer fires on the first update at which at least its interval has passed since it
// was last due (its delay since scheduling for the first call), at most once per update, and
// receives the seconds elapsed since its last call. The time a step runs past the due moment counts
// towards the next call, so an interval that is no multiple of the step keeps its rate on average
// (a 0.04 s tick at 1/60 s steps fires 25 times a second, not 20); after a long step the timer
// catches up by at most one extra call. A zero or negative interval fires on every update.
// Every schedule call sets its target's paused state to the one it passes (nodes pass their own).
// Targets are not retained, but each is kept alive while its call-back runs; a target that dies
// must (and nodes do) unschedule everything first.
// Unscheduled timers and the records of targets left without any are kept for reuse, so a timer
// that is stopped and started again every few frames (a reel's roll) allocates nothing.
#pragma once

#include "engine/Ref.h"
#include "engine/Selectors.h"
#include "engine/TargetRegistry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // `repeat` extra calls after the first (kRepeatForever from Node.h: until unscheduled).
    void scheduleSelector(Ref* target, SEL_SCHEDULE selector, float intervalSeconds, unsigned repeat,
                          float delaySeconds, bool paused);
    void scheduleFunction(Ref* target, const std::string& key, std::function<void(float)> callback,
                          float intervalSeconds, unsigned repeat, float delaySeconds, bool paused);
    void unscheduleSelector(Ref* target, SEL_SCHEDULE selector);
    void unscheduleFunction(Ref* target, const std::string& key);
    bool isSelectorScheduled(const Ref* target, SEL_SCHEDULE selector) const;
    bool isFunctionScheduled(const Ref* target, const std::string& key) const;

    // `target->*update(dt)` every frame. Scheduling again changes the priority.
    void scheduleUpdate(Ref* target, SEL_SCHEDULE update, int priority, bool paused);
    void unscheduleUpdate(Ref* target);
    bool isUpdateScheduled(const Ref* target) const;

    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    void update(float dtSeconds);

    // Number of live timers (updates not counted), for tests and diagnostics.
    size_t timerCount() const;
    // Timer and target records built so far (the others were reused), for tests and diagnostics.
    size_t freshRecordCount() const;

private:
    struct Timer;
    struct TargetTimers;
    struct UpdateEntry;
    TargetTimers* entryFor(Ref* target, bool create, bool paused);
    Timer* findTimer(TargetTimers* entry, SEL_SCHEDULE selector, const std::string* key) const;
    void addTimer(Ref* target, SEL_SCHEDULE selector, const std::string* key, std::function<void(float)> fn,
                  float intervalSeconds, unsigned repeat, float delaySeconds, bool paused);
    void runTimers(float dtSeconds);
    void runUpdates(float dtSeconds);
    std::unique_ptr<Timer> takeTimer();
    void sweep();

    TargetRegistry<TargetTimers> targets_;
    std::vector<std::unique_ptr<Timer>> spareTimers_;
    size_t freshTimers_ = 0;
    std::vector<UpdateEntry> updates_;
    uint64_t pass_ = 1;
    uint64_t nextOrder_ = 0;
    bool inUpdate_ = false;
    bool needsSweep_ = false;
    bool updatesDirty_ = false;
};

} // namespace engine

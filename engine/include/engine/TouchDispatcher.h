// Delivers touches to handlers. Owned by the director, which feeds it the host's input; layers and
// menus register themselves while they are on stage.
//
// Order: targeted handlers first, by priority (lower runs first); among equal priorities, handlers
// that belong to nodes go topmost first (reverse drawing order), then the others by registration.
// A targeted handler that claims a touch (ccTouchBegan returned true) receives its moves, end or
// cancel; when it swallows, handlers after it never see that touch (and an end or cancel drops
// every claim on it, heard or not). Standard handlers then get the
// touches nobody swallowed, as one set, by priority.
// Registering, removing, claiming and cancelling from inside a handler are all safe: removals take
// effect at once (a removed handler gets nothing more), additions from the next event on.
#pragma once

#include "engine/Touch.h"

#include <deque>
#include <memory>
#include <vector>

namespace engine {

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Adding a handler that is already registered (of the same kind) only updates its settings.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const TouchDelegate* delegate) const;
    void setPriority(TouchDelegate* delegate, int priority);

    // While disabled (during a scene transition) events are dropped.
    void setDispatchEvents(bool enabled) { enabled_ = enabled; }
    bool isDispatchingEvents() const { return enabled_; }

    void touchesBegan(const TouchSet& touches);
    void touchesMoved(const TouchSet& touches);
    void touchesEnded(const TouchSet& touches);
    // Delivers a cancel for `touches` to every handler: each targeted handler that claimed one of
    // them gets ccTouchCancelled and loses the claim; standard handlers get ccTouchesCancelled.
    // This is how a paging layer takes a touch away from the buttons under it (then re-claims it).
    void touchesCancelled(const TouchSet& touches);

    // The targeted handler a touch-down at `pointPoints` would stop at: the first, in dispatch order,
    // that swallows and would claim it (TouchDelegate::wouldClaimTouchAt). Null when none would, or
    // while events are off. Asks without delivering anything.
    TouchDelegate* swallowingClaimerAt(const Vec2& pointPoints) const;

    // Makes `delegate` (a targeted handler) the claimer of `touch`, as if it had claimed it in
    // ccTouchBegan. Returns false, changing nothing, when it already had claimed it.
    bool claimTouch(TouchDelegate* delegate, Touch* touch);
    bool hasClaimed(const TouchDelegate* delegate, const Touch* touch) const;

private:
    struct Handler;
    enum class Phase { Began, Moved, Ended, Cancelled };
    void dispatch(const TouchSet& touches, Phase phase);
    void orderTargeted(std::vector<Handler*>& out) const;
    void orderStandard(std::vector<Handler*>& out) const;
    Handler* find(const TouchDelegate* delegate) const;
    void sweep();

    std::vector<std::unique_ptr<Handler>> handlers_;
    unsigned long long nextRegistration_ = 0;
    int depth_ = 0;
    bool enabled_ = true;
    std::deque<std::vector<Handler*>> scratch_; // two per nesting level; deque keeps them in place
    std::vector<Touch*> remaining_;
    // Handler order as of the last touch-down (or change of handlers), reused for moves and ends.
    std::vector<Handler*> targetedOrder_;
    std::vector<Handler*> standardOrder_;
    bool orderDirty_ = true;
};

} // namespace engine

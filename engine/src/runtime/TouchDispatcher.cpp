/*
 * Routes a batch of touches first to targeted handlers, one touch at a time in priority and draw
 * order, then hands what was not swallowed to the standard handlers as one set. Among targeted
 * handlers, the later phases of a touch go only to those that claimed it, either by accepting its
 * beginning or through claimTouch. While depth_ is above zero, a removal only marks its handler,
 * because running dispatches still hold raw pointers to it; the outermost dispatch frees marked
 * handlers through sweep as it finishes.
 */
#include "engine/TouchDispatcher.h"

#include "engine/Node.h"

#include <algorithm>

namespace engine {

// One registration, held by unique_ptr in handlers_, so its address stays the same when that
// vector grows during a callback. The delegate and the touches are plain pointers it does not own.
struct TouchDispatcher::Handler {
    TouchDelegate* delegate = nullptr;
    int priority = 0;
    bool targeted = false;
    bool swallows = false;
    bool removed = false;
    // Grows with each new handler and breaks ties in both orderings, so equal priorities keep the
    // order in which they were added.
    unsigned long long registration = 0;
    std::vector<Touch*> claimed;
};

namespace {

struct DrawKey {
    int z;
    uint64_t arrival;
};

// The chain of (z, arrival) from the root's child down to `node`.
void pathOf(const Node* node, std::vector<DrawKey>& out) {
    // The root has no parent and is left out, so the root itself yields an empty path.
    out.clear();
    for (const Node* n = node; n && n->getParent(); n = n->getParent())
        out.push_back({n->getZOrder(), n->getOrderOfArrival()});
    std::reverse(out.begin(), out.end());
}

// True when `a` is drawn after `b` (is above it). Both paths start under the same root.
bool drawnAfter(const std::vector<DrawKey>& a, const std::vector<DrawKey>& b) {
    // The first differing level decides, z before arrival. Only when one path is a prefix of the
    // other do the lengths matter: for {0,5} against {0,5},{-1,7} the shorter path is the parent,
    // and it counts as above its child because -1 is negative.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i].z != b[i].z)
            return a[i].z > b[i].z;
        if (a[i].arrival != b[i].arrival)
            return a[i].arrival > b[i].arrival;
    }
    if (a.size() == b.size())
        return false;
    // One is an ancestor of the other: a child of negative z-order is drawn before its parent.
    if (a.size() > b.size())
        return a[n].z >= 0;
    return b[n].z < 0;
}

} // namespace

TouchDispatcher::TouchDispatcher() {
    handlers_.reserve(64);
    remaining_.reserve(16);
}

// Defined here, where Handler is a complete type, as unique_ptr needs in order to delete it.
TouchDispatcher::~TouchDispatcher() = default;

TouchDispatcher::Handler* TouchDispatcher::find(const TouchDelegate* delegate) const {
    // Marked handlers are passed over, so a delegate removed and added again during a dispatch
    // resolves to its new handler, not the old one awaiting sweep.
    for (const auto& h : handlers_)
        if (h->delegate == delegate && !h->removed)
            return h.get();
    return nullptr;
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate)
        return;
    Handler* h = find(delegate);
    // Changing kind takes a fresh handler, which drops the claims and moves the delegate behind
    // others of equal priority. Outside a dispatch removeDelegate frees the old handler at once,
    // so h must be reset before it is used again.
    if (h && !h->targeted) {
        removeDelegate(delegate);
        h = nullptr;
    }
    if (!h) {
        auto owned = std::make_unique<Handler>();
        h = owned.get();
        h->delegate = delegate;
        h->targeted = true;
        h->registration = nextRegistration_++;
        handlers_.push_back(std::move(owned));
    }
    // Adding a targeted delegate again lands here with its existing handler: priority and
    // swallowing change, while claims and registration number stay.
    h->priority = priority;
    h->swallows = swallowsTouches;
    orderDirty_ = true;
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    if (!delegate)
        return;
    Handler* h = find(delegate);
    if (h && h->targeted) {
        removeDelegate(delegate);
        h = nullptr;
    }
    if (!h) {
        auto owned = std::make_unique<Handler>();
        h = owned.get();
        h->delegate = delegate;
        h->registration = nextRegistration_++;
        handlers_.push_back(std::move(owned));
    }
    h->priority = priority;
    orderDirty_ = true;
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (Handler* h = find(delegate)) {
        h->removed = true;
        // Dropping the claims at once keeps later phases of those touches from reaching this
        // handler, even if it is not freed until the dispatch ends.
        h->claimed.clear();
        if (depth_ == 0)
            sweep();
    }
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& h : handlers_) {
        h->removed = true;
        h->claimed.clear();
    }
    if (depth_ == 0)
        sweep();
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    return find(delegate) != nullptr;
}

void TouchDispatcher::setPriority(TouchDelegate* delegate, int priority) {
    if (Handler* h = find(delegate)) {
        // A dispatch already running keeps its copied order; the new priority counts from the next
        // rebuild.
        h->priority = priority;
        orderDirty_ = true;
    }
}

// Returns true only for a new claim. An unregistered or standard delegate, a null touch or a
// repeated claim gives false and changes nothing.
bool TouchDispatcher::claimTouch(TouchDelegate* delegate, Touch* touch) {
    Handler* h = find(delegate);
    if (!h || !h->targeted || !touch)
        return false;
    if (std::find(h->claimed.begin(), h->claimed.end(), touch) != h->claimed.end())
        return false;
    h->claimed.push_back(touch);
    return true;
}

bool TouchDispatcher::hasClaimed(const TouchDelegate* delegate, const Touch* touch) const {
    const Handler* h = find(delegate);
    return h && std::find(h->claimed.begin(), h->claimed.end(), touch) != h->claimed.end();
}

void TouchDispatcher::sweep() {
    orderDirty_ = true;
    // The cached orders hold raw pointers into handlers_, so they are emptied before the handlers
    // are freed, and the dirty flag forces a rebuild.
    targetedOrder_.clear();
    standardOrder_.clear();
    handlers_.erase(
        std::remove_if(handlers_.begin(), handlers_.end(), [](const auto& h) { return h->removed; }),
        handlers_.end());
}

void TouchDispatcher::orderTargeted(std::vector<Handler*>& out) const {
    out.clear();
    for (const auto& h : handlers_)
        if (h->targeted && !h->removed)
            out.push_back(h.get());
    // Handlers whose node is on stage are ordered topmost first; the rest by registration.
    struct Keyed {
        Handler* handler;
        bool onStage;
        std::vector<DrawKey> path;
    };
    // Paths are gathered once per handler before sorting, so the comparisons need not walk the
    // node tree again.
    std::vector<Keyed> keyed;
    keyed.reserve(out.size());
    for (Handler* h : out) {
        Keyed k{h, false, {}};
        if (Node* node = h->delegate->getTouchDelegateNode()) {
            if (node->isRunning()) {
                k.onStage = true;
                pathOf(node, k.path);
            }
        }
        keyed.push_back(std::move(k));
    }
    // Lower priority values come first, so -128 goes before 0. At equal priority, on-stage
    // handlers precede the others, and registration settles what draw order leaves equal, such as
    // two delegates sharing one node.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& l, const Keyed& r) {
        if (l.handler->priority != r.handler->priority)
            return l.handler->priority < r.handler->priority;
        if (l.onStage != r.onStage)
            return l.onStage;
        if (l.onStage && (drawnAfter(l.path, r.path) || drawnAfter(r.path, l.path)))
            return drawnAfter(l.path, r.path);
        return l.handler->registration < r.handler->registration;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        out[i] = keyed[i].handler;
}

void TouchDispatcher::orderStandard(std::vector<Handler*>& out) const {
    out.clear();
    for (const auto& h : handlers_)
        if (!h->targeted && !h->removed)
            out.push_back(h.get());
    std::sort(out.begin(), out.end(), [](const Handler* l, const Handler* r) {
        if (l->priority != r->priority)
            return l->priority < r->priority;
        return l->registration < r->registration;
    });
}

TouchDelegate* TouchDispatcher::swallowingClaimerAt(const Vec2& pointPoints) const {
    if (!enabled_)
        return nullptr;
    // Sorts into a local list, leaving the cached orders alone. Handlers that do not swallow are
    // skipped even if they would claim the point.
    std::vector<Handler*> order;
    orderTargeted(order);
    for (const Handler* h : order)
        if (h->swallows && h->delegate->wouldClaimTouchAt(pointPoints))
            return h->delegate;
    return nullptr;
}

void TouchDispatcher::touchesBegan(const TouchSet& touches) {
    dispatch(touches, Phase::Began);
}
void TouchDispatcher::touchesMoved(const TouchSet& touches) {
    dispatch(touches, Phase::Moved);
}
void TouchDispatcher::touchesEnded(const TouchSet& touches) {
    dispatch(touches, Phase::Ended);
}
void TouchDispatcher::touchesCancelled(const TouchSet& touches) {
    dispatch(touches, Phase::Cancelled);
}

void TouchDispatcher::dispatch(const TouchSet& touches, Phase phase) {
    // Cancels pass even while disabled, so claimers still learn that their touches are gone.
    if (touches.empty() || (!enabled_ && phase != Phase::Cancelled))
        return;
    const int level = depth_++;
    if (scratch_.size() < static_cast<size_t>(level + 1) * 2)
        scratch_.resize(static_cast<size_t>(level + 1) * 2);
    std::vector<Handler*>& targeted = scratch_[static_cast<size_t>(level) * 2];
    std::vector<Handler*>& standard = scratch_[static_cast<size_t>(level) * 2 + 1];
    // A beginning always rebuilds, since nodes may have moved in the draw order without setting
    // the flag. The sweep after each outermost dispatch sets it too, so only a nested call of
    // another phase can reuse the cached order.
    if (phase == Phase::Began || orderDirty_) {
        orderTargeted(targetedOrder_);
        orderStandard(standardOrder_);
        orderDirty_ = false;
    }
    // Copies, so handlers may register or unregister while being called.
    targeted.assign(targetedOrder_.begin(), targetedOrder_.end());
    standard.assign(standardOrder_.begin(), standardOrder_.end());

    // What is left for the standard handlers once the targeted ones swallowed theirs.
    TouchSet localRemaining;
    // A nested dispatch uses its own set, because the outer one may still be reading remaining_.
    TouchSet& remaining = level == 0 ? remaining_ : localRemaining;
    remaining.assign(touches.begin(), touches.end());

    // With touches A and B and a swallowing handler that accepts only A, B is still offered to the
    // handlers behind it, and the standard handlers receive just B.
    for (Touch* touch : touches) {
        for (Handler* h : targeted) {
            if (h->removed)
                continue;
            bool involved = false;
            if (phase == Phase::Began) {
                if (h->delegate->ccTouchBegan(touch, nullptr)) {
                    involved = true;
                    // The callback may have unregistered its own delegate. The handler still
                    // exists until sweep, so its swallow setting is honoured below, but no claim
                    // is recorded.
                    if (!h->removed)
                        claimTouch(h->delegate, touch);
                }
            } else {
                auto it = std::find(h->claimed.begin(), h->claimed.end(), touch);
                if (it == h->claimed.end())
                    continue;
                involved = true;
                if (phase == Phase::Moved) {
                    h->delegate->ccTouchMoved(touch, nullptr);
                } else {
                    // The claim goes before the callback, which could change the list and
                    // invalidate the iterator; hasClaimed is therefore already false inside it.
                    h->claimed.erase(it);
                    if (phase == Phase::Ended)
                        h->delegate->ccTouchEnded(touch, nullptr);
                    else
                        h->delegate->ccTouchCancelled(touch, nullptr);
                }
            }
            // A cancel goes to every claimer; otherwise a swallowing claimer ends the search.
            if (involved && h->swallows && phase != Phase::Cancelled) {
                remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
                break;
            }
        }
    }

    // A finished touch is nobody's any more, not even of a handler that claimed it by hand and sat
    // behind a swallowing claimer (and so never heard the end): its memory may serve the next finger.
    if (phase == Phase::Ended || phase == Phase::Cancelled)
        for (const auto& h : handlers_)
            for (Touch* touch : touches)
                h->claimed.erase(std::remove(h->claimed.begin(), h->claimed.end(), touch), h->claimed.end());

    // Cancelled touches are not taken out of this set, so standard handlers hear a cancel even for
    // a touch whose beginning was swallowed.
    if (!remaining.empty()) {
        for (Handler* h : standard) {
            // An earlier callback in this same dispatch may have removed the handler, and its
            // delegate must not be called after that.
            if (h->removed)
                continue;
            switch (phase) {
            case Phase::Began:
                h->delegate->ccTouchesBegan(remaining, nullptr);
                break;
            case Phase::Moved:
                h->delegate->ccTouchesMoved(remaining, nullptr);
                break;
            case Phase::Ended:
                h->delegate->ccTouchesEnded(remaining, nullptr);
                break;
            case Phase::Cancelled:
                h->delegate->ccTouchesCancelled(remaining, nullptr);
                break;
            }
        }
    }
    if (--depth_ == 0)
        sweep();
}

} // namespace engine

/*
 * Ties together the running scene, the clock, the input and the screen geometry. Each active step
 * applies a waiting scene change, then, unless paused, updates the scheduler, the actions and any
 * transition, and last drains the autorelease pool. During a transition running_ holds the
 * transition scene itself, and finishTransition puts the incoming scene in its place. Touches
 * arrive in view pixels with y pointing down and are converted to design points with y pointing up
 * before dispatch. Input is dropped during a transition and after end.
 */
#include "engine/Director.h"

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Transition.h"

#include <algorithm>
#include <cmath>

namespace engine {

Director& Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach their scheduler.
    static Director* instance = new Director();
    return *instance;
}

Director::Director() {
    activeTouches_.reserve(16);
    eventTouches_.reserve(16);
    updateGeometry();
}

// --- scenes --------------------------------------------------------------------------------

void Director::enterScene(Scene* scene) {
    // With no transition in between, both entry calls follow each other at once; exitScene does
    // the same with the exit calls before cleanup.
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::exitScene(Scene* scene) {
    scene->onExitTransitionDidStart();
    scene->onExit();
    scene->cleanup();
}

void Director::runWithScene(Scene* scene) {
    if (!scene)
        return;
    if (running_) {
        log("Director::runWithScene: a scene is already running; it is replaced at once");
        if (transition_)
            finishTransition();
        cancelActiveTouches();
        // The local reference keeps the old scene alive until its exit calls have returned.
        RefPtr<Scene> old = std::move(running_);
        exitScene(old.get());
    }
    running_.reset(scene);
    enterScene(scene);
}

// Only notes the scene; the change waits for the start of a step, so a call-back can ask for it
// without its own scene being torn down under it. A second call before then replaces the first
// request.
void Director::replaceScene(Scene* scene) {
    if (!scene)
        return;
    pending_.reset(scene);
}

bool Director::isInTransition() const {
    return transition_ != nullptr;
}

void Director::applyPendingScene() {
    if (!pending_)
        return;
    // Completes the current transition first, so that running_ is a plain scene again when the new
    // one is compared with it and started.
    if (transition_)
        finishTransition();
    // Taken out of pending_ before the exit and enter calls below, so a replaceScene made by one
    // of them is kept for the next step.
    RefPtr<Scene> next = std::move(pending_);
    if (next == running_)
        return;
    if (TransitionScene* t = next->asTransition()) {
        Scene* incoming = t->getInScene();
        if (!incoming || incoming == running_.get() || incoming->asTransition()) {
            log("Director::replaceScene: a transition needs a new, plain incoming scene (ignored)");
            return;
        }
        // The cancel must go out before dispatching is switched off, or the old scene's handlers
        // would miss it.
        cancelActiveTouches();
        touches_.setDispatchEvents(false);
        RefPtr<Scene> outgoing = running_;
        running_ = next;
        transition_ = t;
        t->start(outgoing.get());
        return;
    }
    // Fingers still down belong to the old scene: it hears them cancelled while its handlers are
    // still registered, and the new scene never gets the rest of a touch it did not see begin.
    cancelActiveTouches();
    RefPtr<Scene> old = std::move(running_);
    running_ = next;
    if (old)
        exitScene(old.get());
    enterScene(next.get());
}

// The extra reference keeps the transition alive once running_ moves on to the incoming scene, as
// finish() is still to be called on it. transition_ is cleared before that call, so code reached
// from finish() already sees no transition.
void Director::finishTransition() {
    RefPtr<Scene> keep = running_; // the transition
    TransitionScene* t = transition_;
    transition_ = nullptr;
    running_.reset(t->getInScene());
    t->finish();
    touches_.setDispatchEvents(true);
}

// --- the clock -----------------------------------------------------------------------------

void Director::step(float dtSeconds) {
    if (!animating_ || ended_)
        return;
    // NaN, infinite and negative times count as 0, and the rest of the step still runs.
    if (!(dtSeconds > 0.f) || !std::isfinite(dtSeconds))
        dtSeconds = 0.f;
    // Comes before the pause test, so a scene can be replaced while the director is paused.
    applyPendingScene();
    if (!paused_) {
        // The scheduler goes first: an action added from a scheduled call is outside an action
        // pass, so the update on the next line steps it with the full dtSeconds in the same frame.
        scheduler_.update(dtSeconds);
        actions_.update(dtSeconds);
        if (transition_) {
            transition_->advance(dtSeconds);
            if (transition_->isDone())
                finishTransition();
        }
    }
    // Runs in paused steps too, so autoreleased objects do not pile up during a pause.
    AutoreleasePool::getInstance().drain();
    ++frames_;
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0.0 && std::isfinite(seconds))
        animationIntervalSeconds_ = seconds;
}

// Drops the waiting scene, completes a transition, then cancels touches while the scene can still
// hear it. Afterwards step, drawFrame and input do nothing until reset.
void Director::end() {
    if (ended_)
        return;
    pending_ = nullptr;
    if (transition_)
        finishTransition();
    cancelActiveTouches();
    if (running_) {
        RefPtr<Scene> old = std::move(running_);
        exitScene(old.get());
    }
    ended_ = true;
    AutoreleasePool::getInstance().drain();
}

int Director::addPurgeHandler(std::function<void()> handler) {
    // An empty handler still uses up an id but is not stored; removing that id later erases
    // nothing.
    const int id = nextPurgeId_++;
    if (handler)
        purgeHandlers_[id] = std::move(handler);
    return id;
}

void Director::removePurgeHandler(int id) {
    purgeHandlers_.erase(id);
}

void Director::purgeCachedData() {
    // Copy: a handler may register or remove handlers.
    const auto handlers = purgeHandlers_;
    for (const auto& entry : handlers)
        entry.second();
}

// --- geometry ------------------------------------------------------------------------------

void Director::setFrameSize(const Size& framePixels) {
    // Written as negated tests so that NaN is refused as well. Zero must not pass, because
    // updateGeometry and the conversions divide by values derived from these sizes.
    if (!(framePixels.width > 0.f) || !(framePixels.height > 0.f)) {
        log("Director::setFrameSize: %gx%g is not a usable frame size (ignored)", framePixels.width,
            framePixels.height);
        return;
    }
    framePixels_ = framePixels;
    updateGeometry();
}

void Director::setContentScaleFactor(float scale) {
    // Needs no updateGeometry, which does not read this factor.
    if (scale > 0.f && std::isfinite(scale))
        contentScale_ = scale;
}

void Director::setDesignResolutionSize(float widthPoints, float heightPoints, ResolutionPolicy policy) {
    if (!(widthPoints > 0.f) || !(heightPoints > 0.f)) {
        log("Director::setDesignResolutionSize: %gx%g is not a usable design size (ignored)", widthPoints,
            heightPoints);
        return;
    }
    hasDesign_ = true;
    designRequested_ = Size(widthPoints, heightPoints);
    policy_ = policy;
    updateGeometry();
}

// Derives scale, design size and viewport from the frame. For a 1136 x 640 frame and a 480 x 320
// design, FixedHeight gives scale 2 and a design of 568 x 320. Otherwise the larger ratio, about
// 2.367, wins: the design stays 480 x 320 and fills the frame with its top and bottom cut off.
void Director::updateGeometry() {
    if (!hasDesign_) {
        designPoints_ = framePixels_;
        scale_ = 1.f;
    } else {
        const float sx = framePixels_.width / designRequested_.width;
        const float sy = framePixels_.height / designRequested_.height;
        if (policy_ == ResolutionPolicy::FixedHeight) {
            scale_ = sy;
            designPoints_ = Size(framePixels_.width / scale_, designRequested_.height);
        } else {
            scale_ = std::max(sx, sy);
            designPoints_ = designRequested_;
        }
    }
    const float w = designPoints_.width * scale_;
    const float h = designPoints_.height * scale_;
    // Centred in the frame, so a cut side has a negative origin: the second example is about 757.3
    // high, which puts y at -58.7.
    viewport_ = Rect((framePixels_.width - w) * 0.5f, (framePixels_.height - h) * 0.5f, w, h);
}

Size Director::getWinSize() const {
    return designPoints_;
}

Size Director::getWinSizeInPixels() const {
    return designPoints_ * contentScale_;
}

Size Director::getVisibleSize() const {
    return Size(std::min(designPoints_.width, framePixels_.width / scale_),
                std::min(designPoints_.height, framePixels_.height / scale_));
}

Vec2 Director::getVisibleOrigin() const {
    const Size visible = getVisibleSize();
    return Vec2((designPoints_.width - visible.width) * 0.5f, (designPoints_.height - visible.height) * 0.5f);
}

Rect Director::getViewportPixels() const {
    return viewport_;
}

Vec2 Director::convertToDesignView(const Vec2& viewPixels) const {
    // The viewport is centred, so its top edge sits as far below the frame's top as its bottom
    // edge sits above the frame's bottom.
    const float topPixels = framePixels_.height - (viewport_.origin.y + viewport_.size.height);
    return Vec2((viewPixels.x - viewport_.origin.x) / scale_, (viewPixels.y - topPixels) / scale_);
}

// Flips y. In the cut example the top of the view, y = 0, is 24.8 points below the design's top,
// so it becomes 320 - 24.8 = 295.2.
Vec2 Director::convertToGL(const Vec2& viewPixels) const {
    const Vec2 p = convertToDesignView(viewPixels);
    return Vec2(p.x, designPoints_.height - p.y);
}

// --- input ---------------------------------------------------------------------------------

bool Director::isInputBlocked() const {
    return ended_ || transition_ != nullptr;
}

void Director::cancelActiveTouches() {
    if (activeTouches_.empty())
        return;
    std::vector<RefPtr<Touch>> dropped;
    // The list is emptied before the dispatch, so a handler that gets back here finds no touch to
    // cancel twice. dropped keeps the touches alive until the call returns.
    dropped.swap(activeTouches_);
    TouchSet set;
    for (auto& t : dropped)
        set.push_back(t.get());
    touches_.touchesCancelled(set);
}

// Matches host ids to active touches, builds one set for the event, dispatches it and then forgets
// ended or cancelled touches.
void Director::handleTouches(TouchPhase phase, int count, const int ids[], const float xs[],
                             const float ys[]) {
    if (isInputBlocked() || count <= 0 || !ids || !xs || !ys)
        return;
    // A handler that injects input re-enters here; it then gets a set of its own.
    TouchSet nested;
    // The shared set saves an allocation per event. If it has entries, an outer call is still
    // using it.
    TouchSet& set = eventTouches_.empty() ? eventTouches_ : nested;
    set.clear();
    const float designHeight = designPoints_.height;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i]))
            continue;
        // One finger listed twice in one event (a confused host) stays one touch: its first entry.
        if (std::any_of(set.begin(), set.end(), [&](const Touch* t) { return t->getId() == ids[i]; }))
            continue;
        const Vec2 where = convertToGL(Vec2(xs[i], ys[i]));
        auto it = std::find_if(activeTouches_.begin(), activeTouches_.end(),
                               [&](const RefPtr<Touch>& t) { return t->getId() == ids[i]; });
        if (phase == TouchPhase::Began) {
            if (it != activeTouches_.end()) {
                // The host lost the end of the previous touch with this id: cancel it first.
                RefPtr<Touch> old = *it;
                // Erased before the dispatch, so a handler that re-enters does not find the stale
                // touch under this id.
                activeTouches_.erase(it);
                TouchSet one{old.get()};
                touches_.touchesCancelled(one);
            }
            RefPtr<Touch> touch(Touch::create(ids[i]));
            touch->setTouchInfo(where, designHeight);
            activeTouches_.push_back(touch);
            set.push_back(touch.get());
        } else if (it != activeTouches_.end()) {
            (*it)->setTouchInfo(where, designHeight);
            // An id without an active touch is left out, such as a finger that went down during a
            // transition.
            set.push_back(it->get());
        }
    }
    if (set.empty())
        return;
    // Keep the touches alive through the dispatch, even though ends drop them from the active list.
    for (Touch* t : set)
        t->retain();
    switch (phase) {
    case TouchPhase::Began:
        touches_.touchesBegan(set);
        break;
    case TouchPhase::Moved:
        touches_.touchesMoved(set);
        break;
    case TouchPhase::Ended:
        touches_.touchesEnded(set);
        break;
    case TouchPhase::Cancelled:
        touches_.touchesCancelled(set);
        break;
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (Touch* t : set) {
            // Searched again by pointer, because a handler may have changed the list during the
            // dispatch and older iterators may be invalid.
            auto it = std::find_if(activeTouches_.begin(), activeTouches_.end(),
                                   [&](const RefPtr<Touch>& a) { return a.get() == t; });
            if (it != activeTouches_.end())
                activeTouches_.erase(it);
        }
    }
    for (Touch* t : set)
        t->release();
    // Has to be left empty, as that is how the next event knows the shared set is free.
    set.clear();
}

void Director::handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouches(TouchPhase::Began, count, ids, xs, ys);
}

void Director::handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouches(TouchPhase::Moved, count, ids, xs, ys);
}

void Director::handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouches(TouchPhase::Ended, count, ids, xs, ys);
}

void Director::handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]) {
    handleTouches(TouchPhase::Cancelled, count, ids, xs, ys);
}

void Director::handleKeyBack() {
    if (!isInputBlocked())
        keypad_.dispatchBackClicked();
}

void Director::handleKeyMenu() {
    if (!isInputBlocked())
        keypad_.dispatchMenuClicked();
}

// --- drawing -------------------------------------------------------------------------------

ScenesToDraw Director::getScenesToDraw() const {
    ScenesToDraw out;
    if (transition_) {
        if (Scene* in = transition_->getInScene())
            out.items[out.count++] = {in, 1.f};
        // The outgoing scene comes second and fades while the incoming one stays at full opacity:
        // at progress 0.25 it is drawn with 0.75.
        if (Scene* outgoing = transition_->getOutScene())
            out.items[out.count++] = {outgoing, 1.f - transition_->getProgress()};
    } else if (running_) {
        out.items[out.count++] = {running_.get(), 1.f};
    }
    return out;
}

void Director::drawFrame() {
    if (drawer_ && !ended_)
        drawer_->drawScenes(getScenesToDraw());
}

// --- tests ---------------------------------------------------------------------------------

void Director::reset() {
    pending_ = nullptr;
    if (transition_)
        finishTransition();
    // Forgets the touches without telling the handlers, unlike end.
    activeTouches_.clear();
    if (running_) {
        RefPtr<Scene> old = std::move(running_);
        exitScene(old.get());
    }
    // Follows the scene exit, so exit code can still remove its own delegates first.
    touches_.removeAllDelegates();
    touches_.setDispatchEvents(true);
    keypad_.removeAllDelegates();
    actions_.removeAllActions();
    scheduler_.unscheduleAll();
    animating_ = true;
    paused_ = false;
    ended_ = false;
    frames_ = 0;
    animationIntervalSeconds_ = 1.0 / 60.0;
    framePixels_ = Size(480.f, 320.f);
    contentScale_ = 1.f;
    hasDesign_ = false;
    policy_ = ResolutionPolicy::FixedHeight;
    // Without a design size, points equal frame pixels: 480 x 320 at scale 1.
    updateGeometry();
    drawer_ = nullptr;
    AutoreleasePool::getInstance().drain();
}

} // namespace engine

// The director: the process-wide owner of the running scene, the clock, the timers, the actions and
// the input dispatchers. The host calls step(dt) once per frame (real frame time on the desktop,
// fixed steps in tests and headless runs), feeds input between steps, and calls drawFrame().
//
// One step(dt), in this fixed order:
//   1. nothing at all when the animation is stopped or the director has ended;
//   2. a pending scene change is applied (a plain replace swaps the scenes with their exit and
//      enter hooks; a transition starts, see Transition.h);
//   3. unless paused: the scheduler (per-frame updates, then interval timers);
//   4. unless paused: the actions;
//   5. unless paused: the running transition advances and, once its time is up, finishes;
//   6. the autorelease pool is drained.
// dt below zero (or not a number) counts as zero.
//
// Scene changes: runWithScene enters the first scene at once. replaceScene only records the
// request; it is applied at the start of the next step, the last request winning. A request made
// while a transition runs finishes that transition at once on the next step (its outgoing scene
// exits, its incoming scene becomes the running one) and then applies the new request.
// Input (touches and the back key) is dropped while a transition runs. Touches that are down when
// the scene changes (a transition starts, or a plain replace swaps the scenes) are cancelled for
// their handlers first; their later moves and ends are ignored.
//
// Screen geometry: the frame (the GL view) is in pixels. The design resolution maps it to design
// points: FixedHeight keeps the design height and widens the design width to the frame's aspect;
// NoBorder scales to fill the frame and crops what overflows (the visible rectangle is then smaller
// than the design size and centred in it). Without a design resolution one point is one pixel.
#pragma once

#include "engine/ActionManager.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Ref.h"
#include "engine/SceneDrawer.h"
#include "engine/Scheduler.h"
#include "engine/TouchDispatcher.h"
#include "engine/Types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace engine {

class Scene;
class TransitionScene;

enum class ResolutionPolicy { FixedHeight, NoBorder };

class Director {
public:
    static Director& getInstance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // --- scenes ----------------------------------------------------------------------------
    // Enters `scene` at once as the running scene (replaces any other at once, without hooks order
    // guarantees beyond exit-before-enter). Null is ignored.
    void runWithScene(Scene* scene);
    // Null is ignored; a TransitionScene (e.g. TransitionCrossFade) changes scenes through it.
    void replaceScene(Scene* scene);
    // The running scene (a transition while one runs; see getScenesToDraw for the real ones).
    Scene* getRunningScene() const { return running_.get(); }
    bool isInTransition() const;
    bool hasPendingScene() const { return pending_.get() != nullptr; }

    // --- the clock -------------------------------------------------------------------------
    void step(float dtSeconds);
    uint64_t getFrameCount() const { return frames_; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationIntervalSeconds_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Holds timers, actions and transitions; scenes still draw and input still arrives.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // Leaves the stage for good: the scenes exit and are dropped, step does nothing afterwards.
    void end();
    bool isEnded() const { return ended_; }

    // Caches register a handler to drop what they can; purgeCachedData calls them all.
    int addPurgeHandler(std::function<void()> handler);
    void removePurgeHandler(int id);
    void purgeCachedData();

    // --- geometry --------------------------------------------------------------------------
    void setFrameSize(const Size& framePixels);
    const Size& getFrameSize() const { return framePixels_; }
    void setContentScaleFactor(float scale);
    float getContentScaleFactor() const { return contentScale_; }
    void setDesignResolutionSize(float widthPoints, float heightPoints, ResolutionPolicy policy);
    // The design size (after the policy's adjustment), in points.
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Where the design rectangle lands in the frame, origin bottom left, in pixels (it extends
    // beyond the frame under NoBorder). The renderer's viewport.
    Rect getViewportPixels() const;
    // Pixels per design point.
    float getDesignScale() const { return scale_; }
    // A point of the view (pixels, origin top left, y down) in design points with y up.
    Vec2 convertToGL(const Vec2& viewPixels) const;
    // The same point with y down (design points, origin top left).
    Vec2 convertToDesignView(const Vec2& viewPixels) const;

    // --- parts -----------------------------------------------------------------------------
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    TouchDispatcher& getTouchDispatcher() { return touches_; }
    KeypadDispatcher& getKeypadDispatcher() { return keypad_; }

    // --- input from the host ---------------------------------------------------------------
    // Positions in view pixels with y downward. Moves, ends and cancels of unknown ids are ignored;
    // a begin for an id that is already down cancels the old touch first. An id listed twice in
    // one call counts once, at its first entry.
    void handleTouchesBegin(int count, const int ids[], const float xsPixels[], const float ysPixels[]);
    void handleTouchesMove(int count, const int ids[], const float xsPixels[], const float ysPixels[]);
    void handleTouchesEnd(int count, const int ids[], const float xsPixels[], const float ysPixels[]);
    void handleTouchesCancel(int count, const int ids[], const float xsPixels[], const float ysPixels[]);
    void handleKeyBack();
    void handleKeyMenu();
    bool isInputBlocked() const;
    size_t activeTouchCount() const { return activeTouches_.size(); }

    // --- drawing ---------------------------------------------------------------------------
    // Not owned; null turns drawing off.
    void setSceneDrawer(SceneDrawer* drawer) { drawer_ = drawer; }
    SceneDrawer* getSceneDrawer() const { return drawer_; }
    ScenesToDraw getScenesToDraw() const;
    void drawFrame();

    // Tests: drops the scenes (with their exit hooks), every timer, action, touch and key handler
    // and active touch, and restores the default geometry, clock state and drawer; drains the pool.
    // Purge handlers stay: the caches that registered them live for the whole process.
    void reset();

private:
    Director();
    void applyPendingScene();
    void enterScene(Scene* scene);
    void exitScene(Scene* scene);
    void finishTransition();
    void cancelActiveTouches();
    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    void handleTouches(TouchPhase phase, int count, const int ids[], const float xs[], const float ys[]);
    void updateGeometry();

    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    KeypadDispatcher keypad_;

    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    TransitionScene* transition_ = nullptr; // == running_ while a transition runs

    bool animating_ = true;
    bool paused_ = false;
    bool ended_ = false;
    uint64_t frames_ = 0;
    double animationIntervalSeconds_ = 1.0 / 60.0;

    std::map<int, std::function<void()>> purgeHandlers_;
    int nextPurgeId_ = 1;

    Size framePixels_{480.f, 320.f};
    float contentScale_ = 1.f;
    bool hasDesign_ = false;
    Size designRequested_;
    ResolutionPolicy policy_ = ResolutionPolicy::FixedHeight;
    Size designPoints_{480.f, 320.f};
    float scale_ = 1.f;
    Rect viewport_{0.f, 0.f, 480.f, 320.f};

    std::vector<RefPtr<Touch>> activeTouches_;
    TouchSet eventTouches_;
    SceneDrawer* drawer_ = nullptr;
};

} // namespace engine

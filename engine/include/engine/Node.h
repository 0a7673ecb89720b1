// The scene-graph node: a transform (position, anchor, size, scale, rotation), visibility, opacity
// and colour, ordered children it owns, and the node's own timers and actions. Everything on screen
// is a node; the director drives its enter/exit hooks, timers and actions, renderers walk the tree.
//
// Rules the game relies on:
// - Children are owned (retained) by their parent. `getChildren()` is sorted by (z-order, arrival):
//   among equal z-orders the child added (or reordered) later comes later, i.e. is drawn on top.
// - `addChild` of a node that already has a parent (or of the node itself, or of one of its
//   ancestors) is refused with a logged error; nothing changes.
// - Rotation is in degrees, positive clockwise. The anchor point (in fractions of the content size)
//   is both the point placed at `position` and the pivot of scale and rotation. Default anchor (0, 0).
// - Opacity and colour cascade: what a node shows is its own opacity (colour) times the displayed
//   value its parent passes on, so fading a layer fades its children. A node passes on its own
//   displayed value when cascading is enabled (the default), or just its parent's value when
//   disabled (colour layers disable it: their opacity is the alpha of their own fill).
// - A node's timers and actions run only while it is running (on the stage) and not paused.
//   `pauseSchedulerAndActions()` pauses only this node's timers and actions, never its children's.
//   Timers and actions added to a paused node start paused.
// - Removing a node (or stopping an action, or unscheduling a timer) from inside its own call-back
//   is safe: the engine keeps the node alive until the call-back returns.
#pragma once

#include "engine/AffineTransform.h"
#include "engine/Ref.h"
#include "engine/Selectors.h"
#include "engine/Types.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class Renderer;
class SpriteFrame;
class Touch;

constexpr int kInvalidTag = -1;
// Repeat count meaning "until unscheduled".
constexpr unsigned kRepeatForever = UINT_MAX - 1;

class Node : public Ref {
public:
    static Node* create();
    Node();
    virtual bool init();

    // --- transform -------------------------------------------------------------------------
    virtual void setPosition(const Vec2& positionPoints);
    void setPosition(float xPoints, float yPoints) { setPosition(Vec2(xPoints, yPoints)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float xPoints) { setPosition(Vec2(xPoints, position_.y)); }
    void setPositionY(float yPoints) { setPosition(Vec2(position_.x, yPoints)); }

    virtual void setAnchorPoint(const Vec2& anchorFraction);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }

    virtual void setContentSize(const Size& sizePoints);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // Both axes.
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY) {
        setScaleX(scaleX);
        setScaleY(scaleY);
    }
    // The scale as it was set. Nodes that apply a factor of their own in their setters (art drawn
    // at half size on large screens) report the scale before that factor, so scale actions and
    // "multiply my scale" code work in the same terms as the setters; drawing uses the real one.
    virtual float getScaleX() const { return scaleX_; }
    virtual float getScaleY() const { return scaleY_; }
    // The X scale (games set both axes alike when they call this).
    float getScale() const { return getScaleX(); }

    virtual void setRotation(float degreesClockwise);
    float getRotation() const { return rotationDegrees_; }

    // --- appearance -----------------------------------------------------------------------
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return visible_; }
    // True when this node and every ancestor are visible.
    bool isVisibleInTree() const;

    virtual void setOpacity(uint8_t opacity);
    virtual uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return color_; }
    // What this node shows after cascading from its ancestors (see the header comment).
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- tree ------------------------------------------------------------------------------
    int getZOrder() const { return zOrder_; }
    // Same as reordering within the parent (or just storing it when there is no parent).
    void setZOrder(int z);
    // Rank among siblings of equal z-order (larger: added or reordered later, drawn later).
    uint64_t getOrderOfArrival() const { return arrivalOrder_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Free slot for the owner; never touched by the engine.
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }

    // Adds `child` at z-order `z`; a `tag` other than kInvalidTag replaces the child's tag. A child
    // added to a running node enters the stage at once (onEnter, then onEnterTransitionDidFinish).
    virtual void addChild(Node* child, int z = 0, int tag = kInvalidTag);
    // `cleanup` also stops the child's (and its subtree's) actions and timers. Not a child: ignored.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParentAndCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void reorderChild(Node* child, int z);
    // First child with that tag in drawing order, or null.
    Node* getChildByTag(int tag) const;
    // Children sorted by (z-order, arrival), ready for a renderer walk. Valid until the next change.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // True when `this` is `other` or one of its ancestors.
    bool isAncestorOf(const Node* other) const;

    // --- coordinate spaces ---------------------------------------------------------------
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, with node-space points measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content rectangle in the parent's space (axis-aligned around a rotated node).
    Rect boundingBox() const;

    // --- stage hooks -----------------------------------------------------------------------
    // Called when the node (with its scene) comes on stage. Each hook runs on the parent first, and
    // the base implementation passes it on to the children. Overrides must call the base.
    virtual void onEnter();
    // Called once the transition that brought the node's scene in has finished (at once when there
    // was none). Overrides must call the base.
    virtual void onEnterTransitionDidFinish();
    // Called when a transition that takes the node's scene away starts. Overrides must call the base.
    virtual void onExitTransitionDidStart();
    // Called when the node leaves the stage ("when the scene leaves the stage"). Overrides must call
    // the base.
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops this node's and its subtree's actions and timers (what removal with clean-up does).
    virtual void cleanup();

    // --- timers --------------------------------------------------------------------------
    // Calls `update(dt)` every frame, before any interval timer; lower priority runs first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dtSeconds) {}

    // Calls `selector` every `intervalSeconds` (zero or negative: every frame) after an initial
    // `delaySeconds`, 1 + `repeat` times in all (kRepeatForever: until unscheduled). Each call
    // receives the seconds elapsed since the previous call (since scheduling for the first).
    // Scheduling a selector that is already scheduled updates its interval, repeat and delay.
    template <class T>
    void schedule(void (T::*selector)(float), float intervalSeconds = 0.f, unsigned repeat = kRepeatForever,
                  float delaySeconds = 0.f) {
        scheduleSelector(static_cast<SEL_SCHEDULE>(selector), intervalSeconds, repeat, delaySeconds);
    }
    template <class T> void scheduleOnce(void (T::*selector)(float), float delaySeconds) {
        scheduleSelector(static_cast<SEL_SCHEDULE>(selector), 0.f, 0, delaySeconds);
    }
    template <class T> void unschedule(void (T::*selector)(float)) {
        unscheduleSelector(static_cast<SEL_SCHEDULE>(selector));
    }
    template <class T> bool isScheduled(void (T::*selector)(float)) const {
        return isSelectorScheduled(static_cast<SEL_SCHEDULE>(selector));
    }
    // The same with a function, identified by `key` for unscheduling.
    void schedule(std::function<void(float)> callback, const std::string& key, float intervalSeconds = 0.f,
                  unsigned repeat = kRepeatForever, float delaySeconds = 0.f);
    void scheduleOnce(std::function<void(float)> callback, const std::string& key, float delaySeconds);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;

    void scheduleSelector(SEL_SCHEDULE selector, float intervalSeconds, unsigned repeat, float delaySeconds);
    void unscheduleSelector(SEL_SCHEDULE selector);
    bool isSelectorScheduled(SEL_SCHEDULE selector) const;
    // Removes every timer of this node, the per-frame update included.
    void unscheduleAllSelectors();

    // Pauses / resumes this node's own timers and actions (not its children's).
    virtual void pauseSchedulerAndActions();
    virtual void resumeSchedulerAndActions();
    bool isSchedulerAndActionsPaused() const { return paused_; }

    // --- actions ---------------------------------------------------------------------------
    // Starts `action` on this node at once and returns it. Null, or an action already running
    // somewhere, is refused with a logged error.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    unsigned numberOfRunningActions() const;

    // --- drawing ---------------------------------------------------------------------------
    // Draws this node alone (children are the walker's business). Empty here.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float displayedOpacity) {}
    // A ready-made walk: skips invisible subtrees, draws children of negative z-order, then this
    // node, then the others, with cascaded opacity (0..1). Renderers may use it or walk themselves.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentOpacity);
    // The opacity (0..1) this node passes on to its children, given what its parent passed on.
    float opacityPassedToChildren(float parentOpacity) const {
        return cascadeOpacity_ ? parentOpacity * static_cast<float>(opacity_) / 255.f : parentOpacity;
    }

    // --- frame animations (Animate) ----------------------------------------------------------
    // Nodes that show a picture (sprites) override these; a plain node has no frame.
    virtual void setDisplayFrame(SpriteFrame* frame) {}
    virtual SpriteFrame* getDisplayFrame() const { return nullptr; }

protected:
    ~Node() override;
    // Called when the transform changed, so cached transforms can be refreshed.
    void markTransformDirty() { transformDirty_ = true; }
    // Whether timers and actions of this node should currently be held.
    bool shouldHoldTimersAndActions() const { return paused_ || !running_; }

private:
    void sortChildrenIfNeeded() const;
    void detachChild(Node* child, size_t index, bool cleanup);
    void applyHoldState();

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotationDegrees_ = 0.f;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    bool cascadeOpacity_ = true;
    bool cascadeColor_ = true;

    int zOrder_ = 0;
    uint64_t arrivalOrder_ = 0;
    int tag_ = kInvalidTag;
    void* userData_ = nullptr;
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    uint64_t nextArrival_ = 0;

    bool running_ = false;
    bool paused_ = false;

    mutable AffineTransform toParent_;
    mutable bool transformDirty_ = true;
};

} // namespace engine

// A window onto a larger container that the finger drags: content offset, deceleration after a
// flick, bounce back inside the limits, clipping to the view, and a delegate told on every scroll.
// The achievement list's table and the scroll bars that follow it build on it. Driven by touches
// from the director's dispatcher (a targeted handler that claims touches inside the view) and by
// its own per-frame update while it decelerates or settles; both run on the director's clock.
// Terms: the view size is the visible window; the content size is the container's size; the
// content offset is the container's position inside the view (0 = content's bottom-left at the
// view's bottom-left; dragging content up makes the offset's y larger).
#pragma once

#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

enum class ScrollDirection { Horizontal, Vertical, Both };

class ScrollView : public Layer {
public:
    // `container` zero: an empty node is made. The view keeps the container as its only child.
    static ScrollView* create(const Size& viewSizePoints, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSizePoints, Node* container);

    void setViewSize(const Size& viewSizePoints);
    const Size& getViewSize() const { return viewSize_; }
    // The content is the container: these size the container, not the view.
    void setContentSize(const Size& contentSizePoints) override;
    const Size& getContentSize() const;
    Node* getContainer() const { return container_; }

    void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection getDirection() const { return direction_; }
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool clipping) { clipping_ = clipping; }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; } // not owned
    ScrollViewDelegate* getDelegate() const { return delegate_; }
    // Touch priority of the view's handler (lower runs first); set before it enters the stage.
    void setTouchPriority(int priority) { touchPriority_ = priority; }

    // Moves the container. Animated moves take `kAnimatedMoveSeconds`; out-of-range offsets are
    // allowed here (the game places content exactly), and a drag or flick settles back inside.
    void setContentOffset(Vec2 offsetPoints, bool animated = false);
    void setContentOffsetInDuration(Vec2 offsetPoints, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    bool isDragging() const { return dragging_; }
    // True once the current (or last) touch moved far enough to count as a drag, not a tap.
    bool isTouchMoved() const { return touchMoved_; }
    bool isDecelerating() const { return decelerating_; }

    static constexpr float kAnimatedMoveSeconds = 0.15f;
    // How far a finger must travel (points) before a touch becomes a drag.
    static constexpr float kDragThresholdPoints = 7.f;

    // Touch handling (registered as a targeted handler, not swallowing).
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

    void update(float dtSeconds) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentOpacity) override;

protected:
    ScrollView() = default;
    ~ScrollView() override;
    template <class T, class... Args> friend T* makeAutoreleased(Args&&...);
    bool init() override { return Layer::init(); }
    // Called after every change of the offset; a table view lays out its cells here.
    virtual void onScrolled();
    bool isTouchInsideView(Touch* touch);

private:
    Vec2 clampOffset(Vec2 offset) const;
    void applyOffset(Vec2 offset);
    void startSettle(Vec2 target, float seconds);
    void stopMotion();

    Size viewSize_;
    Node* container_ = nullptr; // a child, owned through the node tree
    ScrollDirection direction_ = ScrollDirection::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    ScrollViewDelegate* delegate_ = nullptr;
    int touchPriority_ = 0;

    Touch* activeTouch_ = nullptr; // the one finger that drives the view
    bool dragging_ = false;
    bool touchMoved_ = false;
    Vec2 velocityPointsPerSecond_;
    Vec2 frameDeltaPoints_;            // finger travel in the frame it last moved in
    float frameIntervalSeconds_ = 0.f; // the time that travel took
    bool caughtMotion_ = false;        // the current touch stopped a glide or a bounce
    Vec2 lastMovePoints_;
    float lastMoveSeconds_ = 0.f;
    float clockSeconds_ = 0.f;

    bool decelerating_ = false;
    bool settling_ = false;
    Vec2 settleFrom_;
    Vec2 settleTo_;
    float settleSeconds_ = 0.f;
    float settleElapsed_ = 0.f;
};

} // namespace engine

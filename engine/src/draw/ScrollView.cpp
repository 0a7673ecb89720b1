#include "engine/ScrollView.h"

#include "engine/AffineTransform.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A flick loses this share of its speed every 1/60 s.
constexpr float kDecelerationPerFrame = 0.95f;
// The same loss as a continuous rate (per second), so the glide is the same at any frame rate.
const float kDecayPerSecond = -60.f * std::log(kDecelerationPerFrame);
// A finger that rested this long before lifting has stopped the content: no flick follows.
constexpr float kFlickRestSeconds = 0.1f;
// Below this speed (points per second) a flick has ended.
constexpr float kStopSpeedPointsPerSecond = 30.f;
// Dragging past an edge moves the content this much per point of finger travel.
constexpr float kOverscrollResistance = 0.5f;
// How long the content takes to slide back inside after a drag or flick beyond an edge.
constexpr float kBounceBackSeconds = 0.2f;

bool visibleChain(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

} // namespace

ScrollView* ScrollView::create(const Size& viewSizePoints, Node* container) {
    ScrollView* view = makeAutoreleased<ScrollView>();
    if (view)
        view->initWithViewSize(viewSizePoints, container);
    return view;
}

ScrollView::~ScrollView() = default;

bool ScrollView::initWithViewSize(const Size& viewSizePoints, Node* container) {
    viewSize_ = viewSizePoints;
    if (container_)
        removeChild(container_, true);
    container_ = container ? container : Node::create();
    container_->setAnchorPoint(Vec2());
    container_->setPosition(Vec2());
    addChild(container_);
    Node::setContentSize(viewSizePoints);
    setAnchorPoint(Vec2());
    setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(const Size& viewSizePoints) {
    viewSize_ = viewSizePoints;
    Node::setContentSize(viewSizePoints);
}

void ScrollView::setContentSize(const Size& contentSizePoints) {
    if (container_)
        container_->setContentSize(contentSizePoints);
}

const Size& ScrollView::getContentSize() const {
    static const Size none;
    return container_ ? container_->getContentSize() : none;
}

Vec2 ScrollView::maxContainerOffset() const {
    return Vec2(0.f, 0.f);
}

Vec2 ScrollView::minContainerOffset() const {
    const Size content = container_->getContentSize();
    const float cw = content.width * container_->getScaleX();
    const float ch = content.height * container_->getScaleY();
    Vec2 lo(viewSize_.width - cw, viewSize_.height - ch);
    // Content smaller than the view cannot scroll: it rests at the left, and at the top.
    if (lo.x > 0.f)
        lo.x = 0.f;
    return lo;
}

Vec2 ScrollView::clampOffset(Vec2 offset) const {
    const Vec2 lo = minContainerOffset();
    const Vec2 hi = maxContainerOffset();
    offset.x = std::clamp(offset.x, lo.x, std::max(lo.x, hi.x));
    offset.y = lo.y > hi.y ? lo.y : std::clamp(offset.y, lo.y, hi.y);
    return offset;
}

Vec2 ScrollView::getContentOffset() const {
    return container_->getPosition();
}

void ScrollView::applyOffset(Vec2 offset) {
    if (container_->getPosition() == offset)
        return;
    container_->setPosition(offset);
    onScrolled();
    if (delegate_)
        delegate_->scrollViewDidScroll(this);
}

void ScrollView::onScrolled() {}

void ScrollView::setContentOffset(Vec2 offsetPoints, bool animated) {
    if (animated)
        setContentOffsetInDuration(offsetPoints, kAnimatedMoveSeconds);
    else {
        stopMotion();
        applyOffset(offsetPoints);
    }
}

void ScrollView::setContentOffsetInDuration(Vec2 offsetPoints, float seconds) {
    stopMotion();
    if (seconds <= 0.f) {
        applyOffset(offsetPoints);
        return;
    }
    startSettle(offsetPoints, seconds);
}

void ScrollView::startSettle(Vec2 target, float seconds) {
    settling_ = true;
    decelerating_ = false;
    settleFrom_ = getContentOffset();
    settleTo_ = target;
    settleSeconds_ = seconds;
    settleElapsed_ = 0.f;
    scheduleUpdate();
}

void ScrollView::stopMotion() {
    decelerating_ = false;
    settling_ = false;
    unscheduleUpdate();
}

void ScrollView::registerWithTouchDispatcher() {
    Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, touchPriority_, false);
}

bool ScrollView::isTouchInsideView(Touch* touch) {
    if (!visibleChain(this))
        return false;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    return Rect(0.f, 0.f, viewSize_.width, viewSize_.height).containsPoint(local);
}

bool ScrollView::ccTouchBegan(Touch* touch, Event*) {
    if (activeTouch_ || !isTouchInsideView(touch))
        return false; // a second finger is not ours
    activeTouch_ = touch;
    // A finger that catches a bounce must not leave the content stranded past an edge.
    caughtMotion_ = decelerating_ || settling_;
    stopMotion();
    dragging_ = true;
    touchMoved_ = false;
    velocityPointsPerSecond_ = Vec2();
    frameDeltaPoints_ = Vec2();
    frameIntervalSeconds_ = 0.f;
    lastMovePoints_ = touch->getLocation();
    lastMoveSeconds_ = clockSeconds_;
    scheduleUpdate(); // the clock runs for the whole touch, so the finger's speed is measured in time
    return true;
}

void ScrollView::ccTouchMoved(Touch* touch, Event*) {
    if (touch != activeTouch_)
        return;
    if (!touchMoved_) {
        if (touch->getLocation().distance(touch->getStartLocation()) < kDragThresholdPoints)
            return;
        touchMoved_ = true;
    }
    Vec2 delta = touch->getDelta();
    if (direction_ == ScrollDirection::Horizontal)
        delta.y = 0.f;
    else if (direction_ == ScrollDirection::Vertical)
        delta.x = 0.f;
    // Convert the finger's travel into the view's own space (it may be scaled).
    const float sx = getScaleX() != 0.f ? getScaleX() : 1.f;
    const float sy = getScaleY() != 0.f ? getScaleY() : 1.f;
    delta = Vec2(delta.x / sx, delta.y / sy);

    Vec2 offset = getContentOffset() + delta;
    const Vec2 inside = clampOffset(offset);
    if (offset != inside) {
        if (!bounceable_)
            offset = inside;
        else
            offset =
                getContentOffset() + Vec2(offset.x != inside.x ? delta.x * kOverscrollResistance : delta.x,
                                          offset.y != inside.y ? delta.y * kOverscrollResistance : delta.y);
    }
    applyOffset(offset);
    // Speed of the finger over the last frame it moved in, on the director's clock. Several moves
    // in one frame add up, so a fast mouse sending many small moves is not read as a slow one.
    if (clockSeconds_ > lastMoveSeconds_) {
        frameIntervalSeconds_ = clockSeconds_ - lastMoveSeconds_;
        frameDeltaPoints_ = delta;
        lastMoveSeconds_ = clockSeconds_;
    } else {
        frameDeltaPoints_ += delta;
    }
    const float interval = frameIntervalSeconds_ > 0.f ? frameIntervalSeconds_ : 1.f / 60.f;
    velocityPointsPerSecond_ = frameDeltaPoints_ / interval;
    lastMovePoints_ = touch->getLocation();
}

void ScrollView::ccTouchEnded(Touch* touch, Event*) {
    if (touch != activeTouch_)
        return;
    activeTouch_ = nullptr;
    dragging_ = false;
    const Vec2 offset = getContentOffset();
    const Vec2 inside = clampOffset(offset);
    if (!touchMoved_) {
        if (caughtMotion_ && offset != inside)
            startSettle(inside, kBounceBackSeconds);
        return;
    }
    if (offset != inside) {
        startSettle(inside, kBounceBackSeconds);
        return;
    }
    if (clockSeconds_ - lastMoveSeconds_ > kFlickRestSeconds)
        velocityPointsPerSecond_ = Vec2();
    if (velocityPointsPerSecond_.length() > kStopSpeedPointsPerSecond) {
        decelerating_ = true;
        settling_ = false;
        scheduleUpdate();
    } else {
        stopMotion();
    }
}

void ScrollView::ccTouchCancelled(Touch* touch, Event* event) {
    if (touch != activeTouch_)
        return;
    activeTouch_ = nullptr;
    dragging_ = false;
    const Vec2 inside = clampOffset(getContentOffset());
    if (inside != getContentOffset())
        startSettle(inside, kBounceBackSeconds);
}

void ScrollView::update(float dt) {
    clockSeconds_ += dt;
    if (decelerating_) {
        // Exact travel of an exponentially slowing glide over dt, whatever the frame rate.
        const float keep = std::exp(-kDecayPerSecond * dt);
        Vec2 offset = getContentOffset() + velocityPointsPerSecond_ * ((1.f - keep) / kDecayPerSecond);
        velocityPointsPerSecond_ *= keep;
        const Vec2 inside = clampOffset(offset);
        if (offset != inside) {
            // The flick ran into an edge: go a little past it only if bouncing, then come back.
            applyOffset(bounceable_ ? offset : inside);
            startSettle(inside, kBounceBackSeconds);
            return;
        }
        applyOffset(offset);
        if (velocityPointsPerSecond_.length() < kStopSpeedPointsPerSecond)
            stopMotion();
        return;
    }
    if (settling_) {
        settleElapsed_ += dt;
        const float t = std::min(1.f, settleElapsed_ / settleSeconds_);
        const float eased = 1.f - (1.f - t) * (1.f - t); // ease out
        applyOffset(settleFrom_ + (settleTo_ - settleFrom_) * eased);
        if (t >= 1.f)
            stopMotion();
        return;
    }
    if (!dragging_)
        unscheduleUpdate();
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentOpacity) {
    if (!isVisible())
        return;
    if (!clipping_) {
        Layer::visit(renderer, parentToWorld, parentOpacity);
        return;
    }
    const AffineTransform toWorld = nodeToParentTransform().then(parentToWorld);
    renderer.pushClipRect(toWorld.apply(Rect(0.f, 0.f, viewSize_.width, viewSize_.height)));
    Layer::visit(renderer, parentToWorld, parentOpacity);
    renderer.popClipRect();
}

} // namespace engine

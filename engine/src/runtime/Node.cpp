/*
 * Implements the scene tree: ownership of children, transforms, inherited opacity and colour,
 * stage hooks and drawing. A parent holds one reference to each child, and a child points back
 * without one. onEnter and onExit run down the tree and switch running_, which together with
 * paused_ is followed by applyHoldState to pause or resume the node's timers and actions. Those
 * live in the scheduler and the action manager, keyed by the node. Child order and the local
 * transform are computed lazily: setters mark them dirty and the next read rebuilds them.
 */
#include "engine/Node.h"

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Scheduler& scheduler() {
    return Director::getInstance().getScheduler();
}
ActionManager& actionManager() {
    return Director::getInstance().getActionManager();
}

} // namespace

Node* Node::create() {
    return makeAutoreleased<Node>();
}

Node::Node() = default;

bool Node::init() {
    return true;
}

Node::~Node() {
    // A node that dies without having been cleaned up must not leave timers or actions pointing
    // at freed memory.
    scheduler().unscheduleAllForTarget(this);
    actionManager().removeAllActionsFromTarget(this);
    for (Node* child : children_) {
        // A child can outlive this node if something else holds it, so its back pointer must not
        // be left dangling.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
}

// --- transform -----------------------------------------------------------------------------

void Node::setPosition(const Vec2& positionPoints) {
    position_ = positionPoints;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchorFraction) {
    anchor_ = anchorFraction;
    markTransformDirty();
}

void Node::setContentSize(const Size& sizePoints) {
    contentSize_ = sizePoints;
    // The anchor is stored as a fraction, so a new size moves the anchor in points and with it the
    // transform.
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
}

void Node::setRotation(float degreesClockwise) {
    rotationDegrees_ = degreesClockwise;
    markTransformDirty();
}

// --- appearance ----------------------------------------------------------------------------

void Node::setVisible(bool visible) {
    visible_ = visible;
}

// Starts with the node itself, so one hidden ancestor or the node's own flag is enough for false.
bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->isVisible())
            return false;
    return true;
}

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
}

void Node::setColor(const Color3B& color) {
    color_ = color;
}

namespace {
// What the ancestors of `node` pass on to it, from the root down.
float opacityFromAncestors(const Node* node) {
    // The recursion reaches the root first, where the factor is 1, and each parent then turns the
    // factor it received into the one it hands down.
    const Node* parent = node->getParent();
    return parent ? parent->opacityPassedToChildren(opacityFromAncestors(parent)) : 1.f;
}

void colorFromAncestors(const Node* node, float& r, float& g, float& b) {
    const Node* parent = node->getParent();
    if (!parent)
        return;
    colorFromAncestors(parent, r, g, b);
    // A parent that does not cascade leaves out its own colour, while factors gathered from above
    // it stay in r, g and b.
    if (!parent->isCascadeColorEnabled())
        return;
    const Color3B& c = parent->getColor();
    r *= c.r / 255.f;
    g *= c.g / 255.f;
    b *= c.b / 255.f;
}
} // namespace

uint8_t Node::getDisplayedOpacity() const {
    // lround rounds to the nearest step where a plain cast would cut off: a factor of 0.5 on 255
    // gives 127.5 and becomes 128.
    return static_cast<uint8_t>(std::lround(opacityFromAncestors(this) * static_cast<float>(getOpacity())));
}

Color3B Node::getDisplayedColor() const {
    float r = 1.f, g = 1.f, b = 1.f;
    colorFromAncestors(this, r, g, b);
    const Color3B& own = getColor();
    // A parent channel of 128 over an own value of 200 gives 128 / 255 * 200, about 100.4, so 100
    // is shown.
    return Color3B(static_cast<uint8_t>(std::lround(r * own.r)), static_cast<uint8_t>(std::lround(g * own.g)),
                   static_cast<uint8_t>(std::lround(b * own.b)));
}

// --- tree ----------------------------------------------------------------------------------

void Node::setZOrder(int z) {
    // The parent must hear of the change to re-sort its children. Without a parent the value is
    // merely stored, and addChild overwrites it with its own z.
    if (parent_)
        parent_->reorderChild(this, z);
    else
        zOrder_ = z;
}

bool Node::isAncestorOf(const Node* other) const {
    for (const Node* n = other; n; n = n->parent_)
        if (n == this)
            return true;
    return false;
}

// Takes a reference to the child and enters it at once if this node is running; otherwise the
// child enters along with this node. A refused child is left unchanged.
void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        log("Node::addChild: the child already has a parent; remove it from there first (refused)");
        return;
    }
    // A loop in the tree would make the walks along parent_ endless. The test also covers adding a
    // node to itself.
    if (child->isAncestorOf(this)) {
        log("Node::addChild: a node cannot be added below itself (refused)");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->zOrder_ = z;
    child->arrivalOrder_ = ++nextArrival_;
    // kInvalidTag means no tag was given, so one set earlier on the child survives.
    if (tag != kInvalidTag)
        child->tag_ = tag;
    children_.push_back(child);
    childrenDirty_ = true;
    if (running_) {
        child->onEnter();
        // The child may have been removed again by its own onEnter.
        if (child->parent_ == this && running_)
            child->onEnterTransitionDidFinish();
    }
}

// Runs the exit hooks and the optional cleanup while the child is still attached, then unlinks it.
// If a hook has already removed the child, the search finds nothing and the parent's reference is
// not released twice.
void Node::detachChild(Node* child, size_t /*index*/, bool cleanup) {
    // Keep the child alive through its exit hooks, which may remove other nodes.
    child->retain();
    if (running_ && child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    // The hooks may have changed the child list; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release(); // the parent's reference
    }
    child->release(); // ours
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this)
        return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return;
    detachChild(child, static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The list is read afresh on each round because exit hooks may change it; an iterator would
    // not survive that.
    while (!children_.empty())
        removeChild(children_.back(), cleanup);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this)
        return;
    child->zOrder_ = z;
    // A new arrival number puts the child after its siblings of equal z, even when z itself did
    // not change.
    child->arrivalOrder_ = ++nextArrival_;
    childrenDirty_ = true;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_)
        return;
    // std::sort does not keep equal elements in order, so the arrival number settles ties: of two
    // children with the same z, the later one is drawn on top.
    std::sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
        if (l->zOrder_ != r->zOrder_)
            return l->zOrder_ < r->zOrder_;
        return l->arrivalOrder_ < r->arrivalOrder_;
    });
    childrenDirty_ = false;
}

// Returns the live list, not a copy, so code that adds or removes children while walking it would
// invalidate its iterators.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    // With duplicate tags the lowest child in drawing order wins.
    for (Node* child : getChildren())
        if (child->tag_ == tag)
            return child;
    return nullptr;
}

// --- coordinate spaces ----------------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
    if (transformDirty_) {
        AffineTransform t = AffineTransform::rotationClockwise(rotationDegrees_);
        // a and b are the image of the x axis, c and d that of the y axis. Scaling them by axis
        // means the node is scaled first and then rotated.
        t.a *= scaleX_;
        t.b *= scaleX_;
        t.c *= scaleY_;
        t.d *= scaleY_;
        const Vec2 anchor = getAnchorPointInPoints();
        // Chooses the offset so that the anchor lands on position_. With position (200, 100),
        // scale 2, no rotation and an anchor at (50, 25) points, tx = 200 - 100 = 100 and ty = 100
        // - 50 = 50, which maps the anchor back to (200, 100).
        t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
        t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
        toParent_ = t;
        transformDirty_ = false;
    }
    return toParent_;
}

AffineTransform Node::parentToNodeTransform() const {
    return nodeToParentTransform().inverted();
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // The order matters: the node's own transform applies first, then that of each ancestor up to
    // the root.
    for (const Node* p = parent_; p; p = p->parent_)
        t = t.then(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

// Gives the point relative to the anchor, so a world point lying on the anchor comes out as (0,
// 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

// The box is in the parent's space and covers this node's content size; children reaching beyond
// it do not count.
Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect(0.f, 0.f, contentSize_.width, contentSize_.height));
}

// --- stage hooks ----------------------------------------------------------------------------

void Node::onEnter() {
    if (running_)
        return;
    // Set before the children enter, so a child added by a hook is entered by addChild. The
    // running_ test in the loop then keeps it from being entered twice.
    running_ = true;
    applyHoldState();
    // Index loop: a child's hook may add or remove children.
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* child = children_[i];
        if (!child->running_)
            child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->onExitTransitionDidStart();
}

void Node::onExit() {
    if (!running_)
        return;
    // Children leave first, while this node still counts as running.
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* child = children_[i];
        if (child->running_)
            child->onExit();
    }
    running_ = false;
    applyHoldState();
}

// Removes timers and actions for good through the whole subtree, whereas onExit just updates their
// hold state. A node removed without cleanup therefore has them again after onEnter.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->cleanup();
}

void Node::applyHoldState() {
    if (shouldHoldTimersAndActions()) {
        scheduler().pauseTarget(this);
        actionManager().pauseTarget(this);
    } else {
        scheduler().resumeTarget(this);
        actionManager().resumeTarget(this);
    }
}

// --- timers ---------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    // The hold state goes along with each scheduling call, because the scheduler keeps no pause
    // state for a target it does not know yet.
    scheduler().scheduleUpdate(this, static_cast<SEL_SCHEDULE>(&Node::update), priority,
                               shouldHoldTimersAndActions());
}

void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> callback, const std::string& key, float intervalSeconds,
                    unsigned repeat, float delaySeconds) {
    scheduler().scheduleFunction(this, key, std::move(callback), intervalSeconds, repeat, delaySeconds,
                                 shouldHoldTimersAndActions());
}

void Node::scheduleOnce(std::function<void(float)> callback, const std::string& key, float delaySeconds) {
    // Interval 0 with repeat 0 makes the timer retire after its first call, which comes once the
    // delay has passed.
    schedule(std::move(callback), key, 0.f, 0, delaySeconds);
}

void Node::unschedule(const std::string& key) {
    scheduler().unscheduleFunction(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler().isFunctionScheduled(this, key);
}

void Node::scheduleSelector(SEL_SCHEDULE selector, float intervalSeconds, unsigned repeat,
                            float delaySeconds) {
    if (!selector)
        return;
    scheduler().scheduleSelector(this, selector, intervalSeconds, repeat, delaySeconds,
                                 shouldHoldTimersAndActions());
}

void Node::unscheduleSelector(SEL_SCHEDULE selector) {
    scheduler().unscheduleSelector(this, selector);
}

bool Node::isSelectorScheduled(SEL_SCHEDULE selector) const {
    return scheduler().isSelectorScheduled(this, selector);
}

void Node::unscheduleAllSelectors() {
    scheduler().unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    // Kept apart from running_, so a pause outlasts leaving and re-entering the stage.
    paused_ = true;
    applyHoldState();
}

void Node::resumeSchedulerAndActions() {
    paused_ = false;
    applyHoldState();
}

// --- actions --------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    actionManager().addAction(action, this, shouldHoldTimersAndActions());
    return action;
}

void Node::stopAction(Action* action) {
    // The target check keeps a node from stopping an action that runs on another node.
    if (action && action->getOriginalTarget() == this)
        actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager().removeActionByTag(tag, this);
}

void Node::stopAllActions() {
    actionManager().removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager().getActionByTag(tag, this);
}

unsigned Node::numberOfRunningActions() const {
    return actionManager().numberOfRunningActionsInTarget(this);
}

// --- drawing --------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentOpacity) {
    // Returning here skips the whole subtree, so children of a hidden node are not drawn whatever
    // their own flag says.
    if (!isVisible())
        return;
    const AffineTransform toWorld = nodeToParentTransform().then(parentToWorld);
    // A parent factor of 0.5 and an own opacity of 128 give 0.5 * 128 / 255, about 0.25. What the
    // children receive is worked out separately.
    const float own = parentOpacity * static_cast<float>(getOpacity()) / 255.f;
    const float passed = opacityPassedToChildren(parentOpacity);
    const std::vector<Node*>& kids = getChildren();
    size_t i = 0;
    // Children with negative z are drawn behind this node. The list is sorted, so the second loop
    // simply carries on from the same index.
    for (; i < kids.size() && kids[i]->zOrder_ < 0; ++i)
        kids[i]->visit(renderer, toWorld, passed);
    draw(renderer, toWorld, own);
    for (; i < kids.size(); ++i)
        kids[i]->visit(renderer, toWorld, passed);
}

} // namespace engine

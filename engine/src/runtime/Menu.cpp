/*
 * Turns touches into presses of child items. registerWithTouchDispatcher adds the menu as a
 * targeted delegate; ccTouchBegan picks the item under the finger and claims the touch,
 * ccTouchMoved shifts the selection, and ccTouchEnded activates the item still selected.
 * trackedTouch_ and selectedItem_ carry this state between the calls, and one finger is followed
 * at a time. Cancelling the touch or leaving the stage clears both without activating an item.
 */
#include "engine/Menu.h"

#include "engine/Director.h"

namespace engine {

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return makeAutoreleased<Menu>(items);
}

bool Menu::init() {
    return init(std::vector<MenuItem*>());
}

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Layer::init())
        return false;
    for (MenuItem* item : items)
        if (item)
            addChild(item);
    setTouchEnabled(true);
    return true;
}

void Menu::setHandlerPriority(int priority) {
    priority_ = priority;
    // A menu that is not running or has touches off just stores the value;
    // registerWithTouchDispatcher passes it on later.
    if (isRunning() && isTouchEnabled())
        Director::getInstance().getTouchDispatcher().setPriority(this, priority);
}

void Menu::registerWithTouchDispatcher() {
    Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, priority_, true);
}

MenuItem* Menu::itemForTouch(const Vec2& worldPoint) const {
    const std::vector<Node*>& children = getChildren();
    // getChildren is sorted from back to front, so walking it in reverse lets the topmost of
    // several overlapping items win.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        // Folded flat (a scale of 0 on the way): it covers no screen, and a flat transform has no
        // inverse to bring the point into the item's space.
        const AffineTransform toWorld = item->nodeToWorldTransform();
        if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0.f)
            continue;
        const Vec2 local = toWorld.inverted().apply(worldPoint);
        const Size& size = item->getContentSize();
        if (Rect(0.f, 0.f, size.width, size.height).containsPoint(local))
            return item;
    }
    return nullptr;
}

// Makes the same checks as ccTouchBegan without changing state, but does not consider a finger
// already being tracked.
bool Menu::wouldClaimTouchAt(const Vec2& pointPoints) const {
    return enabled_ && isRunning() && isVisibleInTree() && itemForTouch(pointPoints);
}

bool Menu::ccTouchBegan(Touch* touch, Event*) {
    if (trackedTouch_ && !Director::getInstance().getTouchDispatcher().hasClaimed(this, trackedTouch_)) {
        // Touches were switched off (or the claim dropped) while a finger was down.
        trackedTouch_ = nullptr;
        if (RefPtr<MenuItem> item = std::move(selectedItem_))
            item->unselected();
    }
    if (trackedTouch_ || !enabled_ || !isRunning() || !isVisibleInTree())
        return false;
    MenuItem* item = itemForTouch(touch->getLocation());
    if (!item)
        return false;
    trackedTouch_ = touch;
    selectedItem_.reset(item);
    item->selected();
    return true;
}

void Menu::ccTouchMoved(Touch* touch, Event*) {
    if (touch != trackedTouch_)
        return;
    MenuItem* item = itemForTouch(touch->getLocation());
    if (item == selectedItem_.get())
        return;
    if (selectedItem_)
        selectedItem_->unselected();
    selectedItem_.reset(item);
    if (item)
        item->selected();
}

void Menu::ccTouchEnded(Touch* touch, Event*) {
    if (touch != trackedTouch_)
        return;
    // The tracking state is cleared before the item runs, so its call-back finds the menu ready
    // for a new touch.
    trackedTouch_ = nullptr;
    RefPtr<MenuItem> item = std::move(selectedItem_);
    if (!item)
        return;
    // This comes before activate() because a MenuItemToggle passes it to its current sub-item;
    // after the switch it would reach the next one and leave the old one selected.
    item->unselected();
    // The item may have been hidden or disabled while the finger was down.
    if (item->getParent() == this && item->isVisibleInTree() && item->isEnabled())
        item->activate();
}

void Menu::ccTouchCancelled(Touch* touch, Event*) {
    if (touch != trackedTouch_)
        return;
    trackedTouch_ = nullptr;
    RefPtr<MenuItem> item = std::move(selectedItem_);
    if (item)
        item->unselected();
}

void Menu::onExit() {
    trackedTouch_ = nullptr;
    RefPtr<MenuItem> item = std::move(selectedItem_);
    if (item)
        item->unselected();
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    if (child && child == selectedItem_.get()) {
        // trackedTouch_ stays set, so the same finger can still slide onto another item.
        selectedItem_->unselected();
        selectedItem_ = nullptr;
    }
    Layer::removeChild(child, cleanup);
}

// Stacks the children downwards, centred on the menu's origin. Three children 20 high with padding
// 10 give a height of -10 + 3 * 30 = 80, so y starts at 40 and the centres land at 30, 0 and -30.
void Menu::alignItemsVertically(float paddingPoints) {
    float height = -paddingPoints;
    for (Node* child : getChildren())
        height += child->getContentSize().height * child->getScaleY() + paddingPoints;
    float y = height / 2.f;
    for (Node* child : getChildren()) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0.f, y - h / 2.f));
        y -= h + paddingPoints;
    }
}

// Two children 40 and 60 wide with padding 10 give a width of 110: x starts at -55 and the centres
// land at -35 and 25.
void Menu::alignItemsHorizontally(float paddingPoints) {
    float width = -paddingPoints;
    for (Node* child : getChildren())
        width += child->getContentSize().width * child->getScaleX() + paddingPoints;
    float x = -width / 2.f;
    for (Node* child : getChildren()) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w / 2.f, 0.f));
        x += w + paddingPoints;
    }
}

} // namespace engine

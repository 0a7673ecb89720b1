/*
 * Implements pressable items that hold a call-back, plus two kinds that change what they show. A
 * press arrives as selected(), unselected() and then activate(), which runs the call-back. The
 * image item keeps up to three pictures as children and shows the one that fits its enabled and
 * selected flags. The toggle item owns a list of sub-items, keeps the current one in the tree and
 * steps to the next on activation.
 */
#include "engine/MenuItem.h"

namespace engine {

namespace {
// The lambda holds target as a plain pointer and takes no reference, so target must outlive the
// call-back. A null target or selector gives an empty call-back, which activate() skips.
MenuItem::Callback bind(Ref* target, SEL_MenuHandler selector) {
    if (!target || !selector)
        return nullptr;
    return [target, selector](Ref* sender) { (target->*selector)(sender); };
}
} // namespace

// --- MenuItem -------------------------------------------------------------------------------

MenuItem* MenuItem::create(Callback callback) {
    return makeAutoreleased<MenuItem>(std::move(callback));
}

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) {
    return create(bind(target, selector));
}

bool MenuItem::init() {
    return init(nullptr);
}

bool MenuItem::init(Callback callback) {
    if (!Node::init())
        return false;
    // The Menu align methods place an item by its middle and count on this anchor.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback_ = std::move(callback);
    return true;
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
    callback_ = bind(target, selector);
}

void MenuItem::activate() {
    if (!enabled_ || !callback_)
        return;
    // The call-back may remove this item (or its menu); keep both the item and the function alive.
    RefPtr<MenuItem> keep(this);
    Callback callback = callback_;
    callback(this);
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

// --- MenuItemImage ----------------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    return makeAutoreleased<MenuItemImage>(normal, selected, disabled, std::move(callback));
}

MenuItemImage* MenuItemImage::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                     SEL_MenuHandler selector) {
    return create(normal, selected, disabled, bind(target, selector));
}

bool MenuItemImage::init(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!MenuItem::init(std::move(callback)))
        return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Puts image into slot and keeps the old picture if the new one is refused. With the same node
// given as normal and selected picture, the second call finds it already parented, so
// selectedImage_ stays null and the normal picture is shown for both states.
void MenuItemImage::replaceImage(Node*& slot, Node* image, int z) {
    if (slot == image)
        return;
    if (image && image->getParent()) {
        // A picture already shown elsewhere cannot be shared.
        return;
    }
    if (slot)
        removeChild(slot, true);
    // removeChild has just dropped the parent's reference to the old picture, so the slot must not
    // keep that pointer.
    slot = image;
    if (image) {
        addChild(image, z);
        image->setAnchorPoint(Vec2(0.f, 0.f));
        image->setPosition(Vec2(0.f, 0.f));
    }
    updateImagesVisibility();
}

void MenuItemImage::setNormalImage(Node* image) {
    replaceImage(normal_, image, 0);
    // The normal picture alone sets the item's size, and with it the area Menu tests for touches.
    // A null picture leaves the last size in place.
    if (normal_)
        setContentSize(normal_->getContentSize());
}

void MenuItemImage::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image, 0);
}

void MenuItemImage::setDisabledImage(Node* image) {
    replaceImage(disabled_, image, 0);
}

// A state without its own picture falls back to the normal one. Being disabled outweighs being
// selected, so a disabled item does not show its selected picture.
void MenuItemImage::updateImagesVisibility() {
    Node* shown = normal_;
    if (!enabled_ && disabled_)
        shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_)
        shown = selectedImage_;
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image)
            image->setVisible(image == shown);
}

void MenuItemImage::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// --- MenuItemToggle ---------------------------------------------------------------------------

MenuItemToggle* MenuItemToggle::create(const std::vector<MenuItem*>& items, Callback callback) {
    return makeAutoreleased<MenuItemToggle>(items, std::move(callback));
}

MenuItemToggle* MenuItemToggle::create(const std::vector<MenuItem*>& items, Ref* target,
                                       SEL_MenuHandler selector) {
    return create(items, bind(target, selector));
}

bool MenuItemToggle::init(const std::vector<MenuItem*>& items, Callback callback) {
    if (!MenuItem::init(std::move(callback)))
        return false;
    for (MenuItem* item : items)
        addSubItem(item);
    index_ = static_cast<unsigned>(items_.size()); // forces the first setSelectedIndex to act
    setSelectedIndex(0);
    return true;
}

MenuItemToggle::~MenuItemToggle() {
    for (MenuItem* item : items_)
        item->release();
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item)
        return;
    // Sub-items outside the tree have no parent to hold them, so the list keeps its own reference
    // until the destructor.
    item->retain();
    items_.push_back(item);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return index_ < items_.size() ? items_[index_] : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= items_.size() || index == index_)
        return;
    // Without cleanup the outgoing sub-item keeps its timers and actions for when it is shown
    // again.
    if (MenuItem* old = getSelectedItem())
        removeChild(old, false);
    index_ = index;
    MenuItem* item = items_[index_];
    addChild(item, 0);
    item->setAnchorPoint(Vec2(0.f, 0.f));
    item->setPosition(Vec2(0.f, 0.f));
    setContentSize(item->getContentSize());
}

void MenuItemToggle::activate() {
    if (!enabled_)
        return;
    // The step comes before the call-back, so the call-back sees the new state through
    // getSelectedItem(). With three sub-items, index 2 wraps to (2 + 1) % 3 = 0.
    if (!items_.empty())
        setSelectedIndex((index_ + 1) % static_cast<unsigned>(items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem())
        item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem())
        item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Sub-items outside the tree are set too, so a later switch shows one in the right state.
    for (MenuItem* item : items_)
        item->setEnabled(enabled);
}

} // namespace engine

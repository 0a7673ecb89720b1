/*
 * Builds a node around a one-item engine menu and forwards state, anchor and opacity calls to that
 * item. The factories turn picture names into sprites with makePicture and the target and handler
 * into a callback with bindHandler, then hand the finished item to init, which wraps it in the
 * menu. The forwarding methods use menuItem without a check, so they need a successful init first.
 */
#include "JLib/JButton.h"

using namespace engine;

Sprite* JButton::makePicture(const std::string& name, bool fromFrame) {
    if (name.empty())
        return nullptr;
    return fromFrame ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}

MenuItem::Callback JButton::bindHandler(Ref* target, SEL_MenuHandler handler) {
    if (!target || !handler)
        return nullptr;
    // The lambda holds the target as a plain pointer and retains nothing, so the target must stay
    // alive as long as the button can be pressed.
    return [target, handler](Ref* sender) { (target->*handler)(sender); };
}

JButton* JButton::buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, Ref* target, SEL_MenuHandler handler,
                                        int tag) {
    MenuItemImage* item = MenuItemImage::create(makePicture(normal, false), makePicture(selected, false),
                                                makePicture(disabled, false), bindHandler(target, handler));
    if (!item)
        return nullptr;
    return makeAutoreleased<JButton>(item, tag);
}

JButton* JButton::buttonWithNormalImage(const std::string& normal, const std::string& selected, Ref* target,
                                        SEL_MenuHandler handler, int tag) {
    return buttonWithNormalImage(normal, selected, std::string(), target, handler, tag);
}

bool JButton::init(MenuItemImage* item, int tag) {
    if (!item || !Node::init())
        return false;
    menuItem = item;
    menuItem->setTag(tag);
    setContentSize(menuItem->getContentSize());
    menu = Menu::create(menuItem);
    if (!menu)
        return false;
    menu->setPosition(0.f, 0.f);
    addChild(menu);
    return true;
}

void JButton::enable() {
    menuItem->setEnabled(true);
}

void JButton::disable() {
    menuItem->setEnabled(false);
}

bool JButton::isEnabled() const {
    return menuItem->isEnabled();
}

bool JButton::isSelected() const {
    return menuItem->isSelected();
}

Sprite* JButton::getNormalSprite() const {
    // Every picture a button holds is made by makePicture.
    return static_cast<Sprite*>(menuItem->getNormalImage());
}

void JButton::setButtonAnchorPoint(const Vec2& anchorFraction) {
    menuItem->setAnchorPoint(anchorFraction);
}

// Enables the button even if it was disabled before it was hidden: the earlier state is not kept.
// The call is virtual, so a variant's own enable runs.
void JButton::makeVisible() {
    setVisible(true);
    enable();
}

void JButton::makeInvisible() {
    setVisible(false);
    disable();
}

void JButton::setOpacity(uint8_t opacity) {
    // The item has no normal picture when its name was empty, as makePicture then gives null.
    if (Node* normal = menuItem->getNormalImage())
        normal->setOpacity(opacity);
}

void JButton::setAllPicturesOpacity(uint8_t opacity) {
    for (Node* picture :
         {menuItem->getNormalImage(), menuItem->getSelectedImage(), menuItem->getDisabledImage()})
        if (picture)
            picture->setOpacity(opacity);
}

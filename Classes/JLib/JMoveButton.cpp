/*
 * Supplies the menu item that shifts while pressed and the button that wraps it. The factory
 * builds a JMoveMenuItem from JButton's picture and callback helpers and passes it to the init
 * inherited from JButton. After that selected and unselected do the moving, sharing the shifted
 * flag so that each shift is undone once.
 */
#include "JLib/JMoveButton.h"

using namespace engine;

JMoveMenuItem* JMoveMenuItem::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                     SEL_MenuHandler handler, float dxPoints, float dyPoints) {
    return makeAutoreleased<JMoveMenuItem>(normal, selected, disabled, JButton::bindHandler(target, handler),
                                           dxPoints, dyPoints);
}

bool JMoveMenuItem::init(Node* normal, Node* selected, Node* disabled, Callback callback, float dxPoints,
                         float dyPoints) {
    if (!MenuItemImage::init(normal, selected, disabled, std::move(callback)))
        return false;
    shiftPoints = Vec2(dxPoints, dyPoints);
    return true;
}

void JMoveMenuItem::selected() {
    if (!isEnabled())
        return;
    MenuItemImage::selected();
    // A second selected call without an unselected in between must not add the offset again. With
    // offset (0, -4), an item at (10, 20) goes to (10, 16), and a repeat leaves it there.
    if (!shifted) {
        setPosition(getPosition() + shiftPoints);
        shifted = true;
    }
}

void JMoveMenuItem::unselected() {
    MenuItemImage::unselected();
    if (shifted) {
        // Subtracting the offset, instead of restoring a saved position, keeps any other move made
        // during the press.
        setPosition(getPosition() - shiftPoints);
        shifted = false;
    }
}

JMoveButton* JMoveButton::buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                                const std::string& disabled, Ref* target,
                                                SEL_MenuHandler handler, float dxPoints, float dyPoints,
                                                int tag) {
    JMoveMenuItem* item =
        JMoveMenuItem::create(makePicture(normal, false), makePicture(selected, false),
                              makePicture(disabled, false), target, handler, dxPoints, dyPoints);
    if (!item)
        return nullptr;
    // getMenuItemImage casts the stored item back to JMoveMenuItem, which holds because this
    // factory passes that type.
    return makeAutoreleased<JMoveButton>(static_cast<MenuItemImage*>(item), tag);
}

JMoveButton* JMoveButton::buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                                Ref* target, SEL_MenuHandler handler, float dxPoints,
                                                float dyPoints, int tag) {
    return buttonWithNormalImage(normal, selected, std::string(), target, handler, dxPoints, dyPoints, tag);
}

void JMoveButton::setOpacity(uint8_t opacity) {
    setAllPicturesOpacity(opacity);
}

/*
 * Wraps the engine's two-state toggle item in a node and splits its single callback into separate
 * on and off calls. The creator passes its arguments to init, which builds both items, the toggle
 * around them and a menu to hold it. Presses come back through toggled, while the state and enable
 * methods forward to the toggle item, so no second copy of the state is kept here. They use that
 * item unchecked and therefore need a successful init.
 */
#include "JLib/JToggleButton.h"

#include "JLib/JButton.h"

using namespace engine;

JToggleButton* JToggleButton::buttonWithOnImage(const std::string& onImage, const std::string& offImage,
                                                const std::string& disabledImage, Ref* target,
                                                SEL_MenuHandler onHandler, SEL_MenuHandler offHandler,
                                                bool fromFrame) {
    return makeAutoreleased<JToggleButton>(onImage, offImage, disabledImage, target, onHandler, offHandler,
                                           fromFrame);
}

bool JToggleButton::init(const std::string& onImage, const std::string& offImage,
                         const std::string& disabledImage, Ref* handlerTarget, SEL_MenuHandler on,
                         SEL_MenuHandler off, bool fromFrame) {
    if (!Node::init())
        return false;
    target = handlerTarget;
    onHandler = on;
    offHandler = off;
    // A picture node can sit in one item only, so each state gets its own copies.
    offItem = MenuItemImage::create(JButton::makePicture(offImage, fromFrame),
                                    JButton::makePicture(offImage, fromFrame),
                                    JButton::makePicture(disabledImage, fromFrame), MenuItem::Callback());
    onItem = MenuItemImage::create(JButton::makePicture(onImage, fromFrame),
                                   JButton::makePicture(onImage, fromFrame),
                                   JButton::makePicture(disabledImage, fromFrame), MenuItem::Callback());
    if (!offItem || !onItem)
        return false;
    // List order fixes the indices: offItem is 0 and onItem is 1, which isOn depends on. Swapping
    // them would call the wrong handler.
    toggleItem = MenuItemToggle::create({offItem, onItem}, this, &JToggleButton::toggled);
    if (!toggleItem)
        return false;
    // Taken while the off state is showing; nothing here updates it on a later switch.
    setContentSize(toggleItem->getContentSize());
    Menu* menu = Menu::create(toggleItem);
    if (!menu)
        return false;
    menu->setPosition(0.f, 0.f);
    addChild(menu);
    return true;
}

void JToggleButton::toggled(Ref*) {
    // Without a target the picture has still flipped; only the call is skipped.
    if (!target)
        return;
    // Reads the state after the flip: pressing a switch that showed off finds index 1 here and
    // picks onHandler.
    const SEL_MenuHandler handler = isOn() ? onHandler : offHandler;
    if (handler)
        (target->*handler)(this);
}

void JToggleButton::setSelectedIndex(unsigned index) {
    toggleItem->setSelectedIndex(index);
}

unsigned JToggleButton::getSelectedIndex() const {
    return toggleItem->getSelectedIndex();
}

bool JToggleButton::isOn() const {
    return toggleItem->getSelectedIndex() == 1;
}

void JToggleButton::setButtonAnchorPoint(const Vec2& anchorFraction) {
    // The toggle item lays its shown state out at its own origin on every switch, so the anchor
    // that places the pictures is the toggle item's.
    toggleItem->setAnchorPoint(anchorFraction);
}

void JToggleButton::enable() {
    toggleItem->setEnabled(true);
}

void JToggleButton::disable() {
    toggleItem->setEnabled(false);
}

bool JToggleButton::isEnabled() const {
    return toggleItem->isEnabled();
}

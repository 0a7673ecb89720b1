/*
 * Builds a menu button that calls its target on touch-down as well as on release. The item class
 * leaves the release callback to the base image item and keeps the press callback itself, running
 * it from selected(). The button's creators end in one function, which makes that item first and
 * then passes it, with the tag, to the new button.
 */
#include "JLib/JUpDownButton.h"

using namespace engine;

JUpDownMenuItem* JUpDownMenuItem::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                         SEL_MenuHandler pressHandler, SEL_MenuHandler releaseHandler) {
    return makeAutoreleased<JUpDownMenuItem>(normal, selected, disabled,
                                             JButton::bindHandler(target, pressHandler),
                                             JButton::bindHandler(target, releaseHandler));
}

bool JUpDownMenuItem::init(Node* normal, Node* selected, Node* disabled, Callback press, Callback release) {
    // The second callback slot is the reason for this override: the base class knows only one, and
    // it gets the release.
    if (!MenuItemImage::init(normal, selected, disabled, std::move(release)))
        return false;
    pressCallback = std::move(press);
    return true;
}

void JUpDownMenuItem::selected() {
    if (!isEnabled())
        return;
    // The base call comes first, so the pressed picture is already set when the handler runs and
    // nothing touches the item after the handler returns.
    MenuItemImage::selected();
    if (pressCallback) {
        // The handler may remove the button; keep the item and the function alive meanwhile.
        engine::RefPtr<JUpDownMenuItem> keep(this);
        Callback callback = pressCallback;
        callback(this);
    }
}

JUpDownButton* JUpDownButton::buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                                    const std::string& disabled, Ref* target,
                                                    SEL_MenuHandler pressHandler,
                                                    SEL_MenuHandler releaseHandler, int tag, bool fromFrame) {
    JUpDownMenuItem* item =
        JUpDownMenuItem::create(makePicture(normal, fromFrame), makePicture(selected, fromFrame),
                                makePicture(disabled, fromFrame), target, pressHandler, releaseHandler);
    if (!item)
        return nullptr;
    // getMenuItemImage casts the stored item back down without a check, so what is passed here has
    // to be a JUpDownMenuItem even though its static type is the base.
    return makeAutoreleased<JUpDownButton>(static_cast<MenuItemImage*>(item), tag);
}

JUpDownButton* JUpDownButton::buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                                    Ref* target, SEL_MenuHandler pressHandler,
                                                    SEL_MenuHandler releaseHandler, int tag, bool fromFrame) {
    return buttonWithNormalImage(normal, selected, std::string(), target, pressHandler, releaseHandler, tag,
                                 fromFrame);
}

void JUpDownButton::setOpacity(uint8_t opacity) {
    setAllPicturesOpacity(opacity);
}

/*
 * Makes buttons whose item grows while pressed and shrinks back on release. The button factories
 * build a JSwellMenuItem from the named pictures and wrap it in a JSwellButton; from then on
 * selected and unselected steer the scale through runScale. The item's resting scale is taken to
 * be 1.0, so a different scale set on the item itself is lost at the next release.
 */
#include "JLib/JSwellButton.h"

#include "engine/ActionInterval.h"

using namespace engine;

JSwellMenuItem* JSwellMenuItem::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler handler, float swellScale) {
    return makeAutoreleased<JSwellMenuItem>(normal, selected, disabled, JButton::bindHandler(target, handler),
                                            swellScale);
}

bool JSwellMenuItem::init(Node* normal, Node* selected, Node* disabled, Callback callback, float swell) {
    if (!MenuItemImage::init(normal, selected, disabled, std::move(callback)))
        return false;
    swellScale = swell;
    return true;
}

void JSwellMenuItem::runScale(float scale) {
    // Two scale actions at once would fight over the item. The new one starts from the scale
    // reached so far: released at 1.1 on the way to 1.2, the item shrinks from 1.1.
    stopActionByTag(kSwellActionTag);
    Action* action = ScaleTo::create(kSwellSeconds, scale);
    action->setTag(kSwellActionTag);
    runAction(action);
}

void JSwellMenuItem::selected() {
    if (!isEnabled())
        return;
    MenuItemImage::selected();
    runScale(swellScale);
}

void JSwellMenuItem::unselected() {
    MenuItemImage::unselected();
    // A disabled item at rest runs nothing. The check for a running action catches an item
    // disabled right after the press, when the scale is still 1.0 but the swell is already under
    // way.
    if (isEnabled() || getScaleX() != 1.f || getScaleY() != 1.f || getActionByTag(kSwellActionTag))
        runScale(1.f);
}

JSwellButton* JSwellButton::buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                                  const std::string& disabled, Ref* target,
                                                  SEL_MenuHandler handler, float swellScale, int tag,
                                                  bool fromFrame) {
    JSwellMenuItem* item =
        JSwellMenuItem::create(makePicture(normal, fromFrame), makePicture(selected, fromFrame),
                               makePicture(disabled, fromFrame), target, handler, swellScale);
    if (!item)
        return nullptr;
    // The item is passed as its base type, and getMenuItemImage casts it back, which holds because
    // this factory puts in a JSwellMenuItem.
    return makeAutoreleased<JSwellButton>(static_cast<MenuItemImage*>(item), tag);
}

JSwellButton* JSwellButton::buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                                  Ref* target, SEL_MenuHandler handler, float swellScale,
                                                  int tag, bool fromFrame) {
    return buttonWithNormalImage(normal, selected, std::string(), target, handler, swellScale, tag,
                                 fromFrame);
}

void JSwellButton::setOpacity(uint8_t opacity) {
    setAllPicturesOpacity(opacity);
}

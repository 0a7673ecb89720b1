// The game's plain button: a node holding an engine menu with exactly one image item, so it can be
// placed, shown, hidden, enabled and faded like any node while the menu tracks the touch. Scenes
// use it for full-screen touch blockers; the swelling, moving and press-reporting variants derive
// from it. Driven by the director's touch dispatch; the handler runs on the target when the touch
// ends on the button.
#pragma once

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Selectors.h"
#include "engine/Sprite.h"

#include <string>

class JButton : public engine::Node {
public:
    // Pictures from files; an empty `disabled` means none. A missing file shows the engine's
    // placeholder (logged by the loader), so the button stays usable. `tag` goes on the menu item
    // (-1 when the caller has no use for one).
    static JButton* buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                          const std::string& disabled, engine::Ref* target,
                                          engine::SEL_MenuHandler handler, int tag);
    static JButton* buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                          engine::Ref* target, engine::SEL_MenuHandler handler, int tag);
    template <class T>
    static JButton* buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                          const std::string& disabled, T* target,
                                          void (T::*handler)(engine::Ref*), int tag) {
        return buttonWithNormalImage(normal, selected, disabled, static_cast<engine::Ref*>(target),
                                     static_cast<engine::SEL_MenuHandler>(handler), tag);
    }
    template <class T>
    static JButton* buttonWithNormalImage(const std::string& normal, const std::string& selected, T* target,
                                          void (T::*handler)(engine::Ref*), int tag) {
        return buttonWithNormalImage(normal, selected, std::string(), static_cast<engine::Ref*>(target),
                                     static_cast<engine::SEL_MenuHandler>(handler), tag);
    }

    virtual void enable();
    virtual void disable();
    virtual bool isEnabled() const;
    virtual bool isSelected() const;

    engine::Sprite* getNormalSprite() const;
    engine::MenuItemImage* getMenuItem() const { return menuItem; }
    engine::Menu* getMenu() const { return menu; }
    // The item's anchor: the swell and the move of the variants are relative to it.
    void setButtonAnchorPoint(const engine::Vec2& anchorFraction);

    // An invisible button is also disabled, so it cannot be pressed even where its menu is reachable.
    void makeVisible();
    void makeInvisible();

    // Fades the normal picture only: the pressed picture keeps full opacity.
    void setOpacity(uint8_t opacity) override;

    // One picture of a button: a sprite frame of the frame cache or a file; none for an empty name.
    static engine::Sprite* makePicture(const std::string& name, bool fromFrame);
    // Binds a member handler to its target (none without either).
    static engine::MenuItem::Callback bindHandler(engine::Ref* target, engine::SEL_MenuHandler handler);

protected:
    JButton() = default;
    ~JButton() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using engine::Node::init;
    // Takes `item` (sized and tagged here), wraps it in a menu at (0, 0) and adds it.
    bool init(engine::MenuItemImage* item, int tag);
    // For the variants, whose `setOpacity` fades every picture of the item.
    void setAllPicturesOpacity(uint8_t opacity);

    engine::MenuItemImage* menuItem = nullptr; // owned by the inner menu
    engine::Menu* menu = nullptr;              // a child of this node
};

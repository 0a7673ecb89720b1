// The two-state on/off switch of the option popups: a toggle item over an "off" picture (index 0)
// and an "on" picture (index 1). A press flips it and calls the on or off handler of the target
// with the toggle button itself as sender, so its tag tells the switches apart. Driven by the
// inner menu's touch tracking; `setSelectedIndex` shows a stored state without calling anything.
#pragma once

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Selectors.h"

#include <string>

class JToggleButton : public engine::Node {
public:
    // Pictures from files, or from the frame cache when `fromFrame`; an empty name means none.
    // Both states show `disabledImage` while disabled. Starts off (index 0).
    static JToggleButton* buttonWithOnImage(const std::string& onImage, const std::string& offImage,
                                            const std::string& disabledImage, engine::Ref* target,
                                            engine::SEL_MenuHandler onHandler,
                                            engine::SEL_MenuHandler offHandler, bool fromFrame);
    template <class T>
    static JToggleButton* buttonWithOnImage(const std::string& onImage, const std::string& offImage,
                                            const std::string& disabledImage, T* target,
                                            void (T::*onHandler)(engine::Ref*),
                                            void (T::*offHandler)(engine::Ref*), bool fromFrame) {
        return buttonWithOnImage(onImage, offImage, disabledImage, static_cast<engine::Ref*>(target),
                                 static_cast<engine::SEL_MenuHandler>(onHandler),
                                 static_cast<engine::SEL_MenuHandler>(offHandler), fromFrame);
    }

    // Shows state `index` (0 off, 1 on) without calling a handler; other values are ignored.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const;
    bool isOn() const;
    // Where the pictures sit relative to the button's position.
    void setButtonAnchorPoint(const engine::Vec2& anchorFraction);

    void enable();
    void disable();
    bool isEnabled() const;

    engine::MenuItemImage* getOffItem() const { return offItem; }
    engine::MenuItemImage* getOnItem() const { return onItem; }
    engine::MenuItemToggle* getToggleItem() const { return toggleItem; }

protected:
    JToggleButton() = default;
    ~JToggleButton() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using engine::Node::init;
    bool init(const std::string& onImage, const std::string& offImage, const std::string& disabledImage,
              engine::Ref* target, engine::SEL_MenuHandler onHandler, engine::SEL_MenuHandler offHandler,
              bool fromFrame);

private:
    // The toggle item has already moved to its new index when this runs.
    void toggled(engine::Ref* sender);

    engine::MenuItemImage* offItem = nullptr;     // owned by the toggle item
    engine::MenuItemImage* onItem = nullptr;      // owned by the toggle item
    engine::MenuItemToggle* toggleItem = nullptr; // owned by the inner menu
    engine::SEL_MenuHandler onHandler = nullptr;
    engine::SEL_MenuHandler offHandler = nullptr;
    engine::Ref* target = nullptr; // not owned: the scene that holds the switch
};

// A button whose item shifts by a fixed offset while pressed and shifts back on release, for
// pictures that look pushed in. Driven by the inner menu's touch tracking; the handler runs when
// the touch ends on the button.
#pragma once

#include "JLib/JButton.h"

class JMoveMenuItem : public engine::MenuItemImage {
public:
    static JMoveMenuItem* create(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
                                 engine::Ref* target, engine::SEL_MenuHandler handler, float dxPoints,
                                 float dyPoints);
    using engine::MenuItemImage::init;
    bool init(engine::Node* normal, engine::Node* selected, engine::Node* disabled, Callback callback,
              float dxPoints, float dyPoints);

    // A disabled item neither changes picture nor moves.
    void selected() override;
    // Moves back exactly what the press moved, so an item disabled while pressed still returns.
    void unselected() override;

protected:
    JMoveMenuItem() = default;
    ~JMoveMenuItem() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

private:
    engine::Vec2 shiftPoints;
    bool shifted = false;
};

class JMoveButton : public JButton {
public:
    // Pictures from files; an empty `disabled` means none.
    static JMoveButton* buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                              const std::string& disabled, engine::Ref* target,
                                              engine::SEL_MenuHandler handler, float dxPoints, float dyPoints,
                                              int tag);
    static JMoveButton* buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                              engine::Ref* target, engine::SEL_MenuHandler handler,
                                              float dxPoints, float dyPoints, int tag);
    template <class T>
    static JMoveButton* buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                              const std::string& disabled, T* target,
                                              void (T::*handler)(engine::Ref*), float dxPoints,
                                              float dyPoints, int tag) {
        return buttonWithNormalImage(normal, selected, disabled, static_cast<engine::Ref*>(target),
                                     static_cast<engine::SEL_MenuHandler>(handler), dxPoints, dyPoints, tag);
    }
    template <class T>
    static JMoveButton* buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                              T* target, void (T::*handler)(engine::Ref*), float dxPoints,
                                              float dyPoints, int tag) {
        return buttonWithNormalImage(normal, selected, std::string(), static_cast<engine::Ref*>(target),
                                     static_cast<engine::SEL_MenuHandler>(handler), dxPoints, dyPoints, tag);
    }

    JMoveMenuItem* getMenuItemImage() const { return static_cast<JMoveMenuItem*>(menuItem); }
    // Every picture of the item.
    void setOpacity(uint8_t opacity) override;

protected:
    JMoveButton() = default;
    ~JMoveButton() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
};

// The button the menus use almost everywhere: while pressed its item shows the selected picture and
// swells to a given scale over 0.1 s, and shrinks back to 1.0 over 0.1 s on release. Both moves
// share one action tag and each stops the other first, so a quick tap never leaves a stale scale.
// Driven by the inner menu's touch tracking; the handler runs when the touch ends on the button.
#pragma once

#include "JLib/JButton.h"

class JSwellMenuItem : public engine::MenuItemImage {
public:
    // Tag of the swell and shrink-back actions on the item.
    static constexpr int kSwellActionTag = 0x5e11;
    static constexpr float kSwellSeconds = 0.1f;

    static JSwellMenuItem* create(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
                                  engine::Ref* target, engine::SEL_MenuHandler handler, float swellScale);
    using engine::MenuItemImage::init;
    bool init(engine::Node* normal, engine::Node* selected, engine::Node* disabled, Callback callback,
              float swellScale);

    // A disabled item neither changes picture nor swells.
    void selected() override;
    // Always shrinks back when the item is not at 1.0, so an item disabled while pressed does not
    // stay swollen.
    void unselected() override;
    float getSwellScale() const { return swellScale; }

protected:
    JSwellMenuItem() = default;
    ~JSwellMenuItem() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

private:
    void runScale(float scale);
    float swellScale = 1.f;
};

class JSwellButton : public JButton {
public:
    // Pictures from files, or from the frame cache when `fromFrame`; an empty name means none.
    static JSwellButton* buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                               const std::string& disabled, engine::Ref* target,
                                               engine::SEL_MenuHandler handler, float swellScale, int tag,
                                               bool fromFrame);
    static JSwellButton* buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                               engine::Ref* target, engine::SEL_MenuHandler handler,
                                               float swellScale, int tag, bool fromFrame);
    template <class T>
    static JSwellButton* buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                               const std::string& disabled, T* target,
                                               void (T::*handler)(engine::Ref*), float swellScale, int tag,
                                               bool fromFrame) {
        return buttonWithNormalImage(normal, selected, disabled, static_cast<engine::Ref*>(target),
                                     static_cast<engine::SEL_MenuHandler>(handler), swellScale, tag,
                                     fromFrame);
    }
    template <class T>
    static JSwellButton* buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                               T* target, void (T::*handler)(engine::Ref*), float swellScale,
                                               int tag, bool fromFrame) {
        return buttonWithNormalImage(normal, selected, std::string(), static_cast<engine::Ref*>(target),
                                     static_cast<engine::SEL_MenuHandler>(handler), swellScale, tag,
                                     fromFrame);
    }

    JSwellMenuItem* getMenuItemImage() const { return static_cast<JSwellMenuItem*>(menuItem); }
    // Every picture of the item.
    void setOpacity(uint8_t opacity) override;

protected:
    JSwellButton() = default;
    ~JSwellButton() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
};

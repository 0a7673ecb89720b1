// A button that reports both edges of a press: its press handler runs on the target the moment the
// finger comes down on it, its release handler when the touch ends on it (the run scene's jump and
// slide pads). Driven by the inner menu's touch tracking.
#pragma once

#include "JLib/JButton.h"

class JUpDownMenuItem : public engine::MenuItemImage {
public:
    static JUpDownMenuItem* create(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
                                   engine::Ref* target, engine::SEL_MenuHandler pressHandler,
                                   engine::SEL_MenuHandler releaseHandler);
    using engine::MenuItemImage::init;
    bool init(engine::Node* normal, engine::Node* selected, engine::Node* disabled, Callback pressCallback,
              Callback releaseCallback);

    // A disabled item neither changes picture nor calls its press handler.
    void selected() override;

protected:
    JUpDownMenuItem() = default;
    ~JUpDownMenuItem() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

private:
    Callback pressCallback;
};

class JUpDownButton : public JButton {
public:
    // Pictures from files, or from the frame cache when `fromFrame`; an empty name means none.
    static JUpDownButton* buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                                const std::string& disabled, engine::Ref* target,
                                                engine::SEL_MenuHandler pressHandler,
                                                engine::SEL_MenuHandler releaseHandler, int tag,
                                                bool fromFrame);
    static JUpDownButton* buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                                engine::Ref* target, engine::SEL_MenuHandler pressHandler,
                                                engine::SEL_MenuHandler releaseHandler, int tag,
                                                bool fromFrame);
    template <class T>
    static JUpDownButton*
    buttonWithNormalImage(const std::string& normal, const std::string& selected, const std::string& disabled,
                          T* target, void (T::*pressHandler)(engine::Ref*),
                          void (T::*releaseHandler)(engine::Ref*), int tag, bool fromFrame) {
        return buttonWithNormalImage(normal, selected, disabled, static_cast<engine::Ref*>(target),
                                     static_cast<engine::SEL_MenuHandler>(pressHandler),
                                     static_cast<engine::SEL_MenuHandler>(releaseHandler), tag, fromFrame);
    }
    template <class T>
    static JUpDownButton* buttonWithNormalImage(const std::string& normal, const std::string& selected,
                                                T* target, void (T::*pressHandler)(engine::Ref*),
                                                void (T::*releaseHandler)(engine::Ref*), int tag,
                                                bool fromFrame) {
        return buttonWithNormalImage(normal, selected, std::string(), static_cast<engine::Ref*>(target),
                                     static_cast<engine::SEL_MenuHandler>(pressHandler),
                                     static_cast<engine::SEL_MenuHandler>(releaseHandler), tag, fromFrame);
    }

    JUpDownMenuItem* getMenuItemImage() const { return static_cast<JUpDownMenuItem*>(menuItem); }
    // Every picture of the item.
    void setOpacity(uint8_t opacity) override;

protected:
    JUpDownButton() = default;
    ~JUpDownButton() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
};

// A guide or notice picture that pops up over its owner (level-up and guide notices of the run,
// the pet and power-up scenes, the bingo game), with optional yes and no buttons whose handlers
// the owner supplies. While it is open the owner's touches are off. The owner creates it, opens
// it, and closes it from its handlers; the pop and fold run on the director's actions.
#pragma once

#include "App/SoundEffect.h"
#include "JLib/JLayer.h"

#include "engine/Selectors.h"
#include "engine/Types.h"

#include <string>

class JSprite;
class JSwellButton;

class JPopup : public JLayer {
public:
    static constexpr float kButtonSwellScale = 1.2f;
    static constexpr int kOpenSound = SoundEffect::PopupOpen;
    static constexpr int kButtonSound = SoundEffect::Button;

    static JPopup* create();

    // The dialog picture, hidden at a tenth of its size at the design mid-point. A missing picture
    // is logged and shown as the placeholder so the buttons still have a home. Returns false then.
    virtual bool Create(const std::string& picture, JLayer* owner, int artScale, bool fromFrame);
    // Buttons on the dialog (`picture` from the frame cache, `position` inside the dialog). The
    // handler is called on `target` with the popup as sender; it closes the popup when it wants.
    virtual void CreateYesBtn(const std::string& picture, engine::Vec2 position, engine::Ref* target,
                              engine::SEL_MenuHandler handler);
    virtual void CreateNoBtn(const std::string& picture, engine::Vec2 position, engine::Ref* target,
                             engine::SEL_MenuHandler handler);
    template <class T>
    void CreateYesBtn(const std::string& picture, engine::Vec2 position, T* target,
                      void (T::*handler)(engine::Ref*)) {
        CreateYesBtn(picture, position, static_cast<engine::Ref*>(target),
                     static_cast<engine::SEL_MenuHandler>(handler));
    }
    template <class T>
    void CreateNoBtn(const std::string& picture, engine::Vec2 position, T* target,
                     void (T::*handler)(engine::Ref*)) {
        CreateNoBtn(picture, position, static_cast<engine::Ref*>(target),
                    static_cast<engine::SEL_MenuHandler>(handler));
    }
    virtual void openPopup();
    virtual void closePopup();
    virtual void yesClicked(engine::Ref* sender);
    virtual void noClicked(engine::Ref* sender);

    JSprite* getDialog() const { return dialog; }
    JSwellButton* getYesButton() const { return yesButton; }
    JSwellButton* getNoButton() const { return noButton; }
    JLayer* getOwner() const { return owner; }

protected:
    JPopup() = default;
    ~JPopup() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

private:
    JSwellButton* makeButton(const std::string& picture, engine::Vec2 position,
                             engine::SEL_MenuHandler clicked);

    JSprite* dialog = nullptr;         // a child
    JSwellButton* yesButton = nullptr; // children of the dialog
    JSwellButton* noButton = nullptr;
    engine::SEL_MenuHandler yesHandler = nullptr;
    engine::SEL_MenuHandler noHandler = nullptr;
    engine::Ref* yesTarget = nullptr; // not owned
    engine::Ref* noTarget = nullptr;  // not owned
    JLayer* owner = nullptr;          // not owned
};

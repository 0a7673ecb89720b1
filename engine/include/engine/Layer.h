// A node that can take touches and the back key. Scenes, widgets and most game objects derive from
// it. While on stage and enabled it is registered with the director's touch / keypad dispatchers;
// it unregisters itself when it leaves the stage (also if it was registered by hand).
// A new layer covers the window: its content size is the director's window (design) size.
#pragma once

#include "engine/KeypadDispatcher.h"
#include "engine/Node.h"
#include "engine/Touch.h"

namespace engine {

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;

    // Enabling registers at once when running, otherwise on the next onEnter.
    virtual void setTouchEnabled(bool enabled);
    virtual bool isTouchEnabled() const { return touchEnabled_; }
    // Registers this layer with the touch dispatcher. The default is a standard handler with
    // priority 0; override it to register as a targeted handler with a priority and swallowing.
    virtual void registerWithTouchDispatcher();

    virtual void setKeypadEnabled(bool enabled);
    virtual bool isKeypadEnabled() const { return keypadEnabled_; }

    void onEnter() override;
    void onExit() override;

    Node* getTouchDelegateNode() override { return this; }

protected:
    ~Layer() override;

private:
    void unregisterTouch();
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
};

} // namespace engine

// Delivers the device keys (the back key, the menu key) to the layers that enabled them. Owned by
// the director; the host reports a key press through Director::handleKeyBack().
#pragma once

#include <vector>

namespace engine {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    // Handlers hear a key in registration order; registering twice is ignored. Removing (or adding)
    // handlers from inside a key handler is safe: removed handlers hear nothing more.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const KeypadDelegate* delegate) const;

    void dispatchBackClicked();
    void dispatchMenuClicked();

private:
    void dispatch(bool back);
    std::vector<KeypadDelegate*> delegates_;
    int depth_ = 0;
    bool needsSweep_ = false;
};

} // namespace engine

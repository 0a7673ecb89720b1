/*
 * Passes the back and menu keys to registered delegates in the order they were added. The list may
 * change while a key is being handled: depth_ counts nested dispatches, and as long as it is above
 * zero a removal only nulls its entry. The delegates are plain pointers, so each must be removed
 * before it is destroyed.
 */
#include "engine/KeypadDispatcher.h"

#include <algorithm>

namespace engine {

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    // A second entry would make the delegate hear each key twice.
    if (!delegate || isRegistered(delegate))
        return;
    delegates_.push_back(delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    auto it = std::find(delegates_.begin(), delegates_.end(), delegate);
    if (it == delegates_.end())
        return;
    // Erasing here would shift later entries under a running loop, which would then skip one.
    if (depth_ > 0) {
        *it = nullptr;
        needsSweep_ = true;
    } else {
        delegates_.erase(it);
    }
}

void KeypadDispatcher::removeAllDelegates() {
    if (depth_ > 0) {
        std::fill(delegates_.begin(), delegates_.end(), nullptr);
        needsSweep_ = true;
    } else {
        delegates_.clear();
    }
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    return delegate && std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

void KeypadDispatcher::dispatchBackClicked() {
    dispatch(true);
}
void KeypadDispatcher::dispatchMenuClicked() {
    dispatch(false);
}

void KeypadDispatcher::dispatch(bool back) {
    ++depth_;
    // Handlers added during the dispatch are appended and hear the next key only.
    const size_t count = delegates_.size();
    for (size_t i = 0; i < count && i < delegates_.size(); ++i) {
        KeypadDelegate* d = delegates_[i];
        if (!d)
            continue;
        if (back)
            d->keyBackClicked();
        else
            d->keyMenuClicked();
    }
    // Only the outermost dispatch erases the nulls, as the index of an outer loop must stay valid.
    if (--depth_ == 0 && needsSweep_) {
        delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), nullptr), delegates_.end());
        needsSweep_ = false;
    }
}

} // namespace engine

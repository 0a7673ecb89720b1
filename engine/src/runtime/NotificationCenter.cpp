/*
 * Delivers named notifications to registered observers, which are either a target with a selector
 * or an owner with a function. postNotification walks observers_ by index, and removal during that
 * walk merely sets a flag. depth_ counts nested posts, and sweep() erases flagged entries once the
 * outermost post has ended.
 */
#include "engine/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::getInstance() {
    // The object is not destroyed at exit, so static objects torn down late can still unregister.
    static NotificationCenter* instance = new NotificationCenter();
    return *instance;
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                     Ref* sender) {
    if (!target || !selector)
        return;
    // Target and name form the identity. A second registration with another selector or sender is
    // ignored, and the first one stays in force.
    for (const Observer& o : observers_)
        if (!o.removed && o.owner == target && o.name == name)
            return;
    Observer o;
    o.owner = target;
    o.target = target;
    o.selector = selector;
    o.name = name;
    o.sender = sender;
    observers_.push_back(std::move(o));
}

void NotificationCenter::addObserver(const void* owner, std::function<void(Ref*)> callback,
                                     const std::string& name) {
    if (!owner || !callback)
        return;
    for (const Observer& o : observers_)
        if (!o.removed && o.owner == owner && o.name == name)
            return;
    Observer o;
    o.owner = owner;
    o.function = std::move(callback);
    o.name = name;
    observers_.push_back(std::move(o));
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (Observer& o : observers_)
        if (o.owner == target && o.name == name)
            o.removed = true;
    sweep();
}

int NotificationCenter::removeAllObservers(const void* target) {
    int n = 0;
    for (Observer& o : observers_) {
        // Entries flagged earlier during a running post are not counted again.
        if (o.owner == target && !o.removed) {
            o.removed = true;
            ++n;
        }
    }
    sweep();
    return n;
}

void NotificationCenter::removeEveryObserver() {
    for (Observer& o : observers_)
        o.removed = true;
    sweep();
}

void NotificationCenter::sweep() {
    // Erasing now would shift the entries under the index of a post still running.
    if (depth_ > 0)
        return;
    observers_.erase(
        std::remove_if(observers_.begin(), observers_.end(), [](const Observer& o) { return o.removed; }),
        observers_.end());
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++depth_;
    // Observers added by a call-back land beyond count and first hear the next post.
    const size_t count = observers_.size();
    for (size_t i = 0; i < count && i < observers_.size(); ++i) {
        if (observers_[i].removed || observers_[i].name != name)
            continue;
        // An observer registered without a sender accepts any object; otherwise the pointers must
        // match.
        if (observers_[i].sender && observers_[i].sender != object)
            continue;
        if (observers_[i].target) {
            Ref* target = observers_[i].target;
            SEL_CallFuncO selector = observers_[i].selector;
            (target->*selector)(object);
        } else {
            // Copy: the observer list may grow (and move) while the function runs.
            std::function<void(Ref*)> fn = observers_[i].function;
            fn(object);
        }
    }
    --depth_;
    sweep();
}

size_t NotificationCenter::observerCount() const {
    return static_cast<size_t>(
        std::count_if(observers_.begin(), observers_.end(), [](const Observer& o) { return !o.removed; }));
}

} // namespace engine

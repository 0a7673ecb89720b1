// Named broadcast messages between parts that do not know each other (the host's return to the
// foreground posts "event_come_to_foreground"). A process singleton; observers are not retained,
// so an observer removes itself before it goes away. Adding or removing observers while a
// notification is being delivered is safe: removed observers hear nothing more, added ones hear
// the next post.
#pragma once

#include "engine/Ref.h"
#include "engine/Selectors.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class NotificationCenter {
public:
    static NotificationCenter& getInstance();

    // Registering the same (target, name) twice is ignored.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender = nullptr);
    template <class T>
    void addObserver(T* target, void (T::*selector)(Ref*), const std::string& name, Ref* sender = nullptr) {
        addObserver(static_cast<Ref*>(target), static_cast<SEL_CallFuncO>(selector), name, sender);
    }
    // A function observer; `owner` identifies it for removal.
    void addObserver(const void* owner, std::function<void(Ref*)> callback, const std::string& name);
    void removeObserver(const void* target, const std::string& name);
    // Removes every observation of `target`; returns how many there were.
    int removeAllObservers(const void* target);
    void removeEveryObserver();

    // Calls every observer of `name` (in registration order) with `object`. An observer registered
    // with a sender hears only posts of that sender.
    void postNotification(const std::string& name, Ref* object = nullptr);
    size_t observerCount() const;

private:
    NotificationCenter() = default;
    struct Observer {
        const void* owner = nullptr;
        Ref* target = nullptr;
        SEL_CallFuncO selector = nullptr;
        std::function<void(Ref*)> function;
        std::string name;
        Ref* sender = nullptr;
        bool removed = false;
    };
    void sweep();
    std::vector<Observer> observers_;
    int depth_ = 0;
};

} // namespace engine

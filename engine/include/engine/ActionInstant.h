// Actions that happen at once: show, hide, and the call-backs (plain, with the node, with the node
// and a data pointer that the game uses to carry an integer code, see codeToData in Selectors.h).
// Every call-back comes as a (target object, member function) pair or as a std::function.
// The target of a member call-back is an observer: it must outlive the action (it is usually the
// node running the action or that node's owner).
#pragma once

#include "engine/Action.h"
#include "engine/Selectors.h"

#include <functional>

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float t) override;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> callback);
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    template <class T> static CallFunc* create(T* target, void (T::*selector)()) {
        return create(static_cast<Ref*>(target), static_cast<SEL_CallFunc>(selector));
    }
    bool init(std::function<void()> callback);
    void update(float t) override;

protected:
    std::function<void()> callback_;
};

// Calls back with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> callback);
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    template <class T> static CallFuncN* create(T* target, void (T::*selector)(Node*)) {
        return create(static_cast<Ref*>(target), static_cast<SEL_CallFuncN>(selector));
    }
    bool init(std::function<void(Node*)> callback);
    void update(float t) override;

protected:
    std::function<void(Node*)> callback_;
};

// Calls back with the node the action runs on and `data`.
class CallFuncND : public ActionInstant {
public:
    static CallFuncND* create(std::function<void(Node*, void*)> callback, void* data);
    static CallFuncND* create(Ref* target, SEL_CallFuncND selector, void* data);
    template <class T> static CallFuncND* create(T* target, void (T::*selector)(Node*, void*), void* data) {
        return create(static_cast<Ref*>(target), static_cast<SEL_CallFuncND>(selector), data);
    }
    bool init(std::function<void(Node*, void*)> callback, void* data);
    void update(float t) override;
    void* getData() const { return data_; }

protected:
    std::function<void(Node*, void*)> callback_;
    void* data_ = nullptr;
};

} // namespace engine

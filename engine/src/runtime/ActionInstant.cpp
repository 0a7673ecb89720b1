/*
 * Actions that do their work in a single update call: changing a node's visibility or running a
 * call-back. The call-back classes store a std::function; their selector overloads wrap object and
 * method in a lambda, so both forms take the same path through init and update.
 */
#include "engine/ActionInstant.h"

#include "engine/Node.h"

namespace engine {

namespace {
// For actions without an init that could fail; the returned object is autoreleased.
template <class T> T* createPlain() {
    T* action = new T();
    action->autorelease();
    return action;
}
} // namespace

Show* Show::create() {
    return createPlain<Show>();
}
void Show::update(float) {
    if (target_)
        target_->setVisible(true);
}

Hide* Hide::create() {
    return createPlain<Hide>();
}
void Hide::update(float) {
    if (target_)
        target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return createPlain<ToggleVisibility>();
}
void ToggleVisibility::update(float) {
    // Reads the visibility when the action runs, not when it is created, so running it twice
    // restores the first state.
    if (target_)
        target_->setVisible(!target_->isVisible());
}

// --- call-backs -----------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> callback) {
    auto* action = new CallFunc();
    action->init(std::move(callback));
    action->autorelease();
    return action;
}

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    // Without an object or a method the action gets an empty function, so it still takes its place
    // in a sequence and does nothing.
    if (!target || !selector)
        return create(std::function<void()>());
    // The lambda keeps a bare pointer and retains nothing, so the object has to outlive the last
    // run of the action.
    return create([target, selector] { (target->*selector)(); });
}

bool CallFunc::init(std::function<void()> callback) {
    callback_ = std::move(callback);
    return true;
}

void CallFunc::update(float) {
    if (callback_)
        callback_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> callback) {
    auto* action = new CallFuncN();
    action->init(std::move(callback));
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    // The explicit function type selects the one-argument overload.
    if (!target || !selector)
        return create(std::function<void(Node*)>());
    return create([target, selector](Node* node) { (target->*selector)(node); });
}

bool CallFuncN::init(std::function<void(Node*)> callback) {
    callback_ = std::move(callback);
    return true;
}

void CallFuncN::update(float) {
    // The node passed is the target at the time of the call, so one action can serve different
    // nodes in turn.
    if (callback_)
        callback_(target_);
}

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> callback, void* data) {
    auto* action = new CallFuncND();
    action->init(std::move(callback), data);
    action->autorelease();
    return action;
}

CallFuncND* CallFuncND::create(Ref* target, SEL_CallFuncND selector, void* data) {
    if (!target || !selector)
        return create(std::function<void(Node*, void*)>(), data);
    // The data pointer is not captured here; it travels through data_ and comes back as the
    // lambda's second argument.
    return create([target, selector](Node* node, void* d) { (target->*selector)(node, d); }, data);
}

bool CallFuncND::init(std::function<void(Node*, void*)> callback, void* data) {
    callback_ = std::move(callback);
    // Stored as a plain pointer and never freed by this class; the caller keeps ownership and must
    // keep it valid until the last call.
    data_ = data;
    return true;
}

void CallFuncND::update(float) {
    if (callback_)
        callback_(target_, data_);
}

} // namespace engine

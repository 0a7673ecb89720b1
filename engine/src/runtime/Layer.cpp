/*
 * A node as large as the window that takes touches and keys only while on stage. The two flags
 * record what is wanted: the setters act at once on a running layer, and otherwise onEnter reads
 * the flags. onExit drops the registrations but keeps the flags, so a layer that enters again gets
 * them back.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {

Layer* Layer::create() {
    return makeAutoreleased<Layer>();
}

bool Layer::init() {
    if (!Node::init())
        return false;
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

// The keypad dispatcher holds plain pointers, so a layer that is still registered must be taken
// out before its memory goes.
Layer::~Layer() {
    Director& director = Director::getInstance();
    director.getTouchDispatcher().removeDelegate(this);
    director.getKeypadDispatcher().removeDelegate(this);
}

void Layer::registerWithTouchDispatcher() {
    Director::getInstance().getTouchDispatcher().addStandardDelegate(this, 0);
}

void Layer::unregisterTouch() {
    Director::getInstance().getTouchDispatcher().removeDelegate(this);
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_)
        return;
    touchEnabled_ = enabled;
    if (!isRunning())
        return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        unregisterTouch();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (enabled == keypadEnabled_)
        return;
    // Stored before the running test, so a change made off stage takes effect in onEnter.
    keypadEnabled_ = enabled;
    if (!isRunning())
        return;
    KeypadDispatcher& keypad = Director::getInstance().getKeypadDispatcher();
    if (enabled)
        keypad.addDelegate(this);
    else
        keypad.removeDelegate(this);
}

void Layer::onEnter() {
    if (touchEnabled_)
        registerWithTouchDispatcher();
    if (keypadEnabled_)
        Director::getInstance().getKeypadDispatcher().addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    // Also drops a registration made by hand: a layer off stage must not take touches.
    unregisterTouch();
    Director::getInstance().getKeypadDispatcher().removeDelegate(this);
    Node::onExit();
}

} // namespace engine

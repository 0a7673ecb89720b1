/*
 * Implements pausing for a tree of layers, along with delayed call-backs and small node helpers. A
 * layer stops its registered children through pausePausables, which calls each child's
 * pauseScheduleAction and, for a recursive child, first descends into that child's own list;
 * resumePausables walks the same way. The list is created on first need, so a null list is an
 * ordinary state that both walks accept.
 */
#include "JLib/JLayer.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Selectors.h"

using namespace engine;

JLayer* JLayer::create() {
    return makeAutoreleased<JLayer>();
}

bool JLayer::init() {
    return Layer::init();
}

JLayer::~JLayer() = default;

void JLayer::makeInvisible() {
    setVisible(false);
}

void JLayer::makeVisible() {
    setVisible(true);
}

void JLayer::functionCalled(Node*, void*) {}

void JLayer::initPausables() {
    if (!pausables)
        pausables = std::make_unique<std::vector<RefPtr<JLayer>>>();
}

void JLayer::addPausable(JLayer* child, bool recursive) {
    if (!child)
        return;
    initPausables();
    // The flag lives on the child, not in the list entry, so a child registered with two layers
    // follows the latest call for both.
    child->recursivePause = recursive;
    pausables->emplace_back(child);
}

void JLayer::pausePausables() {
    paused = true;
    if (!pausables)
        return;
    // Copy the handles: a pausable's hook may add or drop pausables of ours.
    const std::vector<RefPtr<JLayer>> children = *pausables;
    for (const RefPtr<JLayer>& child : children) {
        if (child->recursivePause)
            child->pausePausables();
        child->pauseScheduleAction();
    }
}

void JLayer::resumePausables() {
    paused = false;
    if (!pausables)
        return;
    const std::vector<RefPtr<JLayer>> children = *pausables;
    for (const RefPtr<JLayer>& child : children) {
        if (child->recursivePause)
            child->resumePausables();
        child->resumeScheduleAction();
    }
}

void JLayer::pauseScheduleAction() {
    pauseSchedulerAndActions();
}

void JLayer::resumeScheduleAction() {
    resumeSchedulerAndActions();
}

void JLayer::removeClean() {
    stopAllActions();
    removeFromParentAndCleanup(true);
}

void JLayer::changeTouchEnabled(bool enabled) {
    setTouchEnabled(enabled);
}

void JLayer::waitAndCallFunc(float seconds, int code) {
    runAction(Sequence::create(DelayTime::create(seconds),
                               CallFuncND::create(this, &JLayer::functionCalled, codeToData(code))));
}

void JLayer::layerScale(Node* layer, float factor, Vec2 center) {
    if (!layer)
        return;
    layer->setScaleX(layer->getScaleX() * factor);
    layer->setScaleY(layer->getScaleY() * factor);
    const Vec2 p = layer->getPosition();
    // With p.x = 100, center.x = 160 and factor 2, x becomes 100 - 60 * 1 = 40: the distance to
    // the center grows from 60 to 120, in step with the scale.
    layer->setPosition(p - (center - p) * (factor - 1.f));
}

TouchSet JLayer::allTouchesFromSet(const TouchSet& touches) {
    return TouchSet(touches.begin(), touches.end());
}

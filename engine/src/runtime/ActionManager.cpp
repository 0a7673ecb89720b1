/*
 * Runs actions on nodes, with one record per target that holds its actions in slots, in the order
 * they were added. A removal empties the slot, stops the action and queues its reference; sweep
 * later releases the queue and erases empty slots and records. While inUpdate_ is set the sweep is
 * held back, so the index loops stay valid when call-backs add or remove actions. The reference
 * taken in addAction is the one that sweep gives back.
 */
#include "engine/ActionManager.h"

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Node.h"

#include <algorithm>

namespace engine {

namespace {
// An action's call-back may start another action whose call-back starts another, and so on; this
// many starts within one pass is taken as a runaway chain and the rest waits for the next step.
constexpr size_t kMaxStartsPerPass = 100000;
} // namespace

struct ActionManager::Element {
    // A null action marks a detached slot that waits for the sweep, so loops over slots must test
    // for it.
    struct Slot {
        Action* action = nullptr;
        // Pass in which the action was added, or 0 if it was added outside one. The main loop of
        // update skips slots that bear the current number.
        uint64_t addedPass = 0;
    };
    // The record takes no reference on the node; stepOne retains it for the length of a step.
    Node* target = nullptr;
    bool paused = false;
    std::vector<Slot> slots;
};

ActionManager::ActionManager() {
    startedInPass_.reserve(256);
    toRelease_.reserve(256);
    releasing_.reserve(256);
}

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    return elements_.find(target);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: null action or target ignored");
        return;
    }
    if (action->isRunning()) {
        log("ActionManager::addAction: this action is already running; create a new one (refused)");
        return;
    }
    Element* element = find(target);
    if (!element) {
        // A recycled record comes back without slots (sweep drops only empty ones).
        element = elements_.add(target);
        element->target = target;
    }
    element->paused = paused;
    // The reference and the slot are in place before startWithTarget runs, so code called from the
    // start can already find or remove this action.
    action->retain();
    action->setRunning(true);
    element->slots.push_back({action, inUpdate_ ? pass_ : 0});
    action->startWithTarget(target);
    if (inUpdate_)
        startedInPass_.push_back(action);
}

// Empties the slot before calling stop(), so a removal reached from there no longer finds the
// action and cannot detach it twice. Outside a pass the sweep runs at once and may shift the slots
// or drop the record, so a caller must not use element or index afterwards.
void ActionManager::detach(Element* element, size_t index) {
    Action* action = element->slots[index].action;
    element->slots[index].action = nullptr;
    // An action without a target is taken as already stopped.
    if (action->getTarget())
        action->stop();
    action->setRunning(false);
    toRelease_.push_back(action);
    needsSweep_ = true;
    if (!inUpdate_)
        sweep();
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->isRunning())
        return;
    // The search goes by the original target, so that must be the node under which addAction filed
    // the action.
    Element* element = find(action->getOriginalTarget());
    if (!element)
        return;
    for (size_t i = 0; i < element->slots.size(); ++i) {
        if (element->slots[i].action == action) {
            detach(element, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element)
        return;
    // Detaches the first match only. With tags 5, 7, 5 in the slots, removing tag 5 leaves 7, 5.
    for (size_t i = 0; i < element->slots.size(); ++i) {
        Action* a = element->slots[i].action;
        if (a && a->getTag() == tag) {
            detach(element, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element)
        return;
    // Hold the sweep until every slot is detached: a stop may lead to more removals.
    const bool wasInUpdate = inUpdate_;
    inUpdate_ = true;
    // The size is read again on each turn, so an action that a stop adds to this target is
    // detached too.
    for (size_t i = 0; i < element->slots.size(); ++i)
        if (element->slots[i].action)
            detach(element, i);
    // Restores the earlier value instead of false, because this may run inside a pass, where
    // update does the sweep at its end.
    inUpdate_ = wasInUpdate;
    if (!inUpdate_ && needsSweep_)
        sweep();
}

void ActionManager::removeAllActions() {
    const bool wasInUpdate = inUpdate_;
    inUpdate_ = true;
    for (size_t e = 0; e < elements_.size(); ++e) {
        Element* element = elements_.at(e);
        for (size_t i = 0; i < element->slots.size(); ++i)
            if (element->slots[i].action)
                detach(element, i);
    }
    inUpdate_ = wasInUpdate;
    if (!inUpdate_ && needsSweep_)
        sweep();
}

// An action removed earlier in the pass is not found, even though its slot still exists. The
// result comes without a reference for the caller.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (Element* element = find(target))
        for (const auto& slot : element->slots)
            if (slot.action && slot.action->getTag() == tag)
                return slot.action;
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    // Counts filled slots, since slots.size() would include detached ones before the sweep.
    unsigned n = 0;
    if (Element* element = find(target))
        for (const auto& slot : element->slots)
            n += slot.action ? 1 : 0;
    return n;
}

size_t ActionManager::numberOfRunningActions() const {
    size_t n = 0;
    for (size_t e = 0; e < elements_.size(); ++e)
        n += numberOfRunningActionsInTarget(elements_.at(e)->target);
    return n;
}

size_t ActionManager::freshRecordCount() const {
    return elements_.freshRecords();
}

// Does nothing for a target without a record: actions added later follow the flag passed to
// addAction.
void ActionManager::pauseTarget(Node* target) {
    if (Element* element = find(target))
        element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target))
        element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* element = find(target);
    return element && element->paused;
}

void ActionManager::stepOne(Element* element, size_t index, float dtSeconds) {
    Action* action = element->slots[index].action;
    Node* target = element->target;
    // Both stay alive through the step even if a call-back stops the action or frees the node.
    action->retain();
    target->retain();
    action->step(dtSeconds);
    // The slot is read again by index because a start during the step may have reallocated the
    // vector, and a removal may have emptied the slot. An action already detached must not be
    // detached again.
    if (element->slots[index].action == action && action->isDone())
        detach(element, index);
    target->release();
    action->release();
}

void ActionManager::update(float dtSeconds) {
    // The negated test also catches NaN, for which every ordered comparison is false.
    if (!(dtSeconds > 0.f))
        dtSeconds = 0.f;
    inUpdate_ = true;
    // Raised before the loop, so slots added from here on carry the current number and wait for
    // the zero-length step below.
    ++pass_;
    for (size_t e = 0; e < elements_.size(); ++e) {
        Element* element = elements_.at(e);
        for (size_t i = 0; i < element->slots.size(); ++i) {
            // Tested before each slot, because a call-back may pause the target halfway through
            // its actions.
            if (element->paused)
                break;
            const Element::Slot& slot = element->slots[i];
            if (!slot.action || slot.addedPass == pass_)
                continue;
            stepOne(element, i, dtSeconds);
        }
    }
    // Actions started by call-backs during the pass begin now, with a zero-length step.
    for (size_t k = 0; k < startedInPass_.size() && k < kMaxStartsPerPass; ++k) {
        Action* action = startedInPass_[k];
        // An action in the list may have been removed since it started, so it is stepped only if a
        // slot still holds it.
        Element* element = find(action->getOriginalTarget());
        if (!element || element->paused)
            continue;
        for (size_t i = 0; i < element->slots.size(); ++i) {
            if (element->slots[i].action == action) {
                stepOne(element, i, 0.f);
                break;
            }
        }
    }
    if (startedInPass_.size() > kMaxStartsPerPass)
        logOnce("ActionManager.runaway", "ActionManager: call-backs keep starting actions; the rest waits");
    startedInPass_.clear();
    inUpdate_ = false;
    if (needsSweep_)
        sweep();
}

// A call made while a sweep runs only sets needsSweep_, since erasing slots there would disturb
// the outer loops. The outer call then repeats itself at the end.
void ActionManager::sweep() {
    if (sweeping_) {
        needsSweep_ = true;
        return;
    }
    sweeping_ = true;
    needsSweep_ = false;
    // Releasing an action may free call-backs that free nodes, which remove more actions.
    while (!toRelease_.empty()) {
        // After the swap, removals caused by a release are queued in toRelease_ and not in the
        // vector being walked. The outer loop goes on until none are left.
        releasing_.swap(toRelease_);
        for (Action* a : releasing_)
            a->release();
        releasing_.clear();
    }
    for (size_t e = 0; e < elements_.size(); ++e) {
        auto& slots = elements_.at(e)->slots;
        slots.erase(
            std::remove_if(slots.begin(), slots.end(), [](const Element::Slot& s) { return !s.action; }),
            slots.end());
    }
    elements_.removeIf([](const Element& element) { return element.slots.empty(); });
    sweeping_ = false;
    if (needsSweep_)
        sweep();
}

} // namespace engine

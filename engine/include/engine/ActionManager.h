// Runs the actions of every node. Owned by the director, which calls update(dt) once per step
// after the scheduler; nodes add actions through Node::runAction and never hold the manager.
//
// Targets are stepped in the order they first got an action, and each target's actions in the
// order they were started. An action started before the pass (from input, a timer or between
// steps) counts this step's whole dt. An action started during the pass (from an action's
// call-back) begins at once: it gets a zero-length step in the same pass, so its leading instant
// parts (show, hide, call-backs) happen in that frame and its timed parts count from the next step.
// The manager owns (retains) running actions; targets are observers kept alive while their actions
// step. A node that dies removes its actions first (Node does).
// The record of a target left without actions is kept for reuse, so a pooled sprite that runs an
// effect on every pick-up allocates nothing.
#pragma once

#include "engine/Ref.h"
#include "engine/TargetRegistry.h"

#include <cstdint>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` (startWithTarget is called here). Refused (logged) if null or
    // already running.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned numberOfRunningActionsInTarget(const Node* target) const;
    size_t numberOfRunningActions() const;
    // Target records built so far (the others were reused), for tests and diagnostics.
    size_t freshRecordCount() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dtSeconds);

private:
    struct Element;
    Element* find(const Node* target) const;
    void detach(Element* element, size_t index);
    void stepOne(Element* element, size_t index, float dtSeconds);
    void sweep();

    TargetRegistry<Element> elements_;
    std::vector<Action*> startedInPass_;
    std::vector<Action*> toRelease_;
    std::vector<Action*> releasing_;
    uint64_t pass_ = 1;
    bool inUpdate_ = false;
    bool sweeping_ = false;
    bool needsSweep_ = false;
};

} // namespace engine

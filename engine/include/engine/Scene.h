// The root of what is on screen. The director runs one scene at a time and swaps scenes with
// replaceScene, optionally through a transition (Transition.h). A scene covers the window.
#pragma once

#include "engine/Node.h"

namespace engine {

class TransitionScene;

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // Non-null when this scene is a transition between two others.
    virtual TransitionScene* asTransition() { return nullptr; }
};

} // namespace engine

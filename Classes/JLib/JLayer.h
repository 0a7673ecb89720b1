// The base of almost every game node: scenes, the run's managers, the hero, pets, items, bridges,
// popups and widgets. On top of the engine's layer it keeps a list of child layers that pause and
// resume with it (its pausables), one call-back entry point for timed actions (`functionCalled`
// with a small integer code per class), and visibility and clean-up hooks subclasses override.
// Driven by its owner and by the director's actions; everything runs on the main thread.
#pragma once

#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Touch.h"

#include <memory>
#include <vector>

class JLayer : public engine::Layer {
public:
    static JLayer* create();
    bool init() override;

    virtual void makeInvisible();
    virtual void makeVisible();
    // The call-back entry point: `data` carries the code (engine::dataToCode); `node` is the node
    // the finished action ran on, or null for an animation queue's code. Empty here.
    virtual void functionCalled(engine::Node* node, void* data);
    // Pauses / resumes the pausables (and, for those added recursively, their pausables first).
    // The layer's own timers and actions are left alone.
    virtual void pausePausables();
    virtual void resumePausables();
    // This node's own timers and actions.
    virtual void pauseScheduleAction();
    virtual void resumeScheduleAction();
    // Stops this node's actions, then leaves the parent with clean-up.
    virtual void removeClean();
    virtual void changeTouchEnabled(bool enabled);
    virtual void functionReserved1() {}
    virtual void functionReserved2() {}

    void initPausables();
    // Appends `child` (retained, not de-duplicated: a child added twice is paused twice).
    void addPausable(JLayer* child, bool recursive);
    // After `seconds`, functionCalled(this, code); held while this node's actions are paused.
    void waitAndCallFunc(float seconds, int code);
    // Scales `layer` by `factor` about the parent-space point `center` (which stays in place).
    static void layerScale(engine::Node* layer, float factor, engine::Vec2 center);
    static engine::TouchSet allTouchesFromSet(const engine::TouchSet& touches);

    bool hasPausables() const { return pausables != nullptr; }
    size_t getPausableCount() const { return pausables ? pausables->size() : 0; }
    bool isPausablesPaused() const { return paused; }

    // Effect pools lend a pooled picture to an object and link it while it follows the object.
    bool recursivePause = false;
    bool poolSpriteLinked = false;
    JLayer* poolSprite = nullptr; // not owned

protected:
    JLayer() = default;
    ~JLayer() override;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

private:
    std::unique_ptr<std::vector<engine::RefPtr<JLayer>>> pausables;
    bool paused = false;
};

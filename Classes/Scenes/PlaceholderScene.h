// Stands in for a scene the game does not have yet, so every button of the flow leads somewhere:
// a dark screen naming the scene type, which records its type like a real scene and goes back to
// the title on a touch or the back key. Built by SceneFactory only.
#pragma once

#include "JLib/JLayer.h"

namespace engine {
class Scene;
}

class PlaceholderScene : public JLayer {
public:
    static engine::Scene* scene(int sceneType);
    static PlaceholderScene* create(int sceneType);

    int getStandInType() const { return standInType; }

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    bool wouldClaimTouchAt(const engine::Vec2&) const override { return !leaving; }
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void keyBackClicked() override;

protected:
    PlaceholderScene() = default;
    ~PlaceholderScene() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using JLayer::init;
    bool init(int sceneType);

private:
    void leave();
    int standInType = 0;
    bool leaving = false;
};

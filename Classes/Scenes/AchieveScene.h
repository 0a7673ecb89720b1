// The achievement scene: the thirty achievements in a scrolling list with their progress. Reached
// from the achievements button of any menu scene's top bar; its back button and the back key
// return to the scene it came from (GameCommon's returnSceneType).
#pragma once

#include "Scenes/SceneLayer.h"

class AchieveTableLayer;

namespace engine {
class Scene;
}

class AchieveScene : public SceneLayer {
public:
    static engine::Scene* scene();
    static AchieveScene* create();
    void loadResource() override;
    void onExit() override;
    void backClicked(engine::Ref* sender) override;
    void keyBackClicked() override;

    AchieveTableLayer* getTableLayer() const { return tableLayer; }

protected:
    AchieveScene() = default;
    ~AchieveScene() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

private:
    AchieveTableLayer* tableLayer = nullptr; // child of the panel
    bool leaving = false;
};

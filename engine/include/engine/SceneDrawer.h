// The hook through which the director hands a frame to whoever draws it (the host's renderer).
// Director::drawFrame() calls drawScenes with the scenes to draw, in drawing order, each with an
// opacity factor: one scene at 1.0 normally, two during a cross-fade (the incoming scene first at
// 1.0, then the outgoing one on top at 1 - progress). For an exact cross-fade a drawer composes
// each scene on its own and blends the results with those factors; multiplying each node's
// opacity by the factor is a good approximation.
#pragma once

namespace engine {

class Scene;

struct SceneToDraw {
    Scene* scene = nullptr;
    float opacity = 1.f;
};

struct ScenesToDraw {
    SceneToDraw items[2];
    int count = 0;
};

class SceneDrawer {
public:
    virtual ~SceneDrawer() = default;
    virtual void drawScenes(const ScenesToDraw& scenes) = 0;
};

} // namespace engine

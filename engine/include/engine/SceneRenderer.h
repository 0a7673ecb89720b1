// Draws what the director hands over each frame through a Renderer: sets the frame up from the
// director's geometry (frame size, design-resolution viewport), walks each scene with Node::visit
// (visible nodes by z-order, cascaded transforms and opacity), then lets the host add its overlay.
// During a cross-fade the incoming scene is drawn first and the outgoing one on top with its factor.
// The host installs it with Director::setSceneDrawer; tests install one over a NullRenderer.
#pragma once

#include "engine/Renderer.h"
#include "engine/SceneDrawer.h"

#include <functional>

namespace engine {

class SceneRenderer : public SceneDrawer {
public:
    explicit SceneRenderer(Renderer* renderer = nullptr) : renderer_(renderer) {}

    // Not owned. Null draws nothing.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    void setClearColor(Color4B color) { clearColor_ = color; }

    // Drawn after the scenes, in world design points, inside the same frame.
    using Overlay = std::function<void(Renderer&)>;
    void setOverlay(Overlay overlay) { overlay_ = std::move(overlay); }

    void drawScenes(const ScenesToDraw& scenes) override;

    // The frame setup matching the director's current geometry.
    static FrameSetup frameSetupFromDirector(Color4B clearColor);

private:
    Renderer* renderer_ = nullptr;
    Color4B clearColor_{0, 0, 0, 255};
    Overlay overlay_;
};

} // namespace engine

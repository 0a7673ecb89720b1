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

    // A window of another size than the director's frame (the desktop's resized or full-screen
    // window): the whole frame is drawn scaled into `frameRectPixels` (window pixels, origin bottom
    // left) and the rest of the window is cleared. The game keeps its frame size; only the picture
    // moves. Without one (or after clearPresentation) the window is the frame.
    void setPresentation(int windowWidthPixels, int windowHeightPixels, const Rect& frameRectPixels);
    void clearPresentation() { presented_ = false; }

    // The frame setup matching the director's current geometry.
    static FrameSetup frameSetupFromDirector(Color4B clearColor);
    // The same placed in the presentation's window, when there is one.
    FrameSetup frameSetup() const;

private:
    Renderer* renderer_ = nullptr;
    bool presented_ = false;
    int windowWidthPixels_ = 0;
    int windowHeightPixels_ = 0;
    Rect frameRectPixels_;
    Color4B clearColor_{0, 0, 0, 255};
    Overlay overlay_;
};

} // namespace engine

/*
 * Draws up to two scenes as one renderer frame, with an optional overlay on top. The window,
 * viewport and design sizes come from the Director, and a presentation rectangle, when set, moves
 * and scales that picture into part of another window. Scenes are visited in list order, so the
 * second covers the first, and the overlay runs last but still inside the frame.
 */
#include "engine/SceneRenderer.h"

#include "engine/AffineTransform.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace engine {

FrameSetup SceneRenderer::frameSetupFromDirector(Color4B clearColor) {
    Director& director = Director::getInstance();
    FrameSetup setup;
    const Size frame = director.getFrameSize();
    setup.windowWidthPixels = static_cast<int>(frame.width + 0.5f);
    setup.windowHeightPixels = static_cast<int>(frame.height + 0.5f);
    setup.viewportPixels = director.getViewportPixels();
    setup.designSizePoints = director.getWinSize();
    setup.clearColor = clearColor;
    return setup;
}

void SceneRenderer::setPresentation(int windowWidthPixels, int windowHeightPixels,
                                    const Rect& frameRectPixels) {
    // A size of zero or less in either the window or the rectangle turns the presentation off, and
    // frameSetup then returns the Director's values unchanged.
    presented_ = windowWidthPixels > 0 && windowHeightPixels > 0 && frameRectPixels.size.width > 0.f &&
                 frameRectPixels.size.height > 0.f;
    windowWidthPixels_ = windowWidthPixels;
    windowHeightPixels_ = windowHeightPixels;
    frameRectPixels_ = frameRectPixels;
}

FrameSetup SceneRenderer::frameSetup() const {
    FrameSetup setup = frameSetupFromDirector(clearColor_);
    if (!presented_ || setup.windowWidthPixels <= 0 || setup.windowHeightPixels <= 0)
        return setup;
    // The frame's own viewport (which may overhang it, or leave borders) scales with the frame.
    const float sx = frameRectPixels_.size.width / static_cast<float>(setup.windowWidthPixels);
    // Both factors use the Director's window size, so they must be computed before it is replaced
    // below. An 800x480 frame shown at (100, 50) sized 400x240 scales by 0.5, and a viewport of
    // (80, 0, 640, 480) becomes (140, 50, 320, 240).
    const float sy = frameRectPixels_.size.height / static_cast<float>(setup.windowHeightPixels);
    const Rect vp = setup.viewportPixels;
    setup.viewportPixels =
        Rect(frameRectPixels_.origin.x + vp.origin.x * sx, frameRectPixels_.origin.y + vp.origin.y * sy,
             vp.size.width * sx, vp.size.height * sy);
    setup.windowWidthPixels = windowWidthPixels_;
    setup.windowHeightPixels = windowHeightPixels_;
    return setup;
}

void SceneRenderer::drawScenes(const ScenesToDraw& scenes) {
    if (!renderer_)
        return;
    renderer_->beginFrame(frameSetup());
    const AffineTransform identity = AffineTransform::identity();
    for (int i = 0; i < scenes.count && i < 2; ++i) {
        const SceneToDraw& item = scenes.items[i];
        if (!item.scene || item.opacity <= 0.f)
            continue;
        // A scene fading over another is composed on its own first where the backend can, so its
        // overlapping nodes do not show through each other; otherwise each node fades by the factor.
        if (item.opacity < 1.f && renderer_->beginLayer()) {
            // Visited at full opacity because endLayer applies the fade; passing the factor here
            // too would apply it twice.
            item.scene->visit(*renderer_, identity, 1.f);
            renderer_->endLayer(item.opacity);
        } else {
            item.scene->visit(*renderer_, identity, item.opacity);
        }
    }
    if (overlay_)
        overlay_(*renderer_);
    renderer_->endFrame();
}

} // namespace engine

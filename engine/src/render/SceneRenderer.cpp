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

void SceneRenderer::drawScenes(const ScenesToDraw& scenes) {
    if (!renderer_)
        return;
    renderer_->beginFrame(frameSetupFromDirector(clearColor_));
    const AffineTransform identity = AffineTransform::identity();
    for (int i = 0; i < scenes.count && i < 2; ++i) {
        const SceneToDraw& item = scenes.items[i];
        if (!item.scene || item.opacity <= 0.f)
            continue;
        // A scene fading over another is composed on its own first where the backend can, so its
        // overlapping nodes do not show through each other; otherwise each node fades by the factor.
        if (item.opacity < 1.f && renderer_->beginLayer()) {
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

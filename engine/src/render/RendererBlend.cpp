/*
 * Picks a texture's starting blend from its alpha format; null counts as non-premultiplied.
 */
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

namespace engine {

BlendFunc Renderer::defaultBlendFor(const Texture2D* texture) {
    if (texture && texture->hasPremultipliedAlpha())
        return BlendFunc::alphaPremultiplied();
    return BlendFunc::alphaNonPremultiplied();
}

} // namespace engine

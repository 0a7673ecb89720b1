/*
 * Collects dots in local coordinates and submits them again on every draw, moving each centre to
 * world space and fading its alpha by the node's opacity.
 */
#include "engine/DrawNode.h"

#include "engine/AffineTransform.h"
#include "engine/Renderer.h"

#include <algorithm>

namespace engine {

DrawNode* DrawNode::create() {
    return makeAutoreleased<DrawNode>();
}

DrawNode::~DrawNode() = default;

void DrawNode::drawDot(const Vec2& centerPoints, float sizePixels, Color4B color) {
    dots_.push_back(Dot{centerPoints, sizePixels, color});
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld, float displayedOpacity) {
    const float opacity = std::clamp(displayedOpacity, 0.f, 1.f);
    for (const Dot& d : dots_) {
        const Vec2 world = nodeToWorld.apply(d.center);
        Color4B c = d.color;
        // Adding 0.5 rounds to nearest: alpha 255 at opacity 0.5 gives 128.
        c.a = static_cast<uint8_t>(static_cast<float>(c.a) * opacity + 0.5f);
        renderer.drawPoints(&world, 1, d.sizePixels, c);
    }
}

} // namespace engine

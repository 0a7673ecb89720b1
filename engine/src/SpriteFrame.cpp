/*
 * Builds reference-counted views of a rectangle in a texture and keeps their measures in both
 * pixels and points. The creators that take points multiply by the texture's content scale and
 * hand over to the pixel creator; initInPixels then divides by the same scale to fill the point
 * fields. Pixels are therefore the form from which the point values are derived.
 */
#include "engine/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectPoints) {
    return createWithTexture(texture, rectPoints, false, Vec2(), rectPoints.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectPoints, bool rotated,
                                            const Vec2& offsetPoints, const Size& originalSizePoints) {
    // A null texture counts as scale 1. At scale 2 a rectangle 50 points wide becomes 100 pixels
    // here and 50 points again in initInPixels.
    const float scale = texture ? texture->getContentScale() : 1.f;
    return createWithTextureInPixels(texture, Rect(rectPoints.origin * scale, rectPoints.size * scale),
                                     rotated, offsetPoints * scale, originalSizePoints * scale);
}

SpriteFrame* SpriteFrame::createWithTextureInPixels(Texture2D* texture, const Rect& rectPixels, bool rotated,
                                                    const Vec2& offsetPixels,
                                                    const Size& originalSizePixels) {
    auto* frame = new SpriteFrame();
    if (!frame->initInPixels(texture, rectPixels, rotated, offsetPixels, originalSizePixels)) {
        frame->release();
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

bool SpriteFrame::initInPixels(Texture2D* texture, const Rect& rectPixels, bool rotated,
                               const Vec2& offsetPixels, const Size& originalSizePixels) {
    texture_.reset(texture);
    contentScale_ = texture ? texture->getContentScale() : 1.f;
    rectPixels_ = rectPixels;
    rotated_ = rotated;
    offsetPixels_ = offsetPixels;
    originalSizePixels_ = originalSizePixels;
    const float toPoints = 1.f / contentScale_;
    rectPoints_ = Rect(rectPixels.origin * toPoints, rectPixels.size * toPoints);
    offsetPoints_ = offsetPixels * toPoints;
    originalSizePoints_ = originalSizePixels * toPoints;
    return true;
}

// Swaps the texture alone: contentScale_ and the rectangles keep the values computed at init.
void SpriteFrame::setTexture(Texture2D* texture) {
    texture_.reset(texture);
}

} // namespace engine

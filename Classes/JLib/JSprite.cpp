/*
 * Keeps two translations between the game and the engine sprite. Scales are multiplied by a base
 * on the way in and divided by it on the way out, so callers and actions work in the game's own
 * numbers. Texture rectangles are moved from the picture's own coordinates to the atlas, using the
 * origin and size that create records.
 */
#include "JLib/JSprite.h"

#include "App/GameCommon.h"

#include "engine/ActionInterval.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {

void applyArtScale(JSprite* sprite, int artScale) {
    if (GameCommon::getInstance()->isHd && artScale == 1) {
        sprite->baseScaleX = 2.f;
        sprite->baseScaleY = 2.f;
        // Set after the bases, which take effect only through the setters. The engine scale
        // becomes 2 while getScaleX still returns 1.
        sprite->setScale(1.f);
    }
}

} // namespace

JSprite* JSprite::create(const std::string& name, int artScale, bool fromFrame) {
    JSprite* sprite = makeAutoreleased<JSprite>();
    if (!sprite)
        return nullptr;
    if (fromFrame) {
        SpriteFrame* frame = SpriteFrameCache::getInstance().spriteFrameByName(name);
        if (!frame || !sprite->initWithSpriteFrame(frame))
            return nullptr; // the pool frees it
    } else {
        // A picture the texture cache already holds (made in memory) counts as loaded; a missing
        // file comes back as the placeholder, which the loader has logged.
        if (!sprite->initWithFile(name) || sprite->isPlaceholder())
            return nullptr;
    }
    sprite->fromFrame = fromFrame;
    // Recorded before any cropping. setTextureRect always offsets from this full frame, so
    // successive crops do not add up.
    sprite->frameOrigin = sprite->getTextureRect().origin;
    sprite->frameSize = sprite->getTextureRect().size;
    applyArtScale(sprite, artScale);
    return sprite;
}

JSprite* JSprite::createPlaceholder() {
    JSprite* sprite = makeAutoreleased<JSprite>();
    sprite->initWithTexture(TextureCache::getInstance().getPlaceholderTexture());
    sprite->frameOrigin = sprite->getTextureRect().origin;
    sprite->frameSize = sprite->getTextureRect().size;
    return sprite;
}

void JSprite::setScaleX(float scaleX) {
    Sprite::setScaleX(scaleX * baseScaleX);
}

void JSprite::setScaleY(float scaleY) {
    Sprite::setScaleY(scaleY * baseScaleY);
}

void JSprite::setScale(float scale) {
    // Goes through both overrides so that each axis gets its own base exactly once.
    setScaleX(scale);
    setScaleY(scale);
}

float JSprite::getScaleX() const {
    // A base of 0 cannot be divided out, so the engine's scale is returned as it is.
    return baseScaleX != 0.f ? Sprite::getScaleX() / baseScaleX : Sprite::getScaleX();
}

float JSprite::getScaleY() const {
    return baseScaleY != 0.f ? Sprite::getScaleY() / baseScaleY : Sprite::getScaleY();
}

// For a frame at (100, 50) of size 80 by 20, the rectangle (10, 5, 40, 10) becomes (110, 55, 40,
// 10) when upright. When rotated, x is 100 + 20 - 5 - 10 = 105 and y is 50 + 10 = 60; width and
// height stay unswapped and the rotated flag goes along.
void JSprite::setTextureRect(const Rect& rect) {
    if (!fromFrame) {
        Sprite::setTextureRect(rect);
        return;
    }
    const bool rotated = isTextureRectRotated();
    // Inside a rotated frame the picture's x runs down the atlas and its y runs leftwards.
    const Rect inAtlas = rotated ? Rect(frameOrigin.x + frameSize.height - rect.origin.y - rect.size.height,
                                        frameOrigin.y + rect.origin.x, rect.size.width, rect.size.height)
                                 : Rect(frameOrigin.x + rect.origin.x, frameOrigin.y + rect.origin.y,
                                        rect.size.width, rect.size.height);
    Sprite::setTextureRect(inAtlas, rotated, rect.size);
}

void JSprite::scaleUpOriginal() {
    runAction(ScaleTo::create(0.2f, 1.f));
}

void JSprite::scaleDownTenth() {
    // Only shrinks: the sprite stays visible at a tenth of its size.
    runAction(ScaleTo::create(0.2f, 0.1f));
}

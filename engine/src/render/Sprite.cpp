/*
 * Shows a rectangle of a texture as a node, built from a file, a texture or a sprite frame. The
 * init variants funnel into the three-argument initWithTexture, which resets the sprite's state
 * before setting texture and rectangle. Content size is the untrimmed picture, while the drawn
 * quad covers just the stored rectangle, placed by offsetPosition_. Whatever changes the
 * rectangle, trim offset or a flip must therefore lead to updateOffset, as draw only reads the
 * result.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <utility>

namespace engine {
namespace {

// Runs init before handing the sprite to autorelease, so a failed one is released here and the
// caller gets null. On success the caller does not own the returned sprite and must retain it to
// keep it.
template <class Init> Sprite* build(Sprite* sprite, Init&& init) {
    if (!init(sprite)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Rect wholeTextureRect(const Texture2D* texture) {
    if (!texture)
        return Rect();
    return Rect(Vec2(), texture->getContentSize());
}

} // namespace

Sprite* Sprite::create() {
    return build(new Sprite(), [](Sprite* s) { return s->init(); });
}
Sprite* Sprite::create(const std::string& file) {
    return build(new Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}
Sprite* Sprite::create(const std::string& file, const Rect& rectPoints) {
    return build(new Sprite(), [&](Sprite* s) { return s->initWithFile(file, rectPoints); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return build(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rectPoints, bool rotated) {
    return build(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rectPoints, rotated); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return build(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return build(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite::~Sprite() = default;

bool Sprite::init() {
    return initWithTexture(nullptr, Rect(), false);
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    return initWithTexture(texture, wholeTextureRect(texture), false);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rectPoints) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    // The given rectangle was meant for the real picture and may not fit the placeholder, so the
    // whole placeholder is shown.
    if (texture && texture->isPlaceholder())
        return initWithTexture(texture, wholeTextureRect(texture), false);
    return initWithTexture(texture, rectPoints, false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    return initWithTexture(texture, wholeTextureRect(texture), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rectPoints, bool rotated) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    flipX_ = flipY_ = false;
    unflippedOffsetPoints_ = Vec2();
    frame_ = nullptr;
    // Cleared before setTexture, which picks the texture's default blend only while this is false.
    blendSetByGame_ = false;
    setTexture(texture);
    setTextureRect(rectPoints, rotated, rectPoints.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return initWithTexture(TextureCache::getInstance().getPlaceholderTexture());
    // This call clears frame_ and uses the trimmed size as content size; setDisplayFrame must
    // follow to bring in the frame, its trim offset and its original size.
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated()))
        return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    // The cache logs a missing name once; the sprite then shows the placeholder.
    return initWithSpriteFrame(SpriteFrameCache::getInstance().spriteFrameByName(name));
}

// Leaves the rectangle as it is, so a caller switching to a picture with another layout must set
// that too. A blend chosen through setBlendFunc survives the change.
void Sprite::setTexture(Texture2D* texture) {
    if (texture_.get() == texture)
        return;
    texture_.reset(texture);
    if (!blendSetByGame_)
        blend_ = Renderer::defaultBlendFor(texture);
}

void Sprite::setTextureRect(const Rect& rectPoints) {
    setTextureRect(rectPoints, false, rectPoints.size);
}

void Sprite::setTextureRect(const Rect& rectPoints, bool rotated, const Size& untrimmedSizePoints) {
    rectPoints_ = rectPoints;
    rectRotated_ = rotated;
    setContentSize(untrimmedSizePoints);
    updateOffset();
}

// Centres the trimmed rectangle in the content box, then shifts it by the trim offset. Content
// 100x80, rectangle 60x40 and offset (5, -3) give (25, 17). With flipX the x becomes 15, so the
// empty margins of 25 and 15 trade sides along with the picture.
void Sprite::updateOffset() {
    Vec2 offset = unflippedOffsetPoints_;
    if (flipX_)
        offset.x = -offset.x;
    if (flipY_)
        offset.y = -offset.y;
    const Size& content = getContentSize();
    offsetPosition_ = Vec2((content.width - rectPoints_.size.width) * 0.5f + offset.x,
                           (content.height - rectPoints_.size.height) * 0.5f + offset.y);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    // Holds a reference while frame_ lets go of its previous frame, so the new one stays alive
    // through the swap.
    RefPtr<SpriteFrame> keep(frame);
    frame_ = keep;
    // Must be stored before setTextureRect, which ends in updateOffset and reads it.
    unflippedOffsetPoints_ = frame->getOffset();
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

SpriteFrame* Sprite::getDisplayFrame() const {
    // The stored frame is returned only while texture, rectangle and rotation still match it,
    // since setTexture and setTextureRect do not touch frame_.
    if (frame_ && frame_->getTexture() == texture_.get() && frame_->getRect() == rectPoints_ &&
        frame_->isRotated() == rectRotated_)
        return frame_.get();
    // The picture was changed by hand: describe what is shown now.
    if (!texture_)
        return nullptr;
    SpriteFrame* now = SpriteFrame::createWithTexture(texture_.get(), rectPoints_, rectRotated_,
                                                      unflippedOffsetPoints_, getContentSize());
    return now;
}

// Compares what is shown, not the pointer: a different frame object with the same texture,
// rectangle and rotation also counts, and trim offsets are ignored.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rectPoints_ &&
           frame->isRotated() == rectRotated_;
}

bool Sprite::isPlaceholder() const {
    return texture_ && texture_->isPlaceholder();
}

void Sprite::setFlipX(bool flipX) {
    if (flipX_ == flipX)
        return;
    flipX_ = flipX;
    updateOffset();
}

void Sprite::setFlipY(bool flipY) {
    if (flipY_ == flipY)
        return;
    flipY_ = flipY;
    updateOffset();
}

void Sprite::setBlendFunc(BlendFunc blend) {
    blend_ = blend;
    blendSetByGame_ = true;
}

// Fills corners in node points, with y growing upwards, and matching texture coordinates, with v
// growing downwards from the top row. Without a texture the coordinates are all zero.
void Sprite::getLocalQuad(Vec2 (&c)[4], Vec2 (&uv)[4]) const {
    const float x0 = offsetPosition_.x;
    const float y0 = offsetPosition_.y;
    const float x1 = x0 + rectPoints_.size.width;
    const float y1 = y0 + rectPoints_.size.height;
    c[BottomLeft] = {x0, y0};
    c[BottomRight] = {x1, y0};
    c[TopRight] = {x1, y1};
    c[TopLeft] = {x0, y1};

    float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;
    if (texture_) {
        const float scale = texture_->getContentScale();
        const float wide = static_cast<float>(texture_->getPixelsWide());
        const float high = static_cast<float>(texture_->getPixelsHigh());
        // A rotated frame covers height-by-width pixels in the texture.
        const float across = rectRotated_ ? rectPoints_.size.height : rectPoints_.size.width;
        const float down = rectRotated_ ? rectPoints_.size.width : rectPoints_.size.height;
        // Points become pixels through the content scale, then fractions of the texture. For a
        // 256x128 texture at scale 2, the rectangle (16, 8, 32, 24) gives left 0.125, right 0.375,
        // top 0.125 and bottom 0.5. If rotated, it spans 24 across and 32 down, so right is 0.3125
        // and bottom 0.625.
        left = rectPoints_.origin.x * scale / wide;
        right = (rectPoints_.origin.x + across) * scale / wide;
        top = rectPoints_.origin.y * scale / high;
        bottom = (rectPoints_.origin.y + down) * scale / high;
    }
    if (rectRotated_) {
        // Stored turned a quarter clockwise: the upright top edge runs down the stored right edge.
        uv[TopLeft] = {right, top};
        uv[TopRight] = {right, bottom};
        uv[BottomRight] = {left, bottom};
        uv[BottomLeft] = {left, top};
    } else {
        uv[TopLeft] = {left, top};
        uv[TopRight] = {right, top};
        uv[BottomRight] = {right, bottom};
        uv[BottomLeft] = {left, bottom};
    }
    // Flips swap texture coordinates and leave the corners alone, because updateOffset has already
    // mirrored the position. Coming after the rotation mapping, they act on the upright picture.
    if (flipX_) {
        std::swap(uv[BottomLeft], uv[BottomRight]);
        std::swap(uv[TopLeft], uv[TopRight]);
    }
    if (flipY_) {
        std::swap(uv[BottomLeft], uv[TopLeft]);
        std::swap(uv[BottomRight], uv[TopRight]);
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld, float displayedOpacity) {
    if (!texture_ || rectPoints_.size.width <= 0.f || rectPoints_.size.height <= 0.f)
        return;
    // Clamped so the conversion to an 8-bit alpha below cannot overflow; 0.5 becomes 128.
    float opacity = displayedOpacity < 0.f ? 0.f : (displayedOpacity > 1.f ? 1.f : displayedOpacity);
    if (opacity <= 0.f)
        return;
    // Where the quad lands is known before its texture coordinates: an off-screen sprite stops here.
    Vec2 corners[4];
    worldCorners(nodeToWorld, Rect(offsetPosition_, rectPoints_.size), corners);
    if (renderer.cullsQuad(corners))
        return;
    // Filled only because getLocalQuad returns both sets; the quad is drawn with the world corners
    // computed above.
    Vec2 localCorners[4];
    Vec2 uvs[4];
    getLocalQuad(localCorners, uvs);
    Color3B tint = getDisplayedColor();
    // The tint is passed without alpha multiplied in, as drawTexturedQuad does that when the blend
    // calls for it.
    Color4B color(tint.r, tint.g, tint.b, static_cast<uint8_t>(opacity * 255.f + 0.5f));
    renderer.drawTexturedQuad(texture_.get(), corners, uvs, color, blend_);
}

} // namespace engine

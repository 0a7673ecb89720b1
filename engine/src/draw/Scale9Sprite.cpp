/*
 * Draws a picture stretched to the node's content size in nine slices: corners normally keep their
 * size, edges stretch along one axis and the centre along both. Both init methods end in
 * setPicture(), which also resets the content size to the picture's own, so a different size has
 * to be set afterwards. Each draw recomputes the slices from the current size and maps them to
 * texture coordinates. A missing file or frame is replaced by the placeholder texture.
 */
#include "engine/Scale9Sprite.h"

#include "engine/AffineTransform.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <algorithm>

namespace engine {
namespace {

// Splits `length` into (start cap, middle, end cap). Caps shrink together when the target is
// shorter than both caps, so a small bar still shows both ends instead of overlapping them.
void splitAxis(float length, float capStart, float capEnd, float (&edges)[4]) {
    const float caps = capStart + capEnd;
    // With length 30 and caps of 20 and 40, k is 0.5, so the caps become 10 and 20 and the middle
    // has no width. The second test prevents a division by zero when a negative length meets empty
    // caps.
    if (caps > length && caps > 0.f) {
        const float k = length / caps;
        capStart *= k;
        capEnd *= k;
    }
    edges[0] = 0.f;
    edges[1] = capStart;
    edges[2] = length - capEnd;
    edges[3] = length;
}

} // namespace

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rectPoints,
                                   const Rect& capInsetsPoints) {
    auto* s = new Scale9Sprite();
    if (!s->initWithFile(file, rectPoints, capInsetsPoints)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsetsPoints) {
    Scale9Sprite* s = makeAutoreleased<Scale9Sprite>();
    if (s && !s->initWithSpriteFrame(frame, capInsetsPoints))
        return nullptr; // the pool still owns and frees it
    return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName,
                                                      const Rect& capInsetsPoints) {
    // A missing frame is logged once per name and still passed on as null, which
    // initWithSpriteFrame() turns into the placeholder.
    SpriteFrame* frame = SpriteFrameCache::getInstance().spriteFrameByName(frameName);
    if (!frame)
        logOnce("scale9:" + frameName, "nine-slice frame missing: %s (showing the placeholder)",
                frameName.c_str());
    return createWithSpriteFrame(frame, capInsetsPoints);
}

Scale9Sprite::~Scale9Sprite() = default;

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rectPoints,
                                const Rect& capInsetsPoints) {
    if (!Node::init())
        return false;
    capInsets_ = capInsetsPoints;
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    bool placeholder = false;
    if (!texture) {
        texture = TextureCache::getInstance().getPlaceholderTexture();
        placeholder = true;
    }
    Rect rect = rectPoints;
    // An empty rectangle means the whole texture. The placeholder also uses its full size, because
    // the requested rectangle describes the picture that failed to load.
    if (rect.size.width <= 0.f || rect.size.height <= 0.f || placeholder)
        rect = Rect(Vec2(), texture ? texture->getContentSize() : Size());
    return setPicture(texture, rect, false, placeholder);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsetsPoints) {
    capInsets_ = capInsetsPoints;
    if (!frame) {
        Texture2D* texture = TextureCache::getInstance().getPlaceholderTexture();
        return setPicture(texture, Rect(Vec2(), texture ? texture->getContentSize() : Size()), false, true);
    }
    return setPicture(frame->getTexture(), frame->getRect(), frame->isRotated(), false);
}

bool Scale9Sprite::setPicture(Texture2D* texture, const Rect& rectPoints, bool rotated, bool placeholder) {
    texture_.reset(texture);
    rectPoints_ = rectPoints;
    rotated_ = rotated;
    placeholder_ = placeholder;
    // The default blend follows the texture until setBlendFunc() is called; from then on, changing
    // the picture leaves the chosen blend alone.
    if (!blendSetByGame_)
        blend_ = Renderer::defaultBlendFor(texture);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(rectPoints.size);
    return true;
}

void Scale9Sprite::setBlendFunc(BlendFunc blend) {
    blend_ = blend;
    blendSetByGame_ = true;
}

void Scale9Sprite::computeSlices(Slice (&out)[9]) const {
    const float w = rectPoints_.size.width;
    const float h = rectPoints_.size.height;
    Rect centre = capInsets_;
    // The insets give the centre part in points from the picture's top left. Without a usable one,
    // the picture is cut into thirds.
    if (centre.size.width <= 0.f || centre.size.height <= 0.f)
        centre = Rect(w / 3.f, h / 3.f, w / 3.f, h / 3.f);
    // Keep the centre inside the picture whatever the game passed.
    const float cx0 = std::clamp(centre.getMinX(), 0.f, w);
    // Using cx0 as the lower bound keeps the cuts in order, so the centre never gets a negative
    // width; cy1 does the same for the height.
    const float cx1 = std::clamp(centre.getMaxX(), cx0, w);
    const float cy0 = std::clamp(centre.getMinY(), 0.f, h);
    const float cy1 = std::clamp(centre.getMaxY(), cy0, h);
    const float picX[4] = {0.f, cx0, cx1, w};
    const float picY[4] = {0.f, cy0, cy1, h}; // from the picture's top

    const Size size = getContentSize();
    float outX[4];
    float outYFromTop[4];
    // The caps are what lies outside the centre. A picture 30 wide cut at 10 and 20 and drawn 100
    // wide gives edges 0, 10, 90 and 100, so only the middle stretches.
    splitAxis(size.width, cx0, w - cx1, outX);
    splitAxis(size.height, cy0, h - cy1, outYFromTop);

    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Slice& s = out[row * 3 + col];
            // Rows count down from the top but local y runs up. At height 60 with a top cap of 10,
            // row 0 spans y 50 to 60.
            const float top = size.height - outYFromTop[row];
            const float bottom = size.height - outYFromTop[row + 1];
            s.localPoints = Rect(outX[col], bottom, outX[col + 1] - outX[col], top - bottom);
            s.picturePoints =
                Rect(picX[col], picY[row], picX[col + 1] - picX[col], picY[row + 1] - picY[row]);
        }
    }
}

void Scale9Sprite::pictureToUvs(const Rect& pic, Vec2 (&uvs)[4]) const {
    // Rectangles are in points, so the content scale turns them into pixels before they are
    // divided by the texture size. The minimum of 1 avoids dividing by zero.
    const float scale = texture_->getContentScale();
    const float wide = static_cast<float>(std::max(1, texture_->getPixelsWide()));
    const float high = static_cast<float>(std::max(1, texture_->getPixelsHigh()));
    // The rectangle's size is that of the upright picture even when the frame is rotated. For a
    // rotated 40 by 20 frame, the upright top left (0, 0) is read at (20, 0) in the stored area
    // and the bottom left (0, 20) at (0, 0).
    const float uprightHeight = rectPoints_.size.height;
    auto toUv = [&](float ux, float uy) {
        // A rotated frame is stored a quarter turn clockwise: upright (x, y) sits at (h - y, x).
        const float sx = rotated_ ? uprightHeight - uy : ux;
        const float sy = rotated_ ? ux : uy;
        return Vec2((rectPoints_.origin.x + sx) * scale / wide, (rectPoints_.origin.y + sy) * scale / high);
    };
    // The corners are named as seen upright; toUv() deals with rotation, so draw() needs no
    // special case for it.
    uvs[TopLeft] = toUv(pic.getMinX(), pic.getMinY());
    uvs[TopRight] = toUv(pic.getMaxX(), pic.getMinY());
    uvs[BottomRight] = toUv(pic.getMaxX(), pic.getMaxY());
    uvs[BottomLeft] = toUv(pic.getMinX(), pic.getMaxY());
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld, float displayedOpacity) {
    // The texture is null when even the placeholder was unavailable, and pictureToUvs()
    // dereferences it without checking.
    if (!texture_ || displayedOpacity <= 0.f)
        return;
    Slice slices[9];
    computeSlices(slices);
    const Color3B tint = getDisplayedColor();
    const Color4B color(tint.r, tint.g, tint.b,
                        static_cast<uint8_t>(std::min(displayedOpacity, 1.f) * 255.f + 0.5f));
    for (const Slice& s : slices) {
        // Slices become empty when a cut lies on the picture's edge or when shrunken caps leave no
        // middle; they have nothing to show.
        if (s.localPoints.size.width <= 0.f || s.localPoints.size.height <= 0.f ||
            s.picturePoints.size.width <= 0.f || s.picturePoints.size.height <= 0.f)
            continue;
        const Rect& r = s.localPoints;
        Vec2 corners[4];
        worldCorners(nodeToWorld, r, corners);
        Vec2 uvs[4];
        pictureToUvs(s.picturePoints, uvs);
        renderer.drawTexturedQuad(texture_.get(), corners, uvs, color, blend_);
    }
}

} // namespace engine

/*
 * Turns quads given in world points into batches for a backend reached through doBeginFrame,
 * doDrawBatch, doBeginLayer, doEndLayer and doEndFrame. Quads pass a cull test and collect in
 * pending_ until the texture, blend, clip or layer changes, so submission order is kept and
 * neighbours that match share a draw call. Anything that alters state a batch depends on must
 * flush first, because flush reads the clip and target as they are at that moment. The clip stack
 * is held in window pixels, while the cull bounds derived from it are in world points.
 */
#include "engine/Renderer.h"

#include <algorithm>

namespace engine {
namespace {

// Quads kept before a forced flush: a full vertex buffer is handed over even mid-run.
constexpr size_t kMaxQuadsPerBatch = 8192;
// How far (window pixels) outside the shown area a quad must lie to be dropped: rounding in the
// transforms can never make such a quad touch a pixel centre on the edge.
constexpr float kCullMarginPixels = 2.f;

// A source factor of One means the blend will not multiply by alpha, so the colour has to carry it
// already. With alpha 128, (200, 100, 0) becomes (100, 50, 0); adding 127 before dividing rounds
// to the nearest value.
Color4B vertexColor(Color4B color, BlendFunc blend) {
    if (blend.src != BlendFactor::One || color.a == 255)
        return color;
    auto mul = [a = color.a](uint8_t c) { return static_cast<uint8_t>((c * a + 127) / 255); };
    return {mul(color.r), mul(color.g), mul(color.b), color.a};
}

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX());
    float y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX());
    float y1 = std::min(a.getMaxY(), b.getMaxY());
    // Rectangles that do not overlap give a zero size, never a negative one; flush relies on this
    // to spot an empty clip.
    return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

} // namespace

Renderer::Renderer() {
    pending_.reserve(1024);
}

Renderer::~Renderer() = default;

void Renderer::beginFrame(const FrameSetup& setup) {
    // A frame left open is finished first, so its pending quads reach the backend before the state
    // is reset.
    if (inFrame_)
        endFrame();
    setup_ = setup;
    pixelsPerPoint_ = 1.f;
    if (setup.designSizePoints.height > 0.f)
        pixelsPerPoint_ = setup.viewportPixels.size.height / setup.designSizePoints.height;
    stats_ = FrameStats{};
    clipStackPixels_.clear();
    pending_.clear();
    pendingTexture_ = nullptr;
    inFrame_ = true;
    // Needs the new setup_ and the emptied clip stack; run earlier, it would cull against the
    // previous frame's area.
    updateCullRect();
    doBeginFrame(setup);
}

void Renderer::endFrame() {
    if (!inFrame_)
        return;
    // A layer still open is composed at full opacity, so its content is not lost and inLayer_ does
    // not leak into the next frame.
    if (inLayer_)
        endLayer(1.f);
    // Must come before inFrame_ is cleared, since flush hands nothing to the backend outside a
    // frame.
    flush();
    doEndFrame();
    inFrame_ = false;
    lastStats_ = stats_;
}

void Renderer::appendQuad(Texture2D* texture, BlendFunc blend, const RenderQuad& quad) {
    // Only consecutive quads merge: textures A, A, B, A make three batches, because sorting them
    // would change what overlaps what.
    if (!pending_.empty() &&
        (texture != pendingTexture_ || blend != pendingBlend_ || pending_.size() >= kMaxQuadsPerBatch))
        flush();
    pendingTexture_ = texture;
    pendingBlend_ = blend;
    pending_.push_back(quad);
}

// The bounds are kept up to date even while culling is off, so it can be switched at any point in
// a frame.
void Renderer::setCulling(bool on) {
    culling_ = on;
}

// Tests the box around the four corners. A rotated quad may be kept although it lies just outside,
// but a visible one is not dropped.
bool Renderer::isQuadOutside(const Vec2 (&c)[4]) const {
    if (!culling_)
        return false;
    const float minX = std::min(std::min(c[0].x, c[1].x), std::min(c[2].x, c[3].x));
    const float maxX = std::max(std::max(c[0].x, c[1].x), std::max(c[2].x, c[3].x));
    const float minY = std::min(std::min(c[0].y, c[1].y), std::min(c[2].y, c[3].y));
    const float maxY = std::max(std::max(c[0].y, c[1].y), std::max(c[2].y, c[3].y));
    return isBoxOutside(minX, minY, maxX, maxY);
}

Rect Renderer::getCullRectPoints() const {
    if (!culling_)
        return Rect(-kUnbounded, -kUnbounded, 2.f * kUnbounded, 2.f * kUnbounded);
    return Rect(cullMinX_, cullMinY_, std::max(0.f, cullMaxX_ - cullMinX_),
                std::max(0.f, cullMaxY_ - cullMinY_));
}

// The shown area is the window, cut to the viewport (a letterboxing policy leaves borders) and to
// the innermost clip, converted back to world points. A frame without a window size (tools that
// only record) culls nothing.
void Renderer::updateCullRect() {
    const Rect& vp = setup_.viewportPixels;
    const Size& design = setup_.designSizePoints;
    if (setup_.windowWidthPixels <= 0 || setup_.windowHeightPixels <= 0 || vp.size.width <= 0.f ||
        vp.size.height <= 0.f || design.width <= 0.f || design.height <= 0.f) {
        cullMinX_ = cullMinY_ = -kUnbounded;
        cullMaxX_ = cullMaxY_ = kUnbounded;
        return;
    }
    Rect shown = intersect(Rect(0.f, 0.f, static_cast<float>(setup_.windowWidthPixels),
                                static_cast<float>(setup_.windowHeightPixels)),
                           vp);
    // The top entry is enough, as pushClipRect has already cut it to the clips below.
    if (!clipStackPixels_.empty())
        shown = intersect(shown, clipStackPixels_.back());
    const float sx = vp.size.width / design.width;
    const float sy = vp.size.height / design.height;
    // The margin is applied in pixels before scaling. An 800x480 window and viewport with a
    // 400x240 design gives a scale of 2 and bounds of -1 to 401 by -1 to 241 points.
    cullMinX_ = (shown.getMinX() - kCullMarginPixels - vp.origin.x) / sx;
    cullMaxX_ = (shown.getMaxX() + kCullMarginPixels - vp.origin.x) / sx;
    cullMinY_ = (shown.getMinY() - kCullMarginPixels - vp.origin.y) / sy;
    cullMaxY_ = (shown.getMaxY() + kCullMarginPixels - vp.origin.y) / sy;
}

void Renderer::drawTexturedQuad(Texture2D* texture, const Vec2 (&cornersPoints)[4], const Vec2 (&uvs)[4],
                                Color4B color, BlendFunc blend) {
    if (cullsQuad(cornersPoints))
        return;
    RenderQuad quad;
    Color4B c = vertexColor(color, blend);
    for (int i = 0; i < 4; ++i) {
        RenderVertex& v = quad.corners[i];
        v.xPoints = cornersPoints[i].x;
        v.yPoints = cornersPoints[i].y;
        v.u = uvs[i].x;
        v.v = uvs[i].y;
        v.color = c;
    }
    appendQuad(texture, blend, quad);
}

void Renderer::drawSolidQuad(const Vec2 (&cornersPoints)[4], Color4B color, BlendFunc blend) {
    // All corners share one coordinate, so the whole quad samples a single spot. The null texture
    // travels on in the batch, and solid quads with the same blend merge.
    static constexpr Vec2 kWhiteTexel[4] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    drawTexturedQuad(nullptr, cornersPoints, kWhiteTexel, color, blend);
}

void Renderer::drawPoints(const Vec2* centersPoints, size_t count, float sizePixels, Color4B color,
                          BlendFunc blend) {
    // Converts a size in pixels to half a side in points: 6 pixels at 2 pixels per point gives
    // 1.5, a square 3 points wide.
    float half = sizePixels * 0.5f / (pixelsPerPoint_ > 0.f ? pixelsPerPoint_ : 1.f);
    for (size_t i = 0; i < count; ++i) {
        Vec2 c = centersPoints[i];
        const Vec2 corners[4] = {{c.x - half, c.y - half},
                                 {c.x + half, c.y - half},
                                 {c.x + half, c.y + half},
                                 {c.x - half, c.y + half}};
        drawSolidQuad(corners, color, blend);
    }
}

// With a viewport at (100, 0) sized 800x480 and a 400x240 design, the rect (10, 20, 50, 30)
// becomes (120, 40, 100, 60). The y axis is not flipped.
Rect Renderer::pointsToPixels(const Rect& r) const {
    const Rect& vp = setup_.viewportPixels;
    float sx = setup_.designSizePoints.width > 0.f ? vp.size.width / setup_.designSizePoints.width : 1.f;
    float sy = setup_.designSizePoints.height > 0.f ? vp.size.height / setup_.designSizePoints.height : 1.f;
    return Rect(vp.origin.x + r.origin.x * sx, vp.origin.y + r.origin.y * sy, r.size.width * sx,
                r.size.height * sy);
}

void Renderer::pushClipRect(const Rect& worldRectPoints) {
    // Quads already pending were drawn under the old clip and must go out before it changes.
    flush();
    Rect px = pointsToPixels(worldRectPoints);
    if (!clipStackPixels_.empty())
        px = intersect(px, clipStackPixels_.back());
    clipStackPixels_.push_back(px);
    updateCullRect();
}

void Renderer::popClipRect() {
    flush();
    if (!clipStackPixels_.empty())
        clipStackPixels_.pop_back();
    updateCullRect();
}

void Renderer::flush() {
    if (pending_.empty())
        return;
    RenderBatch batch;
    batch.texture = pendingTexture_;
    batch.blend = pendingBlend_;
    batch.clipped = !clipStackPixels_.empty();
    if (batch.clipped)
        batch.clipPixels = clipStackPixels_.back();
    // Points straight into pending_, which is cleared below, so the backend may use the quads only
    // during doDrawBatch.
    batch.quads = pending_.data();
    batch.quadCount = pending_.size();
    // A clip with no area draws nothing and costs no call.
    if (!batch.clipped || (batch.clipPixels.size.width > 0.f && batch.clipPixels.size.height > 0.f)) {
        stats_.drawCalls += 1;
        stats_.quads += pending_.size();
        if (inFrame_)
            doDrawBatch(batch);
    }
    pending_.clear();
}

// Layers do not nest. False means no layer was opened, and the caller has to apply the fade
// itself.
bool Renderer::beginLayer() {
    if (!inFrame_ || inLayer_)
        return false;
    flush();
    inLayer_ = doBeginLayer();
    return inLayer_;
}

void Renderer::endLayer(float opacity) {
    if (!inLayer_)
        return;
    // Sends the last quads into the layer before doEndLayer closes it; later they would land on
    // the target beneath.
    flush();
    inLayer_ = false;
    doEndLayer(opacity < 0.f ? 0.f : (opacity > 1.f ? 1.f : opacity));
    stats_.drawCalls += 1;
    stats_.quads += 1;
}

// Supplies no picture: the outputs are emptied, so a caller that ignores the result finds no stale
// pixels.
bool Renderer::readPixels(std::vector<uint8_t>& rgbaTopRowFirst, int& widthPixels, int& heightPixels) {
    rgbaTopRowFirst.clear();
    widthPixels = 0;
    heightPixels = 0;
    return false;
}

} // namespace engine

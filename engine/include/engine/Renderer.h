// The drawing surface every drawable node talks to from its draw(): nodes hand over quads whose
// corners are already in world design points, and the renderer batches consecutive quads that share
// a texture, a blend function and a clip rectangle into a single draw call. A backend supplies the
// actual draw calls (OpenGL ES 2 on devices and the desktop, a recording null renderer in tests).
// Driven once per frame by the host: beginFrame, the scene walk (SceneDrawer), endFrame.
//
// Colour and alpha contract:
//  * `color` is a straight (not premultiplied) tint; its alpha is the node's displayed opacity.
//  * When the blend function's source factor is One, the renderer premultiplies the vertex colour
//    (rgb * a), because the fragment it produces must then be premultiplied itself. That is the case
//    for atlases stored with premultiplied alpha (drawn with One, OneMinusSrcAlpha) and for opaque
//    (One, Zero) layers. With SrcAlpha as the source factor the colour is passed as it is.
//  * Textures are uploaded exactly as decoded. A texture whose pixels are premultiplied should be
//    drawn with BlendFunc::alphaPremultiplied(), a straight-alpha one with alphaNonPremultiplied();
//    defaultBlendFor() picks the right one, and nodes use it unless the game sets a blend function.
//
// Texture coordinates: (0, 0) is the top-left pixel of the texture image, (1, 1) its bottom-right,
// the way atlas rectangles are written.
#pragma once

#include "engine/AffineTransform.h"
#include "engine/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Texture2D;

// Corner order of every quad handed to the renderer (counter-clockwise from the bottom left).
enum QuadCorner : int { BottomLeft = 0, BottomRight = 1, TopRight = 2, TopLeft = 3 };

// One corner as the GPU receives it.
struct RenderVertex {
    float xPoints = 0.f; // world design points
    float yPoints = 0.f;
    float u = 0.f;
    float v = 0.f;
    Color4B color; // final vertex colour (premultiplied when the blend asks for it)
};

// Four corners in QuadCorner order.
struct RenderQuad {
    RenderVertex corners[4];
};

// How the design area maps onto the window this frame. The host fills it from the director's
// design-resolution policy: the design rectangle (0, 0)-(designSizePoints) is stretched over
// `viewportPixels`, which may extend beyond the window (a cropping policy) or leave borders.
struct FrameSetup {
    int windowWidthPixels = 0;
    int windowHeightPixels = 0;
    Rect viewportPixels;   // origin bottom left of the window, in pixels
    Size designSizePoints; // the world area shown in the viewport
    Color4B clearColor{0, 0, 0, 255};

    // A window that shows the design area at one pixel per point (tools and tests).
    static FrameSetup onePixelPerPoint(int widthPixels, int heightPixels) {
        FrameSetup s;
        s.windowWidthPixels = widthPixels;
        s.windowHeightPixels = heightPixels;
        s.viewportPixels = Rect(0.f, 0.f, static_cast<float>(widthPixels), static_cast<float>(heightPixels));
        s.designSizePoints = Size(static_cast<float>(widthPixels), static_cast<float>(heightPixels));
        return s;
    }
};

// The four corners of a node-space rectangle in world points, in QuadCorner order.
inline void worldCorners(const AffineTransform& nodeToWorld, const Rect& r, Vec2 (&out)[4]) {
    out[BottomLeft] = nodeToWorld.apply(Vec2(r.getMinX(), r.getMinY()));
    out[BottomRight] = nodeToWorld.apply(Vec2(r.getMaxX(), r.getMinY()));
    out[TopRight] = nodeToWorld.apply(Vec2(r.getMaxX(), r.getMaxY()));
    out[TopLeft] = nodeToWorld.apply(Vec2(r.getMinX(), r.getMaxY()));
}

// One draw call as the backend receives it.
struct RenderBatch {
    Texture2D* texture = nullptr; // nullptr: solid colour (a white texel)
    BlendFunc blend;
    bool clipped = false;
    Rect clipPixels; // scissor rectangle in window pixels (origin bottom left) when clipped
    const RenderQuad* quads = nullptr;
    size_t quadCount = 0;
};

// What the last finished frame cost.
struct FrameStats {
    size_t drawCalls = 0;
    size_t quads = 0;       // submitted to the backend
    size_t culledQuads = 0; // handed over by nodes but wholly off screen, so dropped before batching
};

class Renderer {
public:
    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Frame bracket. beginFrame clears the window; endFrame flushes what is pending.
    void beginFrame(const FrameSetup& setup);
    void endFrame();
    bool isInFrame() const { return inFrame_; }
    const FrameSetup& getFrameSetup() const { return setup_; }
    // Window pixels per design point in the current frame (1 before the first frame).
    float getPixelsPerPoint() const { return pixelsPerPoint_; }

    // A textured quad: corners in world design points and their texture coordinates, both in
    // QuadCorner order. A null texture draws the colour alone.
    void drawTexturedQuad(Texture2D* texture, const Vec2 (&cornersPoints)[4], const Vec2 (&uvs)[4],
                          Color4B color, BlendFunc blend);
    // A solid quad (colour layers, panels, debug boxes).
    void drawSolidQuad(const Vec2 (&cornersPoints)[4], Color4B color, BlendFunc blend);
    // Square points centred on each position (page dots); the size is in window pixels, so a dot keeps
    // its pixel size whatever the design scale, like a GL point.
    void drawPoints(const Vec2* centersPoints, size_t count, float sizePixels, Color4B color,
                    BlendFunc blend = BlendFunc::alphaNonPremultiplied());

    // Clipping (scroll and table views): everything drawn until the matching pop is cut to the
    // rectangle, given in world design points and intersected with the enclosing clip.
    void pushClipRect(const Rect& worldRectPoints);
    void popClipRect();

    // Culling: a quad wholly outside what the frame can show (the window, the viewport and the clip
    // rectangle) is dropped before batching, so it costs no vertex upload, and nodes ask first so
    // they skip their own work for it. Dropping such quads changes no pixel. On by default; turned
    // off only to show that the frames are the same without it.
    void setCulling(bool on);
    bool isCulling() const { return culling_; }
    // Whether the world-point box lies wholly outside the shown area (never with culling off).
    bool isBoxOutside(float minX, float minY, float maxX, float maxY) const {
        return culling_ && (maxX < cullMinX_ || minX > cullMaxX_ || maxY < cullMinY_ || minY > cullMaxY_);
    }
    bool isQuadOutside(const Vec2 (&cornersPoints)[4]) const;
    // Whether the quad is wholly outside; if so it is counted as culled and the caller drops it.
    bool cullsQuad(const Vec2 (&cornersPoints)[4]) {
        if (!isQuadOutside(cornersPoints))
            return false;
        stats_.culledQuads += 1;
        return true;
    }
    // A node that drops quads by its own test (a tile layer's off-screen tiles) counts them here.
    void countCulled(size_t quads) { stats_.culledQuads += quads; }
    // The shown area in world design points, with its safety margin (everything with culling off).
    Rect getCullRectPoints() const;

    // Hands the pending batch to the backend now (the renderer does this itself on any state change).
    void flush();

    // Offscreen composition, for exact cross-fades: what is drawn between beginLayer and endLayer goes
    // to a transparent window-sized layer, which endLayer blends over the frame with `opacity`, so
    // overlapping nodes fade as one picture. beginLayer returns false (and drawing goes straight to
    // the frame) when the backend cannot, or a layer is already open.
    bool beginLayer();
    void endLayer(float opacity);

    // Stats of the last finished frame; getCurrentStats() counts the frame in progress.
    const FrameStats& getLastFrameStats() const { return lastStats_; }
    const FrameStats& getCurrentStats() const { return stats_; }

    // The window's pixels after endFrame, RGBA rows from the top, or false when the backend cannot
    // read back (the null renderer).
    virtual bool readPixels(std::vector<uint8_t>& rgbaTopRowFirst, int& widthPixels, int& heightPixels);
    // Whether readPixels can work at all (screenshots are off otherwise).
    virtual bool canReadPixels() const { return false; }

    // The drawing context was lost and recreated (Android recreating the surface on return, a new GL
    // context): every backend object is rebuilt and every texture uploads again on its next use.
    virtual void onContextRecreated() {}
    // How many times the context was recreated; textures compare it with what they were uploaded under.
    uint32_t getContextGeneration() const { return contextGeneration_; }

    // The blend function a node uses for `texture` unless the game chose one: premultiplied-alpha
    // "over" for premultiplied pixels, straight-alpha "over" otherwise (and for no texture).
    static BlendFunc defaultBlendFor(const Texture2D* texture);

protected:
    // Backend hooks.
    virtual void doBeginFrame(const FrameSetup& setup) = 0;
    virtual void doDrawBatch(const RenderBatch& batch) = 0;
    virtual void doEndFrame() = 0;
    virtual bool doBeginLayer() { return false; }
    virtual void doEndLayer(float opacity) {}
    void bumpContextGeneration() { ++contextGeneration_; }

private:
    void appendQuad(Texture2D* texture, BlendFunc blend, const RenderQuad& quad);
    Rect pointsToPixels(const Rect& worldRectPoints) const;
    void updateCullRect();

    FrameSetup setup_;
    bool inFrame_ = false;
    bool inLayer_ = false;
    float pixelsPerPoint_ = 1.f;
    std::vector<RenderQuad> pending_;
    Texture2D* pendingTexture_ = nullptr;
    BlendFunc pendingBlend_;
    std::vector<Rect> clipStackPixels_;
    FrameStats stats_;
    FrameStats lastStats_;
    uint32_t contextGeneration_ = 0;
    bool culling_ = true;
    // The shown area in world points; infinite until a frame with a real window begins.
    float cullMinX_ = -kUnbounded, cullMinY_ = -kUnbounded, cullMaxX_ = kUnbounded, cullMaxY_ = kUnbounded;
    static constexpr float kUnbounded = 1e30f;
};

} // namespace engine

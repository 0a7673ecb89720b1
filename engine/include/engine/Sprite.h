// A picture on screen: a rectangle of a texture (a whole file or one frame of an atlas, rotated
// frames included), with flips, colour, opacity and a blend function. The game's sprites, animated
// layers and buttons are built on it; frame animations switch its display frame.
// A missing picture or frame never leaves a hole: the sprite shows the magenta placeholder texture,
// the loader logs the name once, and `isPlaceholder()` tells the caller.
#pragma once

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Types.h"

#include <string>

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // An empty sprite (no texture: draws nothing until given one).
    static Sprite* create();
    // The whole picture of an asset file, or a rectangle of it in points (top-left origin, y down).
    static Sprite* create(const std::string& textureFile);
    static Sprite* create(const std::string& textureFile, const Rect& rectPoints);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rectPoints, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of the shared sprite-frame cache by name.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    bool initWithFile(const std::string& textureFile);
    bool initWithFile(const std::string& textureFile, const Rect& rectPoints);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rectPoints, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& frameName);

    // --- picture ---------------------------------------------------------------------------
    // Keeps the texture rectangle; a sprite without one gets the whole texture.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // The rectangle of the texture shown, in points, top-left origin; upright size even when the
    // atlas stores it rotated. The one-argument form is upright with no trimming.
    virtual void setTextureRect(const Rect& rectPoints);
    void setTextureRect(const Rect& rectPoints, bool rotated, const Size& untrimmedSizePoints);
    const Rect& getTextureRect() const { return rectPoints_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    // Where the trimmed rectangle sits inside the content size (bottom-left corner, points).
    Vec2 getOffsetPosition() const { return offsetPosition_; }

    void setDisplayFrame(SpriteFrame* frame) override;
    SpriteFrame* getDisplayFrame() const override;
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // True when a missing file or frame was replaced by the placeholder.
    bool isPlaceholder() const;

    // --- appearance ------------------------------------------------------------------------
    virtual void setFlipX(bool flipX);
    virtual void setFlipY(bool flipY);
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    // Unless set, the blend suits the texture (Renderer::defaultBlendFor).
    void setBlendFunc(BlendFunc blend);
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float displayedOpacity) override;

    // The quad this sprite submits, in its own space (points) and texture coordinates, in QuadCorner
    // order. Exposed for nodes that draw sprites' pictures themselves.
    void getLocalQuad(Vec2 (&cornersPoints)[4], Vec2 (&uvs)[4]) const;

protected:
    Sprite() = default;
    ~Sprite() override;
    template <class T, class... Args> friend T* makeAutoreleased(Args&&...);

private:
    void updateOffset();

    RefPtr<Texture2D> texture_;
    RefPtr<SpriteFrame> frame_; // the frame last displayed, if any
    Rect rectPoints_;
    bool rectRotated_ = false;
    Vec2 unflippedOffsetPoints_; // the frame's trim offset (centre of trimmed minus centre of original)
    Vec2 offsetPosition_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
    bool blendSetByGame_ = false;
};

} // namespace engine

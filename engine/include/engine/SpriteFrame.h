// One picture inside an atlas texture: which texture, where in it, whether the packer turned it, and
// how it sits inside the untrimmed original. Filled by the sprite-frame cache from frame lists (or
// made by hand for a whole picture); sprites read it to set their texture rectangle.
//
// Units: every rectangle, offset and size is kept both in texture pixels (as the frame list says)
// and in points (pixels / the texture's content scale; "hd" atlases are 2x pixels, so their frames
// come out at the same point size as the ordinary art).
// Rotation: when `isRotated()`, the packer stored the frame turned 90 degrees clockwise, so in the
// texture it covers `rect.size.height` pixels across and `rect.size.width` pixels down from
// `rect.origin` (top-left origin, y down, as the frame list gives it). `rect.size` is always the
// upright size of the (trimmed) frame.
#pragma once

#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // A frame covering `rectPoints` of the texture, upright and untrimmed.
    static SpriteFrame* create(Texture2D* texture, const Rect& rectPoints);
    // Everything in points. `offsetPoints` is the trimmed rectangle's centre minus the original's
    // centre (y up); `originalSizePoints` is the untrimmed size.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectPoints, bool rotated,
                                          const Vec2& offsetPoints, const Size& originalSizePoints);
    // The same in texture pixels, as frame lists give them.
    static SpriteFrame* createWithTextureInPixels(Texture2D* texture, const Rect& rectPixels, bool rotated,
                                                  const Vec2& offsetPixels, const Size& originalSizePixels);

    bool initInPixels(Texture2D* texture, const Rect& rectPixels, bool rotated, const Vec2& offsetPixels,
                      const Size& originalSizePixels);

    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* texture);

    const Rect& getRect() const { return rectPoints_; }
    const Rect& getRectInPixels() const { return rectPixels_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offsetPoints_; }
    const Vec2& getOffsetInPixels() const { return offsetPixels_; }
    const Size& getOriginalSize() const { return originalSizePoints_; }
    const Size& getOriginalSizeInPixels() const { return originalSizePixels_; }

    // Points per pixel used for the conversions (the texture's content scale).
    float getContentScale() const { return contentScale_; }

protected:
    SpriteFrame() = default;
    ~SpriteFrame() override = default;
    template <class T, class... Args> friend T* makeAutoreleased(Args&&...);

private:
    RefPtr<Texture2D> texture_;
    Rect rectPixels_;
    Rect rectPoints_;
    bool rotated_ = false;
    Vec2 offsetPixels_;
    Vec2 offsetPoints_;
    Size originalSizePixels_;
    Size originalSizePoints_;
    float contentScale_ = 1.f;
};

} // namespace engine

// A nine-slice picture: a frame (or a rectangle of a texture file) cut by its cap insets into
// corners that keep their size, edges that stretch one way and a centre that stretches both, so
// panels, gauges and scroll bars can take any size. The game's popups and scroll bars build on it.
// Cap insets are the centre rectangle in the picture's own points (top-left origin, y down); an
// empty rectangle means the middle third each way. A missing picture draws the magenta placeholder.
#pragma once

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Types.h"

#include <string>

namespace engine {

class SpriteFrame;
class Texture2D;

class Scale9Sprite : public Node {
public:
    // A rectangle of a picture file, in points; an empty rectangle takes the whole picture.
    static Scale9Sprite* create(const std::string& file, const Rect& rectPoints = Rect(),
                                const Rect& capInsetsPoints = Rect());
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsetsPoints = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName,
                                                   const Rect& capInsetsPoints = Rect());

    bool initWithFile(const std::string& file, const Rect& rectPoints, const Rect& capInsetsPoints);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsetsPoints);

    // The size the slices are laid out to (the content size). It starts as the picture's size.
    void setPreferredSize(const Size& sizePoints) { setContentSize(sizePoints); }
    Size getPreferredSize() const { return getContentSize(); }
    void setCapInsets(const Rect& capInsetsPoints) { capInsets_ = capInsetsPoints; }
    const Rect& getCapInsets() const { return capInsets_; }
    // The picture's own (unstretched) size.
    Size getOriginalSize() const { return rectPoints_.size; }
    Texture2D* getTexture() const { return texture_.get(); }
    bool isPlaceholder() const { return placeholder_; }

    void setBlendFunc(BlendFunc blend);
    BlendFunc getBlendFunc() const { return blend_; }

    // One slice as it is laid out: where it goes in the node (points, y up) and which part of the
    // picture it shows (points, top-left origin). Empty slices are skipped by draw.
    struct Slice {
        Rect localPoints;
        Rect picturePoints;
    };
    // The nine slices for the current size, row by row from the top-left.
    void computeSlices(Slice (&out)[9]) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float displayedOpacity) override;

protected:
    Scale9Sprite() = default;
    ~Scale9Sprite() override;
    template <class T, class... Args> friend T* makeAutoreleased(Args&&...);
    bool init() override { return Node::init(); }

private:
    bool setPicture(Texture2D* texture, const Rect& rectPoints, bool rotated, bool placeholder);
    void pictureToUvs(const Rect& picturePoints, Vec2 (&uvs)[4]) const;

    RefPtr<Texture2D> texture_;
    Rect rectPoints_; // the picture in the texture, points, top-left origin, upright size
    bool rotated_ = false;
    bool placeholder_ = false;
    Rect capInsets_;
    BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
    bool blendSetByGame_ = false;
};

} // namespace engine

// A layer filled with one colour: backgrounds, dimmers and fades. Its opacity is the alpha of the
// fill, so by default it does not pass its opacity (or colour) on to its children. Drawn by the
// renderer through draw(), as a solid quad over its content rectangle.
#pragma once

#include "engine/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    // A layer of the window's size.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float widthPoints, float heightPoints);
    static LayerColor* create();
    bool init() override;
    bool init(const Color4B& color, float widthPoints, float heightPoints);

    Color4B getColor4B() const;
    void changeWidth(float widthPoints);
    void changeHeight(float heightPoints);
    void changeWidthAndHeight(float widthPoints, float heightPoints);
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float displayedOpacity) override;

private:
    BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
};

} // namespace engine

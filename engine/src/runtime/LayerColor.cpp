/*
 * A layer that draws itself as a rectangle of one colour. The colour is kept in two parts, RGB as
 * the node's colour and alpha as its opacity, and getColor4B joins them again. The content size is
 * the size of the rectangle, so the change functions resize what draw shows.
 */
#include "engine/LayerColor.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

#include <cmath>

namespace engine {

LayerColor* LayerColor::create() {
    return makeAutoreleased<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    const Size win = Director::getInstance().getWinSize();
    return makeAutoreleased<LayerColor>(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float widthPoints, float heightPoints) {
    return makeAutoreleased<LayerColor>(color, widthPoints, heightPoints);
}

bool LayerColor::init() {
    const Size win = Director::getInstance().getWinSize();
    // Alpha 0 makes the default layer transparent until an opacity is set.
    return init(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::init(const Color4B& color, float widthPoints, float heightPoints) {
    if (!Layer::init())
        return false;
    // Colour and opacity belong to the rectangle alone and are not passed down to the children.
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Must follow Layer::init, which sets the window size.
    setContentSize(Size(widthPoints, heightPoints));
    return true;
}

Color4B LayerColor::getColor4B() const {
    const Color3B& c = getColor();
    return Color4B(c.r, c.g, c.b, getOpacity());
}

void LayerColor::changeWidth(float widthPoints) {
    setContentSize(Size(widthPoints, getContentSize().height));
}

void LayerColor::changeHeight(float heightPoints) {
    setContentSize(Size(getContentSize().width, heightPoints));
}

void LayerColor::changeWidthAndHeight(float widthPoints, float heightPoints) {
    setContentSize(Size(widthPoints, heightPoints));
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld, float displayedOpacity) {
    const Size& s = getContentSize();
    // Corners go round the rectangle from the origin, so neighbours in the array share an edge.
    const Vec2 corners[4] = {nodeToWorld.apply(Vec2(0.f, 0.f)), nodeToWorld.apply(Vec2(s.width, 0.f)),
                             nodeToWorld.apply(Vec2(s.width, s.height)),
                             nodeToWorld.apply(Vec2(0.f, s.height))};
    const Color3B c = getDisplayedColor();
    // Clamped before the cast to eight bits; NaN ends up as 0 through fmax. An opacity of 0.5
    // gives 127.5, rounded to 128.
    const float alpha = std::round(std::fmin(1.f, std::fmax(0.f, displayedOpacity)) * 255.f);
    renderer.drawSolidQuad(corners, Color4B(c.r, c.g, c.b, static_cast<uint8_t>(alpha)), blend_);
}

} // namespace engine

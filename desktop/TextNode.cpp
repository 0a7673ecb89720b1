/*
 * Keeps one line of text as a node and hands its drawing to OverlayText. `setText` resizes the
 * node with each change, measuring with the same pixel size that `draw` uses.
 */
#include "TextNode.h"

#include "OverlayText.h"

#include "engine/Renderer.h"

namespace desktop {

TextNode* TextNode::create(const std::string& text, float pixelPoints, engine::Color3B color) {
    return engine::makeAutoreleased<TextNode>(text, pixelPoints, color);
}

bool TextNode::init(const std::string& text, float pixelPoints, engine::Color3B color) {
    if (!Node::init())
        return false;
    // Must come before `setText`, which measures with it.
    pixelPoints_ = pixelPoints;
    setColor(color);
    setText(text);
    return true;
}

void TextNode::setText(const std::string& text) {
    text_ = text;
    setContentSize(
        engine::Size(OverlayText::measureWidth(text, pixelPoints_), OverlayText::kGlyphRows * pixelPoints_));
}

void TextNode::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld,
                    float displayedOpacity) {
    if (displayedOpacity <= 0.f)
        return;
    engine::Color3B c = getDisplayedColor();
    // Adding 0.5 rounds to the nearest step: opacity 0.5 gives alpha 128.
    OverlayText::draw(renderer, text_, nodeToWorld, pixelPoints_,
                      engine::Color4B(c.r, c.g, c.b, static_cast<uint8_t>(displayedOpacity * 255.f + 0.5f)));
}

} // namespace desktop

// A node showing a line of the host's built-in 5 x 7 font (OverlayText): captions of the demo
// scene and anything the host shows without the game's font. Its content size is the text's size;
// the anchor works as for any node.
#pragma once

#include "engine/Node.h"

#include <string>

namespace desktop {

class TextNode : public engine::Node {
public:
    static TextNode* create(const std::string& text, float pixelPoints = 2.f,
                            engine::Color3B color = engine::Color3B::white());
    using Node::init;
    bool init(const std::string& text, float pixelPoints, engine::Color3B color);

    void setText(const std::string& text);
    const std::string& getText() const { return text_; }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld,
              float displayedOpacity) override;

private:
    std::string text_;
    float pixelPoints_ = 2.f;
};

} // namespace desktop

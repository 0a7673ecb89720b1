// A tiny built-in 5 x 7 pixel font for the desktop host's own overlays (ad notices, the stand-in
// store's confirm box, "screenshots are off"), drawn as solid quads so it needs no font file and
// works even when the game's assets are missing. Upper-case letters, digits and common punctuation;
// lower case is shown in upper case and anything else as a blank.
#pragma once

#include "engine/AffineTransform.h"
#include "engine/Renderer.h"

#include <string>

namespace desktop {

class OverlayText {
public:
    static constexpr int kGlyphColumns = 5;
    static constexpr int kGlyphRows = 7;
    static constexpr int kAdvanceColumns = 6;

    // Width of `text` in design points at `pixelPoints` points per font pixel.
    static float measureWidth(const std::string& text, float pixelPoints);
    // Draws `text` with its bottom-left corner at `originPoints` (world design points).
    static void draw(engine::Renderer& renderer, const std::string& text, engine::Vec2 originPoints,
                     float pixelPoints, engine::Color4B color);
    // The same in a node's own space: (0, 0) is the bottom-left corner of the text.
    static void draw(engine::Renderer& renderer, const std::string& text,
                     const engine::AffineTransform& toWorld, float pixelPoints, engine::Color4B color);
    // The glyph rows for a character (bit 4 is the leftmost column), or nullptr for a blank.
    static const unsigned char* glyph(char c);
};

} // namespace desktop

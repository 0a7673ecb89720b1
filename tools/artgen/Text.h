// Caption drawing for the art generator: lays UTF-8 text out in a box with FreeType (shrinking it
// until it fits, wrapping at spaces or between CJK characters) and blends it onto a canvas with an
// outline and a drop shadow. One font file covers English, Chinese, Korean and Japanese; each
// language uses the face of the collection that draws its forms.
#pragma once

#include "Canvas.h"

#include <string>
#include <vector>

namespace artgen {

struct TextStyle {
    float sizePoints = 16.f; // largest size tried; the text shrinks until it fits the box
    Color fill = rgb(0xffffff);
    Color fillBottom = rgb(0xffffff); // vertical gradient to this colour
    Color outline = rgb(0x3a2a1a);
    float outlinePoints = 1.5f;
    Color shadow = rgb(0x000000, 0.35f);
    float shadowPoints = 1.f; // offset down and right; 0 for none
    int language = 0;         // 0 English, 1 Chinese, 7 Korean, 8 Japanese
    int align = 1;            // 0 left, 1 centre, 2 right
    bool wrap = false;        // break into several lines when too wide
};

// Loads the font collection once for the whole process. Returns false (with a message) when the
// file cannot be read or is not a font; drawing then does nothing.
bool loadFont(const std::string& path, std::string& error);

// Draws `text` centred vertically in the box (x, y, w, h), in points of `canvas`.
void drawText(Canvas& canvas, const std::string& text, float x, float y, float w, float h,
              const TextStyle& style);

// Glyph strips for the number reels: each cell gets one glyph, all at one size, the largest at which
// every glyph's ink fits its cell less the outline (so digits fill their cells and "123,456" reads as
// one number), standing on one baseline and centred by their ink across their cells.
struct GlyphCell {
    std::string glyph;
    float x, y, w, h; // points
};
void drawGlyphCells(Canvas& canvas, const std::vector<GlyphCell>& cells, const TextStyle& style);

} // namespace artgen

// Packs the frames of one atlas into a single texture the way sprite-sheet packers do: transparent
// borders trimmed where allowed, tall frames turned 90 degrees clockwise, a skyline placement with
// a one-pixel gap around every frame (its edge repeated where the picture reaches its border), and
// a texture of power-of-two width and just the height the frames need (the game clamps textures to
// their edges and makes no mipmaps, so any size does).
// Writes the frame-list plist in the packer's format 2 (frame/offset/rotated/sourceColorRect/
// sourceSize) or format 3 (textureRect/spriteOffset/textureRotated/spriteSourceSize/spriteSize).
#pragma once

#include "Writers.h"

#include <string>
#include <vector>

namespace artgen {

struct PackInput {
    std::string name;
    Bitmap bitmap;     // the untrimmed picture
    bool trim = false; // frames whose texture rect the game cuts (glyph strips, gauges) stay whole
};

struct PackedFrame {
    std::string name;
    int x = 0, y = 0;          // top-left of the stored rectangle in the texture
    int width = 0, height = 0; // trimmed size, upright
    bool rotated = false;      // stored turned 90 degrees clockwise (height across, width down)
    int trimX = 0, trimY = 0;  // where the trimmed rectangle sits in the original
    int sourceWidth = 0, sourceHeight = 0;
};

struct PackedAtlas {
    Bitmap texture;
    std::vector<PackedFrame> frames; // sorted by name
};

// Packs `inputs` (any order; the result only depends on their names and pixels). Fails when the
// frames do not fit in `maxSidePixels` squared.
bool packAtlas(const std::vector<PackInput>& inputs, int maxSidePixels, PackedAtlas& out, std::string& error);

std::string framePlist(const PackedAtlas& atlas, const std::string& textureFileName, int format);

} // namespace artgen

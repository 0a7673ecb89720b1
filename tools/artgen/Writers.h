// Output formats of the art generator: 8-bit bitmaps, PNG files (straight alpha), and the
// ".pvr.ccz" texture the game's atlases use: a CCZ container (zlib) around a PVR v3 file with
// RGBA8888 pixels that carry premultiplied alpha, as the game tells the engine they do.
#pragma once

#include "Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

// Premultiplied RGBA8, rows top first.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

Bitmap toBitmap(const Canvas& canvas);

// PNG bytes with straight alpha (the premultiplied colour is divided back out).
std::vector<uint8_t> encodePng(const Bitmap& premultiplied);
// The CCZ-wrapped PVR v3 texture.
std::vector<uint8_t> encodePvrCcz(const Bitmap& premultiplied);

// Writes `bytes` to `path`, creating its folders; false with a message on failure.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
bool writeFile(const std::string& path, const std::string& text, std::string& error);

} // namespace artgen

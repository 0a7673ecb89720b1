// A small atlas drawn in code for the engine demo scene and the render tests: a few pictures packed
// into one texture with a frame list, one of them stored turned a quarter clockwise and one trimmed,
// as sprite-sheet packers do. Made in memory, so the demo needs no asset files; it can also be
// written out as a ".png" + ".plist" pair to exercise the file loaders.
#pragma once

#include "engine/FrameList.h"
#include "engine/Image.h"

#include <string>

namespace desktop {

struct TestAtlas {
    // Pixels per point of the generated art (2: as crisp as "hd" art on the default window).
    static constexpr float kPixelsPerPoint = 2.f;
    static constexpr const char* kTextureKey = "demo/demo_atlas.png";
    static constexpr const char* kListKey = "demo/demo_atlas.plist";

    engine::Image image;
    engine::FrameList frames;

    static TestAtlas build();
    // The frame list as a packer writes it (format 2).
    std::string toPlist(const std::string& textureFileName) const;
    // Puts the texture into the texture cache and the frames into the sprite-frame cache (once).
    static void registerInCaches();
};

} // namespace desktop

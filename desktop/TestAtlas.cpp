/*
 * Paints small pictures pixel by pixel, packs them into one image and describes each one it places
 * with a frame record. `build` walks a table of recipes, scales their sizes from points to pixels
 * and calls the painters with upright coordinates, whichever way a picture is stored. `toPlist`
 * turns the records into property-list text, while `registerInCaches` builds the atlas afresh and
 * hands its frames and texture to the sprite-frame cache under `kListKey`.
 */
#include "TestAtlas.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace desktop {
namespace {

using Rgba = engine::Color4B;
// A picture as a function of its own pixel coordinates (y down).
using Painter = std::function<Rgba(int x, int y, int w, int h)>;

// Limits first, then drops the fraction: casting a float too large for uint8_t would be undefined.
uint8_t clamp8(float v) {
    return static_cast<uint8_t>(std::min(255.f, std::max(0.f, v)));
}

Rgba ball(int x, int y, int w, int h) {
    float cx = (w - 1) * 0.5f, cy = (h - 1) * 0.5f, r = w * 0.5f - 1.f;
    float dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
    // Softens the rim over one pixel: for w = 64, r is 31, so alpha is full up to d = 30.5 and
    // gone from 31.5.
    float cover = std::min(1.f, std::max(0.f, r - d + 0.5f));
    float shade = 1.f - 0.5f * (d / r);
    // Highlight towards the top left.
    float hl = std::max(
        0.f, 1.f - std::sqrt((dx + r * 0.35f) * (dx + r * 0.35f) + (dy + r * 0.35f) * (dy + r * 0.35f)) /
                       (r * 0.5f));
    return {clamp8(240 * shade + 60 * hl), clamp8(140 * shade + 100 * hl), clamp8(40 * shade + 100 * hl),
            clamp8(255 * cover)};
}

// An upward arrow with a yellow marker in its top-left corner, so any wrong rotation or flip shows.
Rgba arrow(int x, int y, int w, int h) {
    const int m = w / 5;
    if (x < m && y < m)
        return {255, 220, 0, 255};
    // Samples at pixel centres. At 48 x 80 pixels the head takes rows 0 to 35, widening from the
    // tip to almost the full width, and the shaft below is 16 columns wide (16 to 31).
    float fx = (x + 0.5f) / w, fy = (y + 0.5f) / h;
    bool head = fy < 0.45f && std::fabs(fx - 0.5f) < (fy / 0.45f) * 0.5f;
    bool shaft = fy >= 0.45f && std::fabs(fx - 0.5f) < 0.16f;
    if (head || shaft)
        return {60, 140, 255, 255};
    return {0, 0, 0, 0};
}

Rgba glow(int x, int y, int w, int h) {
    float cx = (w - 1) * 0.5f, cy = (h - 1) * 0.5f;
    float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (w * 0.5f);
    // Only alpha falls off, and by the square: halfway out a is 0.5 and alpha 63, and it is 0 from
    // w / 2 outwards.
    float a = std::max(0.f, 1.f - d);
    return {255, 230, 160, clamp8(255 * a * a)};
}

Rgba button(int x, int y, int w, int h, Rgba fill) {
    const int border = 3;
    // Rounded corners of radius h/3.
    float r = h / 3.f;
    // How far the pixel reaches into a corner band, 0 between the bands. For 192 x 64 pixels r is
    // 21.33: (0, 0) gives d = 30.2 and is cut away, (7, 7) gives 20.3 and is border, (10, 10)
    // gives 16.0 and takes the fill.
    float qx = std::max(0.f, std::max(r - x, x - (w - 1 - r)));
    float qy = std::max(0.f, std::max(r - y, y - (h - 1 - r)));
    float d = std::sqrt(qx * qx + qy * qy);
    if (d > r)
        return {0, 0, 0, 0};
    bool edge = x < border || y < border || x >= w - border || y >= h - border || d > r - border;
    if (edge)
        return {255, 255, 255, 255};
    return fill;
}

Rgba tile(int x, int y, int w, int h) {
    bool dark = ((x * 2 / w) + (y * 2 / h)) % 2 == 0;
    return dark ? Rgba{70, 70, 90, 255} : Rgba{150, 150, 170, 255};
}

Rgba trimmed(int x, int y, int w, int h) {
    return {200, 60, 200, 255};
}

// Sizes are the picture's upright size in points, even when `rotated` is set; an original width of
// 0 means untrimmed.
struct FrameRecipe {
    const char* name;
    int widthPoints;
    int heightPoints;
    bool rotated;
    Painter paint;
    // Trimming: the untrimmed original is larger and the picture sits off centre.
    int originalWidthPoints = 0;
    int originalHeightPoints = 0;
    float offsetXPoints = 0.f;
    float offsetYPoints = 0.f;
};

} // namespace

TestAtlas TestAtlas::build() {
    const int s = static_cast<int>(kPixelsPerPoint);
    const FrameRecipe recipes[] = {
        {"demo_ball.png", 32, 32, false, ball},
        {"demo_arrow.png", 24, 40, true, arrow},
        {"demo_arrow_upright.png", 24, 40, false, arrow},
        {"demo_glow.png", 56, 56, false, glow},
        {"demo_button.png", 96, 32, false,
         [](int x, int y, int w, int h) {
             return button(x, y, w, h, {40, 150, 80, 255});
         }},
        {"demo_button_sel.png", 96, 32, false,
         [](int x, int y, int w, int h) {
             return button(x, y, w, h, {20, 90, 50, 255});
         }},
        {"demo_tile.png", 16, 16, false, tile},
        {"demo_trim.png", 12, 12, false, trimmed, 24, 24, 4.f, -4.f},
    };
    TestAtlas atlas;
    atlas.image = engine::Image::solid(256 * s, 128 * s, 0, 0, 0, 0);
    atlas.frames.metadata.format = 2;
    atlas.frames.metadata.textureFileName = "demo_atlas.png";
    atlas.frames.metadata.textureSizePixels = engine::Size(static_cast<float>(atlas.image.widthPixels),
                                                           static_cast<float>(atlas.image.heightPixels));
    // Shelf packing, left to right, with a one-pixel gap between pictures. The first five fit on
    // the row at y = 1 and leave penX at 502, so the next, 192 wide, opens a row at y = 1 + 112 +
    // 1 = 114, below the tallest picture of the first.
    int penX = 1, penY = 1, shelf = 0;
    for (const FrameRecipe& f : recipes) {
        const int w = f.widthPoints * s, h = f.heightPoints * s;
        // Stored size in the texture (turned frames are height-by-width).
        const int sw = f.rotated ? h : w, sh = f.rotated ? w : h;
        if (penX + sw + 1 > atlas.image.widthPixels) {
            penX = 1;
            penY += shelf + 1;
            shelf = 0;
        }
        // A picture that does not fit is left out of the frame list too, so no record points at
        // pixels that were not painted.
        if (penX + sw > atlas.image.widthPixels || penY + sh > atlas.image.heightPixels) {
            engine::log("test atlas: no room for %s", f.name);
            continue;
        }
        for (int ty = 0; ty < sh; ++ty)
            for (int tx = 0; tx < sw; ++tx) {
                // Turned a quarter clockwise: stored (tx, ty) shows upright (ty, h - 1 - tx).
                const int ux = f.rotated ? ty : tx;
                // For the 48 x 80 arrow, stored as 80 x 48, the yellow corner (0, 0) lands at tx =
                // 79, ty = 0, the stored top right.
                const int uy = f.rotated ? h - 1 - tx : ty;
                Rgba c = f.paint(ux, uy, w, h);
                uint8_t* p =
                    &atlas.image
                         .rgba[(static_cast<size_t>(penY + ty) * atlas.image.widthPixels + penX + tx) * 4];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        engine::FrameDescriptor d;
        d.name = f.name;
        // The size stays upright for turned frames: the turned arrow's record says 48 x 80
        // although it covers 80 x 48 in the texture.
        d.rectPixels = engine::Rect(static_cast<float>(penX), static_cast<float>(penY), static_cast<float>(w),
                                    static_cast<float>(h));
        d.rotated = f.rotated;
        d.offsetPixels = engine::Vec2(f.offsetXPoints * s, f.offsetYPoints * s);
        d.sourceSizePixels = f.originalWidthPoints
                                 ? engine::Size(static_cast<float>(f.originalWidthPoints * s),
                                                static_cast<float>(f.originalHeightPoints * s))
                                 : engine::Size(static_cast<float>(w), static_cast<float>(h));
        atlas.frames.frames.push_back(d);
        penX += sw + 1;
        shelf = std::max(shelf, sh);
    }
    return atlas;
}

std::string TestAtlas::toPlist(const std::string& textureFileName) const {
    // Pixel values go out as whole numbers; the trimmed frame gets offset {8,-8} and source size
    // {48,48}.
    auto num = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (const auto& f : frames.frames) {
        out += "<key>" + f.name + "</key>\n<dict>\n";
        out += "<key>frame</key><string>{{" + num(f.rectPixels.origin.x) + "," + num(f.rectPixels.origin.y) +
               "},{" + num(f.rectPixels.size.width) + "," + num(f.rectPixels.size.height) + "}}</string>\n";
        out += "<key>offset</key><string>{" + num(f.offsetPixels.x) + "," + num(f.offsetPixels.y) +
               "}</string>\n";
        out += std::string("<key>rotated</key>") + (f.rotated ? "<true/>" : "<false/>") + "\n";
        out += "<key>sourceSize</key><string>{" + num(f.sourceSizePixels.width) + "," +
               num(f.sourceSizePixels.height) + "}</string>\n</dict>\n";
    }
    out += "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n";
    out += "<key>textureFileName</key><string>" + textureFileName + "</string>\n";
    out += "<key>size</key><string>{" + num(static_cast<float>(image.widthPixels)) + "," +
           num(static_cast<float>(image.heightPixels)) + "}</string>\n</dict>\n</dict>\n</plist>\n";
    return out;
}

void TestAtlas::registerInCaches() {
    auto& frames = engine::SpriteFrameCache::getInstance();
    // Without this check a second call would draw the atlas and make a texture again.
    if (frames.isPlistLoaded(kListKey))
        return;
    TestAtlas atlas = build();
    // Made at its own pixel density whatever the screen's content scale; the frames keep it alive.
    engine::RefPtr<engine::Texture2D> texture(
        engine::Texture2D::createWithImage(std::move(atlas.image), "", kPixelsPerPoint));
    frames.addSpriteFrames(atlas.frames, texture.get(), kListKey);
}

} // namespace desktop

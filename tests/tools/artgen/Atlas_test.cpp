// The atlas packer's border around each frame: where a picture reaches its own edge, the pixel gap
// next to it repeats that edge (so two opaque pictures laid side by side and drawn between pixels
// meet without a seam), upright and turned; where transparent margins were trimmed away, the gap
// stays transparent, as the picture was there.
#include "../../../tools/artgen/Atlas.cpp"

#include <gtest/gtest.h>

namespace {

// A picture filled with one opaque colour, with `margin` transparent pixels on its left and top.
artgen::Bitmap picture(int width, int height, uint8_t red, int margin = 0) {
    artgen::Bitmap b;
    b.width = width;
    b.height = height;
    b.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    for (int y = margin; y < height; ++y)
        for (int x = margin; x < width; ++x) {
            uint8_t* p = &b.rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = red;
            p[3] = 255;
        }
    return b;
}

const uint8_t* pixel(const artgen::Bitmap& b, int x, int y) {
    return &b.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
}

TEST(AtlasPacking, AnEdgeThePictureReachesIsRepeatedIntoTheGapATrimmedOneIsNot) {
    const struct Case {
        const char* name;
        artgen::Bitmap bitmap;
        bool trim;
        bool rotated;
        // Whether the gap is filled beside the stored rectangle, in the texture: left, right, top,
        // bottom (turned clockwise, the picture's top lies on the texture's right).
        bool left, right, top, bottom;
    } cases[] = {
        {"wide.png", picture(12, 4, 200), false, false, true, true, true, true},
        {"tall.png", picture(3, 30, 120), true, true, true, true, true, true},
        {"margin.png", picture(8, 8, 60, 2), true, false, false, true, false, true},
        // Trimmed on the picture's left and top: the texture's top and right.
        {"tallmargin.png", picture(8, 40, 90, 2), true, true, true, false, false, true},
    };
    std::vector<artgen::PackInput> inputs;
    for (const Case& c : cases)
        inputs.push_back({c.name, c.bitmap, c.trim});
    artgen::PackedAtlas atlas;
    std::string error;
    ASSERT_TRUE(artgen::packAtlas(inputs, 256, atlas, error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const artgen::PackedFrame* found = nullptr;
        for (const auto& f : atlas.frames)
            if (f.name == c.name)
                found = &f;
        ASSERT_NE(found, nullptr);
        const artgen::PackedFrame& f = *found;
        EXPECT_EQ(f.rotated, c.rotated);
        const int w = f.rotated ? f.height : f.width, h = f.rotated ? f.width : f.height;
        const uint8_t red =
            c.bitmap
                .rgba[(static_cast<size_t>(c.bitmap.height - 1) * c.bitmap.width + c.bitmap.width - 1) * 4];
        const auto expectGap = [&](int x, int y, bool filled, const char* side) {
            EXPECT_EQ(pixel(atlas.texture, x, y)[3], filled ? 255 : 0) << side << " " << x << "," << y;
            if (filled) {
                EXPECT_EQ(pixel(atlas.texture, x, y)[0], red) << side << " " << x << "," << y;
            }
        };
        for (int y = f.y; y < f.y + h; ++y) {
            expectGap(f.x - 1, y, c.left, "left");
            expectGap(f.x + w, y, c.right, "right");
        }
        for (int x = f.x; x < f.x + w; ++x) {
            expectGap(x, f.y - 1, c.top, "top");
            expectGap(x, f.y + h, c.bottom, "bottom");
        }
        expectGap(f.x - 1, f.y - 1, c.left && c.top, "top left");
        expectGap(f.x + w, f.y + h, c.right && c.bottom, "bottom right");
    }
}

} // namespace

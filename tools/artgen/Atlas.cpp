/*
 * Turns a set of pictures into one texture and the plist text that says where each of them lies.
 * packAtlas trims every picture, decides which are stored turned, orders them by size and lays
 * them out with a fresh Skyline for each page width that could hold them; the smallest page wins,
 * and only then are pixels copied. Skyline works with stored sizes, gap included, so the frame
 * positions handed out lie one gap inside the spots it returns. framePlist reads nothing but the
 * finished PackedAtlas, so packAtlas has to succeed first.
 */
#include "Atlas.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace artgen {

namespace {

// extrudeEdges writes exactly one pixel outside a frame, so with no gap it would overwrite the
// neighbours.
constexpr int kGapPixels = 1; // border around each stored frame: transparent, or its edge repeated
constexpr int kPageHeightStep = 16;

// Width and height stay upright; only storedW and storedH swap them for a turned frame and add the
// gap on both sides. A turned 10 by 30 frame therefore takes up 32 by 12. The pointer refers to
// the caller's input, which must outlive the item.
struct Item {
    const PackInput* in = nullptr;
    int trimX = 0, trimY = 0, width = 1, height = 1;
    bool rotated = false;
    int storedW() const { return (rotated ? height : width) + 2 * kGapPixels; }
    int storedH() const { return (rotated ? width : height) + 2 * kGapPixels; }
};

// Where the stored picture reaches its own border (nothing transparent was trimmed away there), the
// gap next to it repeats its edge pixels: a frame drawn between pixels then samples its own edge
// there, as a texture of its own would with its edges clamped, instead of fading into the gap (two
// opaque pictures laid side by side would show a thin dark seam). Trimmed sides keep the
// transparent gap, which is what the picture held there.
void extrudeEdges(Bitmap& texture, const PackedFrame& f, const Bitmap& src) {
    const bool left = f.trimX == 0, top = f.trimY == 0;
    const bool right = f.trimX + f.width == src.width, bottom = f.trimY + f.height == src.height;
    // The stored rectangle and its sides as they lie in the texture (turned clockwise, the picture's
    // top is the texture's right).
    const int x0 = f.x, y0 = f.y;
    const int sw = f.rotated ? f.height : f.width, sh = f.rotated ? f.width : f.height;
    // Turned clockwise, the picture's bottom lies on the left, its top on the right, its left side
    // on top and its right side at the bottom.
    const bool tl = f.rotated ? bottom : left, tr = f.rotated ? top : right;
    const bool tt = f.rotated ? left : top, tb = f.rotated ? right : bottom;
    const auto at = [&](int x, int y) {
        return &texture.rgba[(static_cast<size_t>(y) * texture.width + x) * 4];
    };
    // There is no bounds check: the target is inside the texture only because placement reserved a
    // gap around the frame.
    const auto copy = [&](int fromX, int fromY, int toX, int toY) {
        const uint8_t* s = at(fromX, fromY);
        std::copy(s, s + 4, at(toX, toY));
    };
    for (int y = y0; y < y0 + sh; ++y) {
        if (tl)
            copy(x0, y, x0 - 1, y);
        if (tr)
            copy(x0 + sw - 1, y, x0 + sw, y);
    }
    for (int x = x0; x < x0 + sw; ++x) {
        if (tt)
            copy(x, y0, x, y0 - 1);
        if (tb)
            copy(x, y0 + sh - 1, x, y0 + sh);
    }
    // The loops above stop short of the corners. A corner is filled only when both of its sides
    // reach the border; beside a trimmed side it stays transparent.
    if (tl && tt)
        copy(x0, y0, x0 - 1, y0 - 1);
    if (tr && tt)
        copy(x0 + sw - 1, y0, x0 + sw, y0 - 1);
    if (tl && tb)
        copy(x0, y0 + sh - 1, x0 - 1, y0 + sh);
    if (tr && tb)
        copy(x0 + sw - 1, y0 + sh - 1, x0 + sw, y0 + sh);
}

// Finds the smallest box holding every pixel whose alpha is not zero, however faint. Without
// trimming, the box is the whole picture.
void trimBox(const PackInput& in, Item& it) {
    const Bitmap& b = in.bitmap;
    it.trimX = 0;
    it.trimY = 0;
    it.width = b.width;
    it.height = b.height;
    if (!in.trim) {
        return;
    }
    // The box starts inside out, so the first visible pixel sets all four bounds, and x1 is still
    // -1 if there was none.
    int x0 = b.width, y0 = b.height, x1 = -1, y1 = -1;
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            if (b.rgba[(static_cast<size_t>(y) * b.width + x) * 4 + 3] != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) { // fully transparent: keep one pixel, as packers do
        it.width = 1;
        it.height = 1;
        return;
    }
    // Both bounds are inclusive, hence the added one: columns 3 to 7 give a width of 5.
    it.trimX = x0;
    it.trimY = y0;
    it.width = x1 - x0 + 1;
    it.height = y1 - y0 + 1;
}

// Bottom-left skyline placement.
class Skyline {
public:
    // The segments run from left to right and cover the full width without holes or overlaps; y is
    // the first free row above each. An empty page is one flat segment at row 0.
    Skyline(int w, int h) : w_(w), h_(h) { segs_.push_back({0, 0, w}); }

    // Tries the left end of each segment and takes the spot with the smallest y, the leftmost on a
    // tie. On failure the skyline and both outputs stay as they were.
    bool place(int rw, int rh, int& outX, int& outY) {
        int bestY = 1 << 30, bestX = 0, bestIdx = -1;
        for (size_t i = 0; i < segs_.size(); ++i) {
            const int x = segs_[i].x;
            // Segments are sorted by x, so those after this one would stick out even further.
            if (x + rw > w_) {
                break;
            }
            // The rectangle rests on the highest segment beneath it, and the space below is lost.
            // Over segments 20 wide at heights 10 and 4, a rectangle 30 wide lands at 10.
            int y = 0, remaining = rw;
            for (size_t j = i; j < segs_.size() && remaining > 0; ++j) {
                y = std::max(y, segs_[j].y);
                remaining -= segs_[j].w;
            }
            if (y + rh <= h_ && (y < bestY || (y == bestY && x < bestX))) {
                bestY = y;
                bestX = x;
                bestIdx = static_cast<int>(i);
            }
        }
        if (bestIdx < 0) {
            return false;
        }
        insert(bestX, bestY + rh, rw);
        outX = bestX;
        outY = bestY;
        return true;
    }

private:
    struct Seg {
        int x, y, w;
    };
    // Replaces the skyline between x and x + w by one segment at y. Inserting 20 pixels at height
    // 12 into an empty 64-pixel page leaves 0 to 20 at 12 and 20 to 64 at 0.
    void insert(int x, int y, int w) {
        std::vector<Seg> out;
        for (const auto& s : segs_) {
            const int s0 = s.x, s1 = s.x + s.w;
            if (s1 <= x || s0 >= x + w) {
                out.push_back(s);
                continue;
            }
            // A segment wider than the new one can leave a piece on both sides.
            if (s0 < x) {
                out.push_back({s0, s.y, x - s0});
            }
            if (s1 > x + w) {
                out.push_back({x + w, s.y, s1 - (x + w)});
            }
        }
        out.push_back({x, y, w});
        // The new segment was appended last, but place relies on the order by x.
        std::sort(out.begin(), out.end(), [](const Seg& a, const Seg& b) { return a.x < b.x; });
        segs_.clear();
        for (const auto& s : out) {
            // Neighbours of equal height become one segment, so place does not try starting points
            // in the middle of a flat stretch.
            if (!segs_.empty() && segs_.back().y == s.y && segs_.back().x + segs_.back().w == s.x) {
                segs_.back().w += s.w;
            } else {
                segs_.push_back(s);
            }
        }
    }
    int w_, h_;
    std::vector<Seg> segs_;
};

// Whole numbers come out without a decimal point and halves as they are: 12 and 2.5.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace

// The output is touched only once a page has been found; on failure just the error is set.
bool packAtlas(const std::vector<PackInput>& inputs, int maxSidePixels, PackedAtlas& out,
               std::string& error) {
    std::vector<Item> items(inputs.size());
    long area = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        items[i].in = &inputs[i];
        trimBox(inputs[i], items[i]);
        // Tall frames (glyph strips, columns) are stored turned, as packers do to save space.
        items[i].rotated = items[i].height >= 2 * items[i].width && items[i].height >= 24;
        // The stored size depends on the turn, which depends on the trimmed size, so these steps
        // keep their order. A trimmed 12 by 24 frame is turned, a 13 by 24 one is not.
        area += static_cast<long>(items[i].storedW()) * items[i].storedH();
    }
    // Tallest first, then widest; the name settles ties, so the input order does not affect the
    // layout.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.storedH() != b.storedH()) {
            return a.storedH() > b.storedH();
        }
        if (a.storedW() != b.storedW()) {
            return a.storedW() > b.storedW();
        }
        return a.in->name < b.in->name;
    });
    int widest = 1, tallest = 1;
    for (const auto& it : items) {
        widest = std::max(widest, it.storedW());
        tallest = std::max(tallest, it.storedH());
    }
    // The page is as small as the frames allow: a power-of-two width, and a height that is only
    // rounded up to kPageHeightStep. A power-of-two height often left half the page empty, and the
    // game inflates every byte of a page when it loads it. The narrowest width that gives the
    // least area wins.
    int w = 0, h = 0;
    // Both lists follow the sorted items: trial is overwritten for each width, spots keeps the
    // best layout so far.
    std::vector<std::pair<int, int>> spots(items.size());
    std::vector<std::pair<int, int>> trial(items.size());
    for (int tryW = 16; tryW <= maxSidePixels; tryW *= 2) {
        // Skips widths that cannot work: narrower than the widest frame, or too small in area even
        // at full height.
        if (tryW < widest || static_cast<long>(tryW) * maxSidePixels < area) {
            continue;
        }
        Skyline sky(tryW, maxSidePixels);
        int used = tallest;
        bool fits = true;
        for (size_t i = 0; i < items.size() && fits; ++i) {
            fits = sky.place(items[i].storedW(), items[i].storedH(), trial[i].first, trial[i].second);
            // After a failed placement this reads a leftover spot, which is harmless because the
            // width is then dropped.
            used = std::max(used, trial[i].second + items[i].storedH());
        }
        if (!fits) {
            continue;
        }
        // Rounds up to the next step: 33 used rows give 48, while 32 stay 32.
        const int tryH = (used + kPageHeightStep - 1) / kPageHeightStep * kPageHeightStep;
        // Rounding can pass a limit that is not a multiple of the step: 100 used rows become 112.
        if (tryH > maxSidePixels) {
            continue;
        }
        // The comparison is strict and widths grow, so 64 by 128 is kept over an equally large 128
        // by 64.
        if (w == 0 || static_cast<long>(tryW) * tryH < static_cast<long>(w) * h) {
            w = tryW;
            h = tryH;
            spots = trial;
        }
    }
    if (w == 0) {
        error = "frames do not fit in " + std::to_string(maxSidePixels) + " pixels";
        return false;
    }

    out.texture.width = w;
    out.texture.height = h;
    // Filling with zeros makes the gaps and unused space transparent and clears whatever the
    // texture held before.
    out.texture.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    out.frames.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        const Bitmap& src = it.in->bitmap;
        PackedFrame f;
        f.name = it.in->name;
        f.x = spots[i].first + kGapPixels;
        f.y = spots[i].second + kGapPixels;
        f.width = it.width;
        f.height = it.height;
        f.rotated = it.rotated;
        f.trimX = it.trimX;
        f.trimY = it.trimY;
        f.sourceWidth = src.width;
        f.sourceHeight = src.height;
        for (int r = 0; r < it.height; ++r) {
            for (int c = 0; c < it.width; ++c) {
                // Turned clockwise: the top row of the picture becomes the right column.
                const int tx = it.rotated ? f.x + (it.height - 1 - r) : f.x + c;
                // The picture's left column becomes the top row. In a turned picture 10 wide and
                // 30 high, the top left pixel lands at f.x + 29, f.y.
                const int ty = it.rotated ? f.y + c : f.y + r;
                const uint8_t* s =
                    &src.rgba[(static_cast<size_t>(r + it.trimY) * src.width + c + it.trimX) * 4];
                uint8_t* d = &out.texture.rgba[(static_cast<size_t>(ty) * w + tx) * 4];
                std::copy(s, s + 4, d);
            }
        }
        // Must follow the copy above, since the edge pixels are read back from the texture.
        extrudeEdges(out.texture, f, src);
        out.frames.push_back(f);
    }
    std::sort(out.frames.begin(), out.frames.end(),
              [](const PackedFrame& a, const PackedFrame& b) { return a.name < b.name; });
    return true;
}

// Format 3 selects its own set of keys; any other value gets the format 2 keys, though the number
// is written as given.
std::string framePlist(const PackedAtlas& atlas, const std::string& textureFileName, int format) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const auto& f : atlas.frames) {
        // Offset of the trimmed centre from the original centre, y up, as packers write it.
        const double ox = f.trimX + f.width / 2.0 - f.sourceWidth / 2.0;
        // For a 20 by 10 original trimmed to 8 by 4 at (2, 1), the offset is 2 + 4 - 10 = -4
        // across and 5 - (1 + 2) = 2 up.
        const double oy = f.sourceHeight / 2.0 - (f.trimY + f.height / 2.0);
        // The size is written upright even for a turned frame, so a reader has to swap it when the
        // rotated flag is set.
        const std::string rect =
            "{{" + num(f.x) + "," + num(f.y) + "},{" + num(f.width) + "," + num(f.height) + "}}";
        const std::string offset = "{" + num(ox) + "," + num(oy) + "}";
        const std::string source = "{" + num(f.sourceWidth) + "," + num(f.sourceHeight) + "}";
        const std::string rot = f.rotated ? "<true/>" : "<false/>";
        o << "        <key>" << f.name << "</key>\n        <dict>\n";
        if (format == 3) {
            o << "            <key>aliases</key>\n            <array/>\n"
              << "            <key>spriteOffset</key>\n            <string>" << offset << "</string>\n"
              << "            <key>spriteSize</key>\n            <string>{" << f.width << "," << f.height
              << "}</string>\n"
              << "            <key>spriteSourceSize</key>\n            <string>" << source << "</string>\n"
              << "            <key>textureRect</key>\n            <string>" << rect << "</string>\n"
              << "            <key>textureRotated</key>\n            " << rot << "\n";
        } else {
            o << "            <key>frame</key>\n            <string>" << rect << "</string>\n"
              << "            <key>offset</key>\n            <string>" << offset << "</string>\n"
              << "            <key>rotated</key>\n            " << rot << "\n"
              << "            <key>sourceColorRect</key>\n            <string>{{" << f.trimX << "," << f.trimY
              << "},{" << f.width << "," << f.height << "}}</string>\n"
              << "            <key>sourceSize</key>\n            <string>" << source << "</string>\n";
        }
        o << "        </dict>\n";
    }
    o << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
      << "        <key>format</key>\n        <integer>" << format << "</integer>\n";
    if (format == 3) {
        o << "        <key>pixelFormat</key>\n        <string>RGBA8888</string>\n"
          << "        <key>premultiplyAlpha</key>\n        <true/>\n";
    }
    o << "        <key>realTextureFileName</key>\n        <string>" << textureFileName << "</string>\n"
      << "        <key>size</key>\n        <string>{" << atlas.texture.width << "," << atlas.texture.height
      << "}</string>\n"
      << "        <key>textureFileName</key>\n        <string>" << textureFileName << "</string>\n"
      << "    </dict>\n</dict>\n</plist>\n";
    return o.str();
}

} // namespace artgen

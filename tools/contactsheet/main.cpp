// contactsheet OUT.png COLUMNS SHRINK IN.png...: the pictures in reading order on a dark sheet,
// each shrunk by the whole factor SHRINK (averaging SHRINK x SHRINK pixels), with a margin around
// each. Pictures of different sizes each take a cell of the largest one. Exits 1 with a message
// naming the file when a picture cannot be read or the sheet cannot be written.
#include "engine/Image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kMarginPixels = 8;
constexpr uint8_t kSheetShade = 24;

// A file that cannot be opened yields no bytes, just like an empty one, so the single emptiness
// test covers both and keeps the decoder from being given no data.
bool readPicture(const std::string& path, engine::Image& out) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator stop the line from being parsed as a
    // function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    if (bytes.empty() || !engine::ImageDecoder::decode(bytes.data(), bytes.size(), out, error)) {
        std::fprintf(stderr, "contactsheet: %s: %s\n", path.c_str(), bytes.empty() ? "cannot read" : error.c_str());
        return false;
    }
    return true;
}

// Integer division drops the pixels left over at the right and bottom: a width of 103 with factor
// 4 gives 25 and leaves the last 3 columns unused. All four channels, alpha included, are averaged
// separately and rounded down.
engine::Image shrink(const engine::Image& in, int factor) {
    engine::Image out = engine::Image::solid(in.widthPixels / factor, in.heightPixels / factor, 0, 0, 0, 255);
    for (int y = 0; y < out.heightPixels; ++y)
        for (int x = 0; x < out.widthPixels; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += in.rgba[(static_cast<size_t>(y * factor + dy) * in.widthPixels + x * factor + dx) * 4 + c];
                out.rgba[(static_cast<size_t>(y) * out.widthPixels + x) * 4 + c] =
                    static_cast<uint8_t>(sum / (factor * factor));
            }
    return out;
}

// Rows are copied whole, so the picture replaces the sheet's pixels, alpha included, without
// blending. Nothing is clipped; the caller must choose a place where the picture fits.
void paste(engine::Image& sheet, const engine::Image& picture, int left, int top) {
    for (int y = 0; y < picture.heightPixels; ++y)
        std::copy_n(&picture.rgba[static_cast<size_t>(y) * picture.widthPixels * 4], picture.widthPixels * 4,
                    &sheet.rgba[(static_cast<size_t>(top + y) * sheet.widthPixels + left) * 4]);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: contactsheet OUT.png COLUMNS SHRINK IN.png...\n");
        return 2;
    }
    const std::string outPath = argv[1];
    // std::atoi gives 0 for text that is not a number, so the lower limit of 1 also prevents
    // division by zero further down.
    const int columns = std::max(1, std::atoi(argv[2]));
    const int factor = std::max(1, std::atoi(argv[3]));
    std::vector<engine::Image> pictures;
    int cellW = 0, cellH = 0;
    for (int i = 4; i < argc; ++i) {
        engine::Image picture;
        if (!readPicture(argv[i], picture))
            return 1;
        pictures.push_back(shrink(picture, factor));
        // The cell is measured on the shrunk pictures, so all of them must be loaded before the
        // sheet can be sized.
        cellW = std::max(cellW, pictures.back().widthPixels);
        cellH = std::max(cellH, pictures.back().heightPixels);
    }
    const int count = static_cast<int>(pictures.size());
    // This division rounds up: 7 pictures in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    const int usedColumns = std::min(columns, count);
    // Each cell brings one margin, and one more closes the far edge: 3 columns of 100 pixels need
    // 3 * 108 + 8 = 332.
    engine::Image sheet = engine::Image::solid(usedColumns * (cellW + kMarginPixels) + kMarginPixels,
                                               rows * (cellH + kMarginPixels) + kMarginPixels, kSheetShade,
                                               kSheetShade, kSheetShade, 255);
    // With 3 columns, picture 4 lands in column 1 of row 1. Smaller pictures sit at the top left
    // of their cell.
    for (int i = 0; i < count; ++i)
        paste(sheet, pictures[i], kMarginPixels + (i % columns) * (cellW + kMarginPixels),
              kMarginPixels + (i / columns) * (cellH + kMarginPixels));
    const std::vector<uint8_t> png = engine::ImageDecoder::encodePng(sheet);
    std::ofstream out(outPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A failed open leaves the stream in a failed state as well, so this test covers it too.
    if (!out) {
        std::fprintf(stderr, "contactsheet: %s: cannot write\n", outPath.c_str());
        return 1;
    }
    return 0;
}

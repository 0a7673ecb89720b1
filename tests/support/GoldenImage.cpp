/*
 * Decodes the stored picture with the engine's own PNG decoder, marks each pixel whose worst
 * colour channel is off, and fails the running test when their share is too large. Update mode is
 * decided first, so a rewrite never reads the old golden. The candidate is written before the
 * failure is raised, because the failure macro leaves the function at once.
 */
#include "support/GoldenImage.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace testsupport {
namespace {

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

// A file that is absent or unreadable yields no bytes and so false, the same answer as a picture
// that does not decode; the decoder's error text is dropped.
bool loadPngFile(const std::string& path, engine::Image& out) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    return !bytes.empty() && engine::ImageDecoder::decodePng(bytes.data(), bytes.size(), out, error);
}

void expectMatchesGolden(const engine::Image& got, const std::string& name, const std::string& renderer) {
    const std::string goldenPath = testpaths::source("tests/golden/" + renderer + "/" + name + ".png");
    const char* update = std::getenv("VARNETIDE_UPDATE_GOLDEN");
    // Only the exact value "1" switches to rewriting. The skip below returns from this function,
    // not from the test body that called it.
    if (update && std::string(update) == "1") {
        writeFile(goldenPath, engine::ImageDecoder::encodePng(got));
        GTEST_SKIP() << "golden written: " << goldenPath;
    }
    engine::Image want;
    const std::string base = testpaths::binary("golden-candidates/" + name);
    if (!loadPngFile(goldenPath, want)) {
        writeFile(base + ".png", engine::ImageDecoder::encodePng(got));
        FAIL() << "no golden " << goldenPath << "; the candidate is " << base << ".png";
    }
    // The loop below pairs pixels by byte offset, which means the same position only when both
    // sizes agree.
    ASSERT_EQ(got.widthPixels, want.widthPixels);
    ASSERT_EQ(got.heightPixels, want.heightPixels);
    size_t differing = 0;
    engine::Image diff = engine::Image::solid(got.widthPixels, got.heightPixels, 0, 0, 0, 255);
    for (size_t i = 0; i + 3 < got.rgba.size() && i + 3 < want.rgba.size(); i += 4) {
        int worst = 0;
        // Three channels: alpha is not compared. With a tolerance of 12, a difference of 12 passes
        // and 13 counts.
        for (int ch = 0; ch < 3; ++ch)
            worst = std::max(worst, std::abs(int(got.rgba[i + ch]) - int(want.rgba[i + ch])));
        if (worst > kGoldenChannelTolerance) {
            ++differing;
            diff.rgba[i] = 255;
        }
    }
    // For 100x100 pixels the limit 0.002 lets 20 differ and fails at 21. The lower bound of 1
    // keeps an empty picture from dividing by zero.
    const double fraction = double(differing) / double(std::max<size_t>(1, got.rgba.size() / 4));
    if (fraction > kGoldenMaxDifferingFraction) {
        writeFile(base + ".png", engine::ImageDecoder::encodePng(got));
        writeFile(base + "_diff.png", engine::ImageDecoder::encodePng(diff));
        FAIL() << differing << " pixels differ from " << goldenPath << "; see " << base
               << ".png and _diff.png";
    }
}

} // namespace testsupport

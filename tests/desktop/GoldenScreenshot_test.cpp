// Golden screenshots of the demo scenes through the headless path (offscreen GL on Mesa's software
// rasteriser), compared with a small per-pixel tolerance. Goldens are kept per renderer under
// tests/golden/gles2/. To add one: add a demo page (desktop/DemoScene.cpp) or a row below, run the
// test once, look at the candidate it writes to <build>/golden-candidates/, and copy it into
// tests/golden/gles2/ (or run with VARNETIDE_UPDATE_GOLDEN=1 to write it there directly).
#include "HeadlessRun.h"

#include "DemoScene.h"
#include "engine/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

struct GoldenCase {
    std::string name;                          // golden file name without ".png"
    std::string args;                          // command-line options
    std::vector<std::string> scriptBeforeShot; // commands before the screenshot
    double shotSeconds;
};

// A differing pixel is one whose largest channel difference exceeds this; a few may differ.
constexpr int kChannelTolerance = 12;
constexpr double kMaxDifferingFraction = 0.002;

std::vector<GoldenCase> cases() {
    std::vector<GoldenCase> out;
    for (const auto& page : desktop::demoPages())
        out.push_back({"demo_" + page.name, "--demo-page " + page.name, {}, 0.5});
    // The cross-fade half way: the outgoing scene on top of the incoming one.
    out.push_back({"demo_crossfade_half", "--demo", {"at 0.3 tap 310 36"}, 0.45});
    // A 4:3 window crops the design area (no-border policy); a small one draws at one pixel per point.
    out.push_back({"demo_sprites_1024x768", "--demo --window 1024x768", {}, 0.5});
    out.push_back({"demo_sprites_480x320", "--demo --window 480x320", {}, 0.5});
    return out;
}

bool loadPng(const std::string& path, engine::Image& out) {
    const std::string bytes = headless::readFile(path);
    std::string error;
    return !bytes.empty() && engine::ImageDecoder::decodePng(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                             bytes.size(), out, error);
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class GoldenScreenshot : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenScreenshot, MatchesTheGolden) {
    const GoldenCase& c = GetParam();
    testsupport::TempDir dir;
    std::vector<std::string> script = c.scriptBeforeShot;
    const std::string shot = dir.file("shot.png");
    script.push_back("at " + std::to_string(c.shotSeconds) + " screenshot " + shot);
    script.push_back("at " + std::to_string(c.shotSeconds + 0.05) + " quit");
    auto r = headless::run(dir, script, c.args);
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    if (r.output.find("screenshots are off") != std::string::npos)
        GTEST_SKIP() << "no GL context here: " << r.output;
    engine::Image got;
    ASSERT_TRUE(loadPng(shot, got)) << r.output;

    const std::string goldenPath = testpaths::source("tests/golden/gles2/" + c.name + ".png");
    const char* update = std::getenv("VARNETIDE_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        writeFile(goldenPath, engine::ImageDecoder::encodePng(got));
        GTEST_SKIP() << "golden written: " << goldenPath;
    }
    engine::Image want;
    if (!loadPng(goldenPath, want)) {
        const std::string candidate = testpaths::binary("golden-candidates/" + c.name + ".png");
        writeFile(candidate, engine::ImageDecoder::encodePng(got));
        FAIL() << "no golden " << goldenPath << "; the candidate is " << candidate;
    }
    ASSERT_EQ(got.widthPixels, want.widthPixels);
    ASSERT_EQ(got.heightPixels, want.heightPixels);
    size_t differing = 0;
    engine::Image diff = engine::Image::solid(got.widthPixels, got.heightPixels, 0, 0, 0, 255);
    for (size_t i = 0; i < got.rgba.size(); i += 4) {
        int worst = 0;
        for (int ch = 0; ch < 3; ++ch)
            worst = std::max(worst, std::abs(int(got.rgba[i + ch]) - int(want.rgba[i + ch])));
        if (worst > kChannelTolerance) {
            ++differing;
            diff.rgba[i] = 255;
        }
    }
    const double fraction = double(differing) / double(got.rgba.size() / 4);
    if (fraction > kMaxDifferingFraction) {
        const std::string base = testpaths::binary("golden-candidates/" + c.name);
        writeFile(base + ".png", engine::ImageDecoder::encodePng(got));
        writeFile(base + "_diff.png", engine::ImageDecoder::encodePng(diff));
        FAIL() << differing << " pixels differ from " << goldenPath << "; see " << base
               << ".png and _diff.png";
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, GoldenScreenshot, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

} // namespace

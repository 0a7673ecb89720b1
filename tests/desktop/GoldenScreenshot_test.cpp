// Golden screenshots of the demo scenes through the headless path (offscreen GL on Mesa's software
// rasteriser), compared with a small per-pixel tolerance. Goldens are kept per renderer under
// tests/golden/gles2/. To add one: add a demo page (desktop/DemoScene.cpp) or a row below, run the
// test once, look at the candidate it writes to <build>/golden-candidates/, and copy it into
// tests/golden/gles2/ (or run with VARNETIDE_UPDATE_GOLDEN=1 to write it there directly).
#include "HeadlessRun.h"

#include "DemoScene.h"
#include "engine/Image.h"
#include "support/GoldenImage.h"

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
    ASSERT_TRUE(testsupport::loadPngFile(shot, got)) << r.output;

    testsupport::expectMatchesGolden(got, c.name);
}

INSTANTIATE_TEST_SUITE_P(Demo, GoldenScreenshot, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

} // namespace

// Culling drops only what nobody sees: an autoplayed run of chapter 1 drawn with culling and again
// with --no-cull gives the same pixels in every screenshot, on the default 3:2 window and on a 4:3
// one whose cropping policy leaves part of the design area off screen.
#include "HeadlessRun.h"

#include "engine/Image.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

namespace {

// Scenery, items, monsters and the hero moving; the mission card at the start.
constexpr double kShotSeconds[] = {3.0, 8.0, 13.0, 18.0, 22.0};

struct Shots {
    std::vector<std::string> paths;
    headless::Result result;
};

Shots playRun(const testsupport::TempDir& dir, const std::string& args) {
    Shots shots;
    std::vector<std::string> script;
    for (double at : kShotSeconds) {
        shots.paths.push_back(dir.file("shot-" + std::to_string(static_cast<int>(at)) + ".png"));
        script.push_back("at " + std::to_string(at) + " screenshot " + shots.paths.back());
    }
    script.push_back("at 22.1 quit");
    shots.result = headless::run(dir, script, "--start-run 1 --autoplay --seed 7 " + args);
    return shots;
}

class CulledFrames : public ::testing::TestWithParam<std::string> {};

TEST_P(CulledFrames, AreThePixelsOfTheUnculledOnes) {
    testsupport::TempDir culledDir, fullDir;
    const Shots culled = playRun(culledDir, GetParam());
    ASSERT_EQ(culled.result.exitStatus, 0) << culled.result.output;
    if (culled.result.output.find("screenshots are off") != std::string::npos)
        GTEST_SKIP() << "no GL context here: " << culled.result.output;
    const Shots full = playRun(fullDir, GetParam() + " --no-cull");
    ASSERT_EQ(full.result.exitStatus, 0) << full.result.output;
    for (size_t i = 0; i < culled.paths.size(); ++i) {
        SCOPED_TRACE(culled.paths[i]);
        engine::Image a, b;
        ASSERT_TRUE(testsupport::loadPngFile(culled.paths[i], a)) << culled.result.output;
        ASSERT_TRUE(testsupport::loadPngFile(full.paths[i], b)) << full.result.output;
        ASSERT_EQ(a.widthPixels, b.widthPixels);
        ASSERT_EQ(a.heightPixels, b.heightPixels);
        EXPECT_TRUE(a.rgba == b.rgba) << "culling changed the picture";
    }
}

INSTANTIATE_TEST_SUITE_P(Window, CulledFrames, ::testing::Values("--window 960x640", "--window 1024x768"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param == "--window 960x640" ? std::string("Wide")
                                                                     : std::string("Narrow");
                         });

} // namespace

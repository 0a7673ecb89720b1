// A window on X11 presents through GLX (Mesa's EGL there sends every frame through the X socket),
// and EGL still works when asked for; either way the window shows the same picture as the headless
// goldens. Played under xvfb-run with --record, so the window steps at the fixed 1/60 s; skipped on
// a machine without xvfb-run.
#include "HeadlessRun.h"

#include "engine/Image.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

struct PresentCase {
    std::string name;
    std::string environment; // set for the host
    std::string presentPath; // what the host logs
};

class WindowPresent : public ::testing::TestWithParam<PresentCase> {};

TEST_P(WindowPresent, ShowsTheGoldenPicture) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xvfb-run here";
    const PresentCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string shot = dir.file("shot.png");
    std::ofstream(dir.file("script.txt")) << "at 0.5 screenshot " << shot << "\nat 0.55 quit\n";
    // SDL's X11 start-up asks D-Bus, whose library keeps a buffer to the end: not ours to free. Two
    // servers started at once can pick the same free display: each test looks from its own number.
    std::ofstream(dir.file("lsan.supp")) << "leak:libdbus-1.so\n";
    auto r = headless::launch(dir,
                              "env -u SDL_VIDEODRIVER -u SDL_VIDEO_X11_FORCE_EGL " + c.environment +
                                  " LSAN_OPTIONS=suppressions='" + dir.file("lsan.supp") +
                                  "' SDL_AUDIODRIVER=dummy xvfb-run -a -n " +
                                  std::to_string(200 + ::getpid() % 500) + " -s '-screen 0 1280x800x24'",
                              "--demo --mute --save-dir '" + dir.file("save") + "' --script '" +
                                  dir.file("script.txt") + "' --record '" + dir.file("record.txt") + "'");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_NE(r.output.find("x11 through " + c.presentPath), std::string::npos) << r.output;
    engine::Image got;
    ASSERT_TRUE(testsupport::loadPngFile(shot, got)) << r.output;
    testsupport::expectMatchesGolden(got, "demo_sprites");
}

INSTANTIATE_TEST_SUITE_P(X11, WindowPresent,
                         ::testing::Values(PresentCase{"Glx", "", "GLX"},
                                           PresentCase{"EglWhenAskedFor", "SDL_VIDEO_X11_FORCE_EGL=1",
                                                       "EGL"}),
                         [](const ::testing::TestParamInfo<PresentCase>& info) { return info.param.name; });

} // namespace

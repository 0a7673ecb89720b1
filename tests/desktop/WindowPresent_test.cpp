// A window on X11 presents through GLX (Mesa's EGL there sends every frame through the X socket),
// and EGL still works when asked for; either way the window shows the same picture as the headless
// goldens. Played on a private Xvfb server with --record, so the window steps at the fixed 1/60 s;
// skipped on a machine without Xvfb.
#include "HeadlessRun.h"

#include "engine/Image.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

struct PresentCase {
    std::string name;
    std::string environment; // set for the host
    std::string presentPath; // what the host logs
};

class WindowPresent : public ::testing::TestWithParam<PresentCase> {};

// Starts an X server on a display it picks itself (xvfb-run -a can hand two servers started at once
// the same number), runs the program on it, stops it. -noreset: the host's display probe is the
// server's first client, and a server that resets when it leaves refuses the window a moment later.
const char* kOnNewXServer = R"sh(#!/bin/sh
out="$1"; shift
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x800x24 3>"$out/display" 2>"$out/xvfb.log" &
server=$!
tries=0
while [ ! -s "$out/display" ] && [ $tries -lt 300 ] && kill -0 $server 2>/dev/null; do
    sleep 0.05
    tries=$((tries + 1))
done
DISPLAY=":$(cat "$out/display")" "$@"
status=$?
kill $server
wait $server 2>/dev/null
exit $status
)sh";

TEST_P(WindowPresent, ShowsTheGoldenPicture) {
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no Xvfb here";
    const PresentCase& c = GetParam();
    testsupport::TempDir dir;
    const std::string shot = dir.file("shot.png");
    std::ofstream(dir.file("script.txt")) << "at 0.5 screenshot " << shot << "\nat 0.55 quit\n";
    std::ofstream(dir.file("x.sh")) << kOnNewXServer;
    // SDL's X11 start-up asks D-Bus, whose library keeps a buffer to the end: not ours to free.
    std::ofstream(dir.file("lsan.supp")) << "leak:libdbus-1.so\n";
    auto r =
        headless::launch(dir,
                         "env -u SDL_VIDEODRIVER -u SDL_VIDEO_X11_FORCE_EGL -u WAYLAND_DISPLAY " +
                             c.environment + " LSAN_OPTIONS=suppressions='" + dir.file("lsan.supp") +
                             "' SDL_AUDIODRIVER=dummy sh '" + dir.file("x.sh") + "' '" + dir.path() + "'",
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

// The host fails fast and says why: no display without --headless, an asset folder that is not
// there or holds no runtime assets, an unknown demo page. Each exits with status 2 before anything
// opens; --help lists the demo pages.
#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// Launches the desktop executable with deliberately bad setups and checks its exit status and
// output. Table rows feed one parameterized test, which adds the row's environment and arguments
// to a common command line; two plain tests cover the demo page names. Each test works in its own
// temporary folder, so no run depends on another.
struct SetupCase {
    const char* name;
    const char* environment; // besides SDL_AUDIODRIVER=dummy
    std::string args;        // besides --mute and a save folder
    const char* says;        // the one line names this
};

// GoogleTest prints a failing parameter through this operator; without it the struct would show as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const SetupCase& c) {
    return os << c.name;
}

class HostSetupError : public ::testing::TestWithParam<SetupCase> {};

TEST_P(HostSetupError, ExitsWithStatus2AndOneLine) {
    const SetupCase& c = GetParam();
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.file("empty"));
    std::string args = c.args;
    // The table is built before a test's temporary folder exists, so a row writes this marker and
    // the real path is put in here. Only the first occurrence is replaced.
    const std::string marker = "EMPTY_DIR";
    if (const size_t at = args.find(marker); at != std::string::npos)
        args.replace(at, marker.size(), dir.file("empty"));
    auto r = headless::launch(dir, std::string("SDL_AUDIODRIVER=dummy ") + c.environment,
                              "--mute --seconds 30 --save-dir '" + dir.file("save") + "' " + args);
    EXPECT_EQ(r.exitStatus, 2) << r.output;
    // Counts newlines, so a message without a final newline fails just as a second line does.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    // The test only names this folder and never creates it, so finding it would mean the host did.
    EXPECT_FALSE(std::filesystem::exists(dir.file("save"))) << "nothing was opened or written";
}

// The generator turns each row's name into a test name suffix, so names must be unique and use
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    HostErrors, HostSetupError,
    ::testing::Values(
        SetupCase{"NoDisplayNamed", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "", "--headless"},
        SetupCase{"OffscreenIsNoDisplay", "SDL_VIDEODRIVER=offscreen", "", "--headless"},
        SetupCase{"DummyIsNoDisplay", "SDL_VIDEODRIVER=dummy", "", "--headless"},
        SetupCase{"AssetsFolderMissing", "SDL_VIDEODRIVER=offscreen",
                  "--headless --assets /nonexistent/assets", "/nonexistent/assets: no such folder"},
        SetupCase{"AssetsFolderWithoutAssets", "SDL_VIDEODRIVER=offscreen", "--headless --assets EMPTY_DIR",
                  "holds no runtime assets"}),
    [](const ::testing::TestParamInfo<SetupCase>& info) { return std::string(info.param.name); });

TEST(HostErrors, UnknownDemoPageExits2NamingThePages) {
    testsupport::TempDir dir;
    auto r = headless::launch(dir, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
                              "--headless --mute --demo-page nope --save-dir '" + dir.file("save") + "'");
    EXPECT_EQ(r.exitStatus, 2) << r.output;
    // Searching backwards from position 0 can match only at the very start, so nothing may be
    // printed before the message.
    EXPECT_EQ(r.output.rfind("varnetide: unknown demo page 'nope' (pages: sprites, widgets", 0), 0u)
        << r.output;
}

TEST(HostErrors, HelpListsTheDemoPages) {
    testsupport::TempDir dir;
    auto r = headless::launch(dir, "", "--help");
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_NE(r.output.find("--demo-page NAME   one page of the demo: sprites, widgets"), std::string::npos)
        << r.output;
    // The newline pins "empty" as the last page listed, while pages between it and "widgets" may
    // change freely.
    EXPECT_NE(r.output.find(", empty\n"), std::string::npos) << r.output;
}

} // namespace

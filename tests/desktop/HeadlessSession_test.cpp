// Whole scripted sessions of the desktop executable: taps on a menu button change what the state
// dump reports, scene changes and the back key show up in it, host operations are answered, and a
// malformed script stops the run with its line number and status 2.
#include "HeadlessRun.h"

#include "engine/FolderLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

bool has(const std::string& json, const std::string& fragment) {
    return json.find(fragment) != std::string::npos;
}

// Demo buttons on the default 960 x 640 window (design 480 x 320): TAP left of centre, NEXT right.
const char* const kTap = "170 36";
// Both places are kept as text because they are pasted straight into script lines: "at 0.3 tap "
// and kTap give "at 0.3 tap 170 36".
const char* const kNext = "310 36";

TEST(HeadlessSession, MenuTapsAndSceneChangesShowInTheDump) {
    testsupport::TempDir dir;
    // One session writes four dumps, each placed after the step it checks. The dump at 1.5 comes
    // 0.5 s after the tap on NEXT and the one at 2.0 comes 0.4 s after the back key, which leaves
    // time for the cross-fade: the golden test finds it half way 0.15 s after the same tap.
    auto r = headless::run(dir,
                           {"at 0.2 dump " + dir.file("start.json"), std::string("at 0.3 tap ") + kTap,
                            std::string("at 0.5 tap ") + kTap, std::string("at 0.7 tap ") + kTap,
                            "at 0.9 dump " + dir.file("tapped.json"), std::string("at 1.0 tap ") + kNext,
                            "at 1.5 dump " + dir.file("next.json"), "at 1.6 back",
                            "at 2.0 dump " + dir.file("back.json"), "at 2.1 quit"},
                           "--demo");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    const json start = headless::readJson(dir.file("start.json"));
    const json tapped = headless::readJson(dir.file("tapped.json"));
    const json next = headless::readJson(dir.file("next.json"));
    const json back = headless::readJson(dir.file("back.json"));
    EXPECT_EQ(start["demo"]["taps"], 0) << start;
    EXPECT_EQ(tapped["demo"]["taps"], 3) << tapped;
    EXPECT_EQ(tapped["demo"]["sceneIndex"], 0) << tapped;
    EXPECT_EQ(next["demo"]["sceneIndex"], 1) << next;
    EXPECT_EQ(back["demo"]["sceneIndex"], 0) << back;
    // Still 3 after going to scene 1 and back: the count outlives the scene change, and the tap on
    // NEXT was not added to it.
    EXPECT_EQ(back["demo"]["taps"], 3) << back;
}

struct TapScript {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the other rows.
    const char* name;
    std::vector<std::string> pointerLines; // commands on the TAP button, before a dump at 0.6 s
    int taps;
};

// Holds no state of its own: each row plays a separate session in its own temporary folder.
class ScriptedFinger : public ::testing::TestWithParam<TapScript> {};

// The scripted finger lifts a tap before it touches again, however close the commands are.
TEST_P(ScriptedFinger, EveryTapIsCountedOnce) {
    testsupport::TempDir dir;
    // A copy, since the parameter is const and the dump and quit lines have to be added after the
    // row's own commands.
    std::vector<std::string> script = GetParam().pointerLines;
    script.push_back("at 0.6 dump " + dir.file("d.json"));
    script.push_back("at 0.7 quit");
    auto r = headless::run(dir, script, "--demo");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    const json d = headless::readJson(dir.file("d.json"));
    EXPECT_EQ(d["demo"]["taps"], GetParam().taps) << d;
}

// A "down" and "up" pair makes one press, so the second row expects 1 + 1 = 2. In the third row
// the commands are closer than a frame: at 60 frames a second, 0.3, 0.31 and 0.32 s are frames 18,
// 18.6 and 19.2, so a finger that did not lift in between would merge taps and report fewer than
// 3.
INSTANTIATE_TEST_SUITE_P(
    HeadlessSession, ScriptedFinger,
    ::testing::Values(TapScript{"twoTapsInOneFrame",
                                {std::string("at 0.3 tap ") + kTap, std::string("at 0.3 tap ") + kTap},
                                2},
                      TapScript{"tapThenPressInOneFrame",
                                {std::string("at 0.3 tap ") + kTap, std::string("at 0.3 down ") + kTap,
                                 std::string("at 0.4 up ") + kTap},
                                2},
                      TapScript{"tapsOnNeighbouringFrames",
                                {std::string("at 0.3 tap ") + kTap, std::string("at 0.31 tap ") + kTap,
                                 std::string("at 0.32 tap ") + kTap},
                                3}),
    [](const ::testing::TestParamInfo<TapScript>& info) { return info.param.name; });

// A script finds what to tap in the dump's button list, without knowing the layout.
TEST(HeadlessSession, TapsAtTheButtonsTheDumpListsReachThem) {
    // Both sessions share this folder. The second one overwrites the script and output files of
    // the first, which is harmless because the button list has been read by then and the dumps
    // have different names.
    testsupport::TempDir dir;
    auto first = headless::run(dir, {"at 0.3 dump " + dir.file("a.json"), "at 0.4 quit"}, "--demo");
    ASSERT_EQ(first.exitStatus, 0) << first.output;
    const json buttons = headless::readJson(dir.file("a.json"))["buttons"];
    // Stops here on any other count, because the code below picks entries 0 and 1 directly.
    ASSERT_EQ(buttons.size(), 2u) << buttons;
    for (const json& b : buttons) {
        EXPECT_EQ(b["picture"], "demo_button.png") << b;
        EXPECT_EQ(b["enabled"], true) << b;
        EXPECT_EQ(b["reachable"], true) << b;
    }
    // TAP is the left one of the row.
    const json& tap = buttons[0]["tapX"] < buttons[1]["tapX"] ? buttons[0] : buttons[1];
    // The list gives tap points in the same design points that the script's tap command reads, so
    // the numbers go in without conversion.
    const std::string at =
        std::to_string(tap["tapX"].get<double>()) + " " + std::to_string(tap["tapY"].get<double>());
    auto second = headless::run(
        dir, {"at 0.3 tap " + at, "at 0.5 tap " + at, "at 0.7 dump " + dir.file("b.json"), "at 0.8 quit"},
        "--demo");
    ASSERT_EQ(second.exitStatus, 0) << second.output;
    EXPECT_EQ(headless::readJson(dir.file("b.json"))["demo"]["taps"], 2);
}

// "press PICTURE N" taps the N-th reachable button showing that picture, wherever the screen's width
// put it; a press that finds none is logged with its line and the session ends with status 1.
TEST(HeadlessSession, PressTapsAButtonByItsPicture) {
    for (const char* window : {"960x640", "2400x1080"}) {
        testsupport::TempDir dir;
        auto r =
            headless::run(dir,
                          {"at 6 tap 1 160", "at 7 press chapter_01.png", "at 8 dump " + dir.file("d.json"),
                           "at 8.1 press no_such_button.png 2", "at 8.2 quit"},
                          std::string("--renderer null --window ") + window);
        EXPECT_EQ(r.exitStatus, 1) << r.output;
        EXPECT_TRUE(has(r.output, "script line 4: no reachable button 'no_such_button.png' (#2)"))
            << r.output;
        const json d = headless::readJson(dir.file("d.json"));
        EXPECT_EQ(d["sceneType"], 2) << window; // chapter 1 chosen: the power-up scene
        EXPECT_EQ(d["run"]["chapter"], 1) << window;
    }
}

TEST(HeadlessSession, TapOutsideTheButtonChangesNothing) {
    testsupport::TempDir dir;
    // The point lies inside the 480 x 320 design area but far from both buttons at y 36, so a real
    // touch is sent and simply hits nothing.
    auto r = headless::run(dir, {"at 0.3 tap 20 300", "at 0.6 dump " + dir.file("d.json"), "at 0.7 quit"},
                           "--demo");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_EQ(headless::readJson(dir.file("d.json"))["demo"]["taps"], 0);
}

TEST(HeadlessSession, MalformedLineStopsWithItsNumberAndStatus2) {
    testsupport::TempDir dir;
    auto r = headless::run(dir, {"# fine", "at 1 quit", "at 2 fly 1 2", "at 3 quit"}, "--demo");
    EXPECT_EQ(r.exitStatus, 2) << r.output;
    EXPECT_TRUE(has(r.output, "script.txt:3:")) << r.output;
}

TEST(HeadlessSession, AScriptThatIsNoRegularFileIsRefusedWithOneLine) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.file("folder.txt"));
    // Two paths that exist but hold no script: a device whose bytes never end, which would keep a
    // plain read busy for ever, and a folder.
    for (const std::string& script : {std::string("/dev/zero"), dir.file("folder.txt")}) {
        SCOPED_TRACE(script);
        // run() already passes its own --script, with a valid file. The one added here comes later
        // on the command line and has to win, which the message naming this path confirms.
        auto r = headless::run(dir, {"at 1 quit"}, "--demo --script '" + script + "'");
        // Status 1, where a script that was read but is malformed gives 2.
        EXPECT_EQ(r.exitStatus, 1) << r.output;
        EXPECT_TRUE(has(r.output, "script " + script)) << r.output;
    }
}

TEST(HeadlessSession, ASecondGameOnTheSameSaveFolderExitsWithTheHoldersPid) {
    testsupport::TempDir dir;
    // The test process plays the first game: it takes the lock on the "save" folder that run()
    // hands to the session, and the lock stays in scope until that session has ended. The pid
    // expected in the output is therefore the test's own.
    engine::FolderLock held;
    std::string error;
    ASSERT_TRUE(held.acquire(dir.file("save"), error)) << error;
    auto r = headless::run(dir, {"at 1 quit"}, "--demo");
    EXPECT_EQ(r.exitStatus, 2) << r.output;
    EXPECT_TRUE(has(r.output, dir.file("save"))) << r.output;
    EXPECT_TRUE(has(r.output, "pid " + std::to_string(::getpid()))) << r.output;
}

TEST(HeadlessSession, AnUnreadableSaveIsKeptRunsWithoutSavingAndSaysSoOnScreen) {
    testsupport::TempDir dir;
    // A folder where the record should be: it cannot be read, yet it is no proof of corruption.
    std::filesystem::create_directories(dir.file("save/settings.txt"));
    auto r = headless::run(dir, {"at 0.5 dump " + dir.file("d.json"), "at 1 quit"}, "--demo");
    // The session plays on to its quit and ends normally; the trouble with the record is reported
    // in the output, not in the status.
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_TRUE(has(r.output, "not saved")) << r.output;
    // The folder must still stand in its place, and no copy marked corrupt may appear beside it:
    // what could not be read is neither replaced nor renamed.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("save/settings.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("save/settings.txt.corrupt-1")));
}

TEST(HeadlessSession, OrdinaryBuildPreloadsTheAdOnceAtLaunch) {
    testsupport::TempDir dir;
    // Without --demo the game itself starts, which is what loads the ad. The test after this one
    // is its counterpart, where --headband brings the count to 0.
    auto r = headless::run(dir, {"at 0.3 dump " + dir.file("d.json"), "at 0.4 quit"}, "--seed 7");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    const json d = headless::readJson(dir.file("d.json"));
    EXPECT_EQ(d["host"]["adLoads"], 1) << d;
    EXPECT_EQ(d["host"]["headband"], false) << d;
}

TEST(HeadlessSession, GameLaunchAsksTheHostAndDumpsTheStore) {
    testsupport::TempDir dir;
    auto r = headless::run(dir, {"at 0.5 dump " + dir.file("d.json"), "at 0.6 quit"}, "--seed 7 --headband");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    const json d = headless::readJson(dir.file("d.json"));
    // Scene type 0 is the title, the same value the first-session test sees before its first tap.
    EXPECT_EQ(d["sceneType"], 0) << d;
    EXPECT_EQ(d["host"]["headband"], true) << d;
    EXPECT_TRUE(d["settings"].is_object()) << d;
    // The headband build never preloads the ad.
    EXPECT_EQ(d["host"]["adLoads"], 0) << d;
    // The run's fields are in the dump on the title already, before any run has started, so a
    // script can read them without checking for them first.
    EXPECT_TRUE(d["run"]["chapter"].is_number_integer()) << d;
    EXPECT_EQ(d["run"]["isRunOver"], false) << d;
    EXPECT_TRUE(d["buttons"].is_array()) << d;
}

TEST(HeadlessSession, BackgroundAndForegroundAroundAScreenshotKeepTheFrame) {
    testsupport::TempDir dir;
    auto r = headless::run(dir,
                           {"at 0.5 screenshot " + dir.file("before.png"), "at 0.6 background",
                            "at 0.8 dump " + dir.file("away.json"), "at 1.0 foreground",
                            "at 1.5 screenshot " + dir.file("after.png"), "at 1.6 quit"},
                           "--demo");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    if (headless::screenshotsOff(r))
        GTEST_SKIP() << "no GL context here: " << r.output;
    EXPECT_EQ(headless::readJson(dir.file("away.json"))["host"]["inBackground"], true);
    const std::string before = headless::readFile(dir.file("before.png"));
    ASSERT_FALSE(before.empty()) << r.output;
    // The context was thrown away and rebuilt in between: textures came back the same.
    EXPECT_EQ(before, headless::readFile(dir.file("after.png")));
}

TEST(HeadlessSession, TheGamesPicturesComeBackFromTheirFilesAfterTheContextWasThrownAway) {
    // The game's atlases let their CPU pixels go once uploaded, so after the context is rebuilt
    // they come back from their files. The director stands still while away, so the frame 0.4 s
    // after a session that went away for 0.4 s is the frame of one that never did.
    testsupport::TempDir away, stayed;
    auto a = headless::run(away,
                           {"at 0.6 background", "at 1.0 foreground",
                            "at 2.5 screenshot " + away.file("frame.png"), "at 2.6 quit"},
                           "--seed 7");
    auto b =
        headless::run(stayed, {"at 2.1 screenshot " + stayed.file("frame.png"), "at 2.2 quit"}, "--seed 7");
    ASSERT_EQ(a.exitStatus, 0) << a.output;
    ASSERT_EQ(b.exitStatus, 0) << b.output;
    if (headless::screenshotsOff(b))
        GTEST_SKIP() << "no GL context here: " << b.output;
    const std::string frame = headless::readFile(stayed.file("frame.png"));
    ASSERT_FALSE(frame.empty()) << b.output;
    EXPECT_EQ(headless::readFile(away.file("frame.png")), frame);
    EXPECT_EQ(a.output.find("cannot make the pixels"), std::string::npos) << a.output;
}

// Everything a run writes, by file name (the script and the program's output aside).
std::map<std::string, std::string> filesWritten(const testsupport::TempDir& dir) {
    std::map<std::string, std::string> out;
    // Walks into subfolders as well, so the record in the save folder is compared along with the
    // pictures and the dump.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
        // Names are kept relative to the run's folder, since two runs live in different temporary
        // folders and their full paths would never match.
        const std::string name = std::filesystem::relative(e.path(), dir.path()).string();
        // The script names this run's own temporary folder in its commands, so its text differs
        // between runs that are otherwise identical.
        if (e.is_regular_file() && name != "script.txt" && name != "output.txt")
            out[name] = headless::readFile(e.path().string());
    }
    return out;
}

TEST(HeadlessSession, SameSeedWindowAndScriptGiveTheSameFramesDumpsAndSave) {
    std::map<std::string, std::string> runs[2];
    // Each pass has a temporary folder of its own, so the second run cannot find the first one's
    // save. The files are read into memory before the pass ends, because the comparison comes
    // after both folders have gone out of scope.
    for (auto& files : runs) {
        testsupport::TempDir dir;
        auto r = headless::run(dir,
                               {"at 0.4 tap 240 160", "at 0.8 screenshot " + dir.file("a.png"),
                                "at 1.2 tap 240 60", "at 1.7 screenshot " + dir.file("b.png"),
                                "at 1.8 dump " + dir.file("d.json"), "at 1.9 quit"},
                               "--seed 11 --window 800x480");
        ASSERT_EQ(r.exitStatus, 0) << r.output;
        files = filesWritten(dir);
        // Makes sure there is something to compare: two runs that wrote nothing would otherwise
        // agree.
        ASSERT_TRUE(files.count("d.json")) << r.output;
    }
    // Has to come before the loop, where looking up a name that the second run lacks adds an empty
    // entry to its map and changes the count. That empty entry then differs from the first run's
    // bytes, so the missing file is reported by name.
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (const auto& [name, bytes] : runs[0])
        EXPECT_TRUE(bytes == runs[1][name]) << name << " differs between two identical runs";
}

TEST(HeadlessSession, ScreenshotIntoAMissingFolderFailsTheRun) {
    testsupport::TempDir dir;
    auto r = headless::run(dir, {"at 0.2 screenshot " + dir.file("nope/shot.png"), "at 0.3 quit"}, "--demo");
    if (headless::screenshotsOff(r))
        GTEST_SKIP() << "no GL context here: " << r.output;
    EXPECT_EQ(r.exitStatus, 1) << r.output;
}

// A disk that fills up (here: the process may write no file past 48 KB, with SIGXFSZ ignored, the
// shell's blocks being 512 bytes) fails the screenshot without touching the one taken before.
TEST(HeadlessSession, AScreenshotThatRunsOutOfRoomKeepsTheEarlierOneAndLeavesNothing) {
    testsupport::TempDir dir;
    const std::string shot = dir.file("shot.png");
    const std::string earlier(2000, 'e');
    std::ofstream(shot, std::ios::binary) << earlier;
    std::ofstream(dir.file("script.txt")) << "at 0.2 screenshot " << shot << "\nat 0.3 quit\n";
    auto r =
        headless::launch(dir, "trap '' XFSZ; ulimit -f 96; SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
                         "--headless --mute --demo --save-dir '" + dir.file("save") + "' --script '" +
                             dir.file("script.txt") + "'");
    if (headless::screenshotsOff(r))
        GTEST_SKIP() << "no GL context here: " << r.output;
    EXPECT_EQ(r.exitStatus, 1) << r.output;
    EXPECT_NE(r.output.find("could not write screenshot " + shot), std::string::npos) << r.output;
    EXPECT_TRUE(headless::readFile(shot) == earlier) << "the earlier screenshot is kept byte for byte";
    EXPECT_FALSE(std::filesystem::exists(shot + ".tmp"));
}

TEST(HeadlessSession, ADumpThatCannotBeWrittenFailsTheRunButTheSessionPlaysOn) {
    testsupport::TempDir dir;
    // The first dump goes to a folder that does not exist and the second to one that does, so the
    // second shows whether the session went on after the failure.
    auto r = headless::run(
        dir,
        {"at 0.2 dump " + dir.file("nope/d.json"), "at 0.4 dump " + dir.file("later.json"), "at 0.5 quit"},
        "--demo");
    EXPECT_EQ(r.exitStatus, 1) << r.output;
    EXPECT_NE(r.output.find("nope/d.json"), std::string::npos) << r.output;
    // At 60 frames a second the failed dump comes at about frame 12 and this one at about frame
    // 24, so more than 20 frames means that the session kept drawing in between.
    EXPECT_GT(headless::readJson(dir.file("later.json"))["host"]["frames"], 20) << r.output;
}

TEST(HeadlessSession, WithoutGLItRunsOnTheNullRendererAndSaysScreenshotsAreOff) {
    testsupport::TempDir dir;
    // The last argument replaces the "offscreen" video driver that run() uses by default with
    // SDL's "dummy" one, which offers no GL context.
    auto r = headless::run(dir,
                           {"at 0.2 screenshot " + dir.file("shot.png"), std::string("at 0.3 tap ") + kTap,
                            "at 0.5 dump " + dir.file("d.json"), "at 0.6 quit"},
                           "--demo", "dummy");
    // A screenshot that is turned off does not fail the run, unlike one that cannot be written to
    // its folder.
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_TRUE(has(r.output, "screenshots are off")) << r.output;
    const json d = headless::readJson(dir.file("d.json"));
    EXPECT_EQ(d["host"]["screenshots"], false) << d;
    // Taps still reach the button without GL, so scripts that only read dumps work on such a
    // machine too.
    EXPECT_EQ(d["demo"]["taps"], 1) << d;
    // readFile gives empty text for a file that does not exist, so this holds when no picture was
    // written.
    EXPECT_TRUE(headless::readFile(dir.file("shot.png")).empty());
}

} // namespace

namespace {

// A folder this process cannot create files in: a read-only one, or (as root, whom permissions do
// not stop) one of the kernel's. Empty when there is none to be had.
std::string unwritableFolder(const testsupport::TempDir& dir) {
    const std::string readOnly = dir.file("read-only");
    std::filesystem::create_directories(readOnly);
    std::filesystem::permissions(readOnly,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    for (const std::string& candidate : {readOnly, std::string("/sys/kernel")}) {
        const std::string probe = candidate + "/probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            return candidate;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
        }
    }
    return "";
}

} // namespace

TEST(HeadlessSession, AReadOnlySaveFolderPlaysWithoutSavingAndSaysSoOnScreen) {
    testsupport::TempDir dir;
    const std::string folder = unwritableFolder(dir);
    if (folder.empty())
        GTEST_SKIP() << "no folder here refuses this process a new file";
    std::ofstream(dir.file("script.txt")) << "at 1 dump " + dir.file("d.json") + "\nat 1.1 quit\n";
    auto r = headless::launch(dir, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy",
                              "--headless --mute --seed 7 --save-dir '" + folder + "' --script '" +
                                  dir.file("script.txt") + "'");
    std::filesystem::permissions(dir.file("read-only"), std::filesystem::perms::owner_all);
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_TRUE(has(r.output, "cannot be written")) << r.output;
    const json d = headless::readJson(dir.file("d.json"));
    EXPECT_EQ(d["sceneType"], 0) << d;
    const std::string notice =
        d["host"]["savingNotice"].is_string() ? d["host"]["savingNotice"].get<std::string>() : "";
    EXPECT_TRUE(has(notice, "not saved")) << d["host"];
}

// A record damaged out of range is set right by the launch itself: the file then holds what the
// game shows, and the original is kept beside it.
TEST(HeadlessSession, ALaunchStoresADamagedRecordInRangeAndKeepsTheOriginal) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.file("save"));
    const std::string original = "varnetide-settings 1\n"
                                 "PetNum = int -2147483648\n"
                                 "UserLevel = int 2147483647\n"
                                 "accum_item_1 = int -2147483648\n"
                                 "pet_1_level = int 2147483647\n"
                                 "total_coin_cnt = int 100000\n"
                                 "end\n";
    std::ofstream(dir.file("save/settings.txt")) << original;
    auto r = headless::run(dir, {"at 1 quit"}, "--seed 7");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_EQ(headless::readFile(dir.file("save/settings.txt.corrupt-1")), original);
    const std::string repaired = headless::readFile(dir.file("save/settings.txt"));
    for (const char* line : {"PetNum = int 0\n", "UserLevel = int 100\n", "accum_item_1 = int 0\n",
                             "pet_1_level = int 8\n", "total_coin_cnt = int 100000\n"})
        EXPECT_TRUE(has(repaired, line)) << line << repaired;
}

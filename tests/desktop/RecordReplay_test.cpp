// --record: a session's inputs written as a script replay, with the same seed and options, to the
// same final state dump byte for byte: scripted touches, the back key, background and foreground,
// the run's play keys, the gamepad in the menus and in a run, and a whole session of the
// autoplaying player.
#include "HeadlessRun.h"

#include <gtest/gtest.h>

namespace {

constexpr double kDumpSeconds = 150.0;

// Plays `scriptLines` (with `args`) while recording, then plays the recording on a fresh save and
// compares the two final dumps.
void expectReplayIsExact(const std::vector<std::string>& scriptLines, const std::string& args,
                         const std::string& replayArgs, std::string* recordingOut = nullptr,
                         std::string* finalDumpOut = nullptr) {
    testsupport::TempDir played, replayed;
    std::vector<std::string> lines = scriptLines;
    const std::string at = "at " + std::to_string(kDumpSeconds) + " ";
    lines.push_back(at + "dump " + played.file("final.json"));
    lines.push_back(at + "quit");
    const headless::Result first =
        headless::run(played, lines, args + " --record '" + played.file("recording.txt") + "'");
    ASSERT_EQ(first.exitStatus, 0) << first.output;
    const std::string recording = headless::readFile(played.file("recording.txt"));
    ASSERT_NE(recording.find(" quit"), std::string::npos) << recording;
    if (recordingOut)
        *recordingOut = recording;

    // The dump goes first so it comes before the recording's quit at the same time.
    std::vector<std::string> replay = {at + "dump " + replayed.file("final.json")};
    std::istringstream recorded(recording);
    for (std::string line; std::getline(recorded, line);)
        replay.push_back(line);
    const headless::Result second = headless::run(replayed, replay, replayArgs);
    ASSERT_EQ(second.exitStatus, 0) << second.output;
    const std::string a = headless::readFile(played.file("final.json"));
    const std::string b = headless::readFile(replayed.file("final.json"));
    ASSERT_FALSE(a.empty());
    if (finalDumpOut)
        *finalDumpOut = a;
    EXPECT_EQ(a, b) << "recording:\n" << recording.substr(0, 4000);
}

TEST(RecordReplay, AScriptedSessionWithTouchesKeysBackAndBackgroundReplaysExactly) {
    expectReplayIsExact(
        {
            "at 1 tap 240 160",  // the title goes on
            "at 3 down 100 100", // a drag on the chapters
            "at 3.2 move 200 100",
            "at 3.4 up 300 100",
            "at 4 back",
            "at 5 background",
            "at 6 foreground",
            "at 8 tap 240 160",
            "at 20 key jump down",
            "at 20.3 key jump up",
            "at 30 key slide down",
            "at 31 key slide up",
            "at 40 key pause down",
            "at 40.1 key pause up",
            "at 42 tap 240 160",
        },
        "--renderer null --seed 11 --start-run 1", "--renderer null --seed 11 --start-run 1");
}

// The pad taps the title, walks the highlight to chapter 1 and on to the start button, pauses the
// run with Start and resumes it through the pause menu's highlight, slides and presses back; the
// recording holds the pad's presses, not the touches its taps make (those would tap twice).
TEST(RecordReplay, APadSessionThroughTheMenusAndARunReplaysExactly) {
    std::string recording, finalDump;
    std::vector<std::string> script;
    const std::pair<double, const char*> presses[] = {
        {6, "south"},    // the title goes on
        {7, "right"},    // the highlight shows on chapter 1
        {7.5, "south"},  // the power-up scene
        {8.5, "right"},  // the highlight shows
        {9, "right"},    // the first item
        {9.5, "down"},   // the row below
        {10, "down"},    // the start button
        {10.5, "south"}, // the run (running from about 22.8 s)
        {23.3, "start"}, // paused
        {24, "south"},   // the highlight shows on resume
        {24.5, "south"}, // the countdown again
        {30, "east"},    // a slide
        {31, "back"},
    };
    for (const auto& [seconds, button] : presses) {
        script.push_back("at " + std::to_string(seconds) + " pad " + button + " down");
        script.push_back("at " + std::to_string(seconds + 0.1) + " pad " + button + " up");
    }
    expectReplayIsExact(script, "--renderer null --seed 11", "--renderer null --seed 11", &recording,
                        &finalDump);
    EXPECT_NE(recording.find("pad south down"), std::string::npos) << recording;
    std::istringstream lines(recording);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string at, seconds, command;
        words >> at >> seconds >> command;
        EXPECT_TRUE(command != "tap" && command != "down" && command != "move" && command != "up") << line;
    }
    const nlohmann::json d = nlohmann::json::parse(finalDump, nullptr, false);
    EXPECT_GT(d["settings"].value("chapter_best_1", 0), 0) << "the pad got the player into a run";
}

TEST(RecordReplay, AnAutoplayedSessionThroughTheMenusReplaysExactly) {
    // The run's own controller is part of the game's options, so the replay keeps --autoplay; the
    // session player's taps are in the recording.
    expectReplayIsExact({}, "--renderer null --seed 23 --autoplay-session",
                        "--renderer null --seed 23 --autoplay");
}

} // namespace

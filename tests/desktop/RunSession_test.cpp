// Whole runs of the desktop executable, headless with the null renderer: --start-run enters a
// chapter, nobody steers it (the hero runs until the first pit), and the run goes on to the result screen.
// The store grows by exactly what the result screen showed, an identical second session writes a
// byte-identical dump, and a kill on the result screen leaves the old or the new record, never a mix.
#include "HeadlessRun.h"

#include "Progress/InfoTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Long enough for a run that nobody steers to drain its life and finish the result screen.
constexpr const char* kAfterRun = "at 200";

long long setting(const nlohmann::json& dump, const char* key) {
    const auto& s = dump["settings"];
    return s.contains(key) ? s[key].get<long long>() : 0;
}

void openChapter(const testsupport::TempDir& dir, int chapter) {
    std::filesystem::create_directories(dir.file("save"));
    std::ofstream(dir.file("save") + "/settings.txt")
        << "varnetide-settings 1\nchapter_" << chapter << "_open = bool true\nend\n";
}

headless::Result runSession(const testsupport::TempDir& dir, int chapter) {
    return headless::run(dir,
                         {"at 0.5 dump " + dir.file("before.json"),
                          std::string(kAfterRun) + " dump " + dir.file("after.json"),
                          std::string(kAfterRun) + ".1 quit"},
                         "--renderer null --seed 7 --start-run " + std::to_string(chapter));
}

class RunSession : public ::testing::TestWithParam<int> {};

TEST_P(RunSession, TheStoreGrowsByWhatTheResultScreenShowedAndARepeatIsIdentical) {
    const int chapter = GetParam();
    testsupport::TempDir dir;
    openChapter(dir, chapter);
    const auto r = runSession(dir, chapter);
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    const nlohmann::json before = headless::readJson(dir.file("before.json"));
    const nlohmann::json after = headless::readJson(dir.file("after.json"));
    ASSERT_TRUE(after.is_object()) << r.output;
    const auto& run = after["run"];
    EXPECT_EQ(run["phase"], "result");
    EXPECT_EQ(run["chapter"], chapter);
    EXPECT_EQ(run["shownScore"], run["resultScore"]) << "the score reel finished";
    EXPECT_GT(run["meters"].get<long long>(), 0) << "the hero ran";
    EXPECT_EQ(run["shownMeters"], run["meters"]);
    EXPECT_EQ(setting(after, "total_coin_cnt") - setting(before, "total_coin_cnt"),
              run["shownCoins"].get<long long>());
    const std::string best = "chapter_best_" + std::to_string(chapter);
    EXPECT_EQ(std::max(setting(before, best.c_str()), run["shownScore"].get<long long>()),
              setting(after, best.c_str()));
    const long long expBefore = setting(before, "UserExp");
    const long long levelBefore = std::max(1LL, setting(before, "UserLevel"));
    const long long levelAfter = std::max(1LL, setting(after, "UserLevel"));
    const long long gained = run["shownExp"].get<long long>();
    if (levelAfter == levelBefore) {
        EXPECT_EQ(setting(after, "UserExp") - expBefore, gained);
    } else {
        EXPECT_EQ(levelAfter, levelBefore + 1);
        EXPECT_TRUE(run["resultLevelUp"].get<bool>());
    }
    if (chapter == 0) {
        EXPECT_EQ(gained, 0) << "the practice chapter gives no experience";
    }

    testsupport::TempDir again;
    openChapter(again, chapter);
    const auto r2 = runSession(again, chapter);
    ASSERT_EQ(r2.exitStatus, 0) << r2.output;
    EXPECT_EQ(headless::readFile(again.file("after.json")), headless::readFile(dir.file("after.json")));
}

INSTANTIATE_TEST_SUITE_P(HeadlessSession, RunSession, ::testing::Values(0, 1, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "chapter" + std::to_string(info.param);
                         });

TEST(RunSessionOptions, AClosedChapterIsLoggedAndTheStoredOneRuns) {
    testsupport::TempDir dir;
    const auto r = headless::run(dir, {"at 8 dump " + dir.file("d.json"), "at 8.1 quit"},
                                 "--renderer null --start-run 4,2,5");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_NE(r.output.find("chapter 4 is not open"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("character 2 is not open"), std::string::npos) << r.output;
    const nlohmann::json d = headless::readJson(dir.file("d.json"));
    EXPECT_EQ(d["sceneType"], 3);
    EXPECT_EQ(d["run"]["chapter"], 0);
    EXPECT_EQ(d["run"]["character"], 0);
}

// The run's mission is in the dump as drawn: its number (1 to 25) and what that number stands for.
// Numbers 16 to 22 are distances (no item; 21 and 22 without damage), the others collect items (23
// to 25 coins), and each pays the chapter's number of stars or up to three more.
TEST(RunSessionMission, TheDumpNamesTheMissionTheRunDrew) {
    std::set<long long> drawn;
    for (const int seed : {1, 2, 3, 4}) {
        testsupport::TempDir dir;
        const auto r = headless::run(dir, {"at 8 dump " + dir.file("d.json"), "at 8.1 quit"},
                                     "--renderer null --start-run 1 --seed " + std::to_string(seed));
        ASSERT_EQ(r.exitStatus, 0) << r.output;
        const nlohmann::json run = headless::readJson(dir.file("d.json"))["run"];
        ASSERT_TRUE(run.is_object()) << r.output;
        const long long n = run["missionNumber"];
        ASSERT_GE(n, 1) << run;
        ASSERT_LE(n, 25) << run;
        drawn.insert(n);
        const bool distance = n >= 16 && n <= 22;
        EXPECT_EQ(run["missionKind"], distance ? 1 : 0) << run;
        EXPECT_EQ(run["missionItemType"].get<long long>() == -1, distance) << run;
        if (n >= 23) {
            EXPECT_EQ(run["missionItemType"], 0) << run;
        }
        EXPECT_EQ(run["missionNoDamage"], n == 21 || n == 22) << run;
        EXPECT_GT(run["missionTarget"].get<long long>(), 0) << run;
        EXPECT_GE(run["missionReward"].get<long long>(), 1) << run;
        EXPECT_LE(run["missionReward"].get<long long>(), 4) << run;
        EXPECT_EQ(run["missionActive"], true) << run;
    }
    EXPECT_GT(drawn.size(), 1u) << "the mission is drawn, not fixed";
}

// The run is killed while its result screen rolls: the record on disk is the one from before the run
// or the whole one after it, and the game starts from it again.
TEST(RunSessionKill, AKillOnTheResultScreenLeavesTheOldOrTheNewRecord) {
    testsupport::TempDir dir;
    openChapter(dir, 1);
    const std::string script = dir.file("script.txt");
    std::ofstream(script) << "at 0.5 dump " << dir.file("before.json") << "\n"
                          << "at 150 dump " << dir.file("result.json") << "\n"
                          << "at 100000 quit\n";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string save = dir.file("save");
        execl(testpaths::desktopExe().c_str(), "varnetide", "--renderer", "null", "--mute", "--seed", "7",
              "--start-run", "1", "--save-dir", save.c_str(), "--script", script.c_str(), (char*)nullptr);
        _exit(127);
    }
    // The result screen is up once its dump is there; kill at once, mid-screen.
    for (int i = 0; i < 3000 && !std::filesystem::exists(dir.file("result.json")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(std::filesystem::exists(dir.file("result.json")));
    const nlohmann::json before = headless::readJson(dir.file("before.json"));
    const nlohmann::json result = headless::readJson(dir.file("result.json"));
    ASSERT_EQ(result["run"]["phase"], "result");

    // What is on disk now, read by the game itself.
    const auto r =
        headless::run(dir, {"at 0.2 dump " + dir.file("after.json"), "at 0.3 quit"}, "--renderer null");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    const nlohmann::json after = headless::readJson(dir.file("after.json"));
    const bool old = setting(after, "total_coin_cnt") == setting(before, "total_coin_cnt") &&
                     setting(after, "chapter_score_1") == setting(before, "chapter_score_1") &&
                     setting(after, "UserExp") == setting(before, "UserExp");
    const bool whole = setting(after, "total_coin_cnt") == setting(result, "total_coin_cnt") &&
                       setting(after, "chapter_score_1") == setting(result, "chapter_score_1") &&
                       setting(after, "chapter_best_1") == setting(result, "chapter_best_1") &&
                       setting(after, "UserExp") == setting(result, "UserExp");
    EXPECT_TRUE(old || whole) << after["settings"].dump();
}

} // namespace

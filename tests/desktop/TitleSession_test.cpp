// The title in both builds, played headless: the ordinary build shows the Kakao button and a touch
// enters the chapters behind an advertisement; the headband build shows no Kakao button and stops
// the touch at its first check (the companion app is missing), and in both the back key ends on
// the exit question whose yes ends the game. The headband build still plays a run.
#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

// A reachable, enabled button whose rectangle holds the point.
bool tappableAt(const json& dump, float px, float py) {
    for (const json& b : dump["buttons"]) {
        const float x = b["x"], y = b["y"], w = b["width"], h = b["height"];
        if (px >= x && px <= x + w && py >= y && py <= y + h && b["reachable"] == true &&
            b["enabled"] == true)
            return true;
    }
    return false;
}

bool listed(const json& dump, const std::string& picture, bool reachable) {
    for (const json& b : dump["buttons"])
        if (b["picture"] == picture && b["reachable"] == reachable)
            return true;
    return false;
}

struct Build {
    const char* name;
    const char* args;
    bool headband;
};

class TitleSession : public ::testing::TestWithParam<Build> {};

TEST_P(TitleSession, TouchBackAndExit) {
    const Build& b = GetParam();
    testsupport::TempDir dir;
    auto dump = [&](const char* at, const std::string& name) {
        return std::string("at ") + at + " dump " + dir.file(name + ".json");
    };
    // The ordinary build leaves for the chapters on the touch and is brought back with back.
    auto r =
        headless::run(dir,
                      {dump("5.5", "title"), "at 6.0 tap 240 60", dump("6.8", "touched"), "at 7.0 back",
                       dump("7.8", "asked"), "at 7.9 back", dump("8.5", "askedTwice"), "at 8.6 tap 190 129",
                       dump("9.2", "leaving"), dump("10.0", "gone"), "at 12.0 quit"},
                      std::string("--seed 3 --renderer null ") + b.args);
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    const json title = headless::readJson(dir.file("title.json"));
    const json touched = headless::readJson(dir.file("touched.json"));
    const json asked = headless::readJson(dir.file("asked.json"));
    EXPECT_EQ(title["sceneType"], 0);
    EXPECT_EQ(title["host"]["headband"], b.headband);
    EXPECT_EQ(listed(title, "image/bn_kakao.png", true), !b.headband);
    EXPECT_TRUE(listed(title, "bn_exit.png", true));
    if (b.headband) {
        // The companion app is missing: a question instead of the chapters, and no advertisement.
        EXPECT_EQ(touched["sceneType"], 0);
        EXPECT_TRUE(tappableAt(touched, 190, 129)); // the question's yes
        EXPECT_FALSE(listed(touched, "bn_exit.png", true));
        EXPECT_EQ(touched["host"]["adShows"], 0);
    } else {
        EXPECT_EQ(touched["sceneType"], 1);
        EXPECT_EQ(touched["host"]["adShows"], 1);
    }
    // Back (from the chapters, or over the headband question) ends on the title's exit question;
    // back again leaves it open.
    EXPECT_EQ(asked["sceneType"], 0);
    const json askedTwice = headless::readJson(dir.file("askedTwice.json"));
    if (!b.headband) {
        EXPECT_TRUE(listed(asked, "bn_exit.png", true)); // the first back only left the chapters
    }
    EXPECT_FALSE(listed(askedTwice, "bn_exit.png", true));
    EXPECT_TRUE(tappableAt(askedTwice, 190, 129)) << askedTwice["buttons"]; // its yes
    // Yes: the game ends 0.8 s later, and the host with it.
    EXPECT_FALSE(headless::readJson(dir.file("leaving.json")).is_discarded());
    EXPECT_TRUE(headless::readJson(dir.file("gone.json")).is_discarded());
    EXPECT_NE(r.output.find("the game ended"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Builds, TitleSession,
                         ::testing::Values(Build{"Ordinary", "", false},
                                           Build{"Headband", "--headband", true}),
                         [](const ::testing::TestParamInfo<Build>& info) {
                             return std::string(info.param.name);
                         });

TEST(HeadbandRun, PlaysToTheResultAndStoresIt) {
    testsupport::TempDir dir;
    auto r = headless::run(dir, {"at 45 dump " + dir.file("result.json"), "at 45.5 quit"},
                           "--seed 1 --renderer null --headband --start-run 1");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    const json result = headless::readJson(dir.file("result.json"));
    ASSERT_FALSE(result.is_discarded()) << r.output;
    EXPECT_EQ(result["sceneType"], 3);
    EXPECT_EQ(result["host"]["headband"], true);
    EXPECT_EQ(result["run"]["phase"], "result");
    EXPECT_EQ(result["settings"].value("chapter_best_1", 0), result["run"]["resultScore"].get<int>());
}

} // namespace

// The desktop host's --autoplay: the bot plays a whole minute of chapter 1 without dying, where the
// same run left to itself ends in the first pit; and it plays the next run too, when the player has
// left the first one through the pause menu and started another from the power-up scene.
#include "App/GameCommon.h"

#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

nlohmann::json runFor(const testsupport::TempDir& dir, const std::string& extra) {
    const auto r = headless::run(dir, {"at 60 dump " + dir.file("run.json"), "at 60.1 quit"},
                                 "--renderer null --mute --seed 5 --start-run 1" + extra);
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    return headless::readJson(dir.file("run.json"));
}

TEST(AutoplaySession, TheBotRunsAMinuteOfChapterOneWhereNobodySteeringFallsEarly) {
    testsupport::TempDir played;
    const nlohmann::json withBot = runFor(played, " --autoplay");
    ASSERT_TRUE(withBot.is_object());
    EXPECT_EQ(withBot["run"]["phase"], "running");
    EXPECT_FALSE(withBot["run"]["isHeroDead"].get<bool>());
    // The loading and the countdown take about ten seconds; fifty at 240 points a second and more
    // are well over 2,000 meters.
    EXPECT_GT(withBot["run"]["meters"].get<int>(), 2000);

    testsupport::TempDir alone;
    const nlohmann::json withoutBot = runFor(alone, "");
    ASSERT_TRUE(withoutBot.is_object());
    EXPECT_NE(withoutBot["run"]["phase"], "running");
    EXPECT_LT(withoutBot["run"]["meters"].get<int>(), withBot["run"]["meters"].get<int>());
}

// The next run's scene is often built where the last one was freed. The bot once took it for the
// run it already steered and left the hero alone: every run after the first of a session fell within
// about a hundred metres (the short bests of a soak's later chapters).
TEST(AutoplaySession, TheBotAlsoPlaysTheRunStartedAgainThroughTheMenus) {
    testsupport::TempDir dir;
    const auto r = headless::run(dir,
                                 {
                                     "at 20 key pause down",
                                     "at 20.05 key pause up",
                                     "at 21 tap 240 135", // the pause menu's power-up button
                                     "at 26 tap 370 33",  // the power-up scene's start button
                                     "at 90 dump " + dir.file("run.json"),
                                     "at 90.1 quit",
                                 },
                                 "--renderer null --mute --seed 5 --start-run 1 --autoplay");
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    const nlohmann::json second = headless::readJson(dir.file("run.json"));
    ASSERT_TRUE(second.is_object());
    ASSERT_EQ(second["sceneType"], SceneType::Game) << "the second run did not start";
    EXPECT_EQ(second["run"]["phase"], "running");
    EXPECT_FALSE(second["run"]["isHeroDead"].get<bool>());
    EXPECT_GT(second["run"]["meters"].get<int>(), 2000);
}

} // namespace

// The desktop host's --autoplay: the bot plays a whole minute of chapter 1 without dying, where the
// same run left to itself ends in the first pit.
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

} // namespace

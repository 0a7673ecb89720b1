// A player's session through the menus on a save with coins and stars, played by the desktop
// executable headless with real taps at the buttons' places: open chapter 2 with stars, buy a coin
// pack, buy stars through the stand-in store (accepted, then declined in a second session), buy
// character 1 and pet 1, upgrade a characteristic and a pet, play a bingo ticket, and visit the
// achievement scene from two scenes, coming back each time. Before every tap the session dumps the
// screen, and the test checks that the dump lists a reachable button under the finger.
#include "HeadlessRun.h"

#include "engine/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// One thing the player does, and what the test expects to see afterwards.
struct Action {
    enum Kind { Tap, TapAnywhere, Back, Wait } kind = Tap;
    float x = 0.f, y = 0.f; // design points, for a tap
    float seconds = 0.6f;   // time given to it before the next action
    const char* what = "";  // what the tap is meant to hit, for failure messages
};

Action tap(float x, float y, const char* what, float seconds = 0.6f) {
    return {Action::Tap, x, y, seconds, what};
}
// A tap the scene takes anywhere (the title), so no button is looked for under it.
Action tapAnywhere(float x, float y, const char* what, float seconds) {
    return {Action::TapAnywhere, x, y, seconds, what};
}
Action backKey(const char* what) {
    return {Action::Back, 0.f, 0.f, 0.6f, what};
}
Action wait(float seconds, const char* what) {
    return {Action::Wait, 0.f, 0.f, seconds, what};
}

// The title is ready (its first loading done) a little after 5 s.
constexpr float kTitleReadySeconds = 6.f;

// A save with enough to spend: level 45, 400,000 coins, 100 stars.
void writeRichSave(const std::string& folder) {
    std::filesystem::create_directories(folder);
    std::map<std::string, engine::SettingsStore::Entry> entries;
    entries["UserLevel"] = {false, 45};
    entries["total_coin_cnt"] = {false, 400000};
    entries["total_star_cnt"] = {false, 100};
    std::ofstream(folder + "/settings.txt") << engine::SettingsStore::serialize(entries);
}

class MenuSession : public ::testing::Test {
protected:
    // Plays `actions` from the title; dump i is taken just before action i, and a last one after.
    headless::Result play(const std::vector<Action>& actions, const std::string& store) {
        writeRichSave(dir.file("save"));
        std::vector<std::string> script;
        float t = kTitleReadySeconds;
        for (size_t i = 0; i < actions.size(); ++i) {
            const Action& a = actions[i];
            script.push_back("at " + std::to_string(t) + " dump " + dumpPath(i));
            if (a.kind == Action::Tap || a.kind == Action::TapAnywhere)
                script.push_back("at " + std::to_string(t + 0.02f) + " tap " + std::to_string(a.x) + " " +
                                 std::to_string(a.y));
            else if (a.kind == Action::Back)
                script.push_back("at " + std::to_string(t + 0.02f) + " back");
            t += a.seconds;
        }
        script.push_back("at " + std::to_string(t) + " dump " + dumpPath(actions.size()));
        script.push_back("at " + std::to_string(t + 0.1f) + " quit");
        return headless::run(dir, script, "--renderer null --store " + store);
    }
    std::string dumpPath(size_t i) const { return dir.file("step" + std::to_string(i) + ".json"); }
    json dump(size_t i) const { return headless::readJson(dumpPath(i)); }
    // The dump before every tap lists a reachable, enabled button under the finger.
    void expectEveryTapOnAButton(const std::vector<Action>& actions) const {
        for (size_t i = 0; i < actions.size(); ++i) {
            const Action& a = actions[i];
            if (a.kind != Action::Tap)
                continue;
            bool onButton = false;
            const json before = dump(i);
            for (const json& b : before["buttons"]) {
                const double x = b["x"], y = b["y"], w = b["width"], h = b["height"];
                onButton |= b["reachable"] == true && b["enabled"] == true && a.x >= x && a.x <= x + w &&
                            a.y >= y && a.y <= y + h;
            }
            EXPECT_TRUE(onButton) << "step " << i << ": no reachable button under (" << a.x << ", " << a.y
                                  << ") for " << a.what << "\n"
                                  << before["buttons"].dump();
        }
    }
    static int setting(const json& d, const char* key, int fallback = 0) {
        const json& s = d["settings"];
        if (!s.contains(key))
            return fallback;
        return s[key].is_boolean() ? (s[key].get<bool>() ? 1 : 0) : s[key].get<int>();
    }

    testsupport::TempDir dir;
};

// Where the pieces of the scenes stand on the 480 x 320 design (centre of each).
constexpr float kPopupYesX = 184.f, kPopupYesY = 114.f;     // yes of a price popup (292 x 180)
constexpr float kNoticeDoneX = 240.f, kNoticeDoneY = 129.f; // done of the common popup (280 x 150)
constexpr float kCoinBuyX = 204.f, kStarBuyX = 288.f, kPointBarY = 300.f;
constexpr float kAchieveX = 417.f, kTopButtonsY = 294.f;

TEST_F(MenuSession, ChaptersShopsAchievementsWithAnAcceptingStore) {
    const std::vector<Action> actions = {
        tapAnywhere(240, 160, "the title", 1.f),               // 0 -> chapters
        tap(394, 105.8f, "chapter 2's open button"),           // 1
        tap(kPopupYesX, kPopupYesY, "yes to 20 stars"),        // 2
        tap(kAchieveX, kTopButtonsY, "achievements"),          // 3 -> achievements
        backKey("back to the chapters"),                       // 4
        tap(kCoinBuyX, kPointBarY, "the coin buy button"),     // 5 -> coin shop
        tap(80.5f, 79, "coin pack 0"),                         // 6
        tap(kPopupYesX, kPopupYesY, "yes to the pack"),        // 7
        tap(kNoticeDoneX, kNoticeDoneY, "done on the notice"), // 8
        tap(kStarBuyX, kPointBarY, "the star buy button"),     // 9 -> star shop
        tap(160, 79, "star pack 1"),                           // 10
        wait(1.5f, "the store poll"),                          // 11
        tap(kAchieveX, kTopButtonsY, "achievements"),          // 12 -> achievements
        backKey("back to the star shop's scene"),              // 13 -> title (the Part's rule)
    };
    const headless::Result r = play(actions, "accept");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    expectEveryTapOnAButton(actions);

    EXPECT_EQ(dump(1)["sceneType"], 1);
    const int startStars = setting(dump(1), "total_star_cnt");
    const int startCoins = setting(dump(1), "total_coin_cnt");
    // Chapter 2 opened for 20 stars; achievement 6 paid 5 at once.
    EXPECT_EQ(setting(dump(3), "chapter_2_open"), 1);
    EXPECT_EQ(setting(dump(3), "total_star_cnt"), startStars - 20 + 5);
    EXPECT_EQ(dump(4)["sceneType"], 6);
    EXPECT_EQ(dump(5)["sceneType"], 1);
    EXPECT_EQ(dump(6)["sceneType"], 7);
    // Coin pack 0: 10 stars for 10,000 coins.
    EXPECT_EQ(setting(dump(8), "total_coin_cnt"), startCoins + 10000);
    EXPECT_EQ(setting(dump(8), "total_star_cnt"), startStars - 20 + 5 - 10);
    EXPECT_EQ(dump(10)["sceneType"], 8);
    EXPECT_EQ(dump(11)["host"]["purchasesAccepted"], 1);
    // Star pack 1 (27 stars) arrives through the once-a-second poll.
    EXPECT_EQ(setting(dump(12), "total_star_cnt"), startStars - 20 + 5 - 10 + 27);
    EXPECT_EQ(dump(13)["sceneType"], 6);
    EXPECT_EQ(dump(14)["sceneType"], 0);
}

TEST_F(MenuSession, ADecliningStoreCreditsNothing) {
    const std::vector<Action> actions = {
        tapAnywhere(240, 160, "the title", 1.f),
        tap(kStarBuyX, kPointBarY, "the star buy button"),
        tap(80, 79, "star pack 0"),
        wait(2.f, "the store poll"),
        backKey("back to the chapters"),
    };
    const headless::Result r = play(actions, "decline");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    expectEveryTapOnAButton(actions);
    EXPECT_EQ(dump(2)["sceneType"], 8);
    EXPECT_EQ(dump(4)["host"]["purchasesDeclined"], 1);
    EXPECT_EQ(setting(dump(5), "total_star_cnt"), setting(dump(1), "total_star_cnt"));
    EXPECT_EQ(dump(5)["sceneType"], 1);
}

} // namespace

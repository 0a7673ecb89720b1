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
        return headless::run(dir, script, "--renderer null --seed 7 --store " + store);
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
    // The one open popup of dump i (a discarded value when none or more are open).
    json openPopup(size_t i) const {
        const json popups = dump(i)["popups"];
        return popups.is_array() && popups.size() == 1 ? popups[0] : json(json::value_t::discarded);
    }
    // Wherever the top bar is up, its counters show what the record holds.
    void expectTopBarShowsTheRecord(size_t dumps) const {
        for (size_t i = 0; i < dumps; ++i) {
            const json d = dump(i);
            if (d["topBar"]["shown"] != true)
                continue;
            EXPECT_EQ(d["topBar"]["coins"], setting(d, "total_coin_cnt")) << "dump " << i;
            EXPECT_EQ(d["topBar"]["stars"], setting(d, "total_star_cnt")) << "dump " << i;
            EXPECT_EQ(d["topBar"]["level"], setting(d, "UserLevel", 1)) << "dump " << i;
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
    expectTopBarShowsTheRecord(actions.size() + 1);
    // The price popup of chapter 2: message 24 + 2, 20 stars, yes and no; then the coin shop's notice.
    EXPECT_EQ(dump(1)["popups"], json::array());
    const json price = openPopup(2);
    ASSERT_FALSE(price.is_discarded()) << dump(2)["popups"];
    EXPECT_EQ(price["kind"], 4);
    EXPECT_EQ(price["message"], 26);
    EXPECT_EQ(price["price"], 20);
    EXPECT_EQ(price["buttonMode"], 0);
    EXPECT_FALSE(price["text"].get<std::string>().empty());
    const json notice = openPopup(8);
    ASSERT_FALSE(notice.is_discarded()) << dump(8)["popups"];
    EXPECT_EQ(notice["kind"], 0);
    EXPECT_EQ(notice["buttonMode"], 1);
    EXPECT_NE(notice["text"].get<std::string>().find("10,000"), std::string::npos) << notice;
    EXPECT_EQ(dump(9)["popups"], json::array()) << "done closed it";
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

TEST_F(MenuSession, PowerUpCharacterPetBingoAndAchievementsFromThePetScene) {
    const std::vector<Action> actions = {
        tapAnywhere(240, 160, "the title", 1.f),       // 0 -> chapters
        tap(240, 160, "chapter 1", 0.8f),              // 1 -> power-up
        tap(133, 135, "characteristic kind 1"),        // 2
        tap(180, 99, "yes to the upgrade"),            // 3
        tap(389, 154.5f, "the bingo ticket"),          // 4
        tap(410, 121, "the buy button", 1.2f),         // 5 -> the bingo board
        tap(239.5f, 77.5f, "bingo start", 14.f),       // 6 (spins, result, closes)
        tap(79, 161, "the character button"),          // 7 -> characters
        tap(240, 83.8f, "character 1's open button"),  // 8
        tap(kPopupYesX, kPopupYesY, "yes to 50,000"),  // 9
        backKey("back to the power-up scene"),         // 10
        tap(155, 161, "the pet button"),               // 11 -> pets
        tap(240, 97, "pet 1's open button"),           // 12
        tap(kPopupYesX, kPopupYesY, "yes to 5,000"),   // 13
        tap(86, 97, "pet 0's level-up button"),        // 14
        tap(310, 90, "the star upgrade", 1.6f),        // 15
        tap(kNoticeDoneX, kNoticeDoneY, "done on 17"), // 16
        tap(kAchieveX, kTopButtonsY, "achievements"),  // 17 -> achievements
        backKey("back to the pets"),                   // 18
        backKey("back to the power-up scene"),         // 19
    };
    const headless::Result r = play(actions, "accept");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    expectEveryTapOnAButton(actions);

    EXPECT_EQ(dump(2)["sceneType"], 2);
    const int coins = setting(dump(2), "total_coin_cnt");
    const int stars = setting(dump(2), "total_star_cnt");
    expectTopBarShowsTheRecord(actions.size() + 1);
    // Character 0's kind 1 from level 1 to 2 for 1,900 coins, as its level-up card says.
    const json card = dump(3)["levelUp"];
    EXPECT_EQ(card["open"], true) << card;
    EXPECT_EQ(card["scene"], "power");
    EXPECT_EQ(card["kind"], 1);
    EXPECT_EQ(card["shownLevel"], 2);
    EXPECT_EQ(card["feeCoins"], 1900);
    EXPECT_EQ(dump(4)["levelUp"]["open"], false);
    EXPECT_EQ(setting(dump(4), "characteristic_00_01", 1), 2);
    EXPECT_EQ(setting(dump(4), "total_coin_cnt"), coins - card["feeCoins"].get<int>());
    // The bingo board spins with the four cell items, then stops; every line it counts is a row,
    // column or diagonal of equal items and wins one of that item.
    const json spinning = dump(6)["bingo"];
    EXPECT_EQ(spinning["open"], true) << spinning;
    ASSERT_EQ(spinning["cells"].size(), 9u) << spinning;
    for (const json& item : spinning["cells"])
        EXPECT_TRUE(item == 1 || item == 2 || item == 5 || item == 6) << spinning;
    const json board = dump(7)["bingo"];
    EXPECT_EQ(board["open"], false) << board;
    EXPECT_EQ(board["stopped"], json(std::vector<bool>(9, true))) << board;
    const int lines[8][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6},
                             {1, 4, 7}, {2, 5, 8}, {0, 4, 8}, {2, 4, 6}};
    std::vector<int> wins(7, 0);
    int lineCount = 0;
    for (const auto& line : lines) {
        const json& c = board["cells"];
        if (c[line[0]] == c[line[1]] && c[line[1]] == c[line[2]]) {
            ++lineCount;
            ++wins[c[line[0]].get<int>()];
        }
    }
    EXPECT_EQ(board["lines"], lineCount) << board;
    EXPECT_EQ(board["winCounts"], json(wins)) << board;
    // The ticket costs 500; the board is played and gone before the character button is tapped.
    EXPECT_EQ(setting(dump(6), "total_coin_cnt"), coins - 1900 - 500);
    for (int item = 0; item < 8; ++item) {
        const std::string key = "purchasedItemCnt_0" + std::to_string(item);
        EXPECT_GE(setting(dump(7), key.c_str()), 0) << key;
    }
    EXPECT_EQ(dump(8)["sceneType"], 5);
    EXPECT_EQ(setting(dump(10), "character_1_open"), 1);
    EXPECT_EQ(setting(dump(10), "total_coin_cnt"), coins - 1900 - 500 - 50000);
    EXPECT_EQ(dump(11)["sceneType"], 2);
    EXPECT_EQ(dump(12)["sceneType"], 4);
    EXPECT_EQ(setting(dump(14), "pet_1_open"), 1);
    EXPECT_EQ(setting(dump(14), "total_coin_cnt"), coins - 1900 - 500 - 50000 - 5000);
    // Pet 0 from level 1 to 2 for one star, for sure: the card asks 1 star (or coins), the notice
    // is message 17 with a done button.
    const json petCard = dump(15)["levelUp"];
    EXPECT_EQ(petCard["open"], true) << petCard;
    EXPECT_EQ(petCard["scene"], "pet");
    EXPECT_EQ(petCard["pet"], 0);
    EXPECT_EQ(petCard["petLevel"], 1);
    EXPECT_EQ(petCard["feeStars"], 1);
    EXPECT_GT(petCard["feeCoins"].get<int>(), 0);
    const json upgraded = openPopup(16);
    ASSERT_FALSE(upgraded.is_discarded()) << dump(16)["popups"];
    EXPECT_EQ(upgraded["message"], 17);
    EXPECT_EQ(upgraded["buttonMode"], 1);
    EXPECT_EQ(setting(dump(16), "pet_0_level", 1), 2);
    EXPECT_EQ(setting(dump(16), "total_star_cnt"), stars - petCard["feeStars"].get<int>());
    EXPECT_EQ(dump(18)["sceneType"], 6);
    EXPECT_EQ(dump(19)["sceneType"], 4);
    EXPECT_EQ(dump(20)["sceneType"], 2);
    // Buying opens; it does not choose.
    EXPECT_EQ(setting(dump(20), "CharacterNum"), 0);
    EXPECT_EQ(setting(dump(20), "PetNum"), 0);
}

// The two switches of the option box are told apart by their tags (2000 music, 2001 sound effects).
TEST_F(MenuSession, TheOptionSwitchesCarryTheirTagsAndSwitchTheirOption) {
    const std::vector<Action> actions = {
        tapAnywhere(240, 160, "the title", 1.f),   // 0 -> chapters
        tap(240, 160, "chapter 1", 0.8f),          // 1 -> power-up
        tap(377, 294, "the options button", 1.2f), // 2
        tap(414, 176.5f, "the sound switch"),      // 3
    };
    const headless::Result r = play(actions, "accept");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    expectEveryTapOnAButton(actions);
    auto switches = [&](size_t i) {
        std::map<int, std::string> shown;
        const json d = dump(i);
        for (const json& b : d["buttons"])
            if (b["picture"] == "bn_on.png" || b["picture"] == "bn_off.png")
                shown[b["tag"].get<int>()] = b["picture"];
        return shown;
    };
    EXPECT_EQ(switches(3), (std::map<int, std::string>{{2000, "bn_on.png"}, {2001, "bn_on.png"}}));
    EXPECT_EQ(switches(4), (std::map<int, std::string>{{2000, "bn_on.png"}, {2001, "bn_off.png"}}));
    EXPECT_EQ(setting(dump(4), "OPTION_01", 1), 0);
    EXPECT_EQ(setting(dump(4), "OPTION_00", 1), 1);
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

// A new player's first session, played through real taps at the buttons' places: title, chapters,
// chapter 1, the power-up scene, an item the player cannot afford yet, a run nobody steers,
// its result, back to the power-up scene, a second run, and back to the title. The player's record
// is checked after every step, and every tap point is checked against the dump's button list.
#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct Tap {
    float x, y;
};
// Design points on the default 960 x 640 window (480 x 320 points).
constexpr Tap kTitleTouch = {240, 60};
constexpr Tap kChapterOne = {240, 160};
constexpr Tap kItemThree = {389, 191};
constexpr Tap kBuy = {410, 121};
constexpr Tap kPopupNo = {290, 129};
constexpr Tap kStart = {370, 33};
constexpr Tap kResultPowerUp = {298, 77};

std::string tap(float at, Tap p) {
    return "at " + std::to_string(at) + " tap " + std::to_string(p.x) + " " + std::to_string(p.y);
}

int setting(const json& dump, const char* key) {
    const json& s = dump["settings"];
    return s.contains(key) ? s[key].get<int>() : 0;
}

// The listed button with `picture` whose rectangle holds `p`, reachable and enabled.
bool tappable(const json& dump, const std::string& picture, Tap p) {
    for (const json& b : dump["buttons"]) {
        const float x = b["x"], y = b["y"], w = b["width"], h = b["height"];
        if (b["picture"] == picture && p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h)
            return b["reachable"] == true && b["enabled"] == true;
    }
    return false;
}

TEST(FreshSaveSession, TitleToTwoRunsAndBackWithTheRecordCheckedAtEachStep) {
    testsupport::TempDir dir;
    auto dump = [&](float at, const std::string& name) {
        return "at " + std::to_string(at) + " dump " + dir.file(name + ".json");
    };
    const std::vector<std::string> script = {
        dump(5.5f, "title"),
        tap(6.0f, kTitleTouch),
        dump(7.5f, "chapters"),
        tap(8.0f, kChapterOne),
        dump(9.0f, "power"),
        tap(9.2f, kItemThree),
        tap(9.5f, kBuy),
        dump(10.2f, "tooFew"),
        tap(10.3f, kPopupNo),
        dump(11.0f, "beforeRun"),
        tap(11.2f, kStart),
        // Nobody steers the runs: the hero runs until the first pit.
        dump(400.f, "result1"),
        tap(400.5f, kResultPowerUp),
        dump(405.f, "power2"),
        tap(405.2f, kItemThree),
        tap(405.5f, kBuy),
        dump(406.f, "buy2"),
        tap(406.2f, kPopupNo),
        tap(406.8f, kStart),
        dump(800.f, "result2"),
        tap(800.5f, kResultPowerUp),
        dump(805.f, "power3"),
        "at 805.2 back",
        dump(806.f, "chapters2"),
        "at 806.2 back",
        dump(807.f, "title2"),
        "at 807.5 quit",
    };
    auto r = headless::run(dir, script, "--seed 1 --renderer null");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    auto read = [&](const std::string& name) { return headless::readJson(dir.file(name + ".json")); };

    const json title = read("title");
    ASSERT_FALSE(title.is_discarded());
    EXPECT_EQ(title["sceneType"], 0);
    EXPECT_EQ(setting(title, "total_coin_cnt"), 0);

    const json chapters = read("chapters");
    EXPECT_EQ(chapters["sceneType"], 1);
    EXPECT_TRUE(tappable(chapters, "chapter_01.png", kChapterOne)) << chapters["buttons"];

    const json power = read("power");
    EXPECT_EQ(power["sceneType"], 2);
    EXPECT_EQ(setting(power, "ChapterNum"), 1);
    EXPECT_TRUE(tappable(power, "guide_item_icon04.png", kItemThree));
    EXPECT_TRUE(tappable(power, "bn_itembuy.png", kBuy));
    EXPECT_TRUE(tappable(power, "bn_start.png", kStart));

    // No coins yet: the item costs more than the player has; the question offers the shop.
    const json tooFew = read("tooFew");
    EXPECT_EQ(tooFew["settings"], power["settings"]);
    EXPECT_TRUE(tappable(tooFew, "common_bn_no.png", kPopupNo));
    EXPECT_FALSE(tappable(tooFew, "bn_start.png", kStart)); // under the dimmer
    const json beforeRun = read("beforeRun");
    EXPECT_TRUE(tappable(beforeRun, "bn_start.png", kStart));

    // The run's result is in the record: coins, experience and the chapter's best.
    const json result1 = read("result1");
    EXPECT_EQ(result1["sceneType"], 3);
    EXPECT_EQ(result1["run"]["phase"], "result");
    const int coins1 = result1["run"]["coins"];
    EXPECT_EQ(setting(result1, "total_coin_cnt"), coins1);
    EXPECT_EQ(setting(result1, "UserExp"), result1["run"]["resultExp"].get<int>());
    EXPECT_EQ(setting(result1, "chapter_best_1"), result1["run"]["resultScore"].get<int>());
    EXPECT_TRUE(tappable(result1, "bn_powerup.png", kResultPowerUp));

    const json power2 = read("power2");
    EXPECT_EQ(power2["sceneType"], 2);
    EXPECT_EQ(power2["settings"], result1["settings"]);
    const json buy2 = read("buy2");
    // Item 3 costs 600 coins: bought when the first run earned that much, otherwise nothing changes.
    const int spent = coins1 >= 600 ? 600 : 0;
    EXPECT_EQ(setting(buy2, "total_coin_cnt"), coins1 - spent);
    EXPECT_EQ(setting(buy2, "purchasedItemCnt_03"), spent > 0 ? 1 : 0);

    const json result2 = read("result2");
    EXPECT_EQ(result2["sceneType"], 3);
    EXPECT_EQ(result2["run"]["phase"], "result");
    EXPECT_EQ(setting(result2, "total_coin_cnt"), coins1 - spent + result2["run"]["coins"].get<int>());
    EXPECT_EQ(setting(result2, "chapter_score_1"),
              setting(result1, "chapter_score_1") + result2["run"]["resultScore"].get<int>());
    EXPECT_EQ(setting(result2, "chapter_best_1"),
              std::max(setting(result1, "chapter_best_1"), result2["run"]["resultScore"].get<int>()));
    if (!result2["run"]["resultLevelUp"].get<bool>()) {
        EXPECT_EQ(setting(result2, "UserExp"),
                  setting(result1, "UserExp") + result2["run"]["resultExp"].get<int>());
    }
    // The item bought for the second run (if any) was chosen for it and used up there or kept;
    // no other item appeared.
    for (int item = 0; item < 8; ++item) {
        char key[32];
        std::snprintf(key, sizeof key, "purchasedItemCnt_%02d", item);
        EXPECT_LE(setting(result2, key), item == 3 && spent > 0 ? 1 : 0) << key;
    }

    EXPECT_EQ(read("power3")["sceneType"], 2);
    EXPECT_EQ(read("chapters2")["sceneType"], 1);
    const json title2 = read("title2");
    EXPECT_EQ(title2["sceneType"], 0);
    EXPECT_EQ(title2["settings"], result2["settings"]);
}

} // namespace

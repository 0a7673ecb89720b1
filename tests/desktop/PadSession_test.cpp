// The gamepad as a player uses it, through the desktop executable headless: a run played with pad
// presses reaches the same state as the same run played with the keys (and another than a run
// nobody plays), and a walk through the menus with the pad's highlight buys an item.
#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

std::string at(double seconds, const std::string& command) {
    char t[32];
    std::snprintf(t, sizeof t, "at %.3f ", seconds);
    return t + command;
}

// A run of chapter 1 on seed 5 (running from about 12.5 s; left alone the hero falls at 98 m soon
// after 14 s), kept alive by jumps and a slide, paused at 16.5 s and dumped at 17 s. `play` gives
// the commands for jump / slide / pause going down or up, or nothing when the run is left alone.
std::vector<std::string>
runScript(const std::string& dumpPath,
          const std::function<std::vector<std::string>(double, const char*, bool)>& play) {
    struct Press {
        double down, up;
        const char* what;
    };
    const Press presses[] = {{13.2, 13.6, "slide"}, {13.9, 14.1, "jump"}, {14.2, 14.3, "jump"},
                             {14.9, 15.1, "jump"},  {15.5, 15.6, "jump"}, {16.5, 16.6, "pause"}};
    std::vector<std::string> script;
    for (const Press& p : presses) {
        for (const std::string& line : play(p.down, p.what, true))
            script.push_back(line);
        for (const std::string& line : play(p.up, p.what, false))
            script.push_back(line);
    }
    script.push_back(at(17.0, "dump " + dumpPath));
    script.push_back(at(17.1, "quit"));
    return script;
}

json playRun(const testsupport::TempDir& dir, const std::string& name,
             const std::function<std::vector<std::string>(double, const char*, bool)>& play) {
    const std::string dumpPath = dir.file(name + ".json");
    testsupport::TempDir own;
    const headless::Result r =
        headless::run(own, runScript(dumpPath, play), "--renderer null --seed 5 --start-run 1");
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    return headless::readJson(dumpPath);
}

TEST(PadSession, ARunPlayedByPadEndsWhereTheSameRunPlayedByKeysDoes) {
    testsupport::TempDir dir;
    const json keys = playRun(dir, "keys", [](double t, const char* what, bool down) {
        return std::vector<std::string>{at(t, std::string("key ") + what + (down ? " down" : " up"))};
    });
    // The pad's three slide buttons hold one slide between them: it lets go with the last.
    const json pad = playRun(dir, "pad", [](double t, const char* what, bool down) {
        const std::string state = down ? " down" : " up";
        const std::string w = what;
        if (w == "jump")
            return std::vector<std::string>{at(t, "pad south" + state)};
        if (w == "pause")
            return std::vector<std::string>{at(t, "pad start" + state)};
        if (down)
            return std::vector<std::string>{at(t, "pad east down"), at(t + 0.1, "pad leftshoulder down"),
                                            at(t + 0.2, "pad east up"), at(t + 0.25, "pad down down")};
        return std::vector<std::string>{at(t - 0.1, "pad leftshoulder up"), at(t, "pad down up")};
    });
    const json alone =
        playRun(dir, "alone", [](double, const char*, bool) { return std::vector<std::string>{}; });
    ASSERT_FALSE(keys.is_discarded());
    ASSERT_FALSE(pad.is_discarded());
    ASSERT_FALSE(alone.is_discarded());
    EXPECT_EQ(keys["run"]["phase"], "paused") << keys["run"];
    EXPECT_EQ(keys["run"]["isHeroDead"], false);
    EXPECT_NE(keys["run"]["meters"], alone["run"]["meters"]) << "the keys played the run";
    EXPECT_EQ(pad, keys) << "pad:\n" << pad.dump(1) << "\nkeys:\n" << keys.dump(1);
}

// A save with enough to spend: level 45, 400,000 coins, 100 stars.
void writeRichSave(const std::string& folder) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/settings.txt") << "varnetide-settings 1\nUserLevel = int 45\n"
                                               "total_coin_cnt = int 400000\ntotal_star_cnt = int 100\nend\n";
}

TEST(PadSession, AWalkWithThePadsHighlightBuysAnItem) {
    // Each press, the picture highlighted after it and the scene then on screen.
    struct Step {
        const char* button;
        const char* highlight;
        int sceneType;
    };
    const Step steps[] = {
        {"south", "", 1},                       // the title takes it as a touch anywhere
        {"right", "chapter_01.png", 1},         // the first press shows the highlight mid-screen
        {"south", "", 2},                       // chapter 1: the power-up scene, no highlight yet
        {"right", "guide_cha_chapter1.png", 2}, // shown nearest the middle
        {"right", "guide_item_icon02.png", 2},  // the first item, to its right
        {"south", "guide_item_icon02.png", 2},  // chosen
        {"down", "guide_item_icon06.png", 2},   // the row below
        {"right", "guide_item_icon07.png", 2},  // along it
        {"right", "guide_item_icon08.png", 2},
        {"down", "bn_itembuy.png", 2},      // the buy button under it
        {"up", "guide_item_icon08.png", 2}, // back up
        {"down", "bn_itembuy.png", 2},      // and down again
        {"south", "bn_itembuy.png", 2},     // bought
    };
    testsupport::TempDir dir;
    writeRichSave(dir.file("save"));
    std::vector<std::string> script;
    double t = 6.0; // the title is ready a little after 5 s
    for (size_t i = 0; i < std::size(steps); ++i) {
        script.push_back(at(t, std::string("pad ") + steps[i].button + " down"));
        script.push_back(at(t + 0.05, std::string("pad ") + steps[i].button + " up"));
        script.push_back(at(t + 0.7, "dump " + dir.file("step" + std::to_string(i) + ".json")));
        t += 1.0;
    }
    // Long after the last press, the back key (not the pad) leaves the scene: the highlight goes with
    // its button.
    script.push_back(at(t + 2.0, "dump " + dir.file("kept.json")));
    script.push_back(at(t + 2.1, "back"));
    script.push_back(at(t + 3.0, "dump " + dir.file("left.json")));
    script.push_back(at(t + 3.1, "quit"));
    const headless::Result r = headless::run(dir, script, "--renderer null --seed 7");
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    json before;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const json d = headless::readJson(dir.file("step" + std::to_string(i) + ".json"));
        ASSERT_FALSE(d.is_discarded()) << i;
        EXPECT_EQ(d["pad"]["highlight"], steps[i].highlight)
            << "step " << i << " (" << steps[i].button << ")";
        EXPECT_EQ(d["sceneType"], steps[i].sceneType) << "step " << i;
        if (i + 1 < std::size(steps))
            before = d;
        else {
            EXPECT_EQ(d["settings"]["total_coin_cnt"].get<int>(),
                      before["settings"]["total_coin_cnt"].get<int>() - 3000);
            EXPECT_EQ(d["settings"]["purchasedItemCnt_01"], 1) << d["settings"];
            EXPECT_FALSE(before["settings"].contains("purchasedItemCnt_01")) << "nothing was bought before";
        }
    }
    EXPECT_EQ(headless::readJson(dir.file("kept.json"))["pad"]["highlight"], "bn_itembuy.png");
    const json left = headless::readJson(dir.file("left.json"));
    EXPECT_EQ(left["sceneType"], 1);
    EXPECT_EQ(left["pad"]["highlight"], "");
}

} // namespace

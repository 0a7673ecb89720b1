// The autoplaying session player (--autoplay-session): which buttons it is keen on, and whole
// headless sessions in which it gets through the help pages of a first run and finishes runs with
// the save checked after each.
#include "SessionPlayer.h"

#include "App/GameCommon.h"

#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using desktop::SessionPlayer;

TEST(SessionPlayer, NeverTapsWhatWouldEndTheSessionOrTheRunsOwnButtons) {
    struct Case {
        int sceneType;
        const char* picture;
        bool tapped;
    };
    const Case cases[] = {
        {SceneType::Main, "bn_exit.png", false},      // the title's exit ends the game
        {SceneType::Main, "btn_back.png", false},     // so does back on the title
        {SceneType::Game, "bn_jump.png", false},      // the run's bot presses these
        {SceneType::Game, "btn_menu.png", false},     // the pause button: the bot's run goes on
        {SceneType::Chapter, "btn_back.png", true},   // back elsewhere is a player's move
        {SceneType::Power, "bn_start.png", true},     // starting a run
        {SceneType::Chapter, "chapter_03.png", true}, // a chapter's picture
        {SceneType::Game, "help_bn_skip.png", true},  // the help pages before a first run
        {SceneType::StarShop, "bn_buy_star_u1.png", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SessionPlayer::weightOf(c.sceneType, c.picture) > 0, c.tapped)
            << c.sceneType << " " << c.picture;
    EXPECT_GT(SessionPlayer::weightOf(SceneType::Power, "bn_start.png"),
              SessionPlayer::weightOf(SceneType::Power, "btn_back.png"));
    EXPECT_STREQ(SessionPlayer::actionOf("bn_itembuy.png"), "purchase");
    EXPECT_STREQ(SessionPlayer::actionOf("bingo_bn_start.png"), "bingo");
}

// A goal steers by the same buttons: towards its scene, onto the button that starts its write, and
// away from everything that leads elsewhere; the common popups' answers keep their weights.
TEST(SessionPlayer, AGoalWeighsTheButtonsOnItsWay) {
    using Goal = SessionPlayer::Goal;
    constexpr int none = -1, ticket = 7;
    struct Case {
        Goal goal;
        int sceneType;
        const char* picture;
        bool starShop;
        int selectedItem;
        int rebornStock;
        int expected; // 1: tapped, 0: never, -1: left to the ordinary weights
    };
    const Case cases[] = {
        {Goal::Bingo, SceneType::Chapter, "chapter_02.png", false, none, 0, 1},
        {Goal::Bingo, SceneType::Chapter, "btn_achieve.png", false, none, 0, 0},
        {Goal::Bingo, SceneType::Power, "guide_item_icon08.png", false, 3, 0, 1}, // select the ticket
        {Goal::Bingo, SceneType::Power, "guide_item_icon08.png", false, ticket, 0, 0},
        {Goal::Bingo, SceneType::Power, "bn_itembuy.png", false, ticket, 0, 1}, // and buy it
        {Goal::Bingo, SceneType::Power, "bn_itembuy.png", false, 3, 0, 0},
        {Goal::Bingo, SceneType::Power, "bingo_bn_start.png", false, ticket, 0, 1},
        {Goal::Bingo, SceneType::Power, "bn_start.png", false, ticket, 0, 0}, // no run
        {Goal::Bingo, SceneType::Game, "menu_bn_powerup.png", false, none, 0, 1},
        {Goal::Bingo, SceneType::Pet, "btn_back.png", false, none, 0, 1},
        {Goal::Purchase, SceneType::Power, "bn_itembuy.png", false, 3, 0, 1},
        {Goal::Purchase, SceneType::Power, "bn_itembuy.png", false, ticket, 0, 0},
        {Goal::Purchase, SceneType::Power, "guide_item_icon08.png", false, none, 0, 0},
        {Goal::Store, SceneType::Chapter, "point_bn_buy.png", true, none, 0, 1},
        {Goal::Store, SceneType::Chapter, "point_bn_buy.png", false, none, 0, 0}, // the coin shop's
        {Goal::Store, SceneType::StarShop, "bn_buy_star_u2.png", false, none, 0, 1},
        {Goal::Store, SceneType::StarShop, "btn_back.png", false, none, 0, 0},
        {Goal::Result, SceneType::Power, "bn_start.png", false, none, 0, 1},
        {Goal::Result, SceneType::Game, "menu_bn_powerup.png", false, none, 0, 0},
        {Goal::Offer, SceneType::Power, "guide_item_icon02.png", false, none, 0, 1}, // a life to offer
        {Goal::Offer, SceneType::Power, "bn_start.png", false, none, 0, 0},
        {Goal::Offer, SceneType::Power, "bn_start.png", false, none, 2, 1},
        {Goal::Offer, SceneType::Game, "common_itembar.png", false, none, 2, 1},
        {Goal::Purchase, SceneType::Power, "common_bn_done.png", false, none, 0, -1},
        {Goal::None, SceneType::Power, "bn_start.png", false, none, 0, -1},
    };
    for (const Case& c : cases) {
        const int w = SessionPlayer::goalWeightOf(c.goal, c.sceneType, c.picture, c.starShop, c.selectedItem,
                                                  c.rebornStock);
        const int got = w < 0 ? -1 : w > 0 ? 1 : 0;
        EXPECT_EQ(got, c.expected) << SessionPlayer::goalName(c.goal) << " " << c.sceneType << " "
                                   << c.picture << " selected " << c.selectedItem;
    }
    // Declining the offer leads to the result, taking it to the offer's own write.
    EXPECT_GT(
        SessionPlayer::goalWeightOf(Goal::Result, SceneType::Game, "bn_cancel.png", false, none, 2),
        SessionPlayer::goalWeightOf(Goal::Result, SceneType::Game, "common_itembar.png", false, none, 2));
    SessionPlayer::Goal parsed = Goal::None;
    for (Goal g : {Goal::Bingo, Goal::Purchase, Goal::Store, Goal::Result, Goal::Offer}) {
        ASSERT_TRUE(SessionPlayer::parseGoal(SessionPlayer::goalName(g), parsed));
        EXPECT_EQ(parsed, g);
    }
    EXPECT_FALSE(SessionPlayer::parseGoal("jackpot", parsed));
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A first run of the headband build opens on help pages over the countdown; a player taps through
// them. The player once waited for the countdown to end and stood there for the whole session.
TEST(SessionPlayer, AFreshSaveInTheHeadbandBuildGetsThroughTheHelpPagesAndFinishesRuns) {
    for (const char* build : {" --headband"}) {
        testsupport::TempDir dir;
        const headless::Result r = headless::launch(dir, "SDL_AUDIODRIVER=dummy",
                                                    "--headless --renderer null --mute --autoplay-session "
                                                    "--seconds 300 --seed 2 --start-run 0 --save-dir '" +
                                                        dir.file("save") + "'" + build);
        EXPECT_EQ(r.exitStatus, 0) << build << r.output.substr(0, 3000);
        EXPECT_EQ(count(r.output, "session: audit launch ok"), 1u) << build;
        EXPECT_GE(count(r.output, "session: audit after-run ok"), 1u) << build << r.output.substr(0, 3000);
        EXPECT_EQ(count(r.output, "FAILED"), 0u) << build;
    }
}

// From the title, each goal's player gets to the move that starts its write within forty seconds
// of game time, by taps alone, and the saves it leaves pass the checks.
TEST(SessionPlayer, EachGoalReachesItsWriteThroughTheMenus) {
    for (const char* goal : {"bingo", "purchase", "store", "result", "offer"}) {
        testsupport::TempDir dir;
        std::filesystem::create_directories(dir.file("save"));
        std::ofstream(dir.file("save/settings.txt"))
            << "varnetide-settings 1\nUserLevel = int 30\n"
               "total_coin_cnt = int 900000\ntotal_star_cnt = int 400\nend\n";
        const headless::Result r = headless::launch(
            dir, "SDL_AUDIODRIVER=dummy",
            std::string("--headless --renderer null --mute --store accept --seconds 40 --seed 3 "
                        "--session-goal ") +
                goal + " --save-dir '" + dir.file("save") + "'");
        EXPECT_EQ(r.exitStatus, 0) << goal << r.output.substr(0, 3000);
        EXPECT_GE(count(r.output, std::string("session: goal ") + goal + " armed"), 1u)
            << goal << r.output.substr(0, 3000);
        EXPECT_EQ(count(r.output, "FAILED"), 0u) << goal;
        if (std::string(goal) == "bingo") { // a ticket bought, played and its prize settled
            EXPECT_GE(count(r.output, "session: phase bingo settle"), 1u) << r.output.substr(0, 3000);
        }
        if (std::string(goal) == "result") {
            EXPECT_GE(count(r.output, "session: audit after-run ok"), 1u) << r.output.substr(0, 3000);
        }
    }
}

// The soak compares memory at one run's end with another's, so each sample is taken once the scene
// after the run has loaded (not in the run scene, which is still being taken down at the audit).
TEST(SessionPlayer, EachRunEndIsFollowedByAMemorySampleOnceTheNextSceneHasLoaded) {
    testsupport::TempDir dir;
    const headless::Result r = headless::launch(dir, "SDL_AUDIODRIVER=dummy",
                                                "--headless --renderer null --mute --autoplay-session "
                                                "--seconds 420 --seed 5 --start-run 1 --save-dir '" +
                                                    dir.file("save") + "'");
    ASSERT_EQ(r.exitStatus, 0) << r.output.substr(0, 3000);
    const size_t runEnds =
        count(r.output, "session: audit after-run") + count(r.output, "session: audit left-run");
    ASSERT_GE(runEnds, 1u) << r.output.substr(0, 3000);
    const size_t samples = count(r.output, "session: memory after-run");
    // The session may stop while the last run's next scene is still loading.
    EXPECT_TRUE(samples == runEnds || samples + 1 == runEnds) << samples << " of " << runEnds;
    EXPECT_GE(samples, 1u);
    size_t at = 0;
    while ((at = r.output.find("session: memory after-run", at)) != std::string::npos) {
        const std::string line = r.output.substr(at, r.output.find('\n', at) - at);
        int scene = -1;
        long rssKiB = 0, heapKiB = 0;
        EXPECT_EQ(std::sscanf(line.c_str(),
                              "session: memory after-run scene=%d rssKiB=%ld at=%*d heapKiB=%ld", &scene,
                              &rssKiB, &heapKiB),
                  3)
            << line;
        EXPECT_NE(scene, SceneType::Game) << line;
        EXPECT_GT(rssKiB, 0) << line;
        EXPECT_GT(heapKiB, 0) << line;
        // It follows the run end's audit line, not the other way round.
        const size_t audit = r.output.rfind("session: audit ", at);
        ASSERT_NE(audit, std::string::npos);
        EXPECT_EQ(r.output.compare(audit, 24, "session: audit after-run") == 0 ||
                      r.output.compare(audit, 23, "session: audit left-run") == 0,
                  true)
            << r.output.substr(audit, 80);
        at += line.size();
    }
}

} // namespace

// The autoplaying session player (--autoplay-session): which buttons it is keen on, and whole
// headless sessions in which it gets through the help pages of a first run and finishes runs with
// the save checked after each.
#include "SessionPlayer.h"

#include "App/GameCommon.h"

#include "HeadlessRun.h"

#include <gtest/gtest.h>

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

} // namespace

// The input-script language: every command's shape, comments, time ordering, and the line number
// of the first malformed line.
#include "Script.h"

#include <gtest/gtest.h>

namespace {

using desktop::ScriptCommand;
using T = ScriptCommand::Type;

// One script goes through parseScript whole, and the result is checked by position. Fourteen lines
// give twelve commands, because the comment and the blank line yield none. Key and pad lines are
// not in this text; the round trip further down parses those.
TEST(Script, ParsesEveryCommand) {
    // The line ending in \r\n sits among plain \n ones: the carriage return must not become part
    // of the word "background", or that line would be an unknown command.
    const std::string text = "# a comment\n"
                             "at 0.5 tap 100 50\n"
                             "at 1 down 10.5 20\n"
                             "at 1.25 move 30 20\n"
                             "at 1.5 up 30 20\n"
                             "\n"
                             "at 2 back\n"
                             "at 3 background\r\n"
                             "at 4 foreground\n"
                             "at 5 screenshot out/shot.png\n"
                             "at 6 dump state.json\n"
                             "at 7 quit\n"
                             "at 8 press chapter_01.png\n"
                             "at 9 press point_bn_buy.png 2\n";
    std::vector<ScriptCommand> cmds;
    desktop::ScriptError error;
    ASSERT_TRUE(desktop::parseScript(text, cmds, error)) << error.line << ": " << error.message;
    const T expected[] = {T::Tap,        T::Down,       T::Move, T::Up,   T::Back,  T::Background,
                          T::Foreground, T::Screenshot, T::Dump, T::Quit, T::Press, T::Press};
    // Fatal on a mismatch, since the loop below indexes expected[] by cmds.size() and would read
    // past its end if the parser returned more than twelve.
    ASSERT_EQ(cmds.size(), std::size(expected));
    for (size_t i = 0; i < cmds.size(); ++i)
        EXPECT_EQ(cmds[i].type, expected[i]) << i;
    EXPECT_DOUBLE_EQ(cmds[0].atSeconds, 0.5);
    EXPECT_FLOAT_EQ(cmds[0].xPoints, 100.f);
    EXPECT_FLOAT_EQ(cmds[1].xPoints, 10.5f);
    EXPECT_EQ(cmds[0].line, 2);
    EXPECT_EQ(cmds[7].path, "out/shot.png");
    EXPECT_EQ(cmds[8].path, "state.json");
    EXPECT_EQ(cmds[10].path, "chapter_01.png");
    // A press without a count means the first match, so index is 1 here and not 0; the next press
    // gives 2 explicitly.
    EXPECT_EQ(cmds[10].index, 1);
    EXPECT_EQ(cmds[11].path, "point_bn_buy.png");
    EXPECT_EQ(cmds[11].index, 2);
}

TEST(Script, MalformedLinesReportTheirNumber) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"at 1 tap 10\n", 1},                  // missing Y
        {"at 1 quit\nat x back\n", 2},         // bad time
        {"at -1 quit\n", 1},                   // negative time
        {"at 1 jump\n", 1},                    // unknown command
        {"tap 1 2\n", 1},                      // no "at"
        {"at 1 back now\n", 1},                // extra argument
        {"\n\nat 1 screenshot shot.jpg\n", 3}, // not a png
        {"at 1 dump\n", 1},                    // no file
        {"at 1 tap 1 2\nat 2 tap a 2\n", 2},   // bad number
        {"at 1 tap 1 2 3\n", 1},               // too many numbers
        {"at inf quit\n", 1},                  // not finite
        {"at 1 key jump\n", 1},                // no state
        {"at 1 key fly down\n", 1},            // unknown key
        {"at 1 key jump pressed\n", 1},        // neither down nor up
        {"at 1 press\n", 1},                   // no picture
        {"at 1 press a.png 0\n", 1},           // counts start at 1
        {"at 1 press a.png 1.5\n", 1},         // not a whole count
        {"at 1 press a.png 1 2\n", 1},         // too many arguments
        {"at 1 pad south\n", 1},               // no state
        {"at 1 pad a down\n", 1},              // not a pad button's name
        {"at 1 pad jump down\n", 1},           // a play key is not a pad button
        {"at 1 pad start held\n", 1},          // neither down nor up
    };
    for (const auto& c : cases) {
        std::vector<ScriptCommand> cmds;
        desktop::ScriptError error;
        EXPECT_FALSE(desktop::parseScript(c.text, cmds, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        // The wording is left open here; a message only has to be there.
        EXPECT_FALSE(error.message.empty());
        // A failed parse hands back nothing, not even the good lines before the bad one: "at 1
        // quit" followed by "at x back" leaves no quit.
        EXPECT_TRUE(cmds.empty());
    }
}

// What --record writes parses back to the same command: the time to well inside the player's
// slack, the point exactly, the key and its state.
TEST(Script, FormattedLinesParseBackToTheSameCommand) {
    // Fields that are not set here keep ScriptCommand's defaults, which the comparison at the end
    // relies on.
    auto make = [](T type, double at, float x = 0.f, float y = 0.f) {
        ScriptCommand c;
        c.type = type;
        c.atSeconds = at;
        c.xPoints = x;
        c.yPoints = y;
        return c;
    };
    // Values that short formatting would spoil: 86400 + 1/3 printed with six significant digits
    // becomes 86400.3, about 0.033 s off, and 123.456789f needs more than six digits to come back
    // as the same float.
    std::vector<ScriptCommand> written = {make(T::Down, 1.0 / 60.0, 123.456789f, 0.1f),
                                          make(T::Move, 7.0 * 1000 / 60.0, -3.25f, 319.99f),
                                          make(T::Up, 86400.0 + 1.0 / 3.0, 1e-3f, 2.5e3f),
                                          make(T::Back, 2.5),
                                          make(T::Background, 3.0),
                                          make(T::Foreground, 3.5),
                                          make(T::Quit, 10.0)};
    // The count is 3 because 1 is what a press without a count parses to, so a dropped count would
    // go unnoticed.
    ScriptCommand press = make(T::Press, 5.0);
    press.path = "guide_item_icon08.png";
    press.index = 3;
    written.push_back(press);
    for (auto key :
         {ScriptCommand::PlayKey::Jump, ScriptCommand::PlayKey::Slide, ScriptCommand::PlayKey::Pause})
        for (bool down : {true, false}) {
            ScriptCommand c = make(T::Key, 4.0);
            c.key = key;
            c.pressed = down;
            written.push_back(c);
        }
    // The cast needs the pad buttons to be numbered from 0 without gaps up to kPadButtonCount.
    // Each one goes through down and up, so a button whose name the formatter and the parser
    // disagree on fails here.
    for (int i = 0; i < ScriptCommand::kPadButtonCount; ++i)
        for (bool down : {true, false}) {
            ScriptCommand c = make(T::Pad, 5.0 + i);
            c.pad = static_cast<ScriptCommand::PadButton>(i);
            c.pressed = down;
            written.push_back(c);
        }
    for (const ScriptCommand& w : written) {
        const std::string line = desktop::formatScriptLine(w);
        std::vector<ScriptCommand> back;
        desktop::ScriptError error;
        ASSERT_TRUE(desktop::parseScript(line, back, error)) << line << ": " << error.message;
        ASSERT_EQ(back.size(), 1u) << line;
        EXPECT_EQ(back[0].type, w.type) << line;
        // Time may differ by up to 1e-9 s, while the points below must be equal to the last bit.
        EXPECT_NEAR(back[0].atSeconds, w.atSeconds, 1e-9) << line;
        EXPECT_EQ(back[0].xPoints, w.xPoints) << line;
        EXPECT_EQ(back[0].yPoints, w.yPoints) << line;
        // All fields are compared for every type. For a tap or a quit both sides should hold the
        // defaults, so a parser that sets a field its line doesn't mention is caught too.
        EXPECT_EQ(back[0].key, w.key) << line;
        EXPECT_EQ(back[0].pad, w.pad) << line;
        EXPECT_EQ(back[0].pressed, w.pressed) << line;
        EXPECT_EQ(back[0].path, w.path) << line;
        EXPECT_EQ(back[0].index, w.index) << line;
    }
}

// The strings are built with an explicit length because std::string made from a bare literal stops
// at the first NUL, and the parser would never see it. One text has the NUL after the last number,
// the other right after the time.
TEST(Script, ANulByteIsAnErrorOnItsLineNotTheEndOfTheLine) {
    // Without the check the NUL would end the number and the line would read as "tap 1 2".
    for (const std::string& text : {std::string("at 1 quit\nat 2 tap 1 2\0 junk\n", 24),
                                    std::string("at 1 quit\nat 2\0 tap 1 2\n", 24)}) {
        std::vector<ScriptCommand> cmds;
        desktop::ScriptError error;
        EXPECT_FALSE(desktop::parseScript(text, cmds, error));
        EXPECT_EQ(error.line, 2);
        EXPECT_NE(error.message.find("NUL"), std::string::npos) << error.message;
        EXPECT_TRUE(cmds.empty());
    }
}

// The file order is 2, 1, 1 on purpose: back and tap must come out before quit, and back before
// tap.
TEST(Script, PlayerHandsOutCommandsInTimeOrderOnlyWhenDue) {
    std::vector<ScriptCommand> cmds;
    desktop::ScriptError error;
    ASSERT_TRUE(desktop::parseScript("at 2 quit\nat 1 back\nat 1 tap 1 1\n", cmds, error));
    desktop::ScriptPlayer player;
    player.load(cmds);
    EXPECT_EQ(player.nextDue(0.5), nullptr);
    // The bound is inclusive: a command at 1 is due when the clock reads exactly 1.0.
    const ScriptCommand* a = player.nextDue(1.0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->type, T::Back); // same time keeps file order
    // A call hands out one command at most, so a caller repeats it with the same time until it
    // gets nullptr; otherwise the tap would wait for a later call.
    const ScriptCommand* b = player.nextDue(1.0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, T::Tap);
    // Both commands at 1 are used up and are not handed out again, and quit at 2 is not due yet.
    EXPECT_EQ(player.nextDue(1.9), nullptr);
    ASSERT_NE(player.nextDue(2.0), nullptr);
    EXPECT_TRUE(player.finished());
}

} // namespace

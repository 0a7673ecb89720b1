// Command-line options of the desktop host: values, defaults and refusals.
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Puts a program name in front, as argv[0] would be, so the tests list only the options. The
// vector is a copy, which leaves the caller's list as it was.
bool parse(std::vector<const char*> args, desktop::DesktopOptions& out, std::string& error) {
    args.insert(args.begin(), "varnetide");
    return desktop::parseCommandLine(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(CommandLine, ReadsEveryOption) {
    desktop::DesktopOptions o;
    std::string error;
    // Flags stand between options that take a value, so a flag that swallowed its neighbour would
    // show up: --headband is followed directly by --save-dir.
    ASSERT_TRUE(parse({"--window",   "800x480",     "--seconds",  "2.5",          "--seed",   "42",
                       "--language", "7",           "--headband", "--save-dir",   "/tmp/s",   "--assets",
                       "/tmp/a",     "--mute",      "--script",   "s.txt",        "--store",  "accept",
                       "--headless", "--demo-page", "sprites",    "--fullscreen", "--no-cull"},
                      o, error))
        << error;
    EXPECT_EQ(o.windowWidthPixels, 800);
    EXPECT_EQ(o.windowHeightPixels, 480);
    // Seconds, seed and language are optional values; dereferencing them is valid only because the
    // assertion above stops the test when parsing fails.
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(*o.seed, 42);
    EXPECT_EQ(*o.language, 7);
    EXPECT_TRUE(o.headband);
    EXPECT_EQ(o.saveDir, "/tmp/s");
    EXPECT_EQ(o.assetsDir, "/tmp/a");
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(o.scriptPath, "s.txt");
    EXPECT_EQ(o.store, desktop::StoreAnswer::Accept);
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.demo);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.windowGiven) << "a full-screen launch keeps the asked-for surface";
    EXPECT_TRUE(o.noCull);
}

// A goal makes a session player; the stall is for the kill test and is off unless asked for.
TEST(CommandLine, ASessionGoalImpliesTheSessionPlayerAndTheStallIsOffByDefault) {
    desktop::DesktopOptions o;
    std::string error;
    // Neither autoplay option is given here, so both flags checked below can only come from the
    // goal.
    ASSERT_TRUE(parse({"--session-goal", "bingo", "--stall-writes", "20"}, o, error)) << error;
    EXPECT_EQ(o.sessionGoal, "bingo");
    EXPECT_TRUE(o.autoplaySession);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.stallWritesMilliseconds, 20);
    // A fresh object, since the 20 milliseconds parsed above would still be in the first one.
    desktop::DesktopOptions plain;
    ASSERT_TRUE(parse({"--autoplay-session"}, plain, error)) << error;
    EXPECT_EQ(plain.stallWritesMilliseconds, 0);
    EXPECT_TRUE(plain.sessionGoal.empty());
}

TEST(CommandLine, DefaultsAreTheAndroidSurfaceAndNoScript) {
    desktop::DesktopOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_EQ(o.windowWidthPixels, 960);
    EXPECT_EQ(o.windowHeightPixels, 640);
    // Left empty rather than zero, so a session without a limit can be told from one that was
    // given a length.
    EXPECT_FALSE(o.seconds);
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.fullscreen);
    // The size is filled in with 960 x 640 even so; this flag alone tells a default from a size
    // that was asked for.
    EXPECT_FALSE(o.windowGiven);
    EXPECT_FALSE(o.noCull);
    EXPECT_EQ(o.store, desktop::StoreAnswer::Ask);
}

TEST(CommandLine, ADayOfGameTimeIsTheLongestSession) {
    desktop::DesktopOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--seconds", "86400"}, o, error)) << error;
    // The limit is inclusive: 86400 passes here, while 86400.5 is among the refused values below.
    EXPECT_DOUBLE_EQ(*o.seconds, 86400.0);
    EXPECT_FALSE(parse({"--seconds", "1e308"}, o, error));
    EXPECT_NE(error.find("86400"), std::string::npos) << error;
}

TEST(CommandLine, RefusesBadValues) {
    // The rows cover malformed numbers, values out of range, unknown words, an unknown option,
    // options whose value is absent, and a pair that excludes each other. 1e308 is a finite
    // double, so only the range check can refuse it, whereas 1e999 is too large for a double.
    const std::vector<std::vector<const char*>> cases = {
        {"--window", "800"},
        {"--window", "0x100"},
        {"--window", "99999x100"},
        {"--seconds", "-1"},
        {"--seconds", "abc"},
        {"--seed", "1.5"},
        {"--language", "klingon"},
        {"--store", "maybe"},
        {"--script"},
        {"--frobnicate"},
        {"--session-goal", "none"},
        {"--session-goal", "lottery"},
        {"--stall-writes", "0"},
        {"--stall-writes", "5ms"},
        {"--stall-writes", "100000"},
        {"--seconds", "1e308"},
        {"--seconds", "86400.5"},
        {"--seconds", "inf"},
        {"--seconds", "nan"},
        {"--seconds", "1e999"},
        {"--record-audio"},
        {"--mute", "--record-audio", "run.wav"},
    };
    for (const auto& args : cases) {
        // New for every row, so that a message left by the row before cannot pass for this one's.
        desktop::DesktopOptions o;
        std::string error;
        EXPECT_FALSE(parse(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

} // namespace

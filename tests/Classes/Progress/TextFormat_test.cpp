/*
 * Checks the guard that stands between text patterns and printf. A pattern is compared with the
 * list of argument types, and tryFormat returns the finished text only when they agree, otherwise
 * nullopt. The last test builds a pattern from each row of kTextFormats and sends it through the
 * same check, so table and checker cannot drift apart.
 */
#include "Progress/TextFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr TextArg I = TextArg::Int;
constexpr TextArg F = TextArg::Double;
constexpr TextArg S = TextArg::String;

struct MatchCase {
    const char* format;
    // In call order; "%%" takes no entry, so "100%% done" goes with an empty list.
    std::vector<TextArg> types;
    bool matches;
};

TEST(TextFormat, ChecksEveryConversionAgainstTheCallersTypes) {
    const MatchCase cases[] = {
        {"Reward: %d stars", {I}, true},
        {"%i / %d", {I, I}, true},
        {" +%g s", {F}, true},
        {"%.1f%%", {F}, true},
        {"%lf", {F}, true},
        {"%5.2e and %-3s", {F, S}, true},
        {"100%% done", {}, true},
        {"plain text", {}, true},
        {"Run %s m", {S}, true},
        {"%hd", {I}, true},
        // Wrong type, order or count.
        {"Reward: %d stars", {F}, false},
        {"Reward: %s stars", {I}, false},
        {"%d %g", {F, I}, false},
        {"%d", {}, false},
        {"%d", {I, I}, false},
        {"plain text", {I}, false},
        // Never handed to printf.
        {"%n", {I}, false},
        {"%*d", {I, I}, false},
        {"%.*f", {I, F}, false},
        {"%1$d", {I}, false},
        {"%ld", {I}, false},
        {"%Lf", {F}, false},
        {"%ls", {S}, false},
        {"%p", {S}, false},
        {"%x", {I}, false},
        {"trailing %", {}, false},
        {"%", {}, false},
        {"%100d", {I}, false},
        {"%.100f", {F}, false},
        {"%99d", {I}, true},
    };
    // The last rows fix the width limit: 99 passes, 100 is refused.
    for (const MatchCase& c : cases) {
        EXPECT_EQ(TextFormat::matches(c.format, c.types.data(), static_cast<int>(c.types.size())), c.matches)
            << '"' << c.format << '"';
    }
}

TEST(TextFormat, FormatsMatchingTextsLikePrintf) {
    EXPECT_EQ(TextFormat::tryFormat("Reward: %d stars", 5), "Reward: 5 stars");
    EXPECT_EQ(TextFormat::tryFormat(" +%g s", 0.5), " +0.5 s");
    // 12.25 is exact in binary, so one decimal is a true tie and goes to the even digit, 12.2.
    EXPECT_EQ(TextFormat::tryFormat("%.1f%% faster", 12.25f), "12.2% faster");
    EXPECT_EQ(TextFormat::tryFormat("Buy %s coins", std::string("1,000")), "Buy 1,000 coins");
    EXPECT_EQ(TextFormat::tryFormat("%s: %d", "Lv", 3), "Lv: 3");
    EXPECT_EQ(TextFormat::tryFormat("100%% done"), "100% done");
    EXPECT_EQ(TextFormat::tryFormat("%5d|%-4d|", 42, 7), "   42|7   |");
    EXPECT_EQ(TextFormat::tryFormat("%s", static_cast<const char*>(nullptr)), "");
    // An empty pattern takes no argument, so passing one is a mismatch and not an empty text.
    EXPECT_EQ(TextFormat::tryFormat("", 1), std::nullopt);
    // A conversion longer than the usual scratch space comes out whole, never cut short.
    char expected[512];
    // 301 digits, the point and 99 decimals make 401 characters, which fits the 512 here.
    int length = std::snprintf(expected, sizeof expected, "%.99f", 1e300);
    ASSERT_GT(length, 300);
    EXPECT_EQ(TextFormat::tryFormat("[%.99f]", 1e300), "[" + std::string(expected) + "]");
}

TEST(TextFormat, RefusesTextsThatDoNotTakeTheArguments) {
    EXPECT_EQ(TextFormat::tryFormat("Reward: %s stars", 5), std::nullopt);
    // The "%d" fits, but one refused conversion rejects the whole text.
    EXPECT_EQ(TextFormat::tryFormat("%d%n", 5), std::nullopt);
    EXPECT_EQ(TextFormat::tryFormat("%d and %d", 5), std::nullopt);
}

TEST(TextFormat, EveryRowOfTheTextTableIsSelfConsistent) {
    // A pack text written exactly as its row says must pass the check.
    for (const TextFormatRule& rule : kTextFormats) {
        // The leading letter keeps the pattern non-empty for a row without arguments; an Int and a
        // Double give "x %d %g".
        std::string format = "x";
        for (int k = 0; k < rule.argCount; ++k)
            format += rule.args[k] == TextArg::Int ? " %d" : rule.args[k] == TextArg::Double ? " %g" : " %s";
        EXPECT_TRUE(TextFormat::matches(format, rule)) << rule.group << " " << rule.firstIndex;
    }
}

} // namespace

/*
 * Checks the conversion between doubles and text in both directions. parseReal accepts a string
 * only as a whole, parseRealPrefix reports how many leading characters form a number, and
 * formatReal writes the shortest text that parseReal turns back into the same double. Tables fix
 * the edge cases, and a random sweep then ties writer and reader together.
 */
#include "engine/RealText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using engine::formatReal;
using engine::parseReal;
using engine::parseRealPrefix;

TEST(RealText, ReadsTheNumbersWritersWriteAndNothingElse) {
    struct Case {
        const char* text;
        bool whole;    // parseReal accepts it
        size_t prefix; // characters parseRealPrefix uses
        double value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"0.5", true, 3, 0.5},    {"-1.25", true, 5, -1.25}, {".5", true, 2, 0.5},
        {"5.", true, 2, 5.0},     {"2e-3", true, 4, 0.002},  {"1E+2", true, 4, 100.0},
        {"1e400", true, 5, inf},  {"-INF", true, 4, -inf},   {"Infinity", true, 8, inf},
        {"12,5", false, 2, 12.0}, // a comma ends the number, whatever the locale says
        {"3e", false, 1, 3.0},    // an exponent without digits is not part of it
        {"1.5}", false, 3, 1.5},  // as inside a frame list "{1.5}"
        {"+1", false, 0, 0.0},    // callers decide about a leading '+'
        {" 1", false, 0, 0.0},    {"0x10", false, 1, 0.0}, // no hex floats
        {".", false, 0, 0.0},     {"-", false, 0, 0.0},      {"", false, 0, 0.0},
        {"e5", false, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case has the value -7, so any write to the output on refusal would show.
        double whole = -7;
        EXPECT_EQ(parseReal(c.text, whole), c.whole);
        EXPECT_EQ(whole, c.whole ? c.value : -7); // untouched when refused
        double prefix = -7;
        // Zero characters means no number was found. "0x10" uses one character and does store its
        // 0.
        EXPECT_EQ(parseRealPrefix(c.text, prefix), c.prefix);
        EXPECT_EQ(prefix, c.prefix ? c.value : -7);
    }
    // Kept out of the table because NaN does not equal itself.
    double nan = 0;
    ASSERT_TRUE(parseReal("nan", nan));
    EXPECT_TRUE(std::isnan(nan));
}

TEST(RealText, WritesTheShortestTextThatReadsBackExactly) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.5, "0.5"},
        {0.1, "0.1"},
        {100.0, "100"},
        {-2.25, "-2.25"},
        {1e300, "1e+300"},
        {1e-7, "1e-07"},
        {-0.0, "-0"},
        {0.0, "0"},
        {1.0 / 3, "0.3333333333333333"},
        {123456789.0, "123456789"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatReal(c.value), c.text);
}

TEST(RealText, EveryDoubleSurvivesARoundTrip) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937_64 random(20261224);
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = random();
        double value;
        // Copying random bits reaches subnormals, extreme exponents and both signs, which drawing
        // from a numeric range would seldom do.
        std::memcpy(&value, &bits, sizeof value);
        // The text "nan" carries no payload bits, so a NaN could not pass the bitwise comparison.
        if (std::isnan(value))
            continue;
        const std::string text = formatReal(value);
        double back = 0;
        ASSERT_TRUE(parseReal(text, back)) << text;
        // Comparing bytes also tells -0 from 0, which == treats as equal.
        ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
        // The longest form has a sign, 17 digits, a point and an exponent such as e-308: 1 + 17 +
        // 1 + 5 = 24.
        ASSERT_LE(text.size(), 24u) << text;
    }
}

} // namespace

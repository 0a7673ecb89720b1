// Number reels on a glyph strip held inside an atlas: which glyph each digit shows (read back from
// the atlas rectangles), where digits and commas stand for left and right alignment, zero fill,
// `getWidth`, and rolls that settle one digit every ten ticks.
#include "JLibStage.h"

#include "JLib/JNumberReel.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using jlibtest::JLibStage;

namespace {

// The strip: 11 cells of 12 x 16 points (digits 0-9, then the comma), inset by (1, 1), stored at
// (20, 40) of a larger atlas.
constexpr int kCellWidth = 12;
constexpr int kCellHeight = 16;
// Left and top margin inside each cell. The visible glyph is that much smaller: 11 x 15 points for
// a digit and 5 x 15 for the comma.
constexpr int kInset = 1;
constexpr int kCommaWidth = 6;
// A strip away from the atlas origin makes a reel that forgets to add the frame's offset fail in
// glyphOf.
constexpr float kStripX = 20.f;
constexpr float kStripY = 40.f;
constexpr float kTickSeconds = 0.04f;
// Exactly half a tick, so a tick boundary falls on every second step and a test can stop one step
// before it.
constexpr float kRollDt = 0.02f; // two steps per tick

class JNumberReelTest : public JLibStage {
protected:
    void SetUp() override {
        // The base has to run first: it empties the frame cache, which would drop the frame added
        // here.
        JLibStage::SetUp();
        addFrame(
            "digits.png", solidTexture(64, 256),
            Rect(kStripX, kStripY, static_cast<float>(kCellWidth), static_cast<float>(kCellHeight * 11)));
    }
    // The final true makes the reel take its glyphs from the frame cache;
    // GlyphsFromAFileAndAMissingStrip passes false to use a picture file. Sprite positions are
    // checked relative to the reel, so its place at (100, 50) does not enter into them.
    JNumberReel* makeReel(int maxDigits, bool rightAligned, bool zeroFilled, bool withCommas) {
        JNumberReel* reel =
            JNumberReel::Create(100.f, 50.f, "digits.png", maxDigits, kInset, kInset, kCellWidth, kCellHeight,
                                0, rightAligned, zeroFilled, withCommas, kCommaWidth, kTickSeconds, true);
        EXPECT_NE(reel, nullptr);
        scene->addChild(reel);
        return reel;
    }
    // The glyph a sprite shows, from where its rectangle sits in the strip: '0'-'9' or ','.
    static char glyphOf(const Sprite* sprite) {
        const Rect& r = sprite->getTextureRect();
        EXPECT_FLOAT_EQ(r.origin.x, kStripX + kInset);
        EXPECT_FLOAT_EQ(r.size.height, static_cast<float>(kCellHeight - kInset));
        // Undoes the strip layout: a top edge at 121 gives (121 - 40 - 1) / 16 = cell 5. Adding
        // 0.5 rounds to the nearest cell, and the next check makes sure the rounding did not hide
        // a misplaced rectangle.
        const int cell = static_cast<int>((r.origin.y - kStripY - kInset) / kCellHeight + 0.5f);
        EXPECT_FLOAT_EQ(r.origin.y, kStripY + static_cast<float>(cell * kCellHeight + kInset));
        if (cell == JNumberReel::kCommaCell) {
            EXPECT_FLOAT_EQ(r.size.width, static_cast<float>(kCommaWidth - kInset));
            return ',';
        }
        EXPECT_FLOAT_EQ(r.size.width, static_cast<float>(kCellWidth - kInset));
        return static_cast<char>('0' + cell);
    }
    // What the reel shows, left to right.
    static std::string shownText(const JNumberReel* reel) {
        std::vector<std::pair<float, char>> shown;
        for (int i = 0; i < JNumberReel::kMaxDigitSlots; ++i)
            if (const JSprite* s = reel->getDigitSprite(i); s && s->isVisible())
                shown.emplace_back(s->getPositionX(), glyphOf(s));
        for (int k = 0; k < JNumberReel::kMaxCommaSlots; ++k)
            if (const JSprite* s = reel->getCommaSprite(k); s && s->isVisible())
                shown.emplace_back(s->getPositionX(), glyphOf(s));
        std::sort(shown.begin(), shown.end());
        std::string text;
        for (const auto& entry : shown)
            text += entry.second;
        return text;
    }
    // Slot 0 is the units. A blank stands for a digit that is hidden or has no sprite.
    static char digitShown(const JNumberReel* reel, int i) {
        const JSprite* s = reel->getDigitSprite(i);
        return s && s->isVisible() ? glyphOf(s) : ' ';
    }
};

struct LayoutCase {
    const char* label;
    int maxDigits;
    bool rightAligned;
    bool zeroFilled;
    bool withCommas;
    std::vector<int> numbers; // set in turn, without rolling
    std::string text;
    // What getWidth returns. It counts the number's own digits and the commas shown, but not the
    // leading zeros: 42 filled to eight places gives 2 * 12 + 2 * 6 = 36.
    float widthPoints;
    float unitsX;
    // Position of the leftmost digit in use. This is 0 when left-aligned and negative when
    // right-aligned, where the units stay at 0 instead.
    float highestX;
};

class ReelLayoutTest : public JNumberReelTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ReelLayoutTest, ShowsTheDigitsAndCommasInPlace) {
    const LayoutCase& c = GetParam();
    JNumberReel* reel = makeReel(c.maxDigits, c.rightAligned, c.zeroFilled, c.withCommas);
    // Cases with two numbers check that the second leaves nothing of the first behind, such as
    // spare digits, commas or old positions.
    for (int n : c.numbers)
        reel->setNumber(n, false);
    EXPECT_EQ(shownText(reel), c.text);
    EXPECT_FLOAT_EQ(reel->getWidth(), c.widthPoints);
    EXPECT_FLOAT_EQ(reel->getDigitSprite(0)->getPositionX(), c.unitsX);
    // With zero fill the leftmost slot in use is the last one allowed, whatever the number;
    // otherwise it is the number's own top digit.
    const int highest = c.zeroFilled ? c.maxDigits - 1 : reel->getTopDigit();
    EXPECT_FLOAT_EQ(reel->getDigitSprite(highest)->getPositionX(), c.highestX);
    EXPECT_EQ(reel->getPosition(), Vec2(100.f, 50.f));
    EXPECT_FALSE(reel->isRolling());
}

// Float copies of the cell widths, 12 and 6, so the position formulas in the table stay short and
// free of casts.
constexpr float W = kCellWidth;
constexpr float C = kCommaWidth;

// For 1,234 the units stand three digits and one comma from the thousands, 3 * 12 + 6 = 42:
// left-aligned they are at 42 with the thousands at 0, right-aligned at 0 with the thousands at
// -42. Out-of-range numbers are clamped: 123456 in three digits shows 999, and -40 shows 0.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ReelLayoutTest,
    ::testing::Values(
        LayoutCase{"ZeroLeftAligned", 5, false, false, true, {0}, "0", W, 0.f, 0.f},
        LayoutCase{"ZeroAfterANumber", 5, false, false, true, {812, 0}, "0", W, 0.f, 0.f},
        LayoutCase{"InnerZeros", 5, false, false, false, {305}, "305", 3 * W, 2 * W, 0.f},
        LayoutCase{"FourDigitsWithComma", 6, false, false, true, {1234}, "1,234", 4 * W + C, 3 * W + C, 0.f},
        LayoutCase{"FiveDigitsThenTwo", 6, false, false, true, {12345, 42}, "42", 2 * W, W, 0.f},
        LayoutCase{"SevenDigitsTwoCommas",
                   10,
                   false,
                   false,
                   true,
                   {1000000},
                   "1,000,000",
                   7 * W + 2 * C,
                   6 * W + 2 * C,
                   0.f},
        LayoutCase{"TenDigitsThreeCommas",
                   10,
                   false,
                   false,
                   true,
                   {2147483647},
                   "2,147,483,647",
                   10 * W + 3 * C,
                   9 * W + 3 * C,
                   0.f},
        LayoutCase{
            "ZeroFilledEight", 8, false, true, true, {42}, "00,000,042", 2 * W + 2 * C, 7 * W + 2 * C, 0.f},
        LayoutCase{"ZeroFilledZero", 4, false, true, false, {0}, "0000", W, 3 * W, 0.f},
        LayoutCase{"RightAlignedOne", 6, true, false, true, {7}, "7", W, 0.f, 0.f},
        LayoutCase{"RightAlignedFour", 6, true, false, true, {1234}, "1,234", 4 * W + C, 0.f, -(3 * W + C)},
        LayoutCase{"RightAlignedShrinks", 6, true, false, true, {98765, 3}, "3", W, 0.f, 0.f},
        LayoutCase{"RightAlignedZeroFilled", 3, true, true, false, {5}, "005", W, 0.f, -2 * W},
        LayoutCase{"AboveTheLargestIsKept", 3, false, false, false, {123456}, "999", 3 * W, 2 * W, 0.f},
        LayoutCase{"BelowZeroIsZero", 3, false, false, false, {15, -40}, "0", W, 0.f, 0.f}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.label); });

TEST_F(JNumberReelTest, CommasStandBetweenTheirDigits) {
    JNumberReel* reel = makeReel(10, true, false, true);
    reel->setNumber(1234567890, false);
    // One comma is added for every three digits passed, by integer division: digit 9 stands at -(9
    // * 12 + 3 * 6) = -126.
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(reel->getDigitSprite(i)->getPositionX(), -(i * W + (i / 3) * C)) << "digit " << i;
    for (int k = 0; k < 3; ++k) {
        const float commaX = reel->getCommaSprite(k)->getPositionX();
        // Commas land at -36, -78 and -120. The second, for example, lies between digit 5 at -66
        // and digit 6 at -84.
        EXPECT_FLOAT_EQ(commaX, -(3 * (k + 1) * W + k * C)) << "comma " << k;
        EXPECT_LT(commaX, reel->getDigitSprite(3 * k + 2)->getPositionX());
        EXPECT_GT(commaX, reel->getDigitSprite(3 * k + 3)->getPositionX());
    }
}

TEST_F(JNumberReelTest, FreshReelShowsNothingOrItsZeros) {
    // No number has been set on these reels. Without zero fill all slots start hidden; with it,
    // the zeros and their commas show at once.
    EXPECT_EQ(shownText(makeReel(6, false, false, true)), "");
    EXPECT_EQ(shownText(makeReel(6, false, true, true)), "000,000");
    EXPECT_EQ(shownText(makeReel(7, true, true, true)), "0,000,000");
}

// A rolling digit counts up from 0, one glyph per tick, and takes its final value on the tenth
// tick; the next digit starts on the tick after. Three digits therefore take 30 ticks, or 1.2 s.
TEST_F(JNumberReelTest, RollTo305SettlesADigitEveryTenTicks) {
    JNumberReel* reel = makeReel(5, false, false, false);
    reel->setNumber(305, true);
    EXPECT_TRUE(reel->isRolling());
    std::string unitsSeen;
    // 0.04 s ticks at 0.02 s steps: tick k lands on step 2k.
    for (int stepIndex = 1; stepIndex <= 60; ++stepIndex) {
        step(kRollDt);
        // Samples the units once per tick for their ten ticks: 0 to 8 on the first nine, then the
        // final 5.
        if (stepIndex % 2 == 0 && stepIndex <= 20)
            unitsSeen += digitShown(reel, 0);
        if (stepIndex == 18) { // 0.36 s
            EXPECT_EQ(digitShown(reel, 0), '8');
            EXPECT_EQ(shownText(reel), "8");
        }
        if (stepIndex == 20) { // 0.4 s
            EXPECT_EQ(digitShown(reel, 0), '5');
            EXPECT_EQ(digitShown(reel, 1), ' ') << "the tens have not started";
        }
        if (stepIndex == 38) { // 0.76 s
            EXPECT_EQ(shownText(reel), "85");
        }
        if (stepIndex == 40) { // 0.8 s
            // The tens settle on 0, which stays visible as an inner zero, while the hundreds are
            // still hidden.
            EXPECT_EQ(shownText(reel), "05");
            EXPECT_EQ(digitShown(reel, 2), ' ');
        }
        if (stepIndex == 58) { // 1.16 s
            EXPECT_EQ(shownText(reel), "805");
            EXPECT_TRUE(reel->isRolling());
        }
    }
    EXPECT_EQ(unitsSeen, "0123456785");
    EXPECT_EQ(shownText(reel), "305"); // 1.2 s
    EXPECT_FALSE(reel->isRolling());
    stepSeconds(1.f, kRollDt);
    EXPECT_EQ(shownText(reel), "305");
    // The hundreds already have their final place at 0, so digits do not shift sideways as higher
    // ones appear.
    EXPECT_EQ(reel->getDigitSprite(2)->getPositionX(), 0.f) << "placed for the final number from the start";
}

TEST_F(JNumberReelTest, RollTo305SettlesOnTimeAtTheGamesFrameRates) {
    // Each digit settles after ten 0.04 s ticks, whatever the frame length: by the frame that
    // reaches 0.4, 0.8 and 1.2 s, and not a frame before.
    for (float dt : {1.f / 60.f, 1.f / 30.f}) {
        SCOPED_TRACE(dt);
        JNumberReel* reel = makeReel(5, false, false, false);
        reel->setNumber(305, true);
        const char* expected[3] = {"5", "05", "305"};
        double now = 0.0;
        for (int digit = 0; digit < 3; ++digit) {
            const double settle = 0.4 * (digit + 1);
            // Stops on the last frame before the settling time. For 0.4 s at 60 fps that is 23
            // frames, and the 24th must settle the digit. The small margin keeps rounding in the
            // summed time from adding a frame.
            while (now + dt < settle - 1e-6) {
                step(dt);
                now += dt;
            }
            // Compares the end of the text, so a higher digit already rolling would not matter. It
            // is asked right around the settling time because a rolling digit also passes its
            // final value earlier: the tens show 0 on their first tick, which reads "05" too.
            auto endsWithSettled = [&] {
                const std::string shown = shownText(reel);
                const std::string want = expected[digit];
                return shown.size() >= want.size() &&
                       shown.compare(shown.size() - want.size(), want.size(), want) == 0;
            };
            EXPECT_FALSE(endsWithSettled()) << "settled early at " << now;
            step(dt);
            now += dt;
            EXPECT_TRUE(endsWithSettled()) << "at " << now << ": " << shownText(reel);
        }
        EXPECT_FALSE(reel->isRolling());
        reel->removeFromParent();
    }
}

TEST_F(JNumberReelTest, RollingCommaAppearsWhenItsUpperDigitStarts) {
    JNumberReel* reel = makeReel(6, false, false, true);
    reel->setNumber(1234, true);
    // Ends at 1.18 s, one step before the third digit settles, so the hundreds still show 8 over
    // the settled 34.
    stepSeconds(3 * kTickSeconds * JNumberReel::kTicksPerDigit - kRollDt, kRollDt);
    EXPECT_EQ(shownText(reel), "834");
    // At 1.2 s the hundreds settle and the comma appears, one tick ahead of the first thousands
    // glyph.
    step(kRollDt);
    EXPECT_EQ(shownText(reel), ",234") << "the comma shows as the thousands start to roll";
    stepSeconds(kTickSeconds * JNumberReel::kTicksPerDigit, kRollDt);
    EXPECT_EQ(shownText(reel), "1,234");
    EXPECT_FALSE(reel->isRolling());
    EXPECT_FLOAT_EQ(reel->getWidth(), 4 * W + C);
}

TEST_F(JNumberReelTest, ZeroFilledRollRunsThroughEveryDigit) {
    JNumberReel* reel = makeReel(4, false, true, false);
    reel->setNumber(42, true);
    // Leading zeros roll too, so 42 in four places takes 4 * 0.4 = 1.6 s and not the 0.8 s of its
    // own two digits.
    stepSeconds(4 * kTickSeconds * JNumberReel::kTicksPerDigit - kRollDt, kRollDt);
    EXPECT_TRUE(reel->isRolling());
    step(kRollDt);
    EXPECT_FALSE(reel->isRolling());
    EXPECT_EQ(shownText(reel), "0042");
}

TEST_F(JNumberReelTest, NumberSetDuringARollReplacesItAtOnce) {
    JNumberReel* reel = makeReel(5, false, false, true);
    reel->setNumber(98765, true);
    // A quarter of the way into a five-digit roll of 2 s. The 3 s stepped after the replacement
    // would let a roll that was still alive overwrite 42.
    stepSeconds(0.5f, kRollDt);
    reel->setNumber(42, false);
    EXPECT_EQ(shownText(reel), "42");
    EXPECT_FALSE(reel->isRolling());
    stepSeconds(3.f, kRollDt);
    EXPECT_EQ(shownText(reel), "42");
}

TEST_F(JNumberReelTest, RollHoldsWhileTheReelIsPaused) {
    JNumberReel* reel = makeReel(3, false, false, false);
    reel->setNumber(7, true);
    stepSeconds(0.2f, kRollDt);
    reel->pauseScheduleAction();
    // Paused time must not count. One digit needs 0.4 s, made up of the 0.2 s before the pause and
    // the 0.2 s after the resume.
    stepSeconds(2.f, kRollDt);
    EXPECT_TRUE(reel->isRolling());
    reel->resumeScheduleAction();
    stepSeconds(0.2f, kRollDt);
    EXPECT_EQ(shownText(reel), "7");
    EXPECT_FALSE(reel->isRolling());
}

TEST_F(JNumberReelTest, VisibilityAndMovesCoverDigitsAndCommas) {
    JNumberReel* reel = makeReel(6, false, false, true);
    reel->setNumber(1234, false);
    reel->setVisibility(false);
    EXPECT_EQ(shownText(reel), "");
    // Showing the reel again must bring back just the slots in use: the two spare digits of the
    // six stay hidden, or leading glyphs would appear.
    reel->setVisibility(true);
    EXPECT_EQ(shownText(reel), "1,234");
    const float commaX = reel->getCommaSprite(0)->getPositionX();
    // Shifts each digit and comma sprite by the same amount; the thousands, which stood at 0, end
    // at 5.
    reel->addPos(5.f, -3.f);
    EXPECT_FLOAT_EQ(reel->getCommaSprite(0)->getPositionX(), commaX + 5.f);
    EXPECT_FLOAT_EQ(reel->getDigitSprite(3)->getPositionX(), 5.f);
    EXPECT_FLOAT_EQ(reel->getDigitSprite(0)->getPositionY(), -3.f);
}

TEST_F(JNumberReelTest, GlyphsFromAFileAndAMissingStrip) {
    // The texture cache already holds the picture under this name, so no file on disk is needed.
    addPictureFile("score_digits.png", kCellWidth, kCellHeight * 11);
    JNumberReel* fromFile = JNumberReel::Create(0.f, 0.f, "score_digits.png", 3, 0, 0, kCellWidth,
                                                kCellHeight, 0, false, false, false, 0, kTickSeconds, false);
    ASSERT_NE(fromFile, nullptr);
    fromFile->setNumber(9, false);
    // With no inset and no atlas offset the rectangle is the whole cell: 9 starts at 9 * 16 = 144.
    EXPECT_EQ(fromFile->getDigitSprite(0)->getTextureRect(),
              Rect(0.f, 9.f * kCellHeight, static_cast<float>(kCellWidth), static_cast<float>(kCellHeight)));

    JNumberReel* missing = JNumberReel::Create(0.f, 0.f, "no_digits.png", 3, 0, 0, kCellWidth, kCellHeight, 0,
                                               false, false, true, 4, kTickSeconds, true);
    // A missing strip still gives a reel, just without digit sprites. It has to take a number and
    // roll with null slots, and its width comes from the cell size alone: 3 * 12 = 36, as 123
    // needs no comma.
    ASSERT_NE(missing, nullptr);
    scene->addChild(missing);
    missing->setNumber(123, true);
    stepSeconds(2.f, kRollDt);
    EXPECT_EQ(missing->getDigitSprite(0), nullptr);
    EXPECT_FLOAT_EQ(missing->getWidth(), 3 * W);
}

} // namespace

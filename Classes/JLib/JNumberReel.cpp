/*
 * Shows a non-negative number as a row of sprites, each cut to one cell of a glyph strip, at once
 * or by rolling the digits in. Slots count from the units digit, so slot 0 is the rightmost, and
 * comma k stands between digits 3k + 2 and 3k + 3. init creates the sprites; setNumber then splits
 * the number into digits and either draws them or stores them as targets for the scheduled
 * setDigitNumForAction. A slot whose sprite could not be made stays null, so the loops over
 * sprites check for that.
 */
#include "JLib/JNumberReel.h"

#include "engine/Log.h"

#include <algorithm>
#include <climits>

using namespace engine;

namespace {

// Digit i of n, counted from the units: for n = 4071 and i = 2, two divisions leave 40, and the
// result is 0.
int digitOf(int n, int i) {
    for (int k = 0; k < i; ++k)
        n /= 10;
    return n % 10;
}

// The largest number `digits` digits can show, within int.
int largestFor(int digits) {
    // The product is kept in a long long because ten digits already exceed int. Three digits give
    // 999; ten give INT_MAX.
    long long largest = 1;
    for (int k = 0; k < digits; ++k)
        largest *= 10;
    return static_cast<int>(std::min<long long>(largest - 1, INT_MAX));
}

} // namespace

JNumberReel* JNumberReel::Create(float xPoints, float yPoints, const std::string& glyphs, int digits,
                                 int glyphInsetX, int glyphInsetY, int glyphCellWidth, int glyphCellHeight,
                                 int artScale, bool alignRight, bool fillZeros, bool commas,
                                 int glyphCommaWidth, float rollTickSeconds, bool fromFrame) {
    return makeAutoreleased<JNumberReel>(xPoints, yPoints, glyphs, digits, glyphInsetX, glyphInsetY,
                                         glyphCellWidth, glyphCellHeight, artScale, alignRight, fillZeros,
                                         commas, glyphCommaWidth, rollTickSeconds, fromFrame);
}

JSprite* JNumberReel::makeGlyphSprite(const std::string& glyphs, int artScale, bool fromFrame) const {
    JSprite* sprite = JSprite::create(glyphs, artScale, fromFrame);
    if (!sprite)
        logOnce("reel:" + glyphs, "number reel: glyph strip missing: %s (the reel shows nothing)",
                glyphs.c_str());
    return sprite;
}

bool JNumberReel::init(float xPoints, float yPoints, const std::string& glyphs, int digits, int glyphInsetX,
                       int glyphInsetY, int glyphCellWidth, int glyphCellHeight, int artScale,
                       bool alignRight, bool fillZeros, bool commas, int glyphCommaWidth,
                       float rollTickSeconds, bool fromFrame) {
    if (!JLayer::init())
        return false;
    std::fill(std::begin(digitSprites), std::end(digitSprites), nullptr);
    std::fill(std::begin(commaSprites), std::end(commaSprites), nullptr);
    x = xPoints;
    y = yPoints;
    maxDigits = std::clamp(digits, 1, kMaxDigitSlots);
    insetX = glyphInsetX;
    insetY = glyphInsetY;
    cellWidth = glyphCellWidth;
    cellHeight = glyphCellHeight;
    rightAligned = alignRight;
    zeroFilled = fillZeros;
    withCommas = commas;
    // With no commas the width is 0, so digitX leaves no gaps between groups.
    commaWidth = commas ? glyphCommaWidth : 0;
    rollTick = rollTickSeconds;
    rolling = false;
    number = 0;
    topDigit = 0;

    // The digits are laid out from the reel's origin; a layer's window-sized content would let the
    // anchor shift them, so the reel has no size of its own.
    setContentSize(Size(0.f, 0.f));
    setAnchorPoint(rightAligned ? Vec2(1.f, 0.f) : Vec2(0.f, 0.f));
    setPosition(x, y);

    for (int i = 0; i < maxDigits; ++i) {
        JSprite* sprite = makeGlyphSprite(glyphs, artScale, fromFrame);
        if (!sprite)
            continue;
        digitSprites[i] = sprite;
        if (zeroFilled)
            setDigitNum(i, 0);
        else
            sprite->setVisible(false);
        sprite->setPosition(digitX(i), 0.f);
        addChild(sprite);
    }
    if (withCommas) {
        for (int k = 0; k < commaCount(); ++k) {
            JSprite* sprite = makeGlyphSprite(glyphs, artScale, fromFrame);
            if (!sprite)
                continue;
            commaSprites[k] = sprite;
            sprite->setTextureRect(
                Rect(static_cast<float>(insetX), static_cast<float>(cellHeight * kCommaCell + insetY),
                     static_cast<float>(commaWidth - insetX), static_cast<float>(cellHeight - insetY)));
            if (rightAligned)
                sprite->setPosition(commaX(k), 0.f);
            sprite->setVisible(false);
            addChild(sprite);
        }
        // The zeros of a full reel are grouped like any number of that many digits: a reel of six
        // digits has no comma in front of its highest digit.
        if (zeroFilled)
            showCommasUpTo(maxDigits - 1);
    }
    // Gives a left-aligned reel its first layout. The commas of such a reel were not positioned in
    // the loop above and get their place here.
    realign(maxDigits - 1);
    return true;
}

int JNumberReel::commaCount() const {
    return withCommas ? std::min(maxDigits / 3, kMaxCommaSlots) : 0;
}

// Offsets run left from the units digit at 0, with one comma width added per full group of three.
// With cells 20 wide and commas 8 wide, digit 2 is at -40 and digit 3 at -(60 + 8) = -68.
float JNumberReel::digitX(int i) const {
    return -static_cast<float>(i * cellWidth + (i / 3) * commaWidth);
}

// Continues the digitX example: comma 0 is at -60 and comma 1 at -(120 + 8) = -128, each one comma
// width to the right of the digit that follows it.
float JNumberReel::commaX(int k) const {
    return -static_cast<float>(3 * (k + 1) * cellWidth + k * commaWidth);
}

void JNumberReel::setDigitNum(int i, int d) {
    JSprite* sprite = getDigitSprite(i);
    if (!sprite || d < 0 || d > 9)
        return;
    // Cells are stacked along y in digit order, and the inset is taken off the left and top of
    // each. With cellHeight 30 and insetY 2, digit 7 starts at y = 212 and is 28 high.
    sprite->setTextureRect(Rect(static_cast<float>(insetX), static_cast<float>(cellHeight * d + insetY),
                                static_cast<float>(cellWidth - insetX),
                                static_cast<float>(cellHeight - insetY)));
    sprite->setVisible(true);
}

// Moves a left-aligned reel so its highest shown digit starts at the origin, whatever the number's
// length. With cells of 20, commas of 8 and top = 3, base is 68: digit 3 lands on 0, comma 0 on 8
// and the units digit on 68. A right-aligned reel keeps its units digit fixed and needs none of
// this.
void JNumberReel::realign(int top) {
    if (rightAligned)
        return;
    top = std::clamp(top, 0, maxDigits - 1);
    // Right-aligned positions shifted so that digit `top` lands on x = 0.
    const float base = -digitX(top);
    for (int i = 0; i <= top; ++i)
        if (digitSprites[i])
            digitSprites[i]->setPosition(base + digitX(i), 0.f);
    for (int k = 0; k < commaCount(); ++k)
        if (commaSprites[k])
            commaSprites[k]->setPosition(base + commaX(k), 0.f);
}

void JNumberReel::showCommasUpTo(int highestDigit) {
    for (int k = 0; k < commaCount(); ++k)
        if (commaSprites[k])
            commaSprites[k]->setVisible(highestDigit >= 3 * (k + 1));
}

void JNumberReel::setNumber(int n, bool roll) {
    n = std::clamp(n, 0, largestFor(maxDigits));
    // A roll still running would write its stale digits over the new number.
    unschedule(&JNumberReel::setDigitNumForAction);
    topDigit = 0;
    rolling = roll;
    // A smaller number may use fewer slots, so the old picture is cleared first. In a roll the
    // digits then reappear one by one from the units; when the number grows, old digits stay until
    // the roll reaches them.
    if (n < number) {
        for (JSprite* sprite : digitSprites)
            if (sprite)
                sprite->setVisible(false);
        for (JSprite* sprite : commaSprites)
            if (sprite)
                sprite->setVisible(false);
    }
    // The new value is stored at once, even for a roll, which only changes what is drawn.
    number = n;

    bool significant = false;
    for (int i = maxDigits - 1; i >= 0; --i) {
        const int d = digitOf(n, i);
        if (!zeroFilled) {
            if (!significant) {
                // Leading zeros are hidden until the first non-zero digit sets topDigit. For 407
                // on a five-digit reel, slots 4 and 3 are hidden, slot 2 becomes topDigit, and the
                // 0 in slot 1 is drawn because it comes after that.
                if (d == 0 && n != 0) {
                    if (digitSprites[i])
                        digitSprites[i]->setVisible(false);
                    continue;
                }
                if (n == 0 && i != 0)
                    continue; // zero shows on the units digit alone
                significant = true;
                topDigit = i;
            }
        } else if (!significant && d != 0) {
            significant = true;
            topDigit = i;
        }
        if (roll)
            targetDigits[i] = d;
        else
            setDigitNum(i, d);
    }

    const int highestShown = zeroFilled ? maxDigits - 1 : topDigit;
    if (!roll && withCommas)
        showCommasUpTo(highestShown);
    realign(highestShown);
    rollValue = 0;
    rollDigit = 0;
    if (roll)
        schedule(&JNumberReel::setDigitNumForAction, rollTick);
}

// One tick of the roll, which works on one digit at a time from the units up. A digit runs through
// 0, 1, 2 and so on for kTicksPerDigit - 1 ticks, then settles on its target, and the next digit
// starts on the following tick. The timer removes itself after the last digit to be shown.
void JNumberReel::setDigitNumForAction(float) {
    if (rollValue < kTicksPerDigit - 1) {
        setDigitNum(rollDigit, rollValue);
        ++rollValue;
        return;
    }
    setDigitNum(rollDigit, targetDigits[rollDigit]);
    rollValue = 0;
    ++rollDigit;
    const int lastDigit = zeroFilled ? maxDigits - 1 : topDigit;
    if (rollDigit <= lastDigit) {
        if (withCommas)
            for (int k = 0; k < commaCount(); ++k)
                if (commaSprites[k] && rollDigit > 3 * k + 2)
                    commaSprites[k]->setVisible(true);
        return;
    }
    rolling = false;
    unschedule(&JNumberReel::setDigitNumForAction);
}

// Adds up cells to topDigit and the commas now visible: 1234 with cells of 20 and commas of 8
// gives 80 + 8 = 88. During a roll the result grows as commas appear.
float JNumberReel::getWidth() const {
    float width = static_cast<float>(cellWidth * (topDigit + 1));
    if (withCommas)
        for (JSprite* sprite : commaSprites)
            if (sprite && sprite->isVisible())
                width += static_cast<float>(commaWidth);
    return width;
}

// Switches only the slots up to topDigit and the commas below it, so showing the reel again does
// not bring up higher slots that setNumber hid.
void JNumberReel::setVisibility(bool flag) {
    for (int i = 0; i <= topDigit && i < maxDigits; ++i)
        if (digitSprites[i])
            digitSprites[i]->setVisible(flag);
    for (int k = 0; k < kMaxCommaSlots; ++k)
        if (commaSprites[k] && topDigit > 3 * k + 2)
            commaSprites[k]->setVisible(flag);
}

// Shifts the sprites inside the reel and leaves the node's own position alone. Hidden sprites move
// too, so on a right-aligned reel a digit that appears later lines up with the rest.
void JNumberReel::addPos(float dxPoints, float dyPoints) {
    const Vec2 delta(dxPoints, dyPoints);
    for (JSprite* sprite : digitSprites)
        if (sprite)
            sprite->setPosition(sprite->getPosition() + delta);
    for (JSprite* sprite : commaSprites)
        if (sprite)
            sprite->setPosition(sprite->getPosition() + delta);
}

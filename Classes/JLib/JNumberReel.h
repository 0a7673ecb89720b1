// A counter drawn with picture glyphs: one sprite per digit cut out of a vertical glyph strip
// (cells 0 to 9 are the digits, cell 10 the comma), with optional thousands commas, left or right
// alignment and zero fill. A number shows at once or rolls: digits settle one after another from
// the units up, each counting through 0 to 8 first at a fixed tick. Every coin, star, score and
// price counter of the game is one; its owner sets the number and the reel's timer does the roll.
#pragma once

#include "JLib/JLayer.h"
#include "JLib/JSprite.h"

#include <string>

class JNumberReel : public JLayer {
public:
    static constexpr int kMaxDigitSlots = 10;
    static constexpr int kMaxCommaSlots = 3;
    static constexpr int kCommaCell = 10;
    // Each digit shows 0 to 8 and then its final value: ten ticks.
    static constexpr int kTicksPerDigit = 10;

    // `glyphs` is the strip (a sprite frame when `fromFrame`, else a file); `artScale` as for
    // JSprite. `maxDigits` is kept within 1 to 10. The reel stands at (xPoints, yPoints): a
    // right-aligned reel keeps its units digit there, a left-aligned one its highest digit.
    static JNumberReel* Create(float xPoints, float yPoints, const std::string& glyphs, int maxDigits,
                               int insetX, int insetY, int cellWidth, int cellHeight, int artScale,
                               bool rightAligned, bool zeroFilled, bool withCommas, int commaWidth,
                               float rollTickSeconds, bool fromFrame);

    // Shows `n` (kept within 0 .. 10^maxDigits - 1), at once or rolling. A number set while a roll
    // runs replaces it.
    void setNumber(int n, bool roll);
    // Glyph `d` on digit sprite `i`, made visible.
    void setDigitNum(int i, int d);
    // Places the digits of a left-aligned reel for a number whose highest digit is `top`.
    void realign(int top);
    // Points covered by the shown digits and the visible commas.
    float getWidth() const;
    void setVisibility(bool flag);
    void addPos(float dxPoints, float dyPoints);

    int getNumber() const { return number; }
    int getTopDigit() const { return topDigit; }
    bool isRolling() const { return rolling; }
    int getMaxDigits() const { return maxDigits; }
    // Index 0 is the units digit; none when the glyph strip could not be loaded.
    JSprite* getDigitSprite(int i) const { return i >= 0 && i < kMaxDigitSlots ? digitSprites[i] : nullptr; }
    // Comma k stands between digits 3k + 2 and 3k + 3.
    JSprite* getCommaSprite(int k) const { return k >= 0 && k < kMaxCommaSlots ? commaSprites[k] : nullptr; }

protected:
    JNumberReel() = default;
    ~JNumberReel() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using JLayer::init;
    bool init(float xPoints, float yPoints, const std::string& glyphs, int maxDigits, int insetX, int insetY,
              int cellWidth, int cellHeight, int artScale, bool rightAligned, bool zeroFilled,
              bool withCommas, int commaWidth, float rollTickSeconds, bool fromFrame);

private:
    // The scheduled roll step.
    void setDigitNumForAction(float dtSeconds);
    JSprite* makeGlyphSprite(const std::string& glyphs, int artScale, bool fromFrame) const;
    int commaCount() const;
    float digitX(int i) const;
    float commaX(int k) const;
    void showCommasUpTo(int highestDigit);

    float x = 0.f;
    float y = 0.f;
    float rollTick = 0.f; // seconds
    int cellWidth = 0;
    int cellHeight = 0;
    int insetX = 0;
    int insetY = 0;
    int maxDigits = 1;
    int topDigit = 0;
    int commaWidth = 0;
    int rollValue = 0;
    int rollDigit = 0;
    int number = 0;
    bool zeroFilled = false;
    bool rightAligned = false;
    bool withCommas = false;
    bool rolling = false;
    int targetDigits[kMaxDigitSlots] = {};
    JSprite* digitSprites[kMaxDigitSlots] = {}; // children
    JSprite* commaSprites[kMaxCommaSlots] = {}; // children
};

/*
 * Checks font loading, measuring, line breaking, alignment, glyph packing and rendering against a
 * real CJK collection. The fixture's tests share one face that is loaded before the first of them
 * and let go after the last. For the wrapping rules, the longest lines of the language packs are
 * laid out at popup widths, and each line's first glyph is traced back to its source character to
 * see whether a break fell inside a word. The final test stands apart from the shared face and
 * captures the log to watch how absent or malformed font data is handled.
 */
#include "engine/Font.h"

#include "engine/Log.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

const char* kCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

// One face shared by every test: the collection is 20 MB.
class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        font_ = Font::createFromAbsolutePath(kCjkFont);
        // The retain keeps the face alive when the autorelease pool is drained between tests;
        // TearDownTestSuite gives it back.
        font_->retain();
    }
    static void TearDownTestSuite() {
        font_->release();
        font_ = nullptr;
        AutoreleasePool::getInstance().drain();
    }
    // Static because gtest builds a new fixture object for each test, while the suite set-up runs
    // once without one.
    static Font* font_;
};
Font* FontTest::font_ = nullptr;

// The lead byte tells how many continuation bytes follow, and the mask keeps its payload bits. ED
// 95 9C: extra is 2, the mask 0x0F leaves 0xD, then 0x355, then 0xD55C (한). Nothing is validated,
// so this suits well-formed text.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = uint8_t(s[i]);
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        // The size check stops at a sequence cut off by the end of the string; i then passes the
        // end and the loop finishes.
        for (int k = 1; k <= extra && i + size_t(k) < s.size(); ++k)
            cp = cp << 6 | (uint8_t(s[i + size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

// The inverse of decodeUtf8 for well-formed text, used to turn a run of code points back into
// something measurable and printable. 0xE9 becomes C3 A9.
std::string encodeUtf8(const std::vector<uint32_t>& cps) {
    std::string out;
    for (uint32_t cp : cps) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | cp >> 6);
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | cp >> 12);
            out += char(0x80 | (cp >> 6 & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | cp >> 18);
            out += char(0x80 | (cp >> 12 & 0x3F));
            out += char(0x80 | (cp >> 6 & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// The `count` longest texts of a language pack source (KEY<TAB>TEXT lines), by characters.
std::vector<std::string> longestTexts(const std::string& pack, size_t count) {
    std::ifstream f(testpaths::source("assets/lang/" + pack));
    std::vector<std::string> texts;
    for (std::string line; std::getline(f, line);) {
        const size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        std::string text = line.substr(tab + 1);
        // The packs write a line break as a backslash and an n; the layout needs the real
        // character to break there.
        for (size_t at; (at = text.find("\\n")) != std::string::npos;)
            text.replace(at, 2, "\n");
        texts.push_back(text);
    }
    // Length is counted in characters, since a Korean one takes three bytes and a Latin one takes
    // one. The stable sort keeps file order among equals, so the choice is repeatable.
    std::stable_sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        return decodeUtf8(a).size() > decodeUtf8(b).size();
    });
    // The minimum keeps resize from padding a short pack with empty strings.
    texts.resize(std::min(count, texts.size()));
    return texts;
}

// Newline counts as blank, so an explicit line break is not taken for a break inside a word.
// 0x3000 is the full-width space.
bool isBlank(uint32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == '\n';
}

// Where `layout` broke `text` inside a run of characters with no space between them: each such
// break as the run's text. The layout lists every character but the blanks, in order.
std::vector<std::string> breaksInsideWords(const std::string& text, const TextLayout& layout) {
    const std::vector<uint32_t> cps = decodeUtf8(text);
    // This must skip the same characters as the layout does, or every later firstGlyph would point
    // at the wrong source character.
    std::vector<size_t> sourceOf; // glyph index -> index in cps
    for (size_t i = 0; i < cps.size(); ++i)
        if (!isBlank(cps[i]) && cps[i] >= 0x20)
            sourceOf.push_back(i);
    std::vector<std::string> found;
    for (size_t l = 1; l < layout.lines.size(); ++l) {
        const size_t first = layout.lines[l].firstGlyph;
        // Without a glyph before the break there is nothing to compare, and first - 1 would wrap
        // around at 0. An empty line, as between two newlines, has no glyph of its own.
        if (first == 0 || first >= sourceOf.size() || layout.lines[l].glyphCount == 0)
            continue;
        bool blankBetween = false;
        // In "ab cd" sourceOf is 0, 1, 3, 4. A line starting at glyph 2 scans index 2, finds the
        // space, and is an ordinary break.
        for (size_t i = sourceOf[first - 1] + 1; i < sourceOf[first]; ++i)
            blankBetween = blankBetween || isBlank(cps[i]);
        if (blankBetween)
            continue;
        // Widen from the two characters around the break to the whole run. "xx abcd" broken before
        // c starts with a = 4, b = 5 and ends with 3 and 6, giving "abcd". A word broken twice is
        // listed twice.
        size_t a = sourceOf[first - 1], b = sourceOf[first];
        while (a > 0 && !isBlank(cps[a - 1]))
            --a;
        while (b + 1 < cps.size() && !isBlank(cps[b + 1]))
            ++b;
        found.push_back(encodeUtf8(std::vector<uint32_t>(cps.begin() + long(a), cps.begin() + long(b) + 1)));
    }
    return found;
}

} // namespace

TEST_F(FontTest, CollectionLoadsAndWideGlyphsMeasureWider) {
    ASSERT_TRUE(font_->isLoaded());
    const TextMetrics wide = font_->measure("WWW", 20.f);
    const TextMetrics narrow = font_->measure("iii", 20.f);
    EXPECT_GT(narrow.widthPixels, 0.f);
    EXPECT_GT(wide.widthPixels, narrow.widthPixels * 1.5f);
    // Twice the size, twice the width (unhinted advances scale linearly).
    EXPECT_NEAR(font_->measure("WWW", 40.f).widthPixels, wide.widthPixels * 2.f, 1.f);
    const FontMetrics m = font_->getMetrics(20.f);
    EXPECT_GT(m.ascenderPixels, 10.f);
    EXPECT_LT(m.descenderPixels, 0.f);
    // The descender is negative, so subtracting it adds the depth below the baseline; one pixel is
    // allowed for rounding.
    EXPECT_GE(m.lineHeightPixels, m.ascenderPixels - m.descenderPixels - 1.f);
    EXPECT_EQ(wide.lineCount, 1u);
    EXPECT_FLOAT_EQ(wide.heightPixels, m.lineHeightPixels);
}

TEST_F(FontTest, KoreanChineseAndJapaneseHaveGlyphs) {
    for (const char* text : {"안녕하세요", "你好世界", "こんにちは", "カタカナ"}) {
        const TextLayout l = font_->layout(text, 16.f);
        ASSERT_FALSE(l.glyphs.empty()) << text;
        // Glyph 0 is the font's missing-glyph box, so any other index means the character is
        // really covered.
        for (const LaidOutGlyph& g : l.glyphs)
            EXPECT_NE(g.glyphIndex, 0u) << text << " U+" << std::hex << g.codepoint;
        // The shortest texts have four characters, about 64 pixels at size 16, so 48 leaves room.
        EXPECT_GT(l.widthPixels, 16.f * 3.f) << text; // full-width characters
    }
    // A private-use code point has no glyph in the font; malformed UTF-8 still lays out.
    EXPECT_FALSE(font_->hasGlyph(0xE000));
    // 0xFF can never start a sequence and 0xC3 lacks its second byte. Each still takes one glyph,
    // so three bytes give three.
    const TextLayout broken = font_->layout(std::string("a\xff\xc3", 3), 16.f);
    ASSERT_EQ(broken.glyphs.size(), 3u);
    EXPECT_EQ(broken.glyphs[1].codepoint, 0xFFFDu);
}

TEST_F(FontTest, ExplicitLineBreaksAndWrapping) {
    const FontMetrics m = font_->getMetrics(20.f);
    const TextLayout two = font_->layout("top\nbottom", 20.f);
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_FLOAT_EQ(two.lines[1].baselineYPixels - two.lines[0].baselineYPixels, m.lineHeightPixels);
    EXPECT_FLOAT_EQ(two.heightPixels, 2.f * m.lineHeightPixels);
    EXPECT_EQ(font_->layout("a\n\nb", 20.f).lines.size(), 3u);

    const float word = font_->measure("word", 20.f).widthPixels;
    const float wrap = word * 2.5f; // two words and a space fit, three do not
    const TextLayout wrapped = font_->layout("word word word word word", 20.f, wrap);
    // Five words fall as 2, 2 and 1. Spaces are not listed as glyphs, hence 8 on the first line
    // rather than 9.
    ASSERT_EQ(wrapped.lines.size(), 3u);
    EXPECT_EQ(wrapped.lines[0].glyphCount, 8u);
    EXPECT_EQ(wrapped.lines[2].glyphCount, 4u);
    for (const TextLine& l : wrapped.lines)
        EXPECT_LE(l.widthPixels, wrap);
    // With a wrap width given, the block is as wide as that width, not as its widest line.
    EXPECT_FLOAT_EQ(wrapped.widthPixels, wrap);

    // Without spaces, CJK text breaks between characters; an over-long word breaks inside.
    const float han = font_->measure("你", 20.f).widthPixels;
    // Three characters fit in 3.5 widths, so eight split as 3, 3, 2.
    EXPECT_EQ(font_->layout("你好世界你好世界", 20.f, han * 3.5f).lines.size(), 3u);
    const TextLayout longWord = font_->layout("abcdefghijklmnop", 20.f, word);
    EXPECT_GT(longWord.lines.size(), 2u);
    size_t total = 0;
    for (const TextLine& l : longWord.lines) {
        EXPECT_GT(l.glyphCount, 0u);
        total += l.glyphCount;
    }
    // All 16 letters are still there, so breaking inside a word neither drops nor repeats one.
    EXPECT_EQ(total, 16u);
}

// Korean wraps at its spaces: with the pack's longest texts at every width from a narrow popup
// column to a wide one, a line breaks inside a word only when that word alone is wider than the
// line. Chinese and Japanese may break between any two characters, and do, to fill their lines.
TEST_F(FontTest, KoreanWrapsAtSpacesAndChineseAndJapaneseBetweenCharacters) {
    const float size = 14.f;
    for (const std::string& text : longestTexts("ko.tsv", 12)) {
        for (float width = 60.f; width <= 300.f; width += 20.f) {
            const TextLayout layout = font_->layout(text, size, width);
            for (const std::string& word : breaksInsideWords(text, layout))
                EXPECT_GT(font_->measure(word, size).widthPixels, width)
                    << "\"" << word << "\" broken in \"" << text << "\" at " << width;
        }
    }
    // The pet level-up popup's line that read "몬스/터" in a 96-point column.
    const TextLayout pet = font_->layout("10초마다 5초 동안 몬스터 공격", 12.f, 96.f);
    EXPECT_TRUE(breaksInsideWords("10초마다 5초 동안 몬스터 공격", pet).empty());
    // Proves the text did wrap; on a single line the check above would pass without testing
    // anything.
    EXPECT_GT(pet.lines.size(), 1u);

    for (const char* pack : {"zh-Hans.tsv", "ja.tsv"}) {
        for (const std::string& text : longestTexts(pack, 6)) {
            const float width = 90.f;
            const TextLayout layout = font_->layout(text, size, width);
            for (const TextLine& l : layout.lines)
                EXPECT_LE(l.widthPixels, width + 0.01f) << pack << ": " << text;
            // At least one break must fall between characters with no blank, which shows that
            // lines do not wait for a space.
            EXPECT_FALSE(breaksInsideWords(text, layout).empty()) << pack << ": " << text;
        }
    }
}

TEST_F(FontTest, AlignmentShiftsLinesWithinTheBlock) {
    const char* text = "a much longer line\nshort";
    const TextLayout left = font_->layout(text, 18.f, 0.f, TextAlignment::Left);
    const TextLayout center = font_->layout(text, 18.f, 0.f, TextAlignment::Center);
    const TextLayout right = font_->layout(text, 18.f, 0.f, TextAlignment::Right);
    // Width 0 sets no wrap limit, so the block is as wide as the longer line and spare is the room
    // left beside "short".
    const float spare = left.widthPixels - left.lines[1].widthPixels;
    ASSERT_GT(spare, 10.f);
    EXPECT_FLOAT_EQ(left.lines[1].xPixels, 0.f);
    EXPECT_NEAR(center.lines[1].xPixels, spare / 2.f, 0.01f);
    EXPECT_NEAR(right.lines[1].xPixels, spare, 0.01f);
    EXPECT_FLOAT_EQ(right.lines[0].xPixels, 0.f); // the widest line fills the block
    const size_t first = right.lines[1].firstGlyph;
    // Pen positions already include the line's shift, so code that draws glyphs must not add
    // xPixels again.
    EXPECT_NEAR(right.glyphs[first].penXPixels - left.glyphs[first].penXPixels, spare, 0.01f);
}

TEST_F(FontTest, GlyphAtlasPacksRasterisedGlyphsAndTracksChanges) {
    GlyphAtlas atlas(128);
    const uint32_t start = atlas.getGeneration();
    const GlyphAtlas::Glyph* w = atlas.getGlyph(*font_, font_->glyphIndexFor('W'), 24.f);
    ASSERT_NE(w, nullptr);
    EXPECT_GT(w->widthPixels, 10);
    EXPECT_GT(w->bearingYPixels, 10);
    EXPECT_NE(atlas.getGeneration(), start);
    // Coverage really landed where the glyph says.
    const auto& page = atlas.getPageCoverage(size_t(w->page));
    int inked = 0;
    for (int y = 0; y < w->heightPixels; ++y)
        for (int x = 0; x < w->widthPixels; ++x)
            inked += page[size_t(w->yPixels + y) * 128 + size_t(w->xPixels + x)] > 128;
    EXPECT_GT(inked, w->widthPixels);

    const uint32_t afterW = atlas.getGeneration();
    EXPECT_EQ(atlas.getGlyph(*font_, font_->glyphIndexFor('W'), 24.f), w);
    EXPECT_EQ(atlas.getGeneration(), afterW) << "a cached glyph changes nothing";
    const GlyphAtlas::Glyph* space = atlas.getGlyph(*font_, font_->glyphIndexFor(' '), 24.f);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->widthPixels, 0);

    // Many glyphs overflow one small page into more; the page texture follows the coverage.
    for (const char* c = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"; *c; ++c)
        ASSERT_NE(atlas.getGlyph(*font_, font_->glyphIndexFor(uint32_t(*c)), 24.f), nullptr);
    EXPECT_GT(atlas.getPageCount(), 1u);
    // w is read again after the whole alphabet went in, so the atlas must keep its glyph entries
    // at fixed addresses as it grows.
    Texture2D* tex = atlas.getPageTexture(size_t(w->page));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->getPixelsWide(), 128);
    const auto& page0 = atlas.getPageCoverage(size_t(w->page)); // pages may have moved
    const size_t mid =
        size_t(w->yPixels + w->heightPixels / 2) * 128 + size_t(w->xPixels + w->widthPixels / 2);
    // The texture has four bytes per pixel, and the coverage is in the fourth, alpha.
    EXPECT_EQ(tex->getPixelsRGBA8()[mid * 4 + 3], page0[mid]);
    atlas.clear();
    EXPECT_EQ(atlas.getPageCount(), 0u);
}

TEST_F(FontTest, RenderedTextHasInkInsideItsBox) {
    const TextLayout l = font_->layout("Hi 한글", 20.f);
    const Image img = font_->renderToImage(l);
    ASSERT_EQ(img.widthPixels, int(std::ceil(l.widthPixels)));
    ASSERT_EQ(img.heightPixels, int(std::ceil(l.heightPixels)));
    size_t inked = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        inked += img.rgba[i] > 0;
    // Dividing by 4 gives the pixel count, so more than a twentieth of the box must have ink.
    EXPECT_GT(inked, img.rgba.size() / 4 / 20);
}

TEST(Font, MissingFontLogsOnceAndMeasuresZero) {
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](const std::string& l) { lines.push_back(l); });
    // Forgets messages already logged once, so an earlier test cannot have used up the one
    // expected here.
    resetLogOnce();
    Font* a = Font::create("fonts/not_there.ttf");
    Font* b = Font::create("fonts/not_there.ttf");
    Font* junk = Font::createWithData({1, 2, 3, 4}, "junk.ttf");
    // Restored before the first ASSERT: an early return would otherwise leave a sink that refers
    // to the destroyed local vector.
    setLogSink(previous);
    // A failed load still returns an object; callers tell by isLoaded(), and measuring or laying
    // out with it gives zero width and no glyphs.
    ASSERT_TRUE(a && b && junk);
    EXPECT_FALSE(a->isLoaded());
    EXPECT_FALSE(junk->isLoaded());
    EXPECT_EQ(a->measure("hello", 20.f).widthPixels, 0.f);
    EXPECT_TRUE(a->layout("hello", 20.f).glyphs.empty());
    size_t mentions = 0;
    for (const std::string& l : lines)
        mentions +=
            l.find("fonts/not_there.ttf") != std::string::npos && l.find("font:") != std::string::npos;
    // Two requests for the same absent file must leave a single log line.
    EXPECT_EQ(mentions, 1u);
    AutoreleasePool::getInstance().drain();
}

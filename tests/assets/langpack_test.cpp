// The built language packs: each parses, all four hold the same keys, every text the game asks for
// is there, and every text's printf conversions take exactly what its caller passes (the table in
// Progress/TextFormats.h). Texts outside the table must take nothing.
#include "Progress/GameStringMgr.h"
#include "Progress/TextFormat.h"
#include "Progress/TextFormats.h"
#include "engine/FileUtils.h"
#include "engine/PlistReader.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// The parameter of the LangPack tests, one value per language pack.
struct PackInfo {
    int languageCode;
    // Used in failure messages and as the test name's suffix, so it has to be unique and made of
    // letters and digits, as googletest requires.
    const char* name;
};
// The codes are not consecutive and are passed to the game's packPath. A new pack also needs its
// own case in the script test, whose default branch judges by the rules for Japanese.
const PackInfo kPacks[] = {{0, "English"}, {1, "Chinese"}, {7, "Korean"}, {8, "Japanese"}};

// Reads a pack from disk on each call. If the file cannot be read, the result is an empty
// dictionary, so a caller may still loop over it, and the reason is left in error. Otherwise error
// is overwritten with the parser's own message.
engine::Value loadPack(int languageCode, std::string& error) {
    const std::string path = GameStringMgr::packPath(languageCode);
    std::vector<uint8_t> bytes;
    if (!engine::FileUtils::readUnderRoot(testpaths::assets(), path, bytes)) {
        error = "cannot read " + testpaths::assets(path);
        return engine::Value::makeDict();
    }
    engine::PlistResult result = engine::PlistReader::parse(std::string(bytes.begin(), bytes.end()));
    error = result.error;
    return result.root;
}

// Each pack is read once per test program; std::map keeps references stable as packs are added.
const engine::Value& pack(int languageCode) {
    static std::map<int, engine::Value> loaded;
    auto found = loaded.find(languageCode);
    if (found == loaded.end()) {
        // The message is dropped here, and an unreadable pack is kept as an empty dictionary over
        // which the loops in later tests find nothing to check. The first LangPack test therefore
        // calls loadPack itself and reports the reason.
        std::string error;
        found = loaded.emplace(languageCode, loadPack(languageCode, error)).first;
    }
    return found->second;
}

std::string keyFor(const char* group, int index) {
    // Keys come from the game's own builder, so the tests look texts up under exactly the keys the
    // game uses.
    return GameStringMgr::makeKey(group, index);
}

// Splits "group_NNN" into its group and index; false for any other shape.
bool splitKey(const std::string& key, std::string& group, int& index) {
    // Searching from the end lets a group contain underscores itself, and the 4 stands for the
    // last underscore plus three digits: "a_b_012" gives group "a_b" and index 12.
    const size_t underscore = key.rfind('_');
    if (underscore == std::string::npos || key.size() - underscore != 4) {
        return false;
    }
    group = key.substr(0, underscore);
    // std::stoi reads base ten by default, so leading zeros do not turn the index into an octal
    // number.
    index = std::stoi(key.substr(underscore + 1));
    return true;
}

// The arguments a printf format consumes, or nothing when it uses a conversion the game never
// passes (%n, %p, '*', positional "%1$s", length modifiers other than h/hh/l, a lone '%').
std::optional<std::vector<TextArg>> conversionsOf(const std::string& format) {
    // Filled in the order the conversions appear, which is the order printf takes its arguments
    // in.
    std::vector<TextArg> args;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            continue;
        }
        ++i;
        // "%%" prints a percent sign and takes no argument. This step and the loop's own increment
        // pass over both characters.
        if (i < format.size() && format[i] == '%') {
            continue;
        }
        // The space is a flag too, so an unescaped "100% sure" is read as "% s", a string
        // conversion. It then fails the comparison with what the caller passes.
        while (i < format.size() && std::string("-+ #0").find(format[i]) != std::string::npos) {
            ++i;
        }
        // In "%1$s" the 1 is taken for a width, and the '$' that follows is refused as a
        // conversion letter. A '*' is not a digit and is refused the same way.
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            ++i;
        }
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                ++i;
            }
        }
        std::string length;
        while (i < format.size() && (format[i] == 'h' || format[i] == 'l')) {
            length += format[i++];
        }
        // The text ended inside a conversion, as in "ends with %".
        if (i >= format.size()) {
            return std::nullopt;
        }
        const char c = format[i];
        // h and hh are accepted because such arguments are promoted to int in a variadic call.
        // "%ld" is refused, since it would read a long where an int was passed.
        if ((c == 'd' || c == 'i') && (length.empty() || length == "h" || length == "hh")) {
            args.push_back(TextArg::Int);
        } else if (std::string("fFeEgGaA").find(c) != std::string::npos &&
                   (length.empty() || length == "l")) {
            args.push_back(TextArg::Double);
        } else if (c == 's' && length.empty()) {
            args.push_back(TextArg::String);
        } else {
            return std::nullopt;
        }
    }
    return args;
}

// Turns a list into text such as "( int double )". Comparing these texts is the same as comparing
// the lists, and a failed test then prints something readable.
std::string describe(const std::vector<TextArg>& args) {
    std::string out = "(";
    for (TextArg a : args) {
        out += a == TextArg::Int ? " int" : a == TextArg::Double ? " double" : " string";
    }
    return out + " )";
}

class LangPack : public ::testing::TestWithParam<PackInfo> {};

TEST_P(LangPack, ParsesAsADictionaryOfNonEmptyStrings) {
    std::string error;
    // Loaded afresh rather than taken from pack(), which does not hand on the error.
    const engine::Value root = loadPack(GetParam().languageCode, error);
    ASSERT_EQ(error, "");
    ASSERT_TRUE(root.isDict());
    ASSERT_GT(root.size(), 0u);
    for (const auto& [key, value] : root.dict()) {
        EXPECT_EQ(value.type(), engine::Value::Type::String) << key;
        EXPECT_FALSE(value.asString().empty()) << key;
    }
}

TEST_P(LangPack, HoldsTheSameKeysAsTheEnglishPack) {
    const engine::Value& english = pack(0);
    const engine::Value& other = pack(GetParam().languageCode);
    // Checked in both directions, so missing and surplus keys are each named. For the English pack
    // itself the comparison holds trivially.
    for (const auto& entry : english.dict()) {
        EXPECT_TRUE(other.has(entry.first)) << GetParam().name << " lacks " << entry.first;
    }
    for (const auto& entry : other.dict()) {
        EXPECT_TRUE(english.has(entry.first)) << GetParam().name << " has extra " << entry.first;
    }
}

TEST_P(LangPack, HoldsEveryTextTheGameAsksFor) {
    const engine::Value& texts = pack(GetParam().languageCode);
    for (const TextFormatRule& rule : kTextFormats) {
        for (int index = rule.firstIndex; index <= rule.lastIndex; ++index) {
            EXPECT_TRUE(texts.has(keyFor(rule.group, index)))
                << GetParam().name << " lacks " << keyFor(rule.group, index);
        }
    }
}

TEST_P(LangPack, EveryTextTakesExactlyTheArgumentsItsCallerPasses) {
    // Walks the pack rather than the table, so texts that no table row covers are checked as well.
    for (const auto& [key, value] : pack(GetParam().languageCode).dict()) {
        std::string group;
        int index = 0;
        ASSERT_TRUE(splitKey(key, group, index)) << key;
        const auto found = conversionsOf(value.asString());
        ASSERT_TRUE(found.has_value()) << GetParam().name << " " << key << " uses a conversion the game "
                                       << "never passes: \"" << value.asString() << "\"";
        const TextFormatRule* rule = findTextFormat(group, index);
        // Without a row for the key the expected list is empty, so a stray conversion in such a
        // text fails.
        const std::vector<TextArg> expected =
            rule ? std::vector<TextArg>(rule->args, rule->args + rule->argCount) : std::vector<TextArg>{};
        EXPECT_EQ(describe(*found), describe(expected))
            << GetParam().name << " " << key << ": \"" << value.asString() << "\"";
    }
}

// The game hands every text to its checked formatter; each must come out formatted, not refused.
TEST_P(LangPack, TheGamesFormatterAcceptsEveryText) {
    const engine::Value& texts = pack(GetParam().languageCode);
    for (const TextFormatRule& rule : kTextFormats) {
        // One sample value for each argument the row declares; slots past argCount keep their
        // initial value and are not announced to the formatter.
        TextFormat::Arg args[kMaxTextArgs] = {};
        for (int a = 0; a < rule.argCount; ++a) {
            args[a] = rule.args[a] == TextArg::Int      ? TextFormat::arg(12)
                      : rule.args[a] == TextArg::Double ? TextFormat::arg(2.5)
                                                        : TextFormat::arg("1,234");
        }
        for (int index = rule.firstIndex; index <= rule.lastIndex; ++index) {
            const std::string text = texts.get(keyFor(rule.group, index)).asString();
            const TextFormat::Arg* argList = args;
            const auto formatted = TextFormat::tryFormat(std::string_view(text), argList, rule.argCount);
            ASSERT_TRUE(formatted.has_value()) << GetParam().name << " " << keyFor(rule.group, index);
            if (rule.argCount > 0) {
                // A text with arguments must change when formatted: "Buy %s coins" becomes "Buy
                // 1,234 coins". One without arguments may come out as it went in, so it is not
                // compared.
                EXPECT_NE(*formatted, text) << GetParam().name << " " << keyFor(rule.group, index);
            }
        }
    }
}

// The text without its conversions, as code points.
std::u32string lettersOf(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        // Conversions are skipped whole, because the d of "%d" would otherwise count as a Latin
        // letter. " +%d%%" thus yields no letters and is exempt from the script test instead of
        // failing it in the Asian packs.
        if (text[i] == '%') {
            ++i;
            while (i < text.size() && std::string("-+ #0123456789.hl").find(text[i]) != std::string::npos) {
                ++i;
            }
            ++i; // the conversion letter, or the second '%'
            continue;
        }
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The UTF-8 lead byte tells how many bytes follow, and the shifted mask keeps its payload
        // bits. For EA B0 80, extra is 2 and the mask 0x0F: 0xA, then 0x2B0, then 0xAC00, a Hangul
        // syllable. The loop's bound keeps a sequence cut off at the end from reading past the
        // text.
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        char32_t c = extra == 0 ? lead : (lead & (0x3F >> extra));
        for (int k = 1; k <= extra && i + k < text.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += extra + 1;
        // Digits, punctuation and accented Latin letters are dropped, as is the CJK punctuation
        // just below 0x3040, since none of these shows which script a text is in.
        const bool asciiLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (asciiLetter || c >= 0x3040) {
            out += c;
        }
    }
    return out;
}

// The main block of Han characters, which Chinese and Japanese share, so it cannot tell those two
// apart.
bool isHan(char32_t c) {
    return c >= 0x4E00 && c <= 0x9FFF;
}
// Hiragana and katakana, two adjoining blocks.
bool isKana(char32_t c) {
    return c >= 0x3040 && c <= 0x30FF;
}
// Composed syllables; single jamo lie outside this range.
bool isHangul(char32_t c) {
    return c >= 0xAC00 && c <= 0xD7A3;
}

// A pack copied from English and left untranslated would pass every check above, so each pack's
// texts must be written in its own script. Texts without letters (" +%d%%") are exempt.
TEST_P(LangPack, TextsAreWrittenInThePacksOwnScript) {
    const int code = GetParam().languageCode;
    for (const auto& [key, value] : pack(code).dict()) {
        const std::u32string letters = lettersOf(value.asString());
        if (letters.empty()) {
            continue;
        }
        // Both flags only ever turn on: one letter of the pack's script is enough for own, and one
        // from a wrong script spoils the text. In the Asian packs Latin letters set neither, so a
        // name or unit may stand beside translated words, but a text with Latin letters alone
        // fails.
        bool own = false, foreign = false;
        for (char32_t c : letters) {
            switch (code) {
            case 0:
                // lettersOf has already dropped everything between ASCII and 0x3040, so an
                // accented letter does not count as foreign here.
                foreign |= c >= 0x80;
                own = true;
                break;
            case 1:
                own |= isHan(c);
                foreign |= isHangul(c) || isKana(c);
                break;
            case 7:
                // Han characters set neither flag in the Korean pack.
                own |= isHangul(c);
                foreign |= isKana(c);
                break;
            default:
                // Han characters alone are enough, since a short Japanese text can be written
                // entirely in kanji.
                own |= isKana(c) || isHan(c);
                foreign |= isHangul(c);
                break;
            }
        }
        EXPECT_TRUE(own && !foreign) << GetParam().name << " " << key << ": \"" << value.asString() << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, LangPack, ::testing::ValuesIn(kPacks),
                         [](const ::testing::TestParamInfo<PackInfo>& info) { return info.param.name; });

// The scanner above is the judge of every text, so it must itself refuse what printf would misread.
TEST(LangPackScanner, ReadsConversionsAsPrintfDoes) {
    struct Case {
        const char* format;
        bool accepted;
        // Compared only for accepted formats; refused ones leave it empty.
        std::vector<TextArg> args;
    };
    const Case cases[] = {
        {"plain text", true, {}},
        {"100%% sure", true, {}},
        {" +%d%%", true, {TextArg::Int}},
        {"%g s every %5.1f s", true, {TextArg::Double, TextArg::Double}},
        {"Buy %s coins", true, {TextArg::String}},
        {"%-3d|%+.2lf|%s", true, {TextArg::Int, TextArg::Double, TextArg::String}},
        {"%1$s", false, {}},
        {"%*d", false, {}},
        {"%n", false, {}},
        {"%ld", false, {}},
        {"%u", false, {}},
        {"ends with %", false, {}},
    };
    for (const Case& c : cases) {
        const auto found = conversionsOf(c.format);
        ASSERT_EQ(found.has_value(), c.accepted) << c.format;
        if (found) {
            EXPECT_EQ(describe(*found), describe(c.args)) << c.format;
        }
    }
}

// findTextFormat takes the first row that covers a key, so overlapping rows would hide one another.
TEST(LangPackTable, RowsAreWellFormedAndDoNotOverlap) {
    // Shared by all rows, so a key covered twice is found whichever rows cover it.
    std::set<std::string> seen;
    for (const TextFormatRule& rule : kTextFormats) {
        EXPECT_LE(rule.firstIndex, rule.lastIndex) << rule.group;
        EXPECT_GE(rule.firstIndex, 0) << rule.group;
        // Keys have three digits, and splitKey takes no other length.
        EXPECT_LE(rule.lastIndex, 999) << rule.group;
        EXPECT_GE(rule.argCount, 0) << rule.group;
        // The formatter test above fills an array of kMaxTextArgs slots from the row, so a larger
        // count would run past its end.
        EXPECT_LE(rule.argCount, kMaxTextArgs) << rule.group;
        for (int index = rule.firstIndex; index <= rule.lastIndex; ++index) {
            EXPECT_TRUE(seen.insert(keyFor(rule.group, index)).second)
                << keyFor(rule.group, index) << " is covered twice";
        }
    }
}

} // namespace

// The built label font: the file the game names exists, loads, and has a real glyph for every
// character of every language pack, so no label ever shows a missing-glyph box.
// VARNETIDE_LABEL_FONT=FILE puts another font through the same check instead: the web build checks
// its cut font this way before the page may serve it.
#include "Progress/GameStringMgr.h"
#include "engine/FileUtils.h"
#include "engine/Font.h"
#include "engine/PlistReader.h"
#include "engine/Ref.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        char32_t c = extra == 0 ? lead : (lead & (0x3F >> extra));
        for (int k = 1; k <= extra && i + k < text.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

TEST(LabelFont, CoversEveryCharacterOfEveryLanguagePack) {
    engine::FileUtils::getInstance().setResourceRoot(testpaths::assets());
    const char* otherFont = std::getenv("VARNETIDE_LABEL_FONT");
    const std::string fontPath =
        otherFont && *otherFont ? std::string(otherFont) : GameStringMgr::getInstance()->getFontName();
    engine::RefPtr<engine::Font> font;
    if (otherFont && *otherFont) {
        font.reset(engine::Font::createFromAbsolutePath(fontPath));
    } else {
        ASSERT_TRUE(engine::FileUtils::getInstance().isFileExist(fontPath)) << fontPath;
        font.reset(engine::Font::create(fontPath));
    }
    ASSERT_TRUE(font->isLoaded()) << fontPath;
    // An emoji is outside the font, which shows that the glyph check below can fail.
    ASSERT_FALSE(font->hasGlyph(0x1F600));

    for (int languageCode : {0, 1, 7, 8}) {
        const engine::PlistResult pack =
            engine::PlistReader::parseFile(GameStringMgr::packPath(languageCode));
        ASSERT_TRUE(pack.ok()) << pack.error;
        std::set<char32_t> missing;
        size_t characters = 0;
        for (const auto& entry : pack.root.dict()) {
            for (char32_t c : codePoints(entry.second.asString())) {
                if (c == '\n' || c == '\t' || c == ' ') {
                    continue;
                }
                ++characters;
                if (!font->hasGlyph(c)) {
                    missing.insert(c);
                }
            }
        }
        EXPECT_GT(characters, 0u) << languageCode;
        for (char32_t c : missing) {
            ADD_FAILURE() << "pack " << languageCode << ": no glyph for U+" << std::hex
                          << static_cast<unsigned>(c);
        }
    }
    GameStringMgr::releaseInstance();
    engine::AutoreleasePool::getInstance().drain();
}

} // namespace

// The drawing recipes of the art generator and what they share: the caption table, the palettes,
// and the common pieces (buttons, panels, icons, figures). A recipe draws one manifest entry onto a
// canvas sized to the entry; it reads its parameters from the entry and its words from the caption
// table in the entry's language.
#pragma once

#include "Canvas.h"
#include "Manifest.h"
#include "Text.h"

#include <array>
#include <map>
#include <string>

namespace artgen {

// Caption texts per key in English, Chinese, Korean and Japanese (language codes 0, 1, 7, 8).
class Captions {
public:
    bool load(const std::string& path, std::string& error);
    // nullptr when the key is unknown or has no text for the language.
    const std::string* find(const std::string& key, int languageCode) const;
    size_t size() const { return table_.size(); }

private:
    std::map<std::string, std::array<std::string, 4>> table_;
};

int languageSlot(int languageCode); // 0, 1, 7, 8 -> 0, 1, 2, 3; anything else -> 0

struct DrawContext {
    DrawContext(Canvas& canvas, const ManifestEntry& entry, const Captions& table)
        : c(canvas), e(entry), captions(table) {}
    Canvas& c;
    const ManifestEntry& e;
    const Captions& captions;
    int language = 0;
    float W = 0.f, H = 0.f; // picture size in points
    std::string error;

    // The text of the caption key in parameter `param` ("" and an error when it is missing).
    std::string text(const std::string& param = "caption");
    std::string str(const std::string& key, const std::string& fallback = "") const {
        return e.param(key, fallback);
    }
    float num(const std::string& key, float fallback = 0.f) const { return e.paramFloat(key, fallback); }
    int integer(const std::string& key, int fallback = 0) const { return e.paramInt(key, fallback); }
    Color color(const std::string& key, Color fallback) const;
};

using RecipeFn = void (*)(DrawContext&);
struct RecipeInfo {
    RecipeFn draw = nullptr;
    bool trim = false; // animation frames may be trimmed by the packer; cut-up pictures may not
};

// Every recipe by name (filled by the Recipes*.cpp files).
const std::map<std::string, RecipeInfo>& recipeTable();
void registerUiRecipes(std::map<std::string, RecipeInfo>& table);
void registerHeroRecipes(std::map<std::string, RecipeInfo>& table);
void registerPetRecipes(std::map<std::string, RecipeInfo>& table);
void registerMonsterRecipes(std::map<std::string, RecipeInfo>& table);
void registerItemRecipes(std::map<std::string, RecipeInfo>& table);
void registerWorldRecipes(std::map<std::string, RecipeInfo>& table);
void registerTileRecipes(std::map<std::string, RecipeInfo>& table);

// Draws `e` onto `canvas`; false with a message for an unknown recipe or a missing caption.
bool drawEntry(Canvas& canvas, const ManifestEntry& e, const Captions& captions, std::string& error);

// ---- Shared look -----------------------------------------------------------------------------

namespace ink {
inline Color line() {
    return rgb(0x2b1d14);
} // the dark rim every shape carries
inline Color cream() {
    return rgb(0xfff3d9);
} // panel paper
inline Color brown() {
    return rgb(0x70371f);
} // the game's brown text colour (112, 55, 31)
} // namespace ink

// Named button colours: green, red, blue, orange, purple, grey, dark, yellow, teal, pink.
Color buttonColor(const std::string& name);

struct ChapterPalette {
    Color skyTop, skyBottom, far, mid, near, ground, accent, accent2, monster, monster2;
};
const ChapterPalette& chapterPalette(int chapter); // 0..5, others use 0

// A pill button with a 3D lip, an optional icon on the left and a caption.
void drawButton(Canvas& c, float x, float y, float w, float h, Color base, const std::string& caption,
                int language, const std::string& icon = "");
// A rounded panel: shadow, rim, paper body, optional coloured header strip with a title.
void drawPanel(Canvas& c, float x, float y, float w, float h, Color body, Color header, float headerH,
               const std::string& title, int language);
// Icons centred at (cx, cy) with the given diameter-like size: coin, star, heart, magnet, dash,
// shield, cloud, lock, gear, back, trophy, pause, music, speaker, check, close, left, right, plus,
// hand, bulb, brain, meter, exp, chest, gem, bag, bolt, clock, person, skull.
void drawIcon(Canvas& c, const std::string& name, float cx, float cy, float size, Color tint = rgb(0, 0.f));
// Big outlined caption text in a box (titles, banners).
void drawTitleText(Canvas& c, const std::string& text, float x, float y, float w, float h, int language,
                   Color fill, Color fillBottom, float sizePoints, float outlinePoints = 2.f);

} // namespace artgen

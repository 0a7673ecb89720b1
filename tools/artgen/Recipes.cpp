/*
 * Turns one manifest entry into a picture: drawEntry looks the recipe up by name, builds a
 * DrawContext with the entry's size and language, and calls the recipe's function on the canvas.
 * Recipes report problems by setting the context's error, which drawEntry turns into a false
 * result carrying the manifest line number. Captions must be loaded before entries that use words
 * are drawn, since text() finds its words there by key and language. The recipe table and the two
 * colour lookups are static tables, built once and then only read.
 */
#include "Recipes.h"

#include <fstream>
#include <sstream>

namespace artgen {

int languageSlot(int languageCode) {
    switch (languageCode) {
    case 1:
        return 1;
    case 7:
        return 2;
    case 8:
        return 3;
    default:
        return 0;
    }
}

// Rows are added to whatever the table already holds: a repeated key takes the later row, and a
// failed load leaves the rows read before the bad line in place.
bool Captions::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read captions " + path;
        return false;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> cols;
        std::stringstream ss(line);
        std::string col;
        while (std::getline(ss, col, '\t')) {
            // "\n" in a cell is a forced line break.
            std::string text;
            for (size_t i = 0; i < col.size(); ++i) {
                // A backslash followed by anything but n, or standing last in the cell, is copied
                // as it is.
                if (col[i] == '\\' && i + 1 < col.size() && col[i + 1] == 'n') {
                    text += '\n';
                    ++i;
                } else {
                    text += col[i];
                }
            }
            cols.push_back(text);
        }
        if (cols.size() != 5) {
            error = path + ":" + std::to_string(lineNo) + ": expected key and four texts separated by tabs";
            return false;
        }
        table_[cols[0]] = {cols[1], cols[2], cols[3], cols[4]};
    }
    return true;
}

const std::string* Captions::find(const std::string& key, int languageCode) const {
    auto it = table_.find(key);
    if (it == table_.end()) {
        return nullptr;
    }
    // An empty cell counts as missing, so an untranslated caption is reported instead of falling
    // back to English; an unknown language code does read the English slot.
    const std::string& s = it->second[languageSlot(languageCode)];
    return s.empty() ? nullptr : &s;
}

// A missing caption does not stop the recipe: it gets "" and goes on drawing, and drawEntry
// rejects the picture afterwards because error is set.
std::string DrawContext::text(const std::string& param) {
    const std::string key = e.param(param);
    if (key.empty()) {
        error = e.name + ": no " + param + " parameter";
        return "";
    }
    const std::string* s = captions.find(key, language);
    if (!s) {
        error = e.name + ": caption '" + key + "' has no text for language " + std::to_string(language);
        return "";
    }
    return *s;
}

Color DrawContext::color(const std::string& key, Color fallback) const {
    const std::string v = e.param(key);
    if (v.empty()) {
        return fallback;
    }
    if (v[0] == '#') {
        // Skips the # and reads the rest as hex, so #4cbb3c gives 0x4cbb3c; text that is not hex
        // reads as 0, which is black.
        return rgb(static_cast<uint32_t>(std::strtoul(v.c_str() + 1, nullptr, 16)));
    }
    return buttonColor(v);
}

const std::map<std::string, RecipeInfo>& recipeTable() {
    // Filled on the first call and shared after that, so references into the table stay valid for
    // the rest of the run.
    static const std::map<std::string, RecipeInfo> table = [] {
        std::map<std::string, RecipeInfo> t;
        registerUiRecipes(t);
        registerHeroRecipes(t);
        registerPetRecipes(t);
        registerMonsterRecipes(t);
        registerItemRecipes(t);
        registerWorldRecipes(t);
        registerTileRecipes(t);
        return t;
    }();
    return table;
}

bool drawEntry(Canvas& canvas, const ManifestEntry& e, const Captions& captions, std::string& error) {
    const auto& table = recipeTable();
    auto it = table.find(e.recipe);
    if (it == table.end()) {
        error = "line " + std::to_string(e.line) + ": unknown recipe " + e.recipe;
        return false;
    }
    DrawContext ctx{canvas, e, captions};
    auto lang = e.vars.find("L");
    // The lang parameter wins over the entry's L variable, and 0 applies when neither is given.
    ctx.language = e.paramInt("lang", lang == e.vars.end() ? 0 : std::atoi(lang->second.c_str()));
    ctx.W = e.widthPoints;
    ctx.H = e.heightPoints;
    it->second.draw(ctx);
    // The recipe has already run by now, so the canvas may hold a partial picture when false is
    // returned.
    if (!ctx.error.empty()) {
        error = "line " + std::to_string(e.line) + ": " + ctx.error;
        return false;
    }
    return true;
}

Color buttonColor(const std::string& name) {
    static const std::map<std::string, uint32_t> colors = {
        {"green", 0x4cbb3c},  {"red", 0xe24b3b},  {"blue", 0x3b8fe0},  {"orange", 0xf29a2e},
        {"purple", 0x9358cc}, {"grey", 0x9aa1a8}, {"dark", 0x404756},  {"yellow", 0xf7cd3b},
        {"teal", 0x2fb3a6},   {"pink", 0xee6fa8}, {"brown", 0x9a6336}, {"white", 0xffffff},
        {"black", 0x000000},  {"gold", 0xf5c242}, {"cream", 0xfff3d9}, {"sky", 0x8fd3ff},
    };
    auto it = colors.find(name);
    // An unknown name gives magenta, which shows up in the finished picture instead of stopping
    // the run.
    return rgb(it == colors.end() ? 0xff00ff : it->second);
}

const ChapterPalette& chapterPalette(int chapter) {
    // skyTop, skyBottom, far, mid, near, ground, accent, accent2, monster, monster2
    static const ChapterPalette palettes[6] = {
        // 0: training meadow by the sea
        {rgb(0x6cc6ff), rgb(0xc9efff), rgb(0x9fd89a), rgb(0x6dbf5a), rgb(0x3f9a3c), rgb(0x8a5a32),
         rgb(0x3aa0e8), rgb(0xffffff), rgb(0xd9a45a), rgb(0x9a6a3a)},
        // 1: castle dungeon with torches and sewers
        {rgb(0x2b2440), rgb(0x4a3d5c), rgb(0x5d5670), rgb(0x77708a), rgb(0x9a93a8), rgb(0x4b4256),
         rgb(0xff9a2e), rgb(0x5fa07a), rgb(0x8c5bc9), rgb(0x5a3a8a)},
        // 2: crystal cave with waterfalls
        {rgb(0x0f3b4f), rgb(0x1f6a7a), rgb(0x2a5d6e), rgb(0x3c8a92), rgb(0x5cb8b0), rgb(0x2d4a52),
         rgb(0x7ff0ff), rgb(0xb59cff), rgb(0x39b58a), rgb(0x1f7a66)},
        // 3: volcano
        {rgb(0x3a1410), rgb(0x8a2e16), rgb(0x5a2a22), rgb(0x7a3a28), rgb(0x9c5534), rgb(0x3d2420),
         rgb(0xff6a1a), rgb(0xffd23a), rgb(0xe2452d), rgb(0x8a1f14)},
        // 4: ice fields
        {rgb(0x7fb8ea), rgb(0xe2f4ff), rgb(0xb9d9f2), rgb(0x8fc0e4), rgb(0xe9f6ff), rgb(0x6a94b8),
         rgb(0x3fd0ff), rgb(0xffffff), rgb(0x4fa8e8), rgb(0x2a6ab0)},
        // 5: starlit ruins
        {rgb(0x120c2e), rgb(0x3b2a6e), rgb(0x2a2456), rgb(0x40367a), rgb(0x5e4a9a), rgb(0x2a2040),
         rgb(0xffe27a), rgb(0xff7ad0), rgb(0xb05ae0), rgb(0x6a2ab0)},
    };
    return palettes[(chapter >= 0 && chapter < 6) ? chapter : 0];
}

} // namespace artgen

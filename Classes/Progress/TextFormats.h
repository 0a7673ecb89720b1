// Every language-pack text the game asks for, by group and index range, with the printf arguments
// its caller passes. The checked formatter and GameStringMgr look entries up here; the pack test
// holds every pack to it. Data only: adding a caller that formats a text means adding a row here.
#pragma once

#include <cstddef>
#include <string_view>

// What a caller hands to a text's printf conversions, in order.
enum class TextArg : unsigned char {
    Int,    // int: %d (also %i)
    Double, // double: %g (also %f, %e and their relatives)
    String, // const char*: %s, e.g. a number already written with thousands commas
};

constexpr int kMaxTextArgs = 2;

struct TextFormatRule {
    const char* group; // pack group; the key is "%s_%03d" of group and index
    int firstIndex;    // first and last index of the rows, inclusive
    int lastIndex;
    int argCount;
    TextArg args[kMaxTextArgs];
    const char* use; // what the text is and where the arguments come from (for translators)
};

// Group names as they appear in the keys.
namespace TextGroup {
constexpr const char* CommonMsg = "CommonMsg";
constexpr const char* GameItemName = "GameItemName";
constexpr const char* GameItemDet = "GameItemDet";
constexpr const char* PurItemName = "PurItemName";
constexpr const char* PurItemInfo = "PurItemInfo";
constexpr const char* PurItemDet = "PurItemDet";
constexpr const char* ChapterUnlockStr = "chapterUnlockStr";
constexpr const char* ChapterName = "chapterName";
constexpr const char* CharacterUnlockStr = "characterUnlockStr";
constexpr const char* PetUnlockStr = "petUnlockStr";
constexpr const char* PetPower = "petPower";
constexpr const char* PetPowerCurInfo = "petPowerCurInfo";
constexpr const char* AchieveStr = "achieveStr";
constexpr const char* MissionStr = "missionStr";
constexpr const char* MissionCompleteStr = "missionCompleteStr";
constexpr const char* LevelUpStr = "levelUpStr";
} // namespace TextGroup

namespace textformats_detail {
constexpr TextArg I = TextArg::Int;
constexpr TextArg F = TextArg::Double;
constexpr TextArg S = TextArg::String;
} // namespace textformats_detail

// clang-format off
// Rows never overlap. A pack may hold spare texts outside these rows; those take no arguments.
inline constexpr TextFormatRule kTextFormats[] = {
    // Popup messages, units and shared formats. A common popup shows message n as CommonMsg n.
    {"CommonMsg", 0, 0, 0, {}, "unit of seconds, printed after a value with \"%g %s\""},
    {"CommonMsg", 1, 1, 1, {textformats_detail::F}, "characteristic increase in seconds (0.5)"},
    {"CommonMsg", 2, 2, 0, {}, "too few coins; yes opens the coin shop"},
    {"CommonMsg", 3, 3, 0, {}, "buying with no item chosen"},
    {"CommonMsg", 4, 4, 0, {}, "choose one owned start item"},
    {"CommonMsg", 5, 5, 0, {}, "bingo won (the won items follow)"},
    {"CommonMsg", 6, 6, 0, {}, "bingo lost"},
    {"CommonMsg", 7, 7, 0, {}, "already at the maximum level"},
    {"CommonMsg", 8, 8, 0, {}, "item panel hint before an item is chosen"},
    {"CommonMsg", 9, 10, 0, {}, "9 offer a second chance, 10 offer the stand-in hero"},
    {"CommonMsg", 12, 12, 0, {}, "closing word of the characteristic upgrade line"},
    {"CommonMsg", 14, 14, 0, {}, "pet upgrade note: normal succeeds 3 in 5, special always"},
    {"CommonMsg", 16, 16, 0, {}, "too few stars"},
    {"CommonMsg", 17, 18, 0, {}, "pet upgrade 17 succeeded, 18 failed"},
    {"CommonMsg", 19, 19, 0, {}, "level-up card line (a level pays one star)"},
    {"CommonMsg", 20, 20, 1, {textformats_detail::I}, "mission card line: the stars the mission pays"},
    {"CommonMsg", 22, 22, 1, {textformats_detail::I}, "achievement star reward"},
    {"CommonMsg", 23, 23, 0, {}, "quit question of the title"},
    {"CommonMsg", 24, 29, 0, {}, "open chapter (index - 24) for stars? The price is shown beside it"},
    {"CommonMsg", 30, 34, 0, {}, "buy pet (index - 29) for coins? The price is shown beside it"},
    {"CommonMsg", 35, 36, 0, {}, "buy character (index - 34) for coins? The price is shown beside it"},
    {"CommonMsg", 37, 37, 1, {textformats_detail::S}, "coin pack offer: coin count with commas"},
    {"CommonMsg", 38, 38, 1, {textformats_detail::S}, "coins received: coin count with commas"},
    {"CommonMsg", 39, 39, 1, {textformats_detail::I}, "characteristic increase in percent"},
    {"CommonMsg", 40, 41, 0, {}, "headband build: 40 service app, 41 measurement app not installed"},
    {"CommonMsg", 42, 43, 0, {}, "headband build: 42 no measurement yet, 43 band not connected"},
    {"CommonMsg", 44, 44, 0, {}, "headband build: quit to the balance-training app?"},
    {"CommonMsg", 45, 45, 0, {}, "the chapter's level cannot be loaded; done goes back to the power-up scene"},
    {"CommonMsg", 46, 46, 1, {textformats_detail::I}, "result screen: the mission was done and paid this many stars"},
    {"CommonMsg", 47, 47, 0, {}, "result screen: the mission was not done (it paid nothing)"},

    // Characteristics (kinds 1 to 6) and the items sold before a run (0 to 7).
    {"GameItemName", 1, 6, 0, {}, "characteristic name"},
    {"GameItemDet", 1, 6, 0, {}, "characteristic description, shown as \"name : description\""},
    {"PurItemName", 0, 7, 0, {}, "item name"},
    {"PurItemInfo", 0, 7, 0, {}, "item summary"},
    {"PurItemDet", 0, 7, 0, {}, "item detail (red line)"},

    // Why an entry is locked, and the pets' powers.
    {"chapterUnlockStr", 0, 5, 0, {}, "why a chapter is locked"},
    {"chapterName", 0, 5, 0, {}, "a chapter's name on its card: the scenery it runs through (short)"},
    {"characterUnlockStr", 0, 2, 0, {}, "why a character is locked"},
    {"petUnlockStr", 0, 5, 0, {}, "why a pet is locked"},
    {"petPower", 0, 5, 0, {}, "name of the pet's power"},
    {"petPowerCurInfo", 0, 0, 2, {textformats_detail::F, textformats_detail::F},
     "seconds between attacks, then attack duration; language 0 receives the duration first"},
    {"petPowerCurInfo", 1, 1, 1, {textformats_detail::F}, "seconds between heals"},
    {"petPowerCurInfo", 2, 5, 1, {textformats_detail::F}, "extra seconds the pet adds to one power"},

    // Achievements, missions, level-up notices.
    {"achieveStr", 0, 29, 1, {textformats_detail::S}, "achievement: target with commas"},
    {"missionStr", 1, 25, 1, {textformats_detail::S}, "mission: target with commas"},
    {"missionCompleteStr", 1, 25, 0, {}, "mission completed banner"},
    {"levelUpStr", 0, 12, 0, {}, "0-10 what a new level made available, in unlock order; 11/12 no/new level"},
};
// clang-format on

constexpr std::size_t kTextFormatCount = sizeof(kTextFormats) / sizeof(kTextFormats[0]);

// The row that covers (group, index), or nullptr for a spare text (which takes no arguments).
constexpr const TextFormatRule* findTextFormat(std::string_view group, int index) {
    for (const TextFormatRule& rule : kTextFormats) {
        if (group == rule.group && index >= rule.firstIndex && index <= rule.lastIndex) {
            return &rule;
        }
    }
    return nullptr;
}

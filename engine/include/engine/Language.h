// The device language in the numbering the game uses for its language packs: English 0, Chinese 1,
// French 2, Italian 3, German 4, Spanish 5, Russian 6, Korean 7, Japanese 8. The launch sequence
// asks once; the desktop host may set a command-line choice first, otherwise the POSIX locale
// (LC_ALL, then LC_MESSAGES, then LANG) decides, and anything unknown is English.
#pragma once

#include <string>

namespace engine {

enum class LanguageType {
    English = 0,
    Chinese = 1,
    French = 2,
    Italian = 3,
    German = 4,
    Spanish = 5,
    Russian = 6,
    Korean = 7,
    Japanese = 8,
};

// The language code (0 to 8) the game should use now.
int getCurrentLanguage();

// A command-line choice that wins over the locale; -1 clears it. Codes outside 0..8 are refused
// (logged) and leave the previous choice.
void setLanguageOverride(int code);

// The code for a locale name such as "ko_KR.UTF-8", "zh_TW", "fr" or "C"; unknown names give 0.
int languageFromLocale(const std::string& locale);

// Reads a command-line value: a code ("7") or a locale/language name ("ko", "ja_JP").
// Returns -1 when it is neither.
int parseLanguageArgument(const std::string& text);

} // namespace engine

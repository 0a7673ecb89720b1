/*
 * Picks a language code from 0 to 8. A code set through setLanguageOverride() wins; otherwise the
 * locale from the environment is cut to its language part and looked up in a table. A locale that
 * is not in the table gives 0, the code of "en".
 */
#include "engine/Language.h"

#include "engine/Log.h"

#include <cctype>
#include <cstdlib>

namespace engine {
namespace {

int& overrideCode() {
    static int code = -1;
    return code;
}

struct Known {
    const char* prefix;
    int code;
};

const Known kKnown[] = {
    {"en", 0}, {"zh", 1}, {"fr", 2}, {"it", 3}, {"de", 4}, {"es", 5}, {"ru", 6}, {"ko", 7}, {"ja", 8},
};

// The language part of a locale name: "ko_KR.UTF-8@euro" -> "ko", lower-cased.
std::string languagePart(const std::string& locale) {
    std::string lang;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@')
            break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lang;
}

int lookup(const std::string& lang) {
    for (const auto& k : kKnown)
        if (lang == k.prefix)
            return k.code;
    return -1;
}

} // namespace

int languageFromLocale(const std::string& locale) {
    int code = lookup(languagePart(locale));
    return code < 0 ? 0 : code;
}

// Takes a digit or a locale name: "3" gives 3 and "ja_JP" gives 8, while "9" matches nothing and
// gives -1 instead of falling back to 0.
int parseLanguageArgument(const std::string& text) {
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '8')
        return text[0] - '0';
    return lookup(languagePart(text));
}

void setLanguageOverride(int code) {
    // -1 is accepted because it removes the override.
    if (code < -1 || code > 8) {
        log("language: code %d is not one of 0..8; keeping the current choice", code);
        return;
    }
    overrideCode() = code;
}

int getCurrentLanguage() {
    if (overrideCode() >= 0)
        return overrideCode();
    // POSIX order: the first of these that is set and not empty names the message language.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A set but unlisted value such as "C" ends the search with 0; the later variables are not
        // tried.
        if (value && *value)
            return languageFromLocale(value);
    }
    return 0;
}

} // namespace engine

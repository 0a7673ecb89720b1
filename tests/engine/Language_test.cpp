/*
 * Checks how the game's language number is chosen: a command-line override first, then LC_ALL,
 * LC_MESSAGES and LANG in that order, and 0 when none of them is set. The environment and the
 * override outlive a single test, so tests that change them do so under a LocaleEnv, whose
 * destructor puts the variables back and clears the override.
 */
#include "engine/Language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sets the three locale variables for one test and puts the old values back afterwards.
class LocaleEnv {
public:
    LocaleEnv(const char* all, const char* messages, const char* lang) {
        const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        const char* values[] = {all, messages, lang};
        for (int i = 0; i < 3; ++i) {
            const char* old = std::getenv(names[i]);
            // The value is copied because setenv below may invalidate the pointer getenv returned.
            // The present flag tells a variable that was unset from one that was empty.
            saved_.push_back({names[i], old ? old : "", old != nullptr});
            if (values[i])
                ::setenv(names[i], values[i], 1);
            else
                ::unsetenv(names[i]);
        }
    }
    ~LocaleEnv() {
        for (const auto& s : saved_) {
            if (s.present)
                ::setenv(s.name.c_str(), s.value.c_str(), 1);
            else
                ::unsetenv(s.name.c_str());
        }
        engine::setLanguageOverride(-1);
    }

private:
    struct Saved {
        std::string name, value;
        bool present;
    };
    std::vector<Saved> saved_;
};

TEST(Language, LocaleNamesMapToTheGameNumbering) {
    struct Case {
        const char* locale;
        int code;
    };
    // Encoding, modifier and letter case do not matter, and a locale without a number of its own
    // falls back to 0.
    const Case cases[] = {
        {"en_US.UTF-8", 0}, {"zh_CN.UTF-8", 1}, {"zh_TW", 1},        {"fr_FR", 2},       {"it_IT.UTF-8", 3},
        {"de_DE@euro", 4},  {"es_ES", 5},       {"ru_RU.KOI8-R", 6}, {"ko_KR.UTF-8", 7}, {"ja_JP.eucJP", 8},
        {"KO", 7},          {"C", 0},           {"POSIX", 0},        {"pt_BR", 0},       {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::languageFromLocale(c.locale), c.code) << c.locale;
}

TEST(Language, LcAllThenLcMessagesThenLangDecide) {
    {
        // Each block ends before the next starts, so its destructor has restored the variables by
        // then.
        LocaleEnv env("ja_JP.UTF-8", "fr_FR", "ko_KR");
        EXPECT_EQ(engine::getCurrentLanguage(), 8);
    }
    {
        LocaleEnv env("", "fr_FR", "ko_KR"); // an empty variable counts as unset
        EXPECT_EQ(engine::getCurrentLanguage(), 2);
    }
    {
        LocaleEnv env(nullptr, nullptr, "ko_KR.UTF-8");
        EXPECT_EQ(engine::getCurrentLanguage(), 7);
    }
    {
        LocaleEnv env(nullptr, nullptr, nullptr);
        EXPECT_EQ(engine::getCurrentLanguage(), 0);
    }
}

TEST(Language, TheCommandLineChoiceWinsUntilCleared) {
    LocaleEnv env("ko_KR.UTF-8", nullptr, nullptr);
    engine::setLanguageOverride(1);
    EXPECT_EQ(engine::getCurrentLanguage(), 1);
    engine::setLanguageOverride(42); // refused: the choice stays
    EXPECT_EQ(engine::getCurrentLanguage(), 1);
    engine::setLanguageOverride(-1);
    EXPECT_EQ(engine::getCurrentLanguage(), 7);
    EXPECT_EQ(engine::parseLanguageArgument("8"), 8);
    EXPECT_EQ(engine::parseLanguageArgument("ko"), 7);
    EXPECT_EQ(engine::parseLanguageArgument("zh_CN"), 1);
    // Unlike languageFromLocale, which maps an unknown name to 0, the argument parser answers -1,
    // so a mistyped choice is not taken for English.
    EXPECT_EQ(engine::parseLanguageArgument("9"), -1);
    EXPECT_EQ(engine::parseLanguageArgument("klingon"), -1);
}

} // namespace

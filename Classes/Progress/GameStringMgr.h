// Every text the player reads, from the language pack of the device language
// ("fonts/langPack_%d.plist", keys "%s_%03d" of group and index), and the one label font.
// Scenes, popups and the run's result screen ask it; texts that are formats go through TextFormat.
#pragma once

#include "Progress/TextFormat.h"
#include <map>
#include <string>

class GameStringMgr {
public:
    // Created on first use; the constructor loads the pack for GameCommon's languageCode.
    static GameStringMgr* getInstance();
    // Drops the singleton so the next getInstance() loads the pack again (tests only).
    static void releaseInstance();

    static std::string makeKey(const char* group, int index);
    static std::string packPath(int languageCode);

    // The text of (group, index); "" when the pack has no such text (logged once per key). The
    // characters stay valid while the manager lives.
    const char* getGameStr(int index, const char* group);

    // The text of (group, index) with its printf conversions filled from `values` (int, double,
    // or a string such as a number already written with commas). A text whose conversions do not
    // take exactly these arguments is logged once and returned as it stands, never given to printf.
    template <class... A> std::string formatGameStr(int index, const char* group, const A&... values) {
        const TextFormat::Arg args[] = {TextFormat::arg(values)..., TextFormat::Arg{}};
        return formatWithArgs(index, group, args, static_cast<int>(sizeof...(A)));
    }
    std::string formatWithArgs(int index, const char* group, const TextFormat::Arg* args, int count);

    const char* getFontName() const { return fontName.c_str(); }
    // The language code whose pack is loaded (0 when the device language's pack was missing).
    int getPackLanguage() const { return packLanguage; }

private:
    GameStringMgr();

    std::map<std::string, std::string> texts; // key -> text; nodes never move once loaded
    std::string fontName = "fonts/Moebius_Bold_kor.ttf";
    int packLanguage = 0;
};

/*
 * Loads one language pack into a key-to-text map when the singleton is built, then serves plain
 * and formatted texts from memory. makeKey turns group and index into the map key, and getGameStr
 * looks that key up. formatWithArgs starts from getGameStr, compares the caller's arguments with
 * the format table, and leaves the filling to TextFormat. Problems are logged, not thrown, so a
 * caller gets a string back in each case.
 */
#include "Progress/GameStringMgr.h"

#include "App/GameCommon.h"
#include "engine/Log.h"
#include "engine/PlistReader.h"

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<GameStringMgr> gInstance;

// A caller whose arguments differ from the text table is a programming fault the packs cannot fix.
void warnIfTableDiffers(int index, const char* group, const TextFormat::Arg* args, int count) {
    // A text without a table row is expected to take no arguments, so having no rule matches only
    // a count of 0.
    const TextFormatRule* rule = findTextFormat(group ? group : "", index);
    bool same = rule ? rule->argCount == count : count == 0;
    // The loop runs only after the counts matched, so k stays within the arguments the row lists.
    // It stops at the first differing type.
    for (int k = 0; same && rule && k < count; ++k)
        same = rule->args[k] == args[k].type;
    if (!same) {
        std::string key = GameStringMgr::makeKey(group, index);
        // The "texttable.", "text." and "textformat." prefixes keep the three once-only logs
        // apart. With a shared key, the first problem reported for a text would silence the
        // others.
        engine::logOnce("texttable." + key, "text %s is formatted with arguments its table row does not list",
                        key.c_str());
    }
}

} // namespace

GameStringMgr* GameStringMgr::getInstance() {
    if (!gInstance)
        gInstance.reset(new GameStringMgr());
    return gInstance.get();
}

// Pointers from getInstance() and getGameStr() dangle after this call.
void GameStringMgr::releaseInstance() {
    gInstance.reset();
}

std::string GameStringMgr::makeKey(const char* group, int index) {
    char key[96];
    // %03d is a minimum width: group "shop" with index 7 gives "shop_007", while index 1234 gives
    // "shop_1234". A key longer than the buffer is cut short.
    std::snprintf(key, sizeof key, "%s_%03d", group ? group : "", index);
    return key;
}

std::string GameStringMgr::packPath(int languageCode) {
    char path[48];
    std::snprintf(path, sizeof path, "fonts/langPack_%d.plist", languageCode);
    return path;
}

namespace {

// The pack's top-level dictionary; an error text when the file is missing, malformed or holds
// something other than a dictionary.
engine::PlistResult readPack(int languageCode) {
    engine::PlistResult loaded = engine::PlistReader::parseFile(GameStringMgr::packPath(languageCode));
    // The type is tested only after a successful parse, so a parse error keeps its own text.
    if (loaded.ok() && !loaded.root.isDict())
        loaded.error = "the top level is not a dictionary";
    return loaded;
}

} // namespace

GameStringMgr::GameStringMgr() {
    // The language is read once, here. A later change of languageCode has no effect until the
    // singleton is rebuilt.
    packLanguage = GameCommon::getInstance()->languageCode;
    engine::PlistResult loaded = readPack(packLanguage);
    if (!loaded.ok() && packLanguage != LanguageCode::Default) {
        // A language without its own pack reads the default one rather than showing no text at all.
        engine::log("language pack %s unusable (%s); using %s", packPath(packLanguage).c_str(),
                    loaded.error.c_str(), packPath(LanguageCode::Default).c_str());
        // Changed before the second read, so getPackLanguage() and later log lines name the pack
        // really in use.
        packLanguage = LanguageCode::Default;
        loaded = readPack(packLanguage);
    }
    if (!loaded.ok()) {
        engine::log("language pack %s unusable (%s); texts are empty", packPath(packLanguage).c_str(),
                    loaded.error.c_str());
        return;
    }
    for (const auto& [key, value] : loaded.root.dict()) {
        // An entry that is not a string stays out of the map, so asking for it later counts as a
        // missing text.
        if (value.type() == engine::Value::Type::String)
            texts.emplace(key, value.asString());
        else
            engine::log("language pack %s: %s is not a text; ignored", packPath(packLanguage).c_str(),
                        key.c_str());
    }
}

const char* GameStringMgr::getGameStr(int index, const char* group) {
    std::string key = makeKey(group, index);
    auto found = texts.find(key);
    if (found == texts.end()) {
        engine::logOnce("text." + key, "language pack %s has no text %s", packPath(packLanguage).c_str(),
                        key.c_str());
        return "";
    }
    return found->second.c_str();
}

std::string GameStringMgr::formatWithArgs(int index, const char* group, const TextFormat::Arg* args,
                                          int count) {
    const char* text = getGameStr(index, group);
    // A missing text was already logged by getGameStr. An empty one ends here too, before its
    // arguments are checked.
    if (!*text)
        return "";
    // This only logs. Whether the text can be filled is decided by tryFormat, from the text
    // itself.
    warnIfTableDiffers(index, group, args, count);
    if (std::optional<std::string> formatted = TextFormat::tryFormat(text, args, count))
        return *formatted;
    std::string key = makeKey(group, index);
    engine::logOnce("textformat." + key,
                    "text %s \"%s\" does not take the %d argument(s) given; shown unformatted", key.c_str(),
                    text, count);
    return text;
}

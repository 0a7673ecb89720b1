/*
 * Builds one JSON document from values kept in the instance, callbacks registered in two maps
 * shared by all instances, and a snapshot of the settings store. The callbacks run anew at each
 * dump, so whatever they capture must stay valid until they are cleared or replaced.
 */
#include "StateDump.h"

#include "ReplacingFile.h"

#include "engine/SettingsStore.h"

#include <cerrno>
#include <cstdlib>

namespace desktop {
namespace {

using nlohmann::json;

bool isOwnKey(const std::string& name) {
    return name == "sceneType" || name == "settings" || name == "run";
}

// The store keeps integers and booleans as text; write them back as JSON numbers and booleans.
json settingJson(const std::string& text) {
    if (text == "true" || text == "false")
        return text == "true";
    if (!text.empty()) {
        char* end = nullptr;
        // strtoll reports overflow through errno but never resets it, so an earlier error would
        // turn a good number into text.
        errno = 0;
        const long long n = std::strtoll(text.c_str(), &end, 10);
        // "42" is used up to its end and becomes a number; "12.5" stops at the dot and stays text,
        // as does a value too large for long long.
        if (*end == '\0' && errno == 0)
            return n;
    }
    return text;
}

json valueJson(const DumpValue& v) {
    return std::visit([](const auto& x) { return json(x); }, v);
}

} // namespace

std::map<std::string, StateDump::Provider>& StateDump::runFields() {
    // Built on first call, so registering from another file's static initialiser works.
    static std::map<std::string, Provider> fields;
    return fields;
}

std::map<std::string, StateDump::SectionWriter>& StateDump::sectionWriters() {
    static std::map<std::string, SectionWriter> writers;
    return writers;
}

void StateDump::setRunField(const std::string& name, Provider provider) {
    runFields()[name] = std::move(provider);
}
void StateDump::clearRunField(const std::string& name) {
    runFields().erase(name);
}

void StateDump::setSection(const std::string& name, SectionWriter writer) {
    if (!isOwnKey(name))
        sectionWriters()[name] = std::move(writer);
}
void StateDump::clearSection(const std::string& name) {
    sectionWriters().erase(name);
}

void StateDump::set(const std::string& section, const std::string& key, json value) {
    if (!isOwnKey(section))
        sections_[section][key] = std::move(value);
}

json StateDump::document() const {
    json doc = sections_;
    for (const auto& [name, writer] : sectionWriters()) {
        json& section = doc[name];
        // A name without values from `set` starts as null; existing values stay for the writer to
        // extend.
        if (!section.is_object())
            section = json::object();
        // A writer that trips over its own JSON marks its section instead of ending the session.
        try {
            writer(section);
        } catch (const json::exception& e) {
            // Replaces the whole section, including values from `set`.
            section = json::object({{"error", e.what()}});
        }
    }
    doc["sceneType"] = sceneType_;
    json& settings = doc["settings"] = json::object();
    for (const auto& [k, v] : engine::SettingsStore::getInstance().snapshot())
        settings[k] = settingJson(v);
    json& run = doc["run"] = json::object();
    for (const auto& [k, provider] : runFields())
        run[k] = valueJson(provider());
    return doc;
}

std::string StateDump::toJson() const {
    // The default strict handler would throw on invalid UTF-8.
    return document().dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool StateDump::writeFile(const std::string& path, std::string& error) const {
    const std::string text = toJson();
    return ReplacingFile::write(path, text.data(), text.size(), error);
}

} // namespace desktop

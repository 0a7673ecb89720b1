// The state dump a script asks for ("dump FILE.json"): the scene type on screen, the whole
// settings store, the host's own counters, the run fields and any section a part of the game adds,
// as one JSON object. Tests parse it to check a whole flow. A part of the game adds its own section
// through `setSection` (a small function that fills the section's object at every dump), or one run
// field through `setRunField` (see RunFields.cpp), so the dump grows without touching the host.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <variant>

namespace desktop {

using DumpValue = std::variant<long long, double, bool, std::string>;

class StateDump {
public:
    using Provider = std::function<DumpValue()>;
    // Fills the object of one top-level section; called at every dump, on the game's thread.
    using SectionWriter = std::function<void(nlohmann::json& section)>;

    // Extension point: a field of the "run" object, read at every dump.
    static void setRunField(const std::string& name, Provider provider);
    static void clearRunField(const std::string& name);
    // Extension point: a whole top-level section ("world", "buttons", ...), written at every dump.
    // "sceneType", "settings" and "run" are the dump's own and cannot be replaced.
    static void setSection(const std::string& name, SectionWriter writer);
    static void clearSection(const std::string& name);

    // Adds one value to a named section ("host", "demo", ...) of this dump document.
    void set(const std::string& section, const std::string& key, nlohmann::json value);
    void setSceneType(int type) { sceneType_ = type; }

    // The document: {"sceneType": n, "settings": {...}, "run": {...}, <sections>}, keys sorted.
    // Settings values that read as integers or booleans are written as such.
    nlohmann::json document() const;
    // The document as indented text; bytes that are not UTF-8 come out as U+FFFD.
    std::string toJson() const;
    // Writes the document (through a temporary file renamed into place). False with `error`.
    bool writeFile(const std::string& path, std::string& error) const;

private:
    static std::map<std::string, Provider>& runFields();
    static std::map<std::string, SectionWriter>& sectionWriters();
    int sceneType_ = -1;
    nlohmann::json sections_ = nlohmann::json::object();
};

} // namespace desktop

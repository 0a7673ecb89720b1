// The state dump a script asks for ("dump FILE.json"): the scene type on screen, the whole
// settings store, the host's own counters and a set of named run fields, as one JSON object.
// Tests read it to check a whole flow. New run fields are added through `setRunField` (see
// RunFields.cpp for the game's), so the dump grows without touching the host.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

namespace desktop {

using DumpValue = std::variant<long long, double, bool, std::string>;

class StateDump {
public:
    using Provider = std::function<DumpValue()>;

    // Extension point: a field of the "run" object, read at every dump.
    static void setRunField(const std::string& name, Provider provider);
    static void clearRunField(const std::string& name);

    // Adds one value to a named section ("host", "demo", ...) of the next dump document.
    void set(const std::string& section, const std::string& key, DumpValue value);
    void setSceneType(int type) { sceneType_ = type; }

    // The document: {"sceneType": n, "settings": {...}, "run": {...}, <sections>}.
    // Settings values that read as numbers or booleans are written as such.
    std::string toJson() const;
    // Writes the document (through a temporary file renamed into place). False with `error`.
    bool writeFile(const std::string& path, std::string& error) const;

    static std::string escape(const std::string& text);

private:
    static std::map<std::string, Provider>& runFields();
    int sceneType_ = -1;
    std::map<std::string, std::map<std::string, DumpValue>> sections_;
};

} // namespace desktop

#include "StateDump.h"

#include "engine/SettingsStore.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace desktop {
namespace {

std::string valueJson(const DumpValue& v) {
    struct Visitor {
        std::string operator()(long long n) const { return std::to_string(n); }
        std::string operator()(double d) const {
            if (!std::isfinite(d))
                return "null";
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.6g", d);
            return buf;
        }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(const std::string& s) const { return "\"" + StateDump::escape(s) + "\""; }
    };
    return std::visit(Visitor{}, v);
}

// The store keeps integers and booleans as text; write them back as JSON numbers and booleans.
std::string settingJson(const std::string& text) {
    if (text == "true" || text == "false")
        return text;
    if (!text.empty()) {
        char* end = nullptr;
        std::strtoll(text.c_str(), &end, 10);
        if (*end == '\0')
            return text;
    }
    return "\"" + StateDump::escape(text) + "\"";
}

void appendObject(std::string& out, const std::map<std::string, std::string>& jsonValues,
                  const char* indent) {
    out += "{";
    bool first = true;
    for (const auto& [k, v] : jsonValues) {
        out += first ? "\n" : ",\n";
        first = false;
        out += indent;
        out += "  \"" + StateDump::escape(k) + "\": " + v;
    }
    out += first ? "}" : std::string("\n") + indent + "}";
}

} // namespace

std::map<std::string, StateDump::Provider>& StateDump::runFields() {
    static std::map<std::string, Provider> fields;
    return fields;
}

void StateDump::setRunField(const std::string& name, Provider provider) {
    runFields()[name] = std::move(provider);
}
void StateDump::clearRunField(const std::string& name) {
    runFields().erase(name);
}

void StateDump::set(const std::string& section, const std::string& key, DumpValue value) {
    sections_[section][key] = std::move(value);
}

std::string StateDump::escape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

std::string StateDump::toJson() const {
    std::string out = "{\n  \"sceneType\": " + std::to_string(sceneType_) + ",\n  \"settings\": ";
    std::map<std::string, std::string> settings;
    for (const auto& [k, v] : engine::SettingsStore::getInstance().snapshot())
        settings[k] = settingJson(v);
    appendObject(out, settings, "  ");
    out += ",\n  \"run\": ";
    std::map<std::string, std::string> run;
    for (const auto& [k, provider] : runFields())
        run[k] = valueJson(provider());
    appendObject(out, run, "  ");
    for (const auto& [section, values] : sections_) {
        if (section == "settings" || section == "run" || section == "sceneType")
            continue;
        out += ",\n  \"" + escape(section) + "\": ";
        std::map<std::string, std::string> json;
        for (const auto& [k, v] : values)
            json[k] = valueJson(v);
        appendObject(out, json, "  ");
    }
    out += "\n}\n";
    return out;
}

bool StateDump::writeFile(const std::string& path, std::string& error) const {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) {
            error = "cannot write " + tmp;
            return false;
        }
        f << toJson();
        if (!f.flush()) {
            error = "cannot write " + tmp;
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        error = "cannot move the dump to " + path;
        return false;
    }
    return true;
}

} // namespace desktop

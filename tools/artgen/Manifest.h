// Reads the art manifest: every atlas frame and standalone picture the game loads, with its size in
// points and the recipe that draws it. The generator (artgen) and the asset test share this reader,
// so both see exactly the same expanded list of names.
//
// Format, one statement per line ('#' at the start of a word begins a comment; indentation is free):
//   atlas <path stem> [format=2|3]       opens an atlas; "<stem>.plist" + "<stem>.pvr.ccz" are written
//   <frame name> <W>x<H> <recipe> [key=value ...]   a frame of the atlas opened last
//   file <path.png> <W>x<H> <recipe> [key=value ...] a standalone picture (closes any open atlas)
// Names and stems may hold groups that expand into several names: {v=01..13} is a range (zero padded
// to the width of its first bound as written), {v=0,1,7,8} a list, {v} repeats a variable bound by an
// enclosing group. A frame line inside an expanded atlas sees the atlas's variables. Parameter values
// may name variables as $v. Sizes may be fractional points ("96x5.5").
#pragma once

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace artgen {

struct ManifestEntry {
    bool standalone = false; // a picture file of its own, not a frame of an atlas
    std::string atlas;       // atlas path stem ("image/atlas/loading"); empty for standalone files
    std::string name;        // frame name, or the file path of a standalone picture
    float widthPoints = 0.f;
    float heightPoints = 0.f;
    std::string recipe;
    std::map<std::string, std::string> params; // variables already substituted
    std::map<std::string, std::string> vars;   // the group bindings that produced this name
    int line = 0;

    std::string param(const std::string& key, const std::string& fallback = "") const {
        auto it = params.find(key);
        return it == params.end() ? fallback : it->second;
    }
    float paramFloat(const std::string& key, float fallback = 0.f) const {
        auto it = params.find(key);
        return it == params.end() ? fallback : std::strtof(it->second.c_str(), nullptr);
    }
    int paramInt(const std::string& key, int fallback = 0) const {
        auto it = params.find(key);
        return it == params.end() ? fallback : std::atoi(it->second.c_str());
    }
};

struct ManifestAtlas {
    std::string stem; // "image/atlas/total_common/imgFont_7"
    int format = 2;   // frame-list layout: 2 (frame/offset/rotated) or 3 (textureRect/spriteOffset/...)
    std::vector<size_t> entries;
};

struct Manifest {
    std::vector<ManifestEntry> entries;
    std::vector<ManifestAtlas> atlases;
    std::vector<std::string> errors; // "line N: what is wrong"
    bool ok() const { return errors.empty(); }
};

namespace manifest_detail {

using Bindings = std::vector<std::pair<std::string, std::string>>;

inline const std::string* lookup(const Bindings& b, const std::string& name) {
    for (auto it = b.rbegin(); it != b.rend(); ++it) {
        if (it->first == name) {
            return &it->second;
        }
    }
    return nullptr;
}

// Values of one name group: "01..13" or "a,b,c".
inline bool groupValues(const std::string& group, std::vector<std::string>& out) {
    auto dots = group.find("..");
    if (dots != std::string::npos) {
        std::string a = group.substr(0, dots), b = group.substr(dots + 2);
        if (a.empty() || b.empty()) {
            return false;
        }
        char* end = nullptr;
        long from = std::strtol(a.c_str(), &end, 10);
        if (*end) {
            return false;
        }
        long to = std::strtol(b.c_str(), &end, 10);
        if (*end || to < from || to - from > 10000) {
            return false;
        }
        const size_t width = a.size();
        for (long v = from; v <= to; ++v) {
            std::string s = std::to_string(v);
            while (s.size() < width) {
                s.insert(s.begin(), '0');
            }
            out.push_back(s);
        }
        return true;
    }
    std::stringstream ss(group);
    std::string item;
    while (std::getline(ss, item, ',')) {
        out.push_back(item);
    }
    return !out.empty();
}

// Expands every group of `pattern` under `base`, appending (text, bindings) pairs in order.
inline bool expand(const std::string& pattern, const Bindings& base,
                   std::vector<std::pair<std::string, Bindings>>& out, std::string& error) {
    auto open = pattern.find('{');
    if (open == std::string::npos) {
        out.emplace_back(pattern, base);
        return true;
    }
    auto close = pattern.find('}', open);
    if (close == std::string::npos) {
        error = "unclosed '{' in " + pattern;
        return false;
    }
    const std::string head = pattern.substr(0, open);
    const std::string group = pattern.substr(open + 1, close - open - 1);
    const std::string tail = pattern.substr(close + 1);
    auto eq = group.find('=');
    if (eq == std::string::npos) {
        const std::string* v = lookup(base, group);
        if (!v) {
            error = "unknown variable {" + group + "} in " + pattern;
            return false;
        }
        return expand(head + *v + tail, base, out, error);
    }
    const std::string var = group.substr(0, eq);
    std::vector<std::string> values;
    if (var.empty() || !groupValues(group.substr(eq + 1), values)) {
        error = "bad group {" + group + "} in " + pattern;
        return false;
    }
    for (const auto& v : values) {
        Bindings b = base;
        b.emplace_back(var, v);
        if (!expand(head + v + tail, b, out, error)) {
            return false;
        }
    }
    return true;
}

// Replaces $name (letters, digits, '_') in a parameter value by its binding.
inline bool substitute(const std::string& value, const Bindings& b, std::string& out, std::string& error) {
    out.clear();
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '$') {
            out += value[i];
            continue;
        }
        size_t j = i + 1;
        while (j < value.size() && (std::isalnum(static_cast<unsigned char>(value[j])) || value[j] == '_')) {
            ++j;
        }
        const std::string name = value.substr(i + 1, j - i - 1);
        const std::string* v = lookup(b, name);
        if (!v) {
            error = "unknown variable $" + name;
            return false;
        }
        out += *v;
        i = j - 1;
    }
    return true;
}

inline bool parseSize(const std::string& s, float& w, float& h) {
    auto x = s.find('x');
    if (x == std::string::npos) {
        return false;
    }
    char* end = nullptr;
    w = std::strtof(s.c_str(), &end);
    if (end != s.c_str() + x) {
        return false;
    }
    h = std::strtof(s.c_str() + x + 1, &end);
    return *end == '\0' && w > 0.f && h > 0.f && w <= 4096.f && h <= 4096.f;
}

inline std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    std::string t;
    while (ss >> t) {
        out.push_back(t);
    }
    return out;
}

} // namespace manifest_detail

// Parses and expands a whole manifest. Errors are collected with their line numbers; entries of
// good lines are still returned so a caller can report everything at once.
inline Manifest parseManifest(const std::string& text) {
    using namespace manifest_detail;
    Manifest m;
    struct Pending {
        int line;
        std::vector<std::string> toks;
    };
    struct Block {
        int line = 0;
        std::string stem; // empty: standalone file line
        int format = 2;
        std::vector<Pending> frames;
    };
    std::vector<Block> blocks;
    std::stringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool atlasOpen = false;
    while (std::getline(in, raw)) {
        ++lineNo;
        // '#' opens a comment only where a word starts, so colour values like color=#ff8800 stay.
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(raw[i - 1])))) {
                raw.erase(i);
                break;
            }
        }
        auto toks = tokens(raw);
        if (toks.empty()) {
            continue;
        }
        if (toks[0] == "atlas") {
            if (toks.size() < 2) {
                m.errors.push_back("line " + std::to_string(lineNo) + ": atlas needs a path stem");
                atlasOpen = false;
                continue;
            }
            Block b;
            b.line = lineNo;
            b.stem = toks[1];
            for (size_t i = 2; i < toks.size(); ++i) {
                if (toks[i] == "format=3") {
                    b.format = 3;
                } else if (toks[i] != "format=2") {
                    m.errors.push_back("line " + std::to_string(lineNo) + ": unknown atlas option " +
                                       toks[i]);
                }
            }
            blocks.push_back(b);
            atlasOpen = true;
        } else if (toks[0] == "file") {
            Block b;
            b.line = lineNo;
            toks.erase(toks.begin());
            b.frames.push_back({lineNo, toks});
            blocks.push_back(b);
            atlasOpen = false;
        } else if (!atlasOpen) {
            m.errors.push_back("line " + std::to_string(lineNo) + ": frame outside an atlas");
        } else {
            blocks.back().frames.push_back({lineNo, toks});
        }
    }

    auto addEntries = [&](const Pending& p, const std::string& stem, bool standalone, const Bindings& base,
                          ManifestAtlas* atlas) {
        const std::string where = "line " + std::to_string(p.line) + ": ";
        if (p.toks.size() < 3) {
            m.errors.push_back(where + "expected <name> <W>x<H> <recipe>");
            return;
        }
        float w = 0.f, h = 0.f;
        if (!parseSize(p.toks[1], w, h)) {
            m.errors.push_back(where + "bad size " + p.toks[1]);
            return;
        }
        std::vector<std::pair<std::string, Bindings>> names;
        std::string error;
        if (!expand(p.toks[0], base, names, error)) {
            m.errors.push_back(where + error);
            return;
        }
        for (const auto& [name, bindings] : names) {
            ManifestEntry e;
            e.standalone = standalone;
            e.atlas = stem;
            e.name = name;
            e.widthPoints = w;
            e.heightPoints = h;
            e.recipe = p.toks[2];
            e.line = p.line;
            for (const auto& [k, v] : bindings) {
                e.vars[k] = v;
            }
            bool good = true;
            for (size_t i = 3; i < p.toks.size(); ++i) {
                auto eq = p.toks[i].find('=');
                if (eq == std::string::npos || eq == 0) {
                    m.errors.push_back(where + "expected key=value, got " + p.toks[i]);
                    good = false;
                    break;
                }
                std::string value;
                if (!substitute(p.toks[i].substr(eq + 1), bindings, value, error)) {
                    m.errors.push_back(where + error);
                    good = false;
                    break;
                }
                e.params[p.toks[i].substr(0, eq)] = value;
            }
            if (!good) {
                return;
            }
            if (atlas) {
                atlas->entries.push_back(m.entries.size());
            }
            m.entries.push_back(std::move(e));
        }
    };

    for (const auto& b : blocks) {
        if (b.stem.empty()) {
            addEntries(b.frames.front(), "", true, {}, nullptr);
            continue;
        }
        std::vector<std::pair<std::string, Bindings>> stems;
        std::string error;
        if (!expand(b.stem, {}, stems, error)) {
            m.errors.push_back("line " + std::to_string(b.line) + ": " + error);
            continue;
        }
        for (const auto& [stem, bindings] : stems) {
            ManifestAtlas atlas;
            atlas.stem = stem;
            atlas.format = b.format;
            for (const auto& f : b.frames) {
                addEntries(f, stem, false, bindings, &atlas);
            }
            m.atlases.push_back(std::move(atlas));
        }
    }

    // A frame name must be unique within its atlas, and a file path unique overall.
    std::map<std::string, int> seen;
    for (const auto& e : m.entries) {
        const std::string key = e.atlas + "|" + e.name;
        if (!seen.emplace(key, e.line).second) {
            m.errors.push_back("line " + std::to_string(e.line) + ": duplicate name " + e.name +
                               (e.atlas.empty() ? "" : " in " + e.atlas));
        }
    }
    return m;
}

// Pixel size of a picture drawn at `pixelsPerPoint` (1 for the standard set, 2 for hd/): fractional
// point sizes round up, so a 5.5-point gauge is 6 pixels in the standard set and 11 in hd.
inline int pixelExtent(float points, int pixelsPerPoint) {
    const float px = points * static_cast<float>(pixelsPerPoint);
    int n = static_cast<int>(px);
    if (static_cast<float>(n) < px - 1e-4f) {
        ++n;
    }
    return n < 1 ? 1 : n;
}

} // namespace artgen

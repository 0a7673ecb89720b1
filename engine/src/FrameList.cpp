/*
 * Builds a sprite frame list from a property-list tree. The text and file entry points run the
 * plist reader first and pass its root on to parse, which settles the metadata before it walks the
 * frames, because the format number picks the reader function for an entry. Geometry strings go
 * through a small scanner whose functions share one index and move it forward as tokens match. A
 * fault in the document as a whole sets the list's error and ends the parse, while a bad frame
 * adds a warning and is left out.
 */
#include "engine/FrameList.h"

#include "engine/PlistReader.h"
#include "engine/RealText.h"

#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

void skipSpaces(const std::string& s, size_t& i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'))
        ++i;
}

// A failed match still leaves i past the blanks, but not past the unexpected character.
bool expect(const std::string& s, size_t& i, char c) {
    skipSpaces(s, i);
    if (i >= s.size() || s[i] != c)
        return false;
    ++i;
    return true;
}

// Writes out and moves i past the digits only on success; a failure leaves i on the first
// non-blank character.
bool number(const std::string& s, size_t& i, float& out) {
    skipSpaces(s, i);
    if (i >= s.size())
        return false;
    size_t at = i;
    if (s[at] == '+')
        ++at;
    double v = 0;
    // The return value is the number of characters consumed, so zero means no number starts here.
    // Infinities and NaN are refused as well, since geometry cannot use them.
    const size_t used = parseRealPrefix(std::string_view(s).substr(at), v);
    if (used == 0 || !std::isfinite(v))
        return false;
    i = at + used;
    out = float(v);
    return true;
}

// "{a,b}" starting at i.
bool pair(const std::string& s, size_t& i, float& a, float& b) {
    // The chain stops at the first mismatch, by which time a may already be written. Callers
    // therefore pass locals and copy them out after the whole text has matched.
    return expect(s, i, '{') && number(s, i, a) && expect(s, i, ',') && number(s, i, b) && expect(s, i, '}');
}

// Takes i by value and allows trailing blanks, so "{1,2} " passes while "{1,2}x" is refused.
bool atEnd(const std::string& s, size_t i) {
    skipSpaces(s, i);
    return i == s.size();
}

// Frame dictionaries store geometry as strings; some writers put numbers where strings are usual.
bool pointValue(const Value& v, Vec2& out) {
    return FrameListReader::parsePoint(v.asString(), out);
}
bool sizeValue(const Value& v, Size& out) {
    return FrameListReader::parseSize(v.asString(), out);
}
bool rectValue(const Value& v, Rect& out) {
    return FrameListReader::parseRect(v.asString(), out);
}

// A string counts as soon as it is non-empty; its text is not examined here.
bool hasNumber(const Value& d, const char* key) {
    const Value& v = d.get(key);
    return v.type() == Value::Type::Integer || v.type() == Value::Type::Real ||
           (v.type() == Value::Type::String && !v.asString().empty());
}

// Zero sizes pass. A NaN fails both comparisons and so is refused too.
bool sane(const Rect& r) {
    return r.size.width >= 0.f && r.size.height >= 0.f;
}

// Format 0: plain numbers.
bool readFormat0(const Value& d, FrameDescriptor& f, std::string& why) {
    // Only these four keys are required, and the first one missing is the one named in the
    // warning.
    for (const char* key : {"x", "y", "width", "height"})
        if (!hasNumber(d, key)) {
            why = std::string("missing \"") + key + "\"";
            return false;
        }
    f.rectPixels =
        Rect(d.get("x").asFloat(), d.get("y").asFloat(), d.get("width").asFloat(), d.get("height").asFloat());
    f.offsetPixels = Vec2(d.get("offsetX").asFloat(), d.get("offsetY").asFloat());
    // Some old writers stored the original size negated.
    f.sourceSizePixels = Size(std::fabs(d.get("originalWidth").asFloat(f.rectPixels.size.width)),
                              std::fabs(d.get("originalHeight").asFloat(f.rectPixels.size.height)));
    return true;
}

// Formats 1 and 2: "frame", "offset", "rotated" (2 only), "sourceColorRect", "sourceSize".
bool readFormat12(const Value& d, FrameDescriptor& f, std::string& why) {
    if (!rectValue(d.get("frame"), f.rectPixels)) {
        why = "missing or malformed \"frame\"";
        return false;
    }
    // An absent offset keeps the descriptor's initial value, but one that is present and
    // unreadable rejects the frame.
    if (d.has("offset") && !pointValue(d.get("offset"), f.offsetPixels)) {
        why = "malformed \"offset\"";
        return false;
    }
    // Read without a look at the format number, so a format 1 entry that carries the key is
    // honoured too.
    f.rotated = d.get("rotated").asBool(false);
    // A missing or malformed source size is not an error: the frame then counts as untrimmed, with
    // its own size as the source size.
    if (!d.has("sourceSize") || !sizeValue(d.get("sourceSize"), f.sourceSizePixels))
        f.sourceSizePixels = f.rectPixels.size;
    // A malformed rectangle leaves the flag false and the frame is still accepted.
    if (d.has("sourceColorRect"))
        f.hasSourceColorRect = rectValue(d.get("sourceColorRect"), f.sourceColorRectPixels);
    return true;
}

// Format 3: "textureRect", "spriteOffset", "textureRotated", "spriteSourceSize", "spriteSize", "aliases".
bool readFormat3(const Value& d, FrameDescriptor& f, std::string& why) {
    if (!rectValue(d.get("textureRect"), f.rectPixels)) {
        why = "missing or malformed \"textureRect\"";
        return false;
    }
    Size spriteSize;
    // A readable sprite size replaces only the size and keeps the origin: {{10,20},{32,64}} with
    // {30,60} becomes 10,20,30,60.
    if (d.has("spriteSize") && sizeValue(d.get("spriteSize"), spriteSize))
        f.rectPixels.size = spriteSize;
    if (d.has("spriteOffset") && !pointValue(d.get("spriteOffset"), f.offsetPixels)) {
        why = "malformed \"spriteOffset\"";
        return false;
    }
    f.rotated = d.get("textureRotated").asBool(false);
    // This comes after the sprite size override, so the fallback picks up the replaced size.
    if (!d.has("spriteSourceSize") || !sizeValue(d.get("spriteSourceSize"), f.sourceSizePixels))
        f.sourceSizePixels = f.rectPixels.size;
    for (const Value& a : d.get("aliases").array())
        if (!a.asString().empty())
            f.aliases.push_back(a.asString());
    return true;
}

// Drops the directory and the last extension: "ui/hero.plist" gives "hero.png". A dot in first
// place is not taken as an extension, so ".plist" gives ".plist.png".
std::string defaultTextureName(const std::string& plistName) {
    const size_t slash = plistName.find_last_of('/');
    std::string base = slash == std::string::npos ? plistName : plistName.substr(slash + 1);
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        base.erase(dot);
    return base + ".png";
}

} // namespace

// Like its two siblings below, it writes out only when the whole text matches, so callers keep
// their defaults on failure.
bool FrameListReader::parsePoint(const std::string& text, Vec2& out) {
    size_t i = 0;
    float x, y;
    if (!pair(text, i, x, y) || !atEnd(text, i))
        return false;
    out = Vec2(x, y);
    return true;
}

bool FrameListReader::parseSize(const std::string& text, Size& out) {
    size_t i = 0;
    float w, h;
    if (!pair(text, i, w, h) || !atEnd(text, i))
        return false;
    out = Size(w, h);
    return true;
}

// Expects two nested pairs, origin then size, as in "{{1,2},{3,4}}".
bool FrameListReader::parseRect(const std::string& text, Rect& out) {
    size_t i = 0;
    float x, y, w, h;
    if (!expect(text, i, '{') || !pair(text, i, x, y) || !expect(text, i, ',') || !pair(text, i, w, h) ||
        !expect(text, i, '}') || !atEnd(text, i))
        return false;
    out = Rect(x, y, w, h);
    return true;
}

// Callers must look at error first: when it is set, the frames are empty and the metadata may be
// only partly filled.
FrameList FrameListReader::parse(const Value& root, const std::string& plistName) {
    FrameList list;
    const Value& frames = root.get("frames");
    if (!frames.isDict()) {
        list.error = plistName + ": no \"frames\" dictionary (not a sprite-sheet frame list)";
        return list;
    }
    const Value& meta = root.get("metadata");
    FrameListMetadata& md = list.metadata;
    // A document without a format number is read as format 0.
    md.format = meta.get("format").asInt(0);
    if (md.format < 0 || md.format > 3) {
        list.error = plistName + ": unsupported frame-list format " + std::to_string(md.format);
        return list;
    }
    // The first non-empty name wins, so textureFileName takes precedence. The flag lets callers
    // tell a stated name from one derived from the plist's name.
    for (const char* key : {"textureFileName", "realTextureFileName"}) {
        const std::string name = meta.get(key).asString();
        if (!name.empty()) {
            md.textureFileName = name;
            md.textureFileNameFromMetadata = true;
            break;
        }
    }
    if (md.textureFileName.empty())
        md.textureFileName = defaultTextureName(plistName);
    if (meta.has("size"))
        parseSize(meta.get("size").asString(), md.textureSizePixels);
    // The separate flag keeps "not stated" apart from an explicit false.
    if (meta.has("premultiplyAlpha")) {
        md.hasPremultiplyAlpha = true;
        md.premultiplyAlpha = meta.get("premultiplyAlpha").asBool(false);
    }
    md.pixelFormat = meta.get("pixelFormat").asString();

    list.frames.reserve(frames.size());
    for (const auto& entry : frames.dict()) {
        FrameDescriptor f;
        f.name = entry.first;
        std::string why;
        bool ok = false;
        if (!entry.second.isDict())
            why = "not a dictionary";
        else if (md.format == 0)
            ok = readFormat0(entry.second, f, why);
        else if (md.format == 3)
            ok = readFormat3(entry.second, f, why);
        else
            ok = readFormat12(entry.second, f, why);
        // Checked after the format reader has run, so it also covers a size replaced by
        // spriteSize.
        if (ok && !sane(f.rectPixels)) {
            ok = false;
            why = "negative size";
        }
        if (!ok) {
            list.warnings.push_back("frame \"" + f.name + "\": " + why);
            continue;
        }
        list.frames.push_back(std::move(f));
    }
    return list;
}

FrameList FrameListReader::parseText(const std::string& xml, const std::string& plistName) {
    PlistResult r = PlistReader::parse(xml);
    if (!r.ok()) {
        FrameList list;
        list.error = plistName + ": " + r.error;
        return list;
    }
    return parse(r.root, plistName);
}

// The path doubles as the plist name, so it prefixes errors and supplies the default texture name.
FrameList FrameListReader::parseFile(const std::string& relPath) {
    PlistResult r = PlistReader::parseFile(relPath);
    if (!r.ok()) {
        FrameList list;
        list.error = relPath + ": " + r.error;
        return list;
    }
    return parse(r.root, relPath);
}

} // namespace engine

/*
 * Turns property-list XML into a Value tree. pugixml first parses the text into nodes; Converter
 * then walks the elements recursively, with convert() choosing by element name and convertDict()
 * calling back into it for the values. The first problem is stored with its line number and false
 * travels up through the callers, so parse() returns either the whole tree or an empty dictionary
 * with an error. dictionaryWithContentsOfFile() reads from a file and logs a failure instead of
 * returning it.
 */
#include "engine/PlistReader.h"

#include "Base64.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/RealText.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace engine {
namespace {

// Deeper nesting than any real property list; the cap keeps hostile input off the call stack.
constexpr int kMaxDepth = 200;

// Carries the source text, needed for line numbers, and the first error through one conversion.
// The text is held by reference, so it must outlive the Converter.
struct Converter {
    const std::string& text;
    std::string error;

    int lineOf(ptrdiff_t offset) const {
        if (offset < 0)
            return 0;
        size_t end = std::min(static_cast<size_t>(offset), text.size());
        int line = 1;
        for (size_t i = 0; i < end; ++i)
            if (text[i] == '\n')
                ++line;
        return line;
    }

    // Returns false so that a caller can report and leave in one statement. A later message does
    // not replace the first.
    bool fail(const pugi::xml_node& node, const std::string& what) {
        if (error.empty())
            error = "line " + std::to_string(lineOf(node.offset_debug())) + ": " + what;
        return false;
    }

    // CDATA sections or comments can split the text into several nodes, so the pieces are joined;
    // child elements are passed over.
    static std::string textOf(const pugi::xml_node& node) {
        std::string s;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
                s += c.value();
        return s;
    }

    // The result points into the caller's characters, so the string behind it must stay alive
    // while the view is used. convertInteger() and convertReal() keep it in raw for that reason.
    static std::string_view trim(std::string_view s) {
        const char* ws = " \t\r\n";
        size_t b = s.find_first_not_of(ws);
        if (b == std::string_view::npos)
            return {};
        size_t e = s.find_last_not_of(ws);
        return s.substr(b, e - b + 1);
    }

    static bool isElement(const pugi::xml_node& n) { return n.type() == pugi::node_element; }

    // The search starts at n itself, so callers pass first_child() or next_sibling(). A null node
    // comes back when no element is left.
    static pugi::xml_node nextElement(pugi::xml_node n) {
        while (n && !isElement(n))
            n = n.next_sibling();
        return n;
    }

    // The top value has depth 0, and a value at depth 201 is refused. When this returns false, out
    // may be partly filled; parse() discards it.
    bool convert(const pugi::xml_node& node, Value& out, int depth) {
        if (depth > kMaxDepth)
            return fail(node, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0)
            return convertDict(node, out, depth);
        if (std::strcmp(name, "array") == 0) {
            out = Value::makeArray();
            for (pugi::xml_node c = nextElement(node.first_child()); c; c = nextElement(c.next_sibling())) {
                Value item;
                if (!convert(c, item, depth + 1))
                    return false;
                out.push(std::move(item));
            }
            return true;
        }
        if (std::strcmp(name, "string") == 0) {
            out = Value::makeString(textOf(node));
            return true;
        }
        if (std::strcmp(name, "integer") == 0)
            return convertInteger(node, out);
        if (std::strcmp(name, "real") == 0)
            return convertReal(node, out);
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            // Only "true" and "false" get here, so the first letter is enough.
            out = Value::makeBoolean(name[0] == 't');
            return true;
        }
        if (std::strcmp(name, "data") == 0) {
            std::vector<uint8_t> bytes;
            if (!base64::decode(textOf(node), bytes))
                return fail(node, "<data> is not valid base64");
            out = Value::makeData(std::move(bytes));
            return true;
        }
        if (std::strcmp(name, "date") == 0) {
            out = Value::makeDate(std::string(trim(textOf(node))));
            return true;
        }
        return fail(node, std::string("unknown element <") + name + ">");
    }

    bool convertDict(const pugi::xml_node& node, Value& out, int depth) {
        out = Value::makeDict();
        // Keys and values are siblings, so each pass uses up two elements: k is the key and v the
        // element after it.
        for (pugi::xml_node k = nextElement(node.first_child()); k; k = nextElement(k.next_sibling())) {
            if (std::strcmp(k.name(), "key") != 0)
                return fail(k, std::string("expected <key> in <dict>, found <") + k.name() + ">");
            std::string key = textOf(k);
            pugi::xml_node v = nextElement(k.next_sibling());
            if (!v)
                return fail(k, "key \"" + key + "\" has no value");
            if (std::strcmp(v.name(), "key") == 0)
                return fail(v, "key \"" + key + "\" is followed by another <key>");
            Value item;
            if (!convert(v, item, depth + 1))
                return false;
            out.set(key, std::move(item));
            // Step onto the value, so that the loop's own advance lands on the next key.
            k = v;
        }
        return true;
    }

    bool convertInteger(const pugi::xml_node& node, Value& out) {
        std::string raw = textOf(node);
        std::string_view t = trim(raw);
        // std::from_chars takes no leading plus sign, so it is dropped first.
        if (!t.empty() && t[0] == '+')
            t.remove_prefix(1);
        int64_t v = 0;
        auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        // The ptr test rejects trailing characters, as in "12abc". A number that is merely too
        // large gets past this line, because from_chars still moves ptr behind its digits.
        if (t.empty() || ec == std::errc::invalid_argument || ptr != t.data() + t.size())
            return fail(node, "<integer> holds \"" + std::string(trim(raw)) + "\", not a whole number");
        if (ec == std::errc::result_out_of_range) {
            // Apple's writers store unsigned 64-bit numbers too (NSNotFound is 2^64 - 1). Above the
            // signed range the nearest real keeps the magnitude; integer lookups clamp to the maximum.
            uint64_t u = 0;
            auto [uptr, uec] = std::from_chars(t.data(), t.data() + t.size(), u);
            // A number below the signed range fails here, because from_chars takes no minus sign
            // for an unsigned type. 2^64 - 1 passes and becomes the real 2^64, the nearest double.
            if (uec != std::errc() || uptr != t.data() + t.size())
                return fail(node, "<integer> " + std::string(t) + " does not fit 64 bits");
            out = Value::makeReal(static_cast<double>(u));
            return true;
        }
        out = Value::makeInteger(v);
        return true;
    }

    bool convertReal(const pugi::xml_node& node, Value& out) {
        std::string raw = textOf(node);
        std::string_view t = trim(raw);
        if (!t.empty() && t[0] == '+')
            t.remove_prefix(1);
        double v = 0;
        // Out of range still gives the nearest representable value, which is what a writer meant.
        if (!parseReal(t, v))
            return fail(node, "<real> holds \"" + std::string(trim(raw)) + "\", not a number");
        out = Value::makeReal(v);
        return true;
    }
};

// Puts an empty dictionary beside the error, so root can still be read as a dictionary by a caller
// that ignores the error.
PlistResult failed(std::string error) {
    PlistResult r;
    r.root = Value::makeDict();
    r.error = std::move(error);
    return r;
}

} // namespace

PlistResult PlistReader::parse(const std::string& xml) {
    pugi::xml_document doc;
    // parse_ws_pcdata_single keeps white space that is an element's only content, so a string
    // holding one blank is not read as empty.
    pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    Converter conv{xml, {}};
    if (!parsed)
        return failed("line " + std::to_string(conv.lineOf(parsed.offset)) + ": " + parsed.description());
    pugi::xml_node top = doc.document_element();
    if (!top)
        return failed("line 1: no root element");
    Value root;
    if (std::strcmp(top.name(), "plist") == 0) {
        pugi::xml_node value = Converter::nextElement(top.first_child());
        if (!value) {
            conv.fail(top, "<plist> holds no value");
            return failed(conv.error);
        }
        pugi::xml_node extra = Converter::nextElement(value.next_sibling());
        if (extra) {
            conv.fail(extra, "<plist> holds more than one value");
            return failed(conv.error);
        }
        if (!conv.convert(value, root, 0))
            return failed(conv.error);
    } else if (!conv.convert(top, root, 0)) {
        // A bare value without the <plist> wrapper is read too; anything else is reported.
        return failed(conv.error);
    }
    PlistResult r;
    r.root = std::move(root);
    return r;
}

PlistResult PlistReader::parseFile(const std::string& relPath) {
    FileUtils& files = FileUtils::getInstance();
    // Tested apart from reading, so a missing file gets its own message instead of an XML error.
    if (!files.isFileExist(relPath))
        return failed("file not found: " + relPath);
    return parse(files.getStringFromFile(relPath));
}

// Both failure messages use the same key for a path, so a file that is loaded repeatedly is logged
// once, while each failing call still gets an empty dictionary.
Value PlistReader::dictionaryWithContentsOfFile(const std::string& relPath) {
    PlistResult r = parseFile(relPath);
    if (!r.ok()) {
        logOnce("plist:" + relPath, "property list %s: %s", relPath.c_str(), r.error.c_str());
        return Value::makeDict();
    }
    if (!r.root.isDict()) {
        logOnce("plist:" + relPath, "property list %s: top-level value is not a dictionary", relPath.c_str());
        return Value::makeDict();
    }
    // A member is not moved implicitly on return; the explicit move avoids copying the tree.
    return std::move(r.root);
}

} // namespace engine

/*
 * Parses TMX maps and TSX tile sets into plain data. The load functions choose a file reader and
 * pass the text to TmxParser, which reads the map's attributes, then its tile sets, sorts those by
 * first gid, and reads the layers last, because each cell is checked against the sorted sets.
 * Failures travel up as false, with one message that gains context on the way. A tile set cache,
 * when given, spares reading shared TSX files again.
 */
#include "engine/TmxMap.h"

#include "engine/TmxTilesetCache.h"

#include "Base64.h"
#include "Inflate.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace engine {
namespace {

// Bounds that no real map comes near; they keep a forged size from costing gigabytes.
constexpr uint64_t kMaxTilesPerMap = 1u << 24;
// Limits the recursion of parseLayers, which goes one level down for each nested group.
constexpr int kMaxGroupDepth = 32;
// The low 28 bits are the tile id and the top four are flip flags: 0x80000005 is tile 5 with flags
// 8.
constexpr uint32_t kGidMask = 0x0FFFFFFFu;

// One shared object that outlives the caller, so getPropertiesForGid can return a reference when a
// gid has no properties.
const Value& emptyDict() {
    static const Value empty = Value::makeDict();
    return empty;
}

// The whole text must be one number: " +7 " gives 7, and "12px" fails because the scan stops at
// the p. The blanks and the plus are removed by hand since from_chars accepts neither. out may
// have been written even when the result is false.
bool parseInt(const char* text, long long& out) {
    std::string_view s(text);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && ptr == s.data() + s.size();
}

// PNG keeps its size in the IHDR chunk right after the 8-byte signature.
bool pngSize(const std::vector<uint8_t>& bytes, int& width, int& height) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type, 4
    // of width and 4 of height. That covers the reads at 16 and 20 below.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), sig, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    auto be32 = [&](size_t at) {
        return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
               (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]);
    };
    uint32_t w = be32(16), h = be32(20);
    // The same upper limit as for the size attributes in the XML. It is checked on the unsigned
    // values, so the casts to int cannot overflow. On failure width and height keep what they had.
    if (w == 0 || h == 0 || w > 1u << 20 || h > 1u << 20)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// What an XML syntax error says, with the line a level designer's editor shows beside the byte.
std::string describeXmlError(const pugi::xml_parse_result& parsed, const char* data, size_t size) {
    // Clamped to the buffer, so an offset that is negative or past the end does not make the count
    // run outside it.
    const size_t end = std::min(size, static_cast<size_t>(std::max<ptrdiff_t>(parsed.offset, 0)));
    const size_t line = 1 + static_cast<size_t>(std::count(data, data + end, '\n'));
    return parsed.description() + std::string(" at line ") + std::to_string(line) + ", at byte " +
           std::to_string(parsed.offset);
}

} // namespace

// A collection may have gaps in its ids, so they are searched; the search relies on the sorting
// done in parseTilesetBody. A single image has ids 0 to tileCount - 1, and a negative tileCount
// means the count is unknown and accepts every id.
bool TmxTileset::definesLocalId(uint32_t localId) const {
    if (imageCollection)
        return std::binary_search(collectionIds.begin(), collectionIds.end(), localId);
    return tileCount < 0 || localId < static_cast<uint32_t>(tileCount);
}

int TmxLayer::nonEmptyCount() const {
    return static_cast<int>(std::count_if(gids.begin(), gids.end(), [](uint32_t g) { return g != 0; }));
}

// The first layer of that name in document order wins. The pointer goes into layers_ and lasts as
// long as the map keeps that vector unchanged.
const TmxLayer* TmxMap::getLayer(const std::string& name) const {
    for (const auto& layer : layers_)
        if (layer.name == name)
            return &layer;
    return nullptr;
}

// Flip bits are masked off, so a raw value from the file finds the same entry as the plain id.
const Value& TmxMap::getPropertiesForGid(uint32_t gid) const {
    auto it = gidProperties_.find(gid & kGidMask);
    return it == gidProperties_.end() ? emptyDict() : it->second;
}

// Needs tilesets_ sorted by firstGid, as parseMap leaves it. With sets starting at 1 and 101, gid
// 100 gives the first, 150 the second and 0 gives null. The end of the set is not checked here;
// storeGids asks definesLocalId for that.
const TmxTileset* TmxMap::getTilesetForGid(uint32_t gid) const {
    gid &= kGidMask;
    const TmxTileset* found = nullptr;
    for (const auto& ts : tilesets_) {
        if (ts.firstGid > gid)
            break;
        found = &ts;
    }
    return found;
}

// Turns a TMX (or TSX) document into a TmxMap. Every failure becomes one message naming what
// was wrong and where, so a level designer can fix the file.
class TmxParser {
public:
    // The reader is kept by reference and must outlive the parser.
    TmxParser(const TmxMap::FileReader& reader, TmxTilesetCache* cache = nullptr)
        : reader_(reader), cache_(cache) {}

    std::string error;

    // Keeps the first message, which is closest to the cause. The constant false lets callers
    // report and return in one statement.
    bool fail(const std::string& what) {
        if (error.empty())
            error = what;
        return false;
    }

    // Puts the layer or file in front of a message that is already set, which fail would refuse to
    // replace.
    bool prefixError(const std::string& prefix) {
        error = prefix + error;
        return false;
    }

    // A missing optional attribute leaves out as it was, so callers put the default there first.
    // The limits given must fit an int because of the cast at the end.
    bool readAttrInt(const pugi::xml_node& node, const char* attr, int& out, long long minValue,
                     long long maxValue, bool required) {
        pugi::xml_attribute a = node.attribute(attr);
        if (!a) {
            if (required)
                return fail(std::string("<") + node.name() + "> has no " + attr);
            return true;
        }
        long long v = 0;
        if (!parseInt(a.value(), v) || v < minValue || v > maxValue)
            return fail(std::string("<") + node.name() + "> " + attr + "=\"" + a.value() +
                        "\" is out of range");
        out = static_cast<int>(v);
        return true;
    }

    // Values are kept as strings whatever type the file declares; class properties become nested
    // dictionaries.
    static Value readProperties(const pugi::xml_node& parent, int depth = 0) {
        Value props = Value::makeDict();
        pugi::xml_node list = parent.child("properties");
        for (pugi::xml_node p = list.child("property"); p; p = p.next_sibling("property")) {
            const char* name = p.attribute("name").value();
            // Bounds the recursion. A class found at depth 8 is stored as a string like the other
            // types.
            if (std::strcmp(p.attribute("type").value(), "class") == 0 && depth < 8) {
                props.set(name, readProperties(p, depth + 1));
                continue;
            }
            pugi::xml_attribute value = p.attribute("value");
            // Multi-line strings are written as the element's text instead of an attribute.
            props.set(name, Value::makeString(value ? value.value() : p.text().get()));
        }
        return props;
    }

    // Shared by sets written inside a map and sets in their own file. ownPath is the file that
    // holds the element, because image paths are relative to it. firstGid is left to the caller.
    bool parseTilesetBody(const pugi::xml_node& node, const std::string& ownPath, TmxTileset& ts) {
        ts.name = node.attribute("name").value();
        if (!readAttrInt(node, "tilewidth", ts.tileWidthPixels, 1, 1 << 16, true) ||
            !readAttrInt(node, "tileheight", ts.tileHeightPixels, 1, 1 << 16, true) ||
            !readAttrInt(node, "spacing", ts.spacingPixels, 0, 1 << 16, false) ||
            !readAttrInt(node, "margin", ts.marginPixels, 0, 1 << 16, false) ||
            !readAttrInt(node, "columns", ts.columns, 0, 1 << 20, false))
            return false;
        // -1 stands for a count the file does not give, as opposed to a declared 0.
        int declaredCount = -1;
        if (!readAttrInt(node, "tilecount", declaredCount, 0, 1 << 24, false))
            return false;
        ts.properties = readProperties(node);
        // An image directly under the tile set means one sheet cut into a grid; without it the set
        // is a collection whose ids come from its tile elements.
        if (pugi::xml_node image = node.child("image")) {
            if (!resolveImage(image, ownPath, ts.imageSource))
                return false;
            if (!readAttrInt(image, "width", ts.imageWidthPixels, 0, 1 << 20, false) ||
                !readAttrInt(image, "height", ts.imageHeightPixels, 0, 1 << 20, false))
                return false;
            if (ts.imageWidthPixels == 0 || ts.imageHeightPixels == 0) {
                // Early Tiled wrote no image size; the picture itself knows it.
                std::vector<uint8_t> bytes;
                // A picture that cannot be read is not an error: the size stays as it was and the
                // grid count below is then skipped.
                if (!ts.imageSource.empty() && reader_(ts.imageSource, bytes))
                    pngSize(bytes, ts.imageWidthPixels, ts.imageHeightPixels);
            }
        } else {
            ts.imageCollection = true;
        }
        for (pugi::xml_node tile = node.child("tile"); tile; tile = tile.next_sibling("tile")) {
            int id = 0;
            if (!readAttrInt(tile, "id", id, 0, kGidMask, true))
                return false;
            Value props = readProperties(tile);
            // Tiles without properties get no entry, which keeps the later copy into
            // gidProperties_ small.
            if (props.size() > 0)
                ts.tileProperties[static_cast<uint32_t>(id)] = std::move(props);
            if (ts.imageCollection)
                ts.collectionIds.push_back(static_cast<uint32_t>(id));
        }
        // The sort comes first because unique drops only equal neighbours. Both the binary search
        // and the tile count depend on the result.
        std::sort(ts.collectionIds.begin(), ts.collectionIds.end());
        ts.collectionIds.erase(std::unique(ts.collectionIds.begin(), ts.collectionIds.end()),
                               ts.collectionIds.end());
        // For a collection the ids found decide the count and a declared one is not used. For a
        // sheet the declared count comes before one worked out from the picture.
        if (ts.imageCollection) {
            ts.tileCount = static_cast<int>(ts.collectionIds.size());
        } else if (declaredCount >= 0) {
            ts.tileCount = declaredCount;
        } else if (ts.imageWidthPixels > 0 && ts.imageHeightPixels > 0) {
            int stepX = ts.tileWidthPixels + ts.spacingPixels, stepY = ts.tileHeightPixels + ts.spacingPixels;
            // The last tile has no spacing after it, so one spacing is added before dividing. A
            // 265 pixel width with 32 pixel tiles, spacing 1 and margin 1 gives (265 - 2 + 1) / 33
            // = 8 columns. A partial tile at the edge is rounded away, and max covers a margin
            // wider than the picture.
            int cols = std::max(0, (ts.imageWidthPixels - 2 * ts.marginPixels + ts.spacingPixels) / stepX);
            int rows = std::max(0, (ts.imageHeightPixels - 2 * ts.marginPixels + ts.spacingPixels) / stepY);
            ts.tileCount = cols * rows;
            if (ts.columns == 0)
                ts.columns = cols;
        }
        return true;
    }

    bool resolveImage(const pugi::xml_node& image, const std::string& ownPath, std::string& out) {
        const char* source = image.attribute("source").value();
        if (!*source)
            return fail("tile set image has no source");
        // An empty result means the path would leave the resource folder.
        out = FileUtils::resolveRelative(ownPath, source);
        if (out.empty())
            return fail(std::string("tile set image \"") + source + "\" is outside the resource folder");
        return true;
    }

    bool loadExternalTileset(const std::string& mapPath, const char* source, TmxTileset& ts) {
        std::string path = FileUtils::resolveRelative(mapPath, source);
        if (path.empty())
            return fail(std::string("tile set \"") + source + "\" is outside the resource folder");
        // A hit skips the reader and the XML altogether.
        if (const TmxTileset* kept = cache_ ? cache_->find(path) : nullptr) {
            // The first gid belongs to the map that refers to the set, so it is saved across the
            // copy; the kept set carries the number of the map that loaded it.
            const uint32_t firstGid = ts.firstGid;
            ts = *kept;
            ts.firstGid = firstGid;
            return true;
        }
        std::vector<uint8_t> bytes;
        if (!reader_(path, bytes))
            return fail("tile set file not found: " + path);
        pugi::xml_document doc;
        pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
        if (!parsed)
            return fail(path + ": " +
                        describeXmlError(parsed, reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        pugi::xml_node root = doc.child("tileset");
        if (!root)
            return fail(path + ": no <tileset> element");
        // Set before the body is parsed, so the copy stored in the cache has it too.
        ts.sourceFile = path;
        if (!parseTilesetBody(root, path, ts))
            return prefixError(path + ": ");
        // Reached after a full parse, so a set that failed halfway is not stored.
        if (cache_)
            cache_->store(path, ts);
        return true;
    }

    bool parseTileset(const pugi::xml_node& node, const std::string& mapPath, TmxTileset& ts) {
        int firstGid = 0;
        // Starts at 1 because gid 0 marks an empty cell.
        if (!readAttrInt(node, "firstgid", firstGid, 1, kGidMask, true))
            return false;
        ts.firstGid = static_cast<uint32_t>(firstGid);
        // A source attribute points to a file of its own; without one the set is written inside
        // the map and its images resolve against the map's path.
        if (const char* source = node.attribute("source").value(); *source)
            return loadExternalTileset(mapPath, source, ts);
        return parseTilesetBody(node, mapPath, ts);
    }

    // Reads the text in one pass with a three-state machine. Too many entries fail here; too few
    // are left for checkCount.
    bool decodeCsv(std::string_view text, size_t expected, std::vector<uint32_t>& raw) {
        raw.clear();
        // The guess is also bounded by the text, so a large declared size alone reserves little.
        // An entry takes a digit and a comma: "1,2,3" has 5 characters and gives 5 / 2 + 1 = 3.
        raw.reserve(std::min(expected, text.size() / 2 + 1));
        uint64_t value = 0;
        // AfterNumber is what tells "1 , 2", which is fine, from "1 2", which lacks a comma.
        enum { Between, InNumber, AfterNumber } state = Between;
        auto closeEntry = [&]() {
            // Tested before the push, so raw does not grow past expected.
            if (raw.size() >= expected)
                return fail("CSV data holds more than " + std::to_string(expected) + " tiles");
            raw.push_back(static_cast<uint32_t>(value));
            value = 0;
            return true;
        };
        for (char c : text) {
            if (c >= '0' && c <= '9') {
                if (state == AfterNumber)
                    return fail("CSV data misses a comma between two numbers");
                value = value * 10 + static_cast<uint64_t>(c - '0');
                // Checked after each digit, so value is at most 32 bits wide before the next
                // multiplication and the 64-bit arithmetic cannot overflow.
                if (value > 0xFFFFFFFFu)
                    return fail("CSV data holds a number too large for a tile id");
                state = InNumber;
            } else if (c == ',') {
                // Catches a leading comma and two commas in a row.
                if (state == Between)
                    return fail("CSV data has an empty entry");
                if (!closeEntry())
                    return false;
                state = Between;
            } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                if (state == InNumber)
                    state = AfterNumber;
            } else {
                return fail(std::string("CSV data holds the character '") + c + "'");
            }
        }
        // A trailing comma after the last entry is tolerated, as some exporters write one.
        return state == Between || closeEntry();
    }

    // Picks the decoder from the encoding and compression attributes and yields the cells with
    // their flip bits still in place. No branch gives more than expected cells; fewer are allowed
    // through for checkCount to name.
    bool decodeData(const pugi::xml_node& data, size_t expected, std::vector<uint32_t>& raw) {
        std::string encoding = data.attribute("encoding").value();
        std::string compression = data.attribute("compression").value();
        if (data.child("chunk"))
            return fail("infinite maps are not supported (layer data is split into chunks)");
        if (encoding.empty()) {
            if (!compression.empty())
                return fail("compression \"" + compression + "\" without base64 encoding");
            raw.clear();
            for (pugi::xml_node t = data.child("tile"); t; t = t.next_sibling("tile")) {
                if (raw.size() >= expected)
                    return fail("layer holds more than " + std::to_string(expected) + " tiles");
                long long gid = 0;
                const char* text = t.attribute("gid").value();
                // A tile element without a gid counts as an empty cell, so gid stays 0.
                if (*text && (!parseInt(text, gid) || gid < 0 || gid > 0xFFFFFFFFll))
                    return fail(std::string("tile gid \"") + text + "\" is not a tile id");
                raw.push_back(static_cast<uint32_t>(gid));
            }
            return true;
        }
        if (encoding == "csv") {
            if (!compression.empty())
                return fail("compression \"" + compression + "\" with CSV encoding");
            return decodeCsv(data.text().get(), expected, raw);
        }
        if (encoding != "base64")
            return fail("unknown layer encoding \"" + encoding + "\"");
        std::vector<uint8_t> bytes;
        if (!base64::decode(data.text().get(), bytes))
            return fail("layer data is not valid base64");
        if (compression == "zlib" || compression == "gzip") {
            std::vector<uint8_t> inflated;
            // The output limit is the layer's own size, four bytes per cell, so a small stream
            // cannot unpack into far more than the map needs.
            InflateStatus st = inflateExact(bytes.data(), bytes.size(), expected * 4, inflated);
            if (st == InflateStatus::Corrupt || st == InflateStatus::TooLong)
                return fail(compression + " layer data: " + describe(st));
            bytes.swap(inflated); // a short stream is reported below as truncated data
        } else if (compression == "zstd") {
            return fail("base64+zstd compression is not supported (save the map with zlib or gzip)");
        } else if (!compression.empty()) {
            return fail("unknown layer compression \"" + compression + "\"");
        }
        // A 10 x 10 layer expects 400 bytes. 404 or 399 fail here; 396 passes as 99 cells and is
        // reported as truncated.
        if (bytes.size() % 4 != 0 || bytes.size() / 4 > expected)
            return fail("layer data holds " + std::to_string(bytes.size()) + " bytes, expected " +
                        std::to_string(expected * 4));
        raw.resize(bytes.size() / 4);
        // Puts the bytes together by hand, low byte first, so the result does not depend on the
        // machine: 05 00 00 80 becomes 0x80000005.
        for (size_t i = 0; i < raw.size(); ++i)
            raw[i] = uint32_t(bytes[i * 4]) | (uint32_t(bytes[i * 4 + 1]) << 8) |
                     (uint32_t(bytes[i * 4 + 2]) << 16) | (uint32_t(bytes[i * 4 + 3]) << 24);
        return true;
    }

    // Splits stored gids into ids and flip bits and checks each id against the tile sets.
    bool storeGids(const std::vector<uint32_t>& raw, TmxLayer& layer) {
        // Needs the tile sets complete and sorted, and one raw value for each cell of the layer.
        layer.gids.resize(raw.size());
        const std::vector<TmxTileset>& sets = map_.tilesets_;
        uint32_t cachedLo = 1, cachedHi = 0; // an empty range until the first lookup
        for (size_t i = 0; i < raw.size(); ++i) {
            uint32_t gid = raw[i] & kGidMask;
            uint8_t flags = static_cast<uint8_t>(raw[i] >> 28);
            layer.gids[i] = gid;
            if (flags) {
                // Allocated at the first flipped tile; a layer without any keeps flips empty.
                if (layer.flips.empty())
                    layer.flips.assign(raw.size(), 0);
                layer.flips[i] = flags;
            }
            // An empty cell needs no tile set, and an id inside the remembered range has already
            // been proved valid.
            if (gid == 0 || (gid >= cachedLo && gid < cachedHi))
                continue;
            const TmxTileset* ts = map_.getTilesetForGid(gid);
            if (!ts || !ts->definesLocalId(gid - ts->firstGid)) {
                // Cells run row by row: with a width of 10, index 23 is column 3 of row 2.
                size_t col = i % static_cast<size_t>(layer.widthTiles),
                       row = i / static_cast<size_t>(layer.widthTiles);
                return fail("tile (" + std::to_string(col) + ", " + std::to_string(row) + ") has gid " +
                            std::to_string(gid) + ", outside every tile set");
            }
            // Collections are left out because gaps in their ids mean that a range proves nothing
            // about a single id.
            if (!ts->imageCollection) {
                // Remember the whole id range of that set: most cells repeat a few tile sets.
                size_t index = static_cast<size_t>(ts - sets.data());
                cachedLo = ts->firstGid;
                // The range ends where the next set begins, or after the largest id, and is cut to
                // the tile count if that is known. A set starting at 1 with 64 tiles, followed by
                // one at 101, gives 1 to 64; gid 65 is looked up and refused.
                cachedHi = index + 1 < sets.size() ? sets[index + 1].firstGid : kGidMask + 1u;
                if (ts->tileCount >= 0)
                    cachedHi = std::min<uint64_t>(cachedHi, uint64_t(ts->firstGid) + uint32_t(ts->tileCount));
            }
        }
        return true;
    }

    bool parseLayer(const pugi::xml_node& node, bool parentVisible, float parentOpacity) {
        TmxLayer layer;
        layer.name = node.attribute("name").value();
        // The map's size is the default for layers that do not state their own.
        layer.widthTiles = map_.widthTiles_;
        layer.heightTiles = map_.heightTiles_;
        if (!readAttrInt(node, "width", layer.widthTiles, 1, 1 << 20, false) ||
            !readAttrInt(node, "height", layer.heightTiles, 1, 1 << 20, false))
            return prefixError("layer \"" + layer.name + "\": ");
        // A hidden group hides what is inside it, whatever the layer says. A missing attribute
        // counts as visible, since only "0" hides.
        layer.visible = parentVisible && std::strcmp(node.attribute("visible").value(), "0") != 0;
        // Opacity multiplies down the groups: a layer at 0.5 in a group at 0.5 ends at 0.25.
        layer.opacity = parentOpacity * node.attribute("opacity").as_float(1.f);
        layer.properties = readProperties(node);
        uint64_t expected = uint64_t(layer.widthTiles) * uint64_t(layer.heightTiles);
        // Summed over all layers and checked before any cell is decoded, so many middling layers
        // cannot add up past the limit. The 64-bit product matters, as two sides of 1 << 20 give 1
        // << 40.
        totalTiles_ += expected;
        if (totalTiles_ > kMaxTilesPerMap)
            return fail("layer \"" + layer.name + "\": the map holds more than " +
                        std::to_string(kMaxTilesPerMap) + " tiles");
        pugi::xml_node data = node.child("data");
        if (!data)
            return fail("layer \"" + layer.name + "\" has no <data>");
        std::vector<uint32_t> raw;
        // The order counts: storeGids gets the cells after their number has been confirmed.
        // Whichever step fails, the layer's name is added once.
        if (!decodeData(data, static_cast<size_t>(expected), raw) || !checkCount(raw.size(), expected) ||
            !storeGids(raw, layer))
            return prefixError("layer \"" + layer.name + "\": ");
        map_.layers_.push_back(std::move(layer));
        return true;
    }

    // Reports short data; the decoders have already refused data that is too long.
    bool checkCount(size_t got, uint64_t expected) {
        if (got != expected)
            return fail("layer data is truncated (" + std::to_string(got) + " of " +
                        std::to_string(expected) + " tiles)");
        return true;
    }

    // Flattens the groups: layers go into one list in document order, with visibility and opacity
    // already worked out. Object groups and image layers are counted and otherwise left alone.
    bool parseLayers(const pugi::xml_node& parent, bool visible, float opacity, int depth) {
        if (depth > kMaxGroupDepth)
            return fail("layer groups nested deeper than " + std::to_string(kMaxGroupDepth));
        for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
            const char* name = n.name();
            if (std::strcmp(name, "layer") == 0) {
                if (!parseLayer(n, visible, opacity))
                    return false;
            } else if (std::strcmp(name, "group") == 0) {
                bool groupVisible = visible && std::strcmp(n.attribute("visible").value(), "0") != 0;
                if (!parseLayers(n, groupVisible, opacity * n.attribute("opacity").as_float(1.f), depth + 1))
                    return false;
            } else if (std::strcmp(name, "objectgroup") == 0) {
                ++map_.skippedObjectGroups_;
            } else if (std::strcmp(name, "imagelayer") == 0) {
                ++map_.skippedImageLayers_;
            }
        }
        return true;
    }

    bool parseMap(const std::string& xml, const std::string& relPath) {
        pugi::xml_document doc;
        pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
        if (!parsed)
            return fail(describeXmlError(parsed, xml.data(), xml.size()));
        pugi::xml_node m = doc.child("map");
        if (!m)
            return fail("no <map> element");
        map_.sourceFile_ = relPath;
        std::string orientation = m.attribute("orientation").value();
        // A missing orientation is taken as orthogonal.
        if (!orientation.empty() && orientation != "orthogonal")
            return fail("orientation \"" + orientation + "\" is not supported (only orthogonal maps)");
        if (std::strcmp(m.attribute("infinite").value(), "1") == 0)
            return fail("infinite maps are not supported (layer data is split into chunks)");
        if (!readAttrInt(m, "width", map_.widthTiles_, 1, 1 << 20, true) ||
            !readAttrInt(m, "height", map_.heightTiles_, 1, 1 << 20, true) ||
            !readAttrInt(m, "tilewidth", map_.tileWidthPixels_, 1, 1 << 16, true) ||
            !readAttrInt(m, "tileheight", map_.tileHeightPixels_, 1, 1 << 16, true))
            return false;
        map_.properties_ = readProperties(m);
        for (pugi::xml_node t = m.child("tileset"); t; t = t.next_sibling("tileset")) {
            TmxTileset ts;
            if (!parseTileset(t, relPath, ts))
                return false;
            map_.tilesets_.push_back(std::move(ts));
        }
        // Must happen before the layers are read, since getTilesetForGid stops at the first set
        // that starts too high. The stable sort keeps file order for equal first gids.
        std::stable_sort(map_.tilesets_.begin(), map_.tilesets_.end(),
                         [](const TmxTileset& a, const TmxTileset& b) { return a.firstGid < b.firstGid; });
        // Moves local tile ids to map-wide ones: tile 4 of a set starting at 101 becomes 105. Ids
        // above the mask are dropped, because a masked lookup could not reach them.
        for (const auto& ts : map_.tilesets_)
            for (const auto& [localId, props] : ts.tileProperties)
                if (uint64_t(ts.firstGid) + localId <= kGidMask)
                    map_.gidProperties_.emplace(ts.firstGid + localId, props);
        return parseLayers(m, true, 1.f, 0);
    }

    // Reads a TSX without a map. Nothing assigns it a first gid, so it gets 1, the lowest valid
    // one, and local id 0 is gid 1.
    bool parseLoneTileset(const std::string& relPath, TmxTileset& ts) {
        std::vector<uint8_t> bytes;
        if (!reader_(relPath, bytes))
            return fail("file not found: " + relPath);
        pugi::xml_document doc;
        pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
        if (!parsed)
            return fail(describeXmlError(parsed, reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        pugi::xml_node root = doc.child("tileset");
        if (!root)
            return fail("no <tileset> element");
        ts.sourceFile = relPath;
        ts.firstGid = 1;
        return parseTilesetBody(root, relPath, ts);
    }

    // Filled piece by piece while parsing, so it is complete only after parseMap has returned
    // true.
    TmxMap map_;

private:
    const TmxMap::FileReader& reader_;
    TmxTilesetCache* cache_; // not owned; null reads every tile set afresh
    // Running sum for the map-wide limit; the parser therefore serves one map.
    uint64_t totalTiles_ = 0;
};

// On failure the half-built map stays behind in the parser and the result carries just the
// message, with the map's path in front.
TmxResult TmxMap::parse(const std::string& xml, const std::string& relPath, const FileReader& reader,
                        TmxTilesetCache* cache) {
    TmxParser parser(reader, cache);
    TmxResult result;
    if (parser.parseMap(xml, relPath))
        result.map = std::move(parser.map_);
    else
        result.error = relPath + ": " + parser.error;
    return result;
}

TmxResult TmxMap::loadFile(const std::string& relPath, TmxTilesetCache* cache) {
    FileUtils& files = FileUtils::getInstance();
    std::string full = files.fullPathForFilename(relPath);
    if (full.empty()) {
        TmxResult r;
        r.error = relPath + ": file not found";
        return r;
    }
    std::vector<uint8_t> bytes;
    FileUtils::readAbsolute(full, bytes);
    // References resolve against the map's asset path and go through the same search paths.
    FileReader reader = [&files](const std::string& path, std::vector<uint8_t>& out) {
        // Checked first so that a missing file is reported as such and not passed on as empty
        // data.
        if (!files.isFileExist(path))
            return false;
        out = files.getDataFromFile(path);
        return true;
    };
    TmxResult r = parse(std::string(bytes.begin(), bytes.end()), relPath, reader, cache);
    // Logged once per map; the error is also returned, so the caller can react to it.
    if (!r.ok())
        logOnce("tmx:" + relPath, "tile map %s", r.error.c_str());
    return r;
}

TmxResult TmxMap::loadFromRoot(const std::string& rootDir, const std::string& relPath,
                               TmxTilesetCache* cache) {
    // Holds its own copy of rootDir and serves both the map and the files it refers to, so all of
    // them are read under that root. Errors are returned without being logged.
    FileReader reader = [rootDir](const std::string& path, std::vector<uint8_t>& out) {
        return FileUtils::readUnderRoot(rootDir, path, out);
    };
    std::vector<uint8_t> bytes;
    if (!reader(relPath, bytes)) {
        TmxResult r;
        r.error = relPath + ": file not found under " + rootDir;
        return r;
    }
    return parse(std::string(bytes.begin(), bytes.end()), relPath, reader, cache);
}

TmxTilesetResult TmxMap::loadTilesetFromRoot(const std::string& rootDir, const std::string& relPath) {
    FileReader reader = [rootDir](const std::string& path, std::vector<uint8_t>& out) {
        return FileUtils::readUnderRoot(rootDir, path, out);
    };
    TmxParser parser(reader);
    TmxTilesetResult result;
    if (!parser.parseLoneTileset(relPath, result.tileset)) {
        // Clears what was read before the failure, so the caller does not get a partly filled tile
        // set.
        result.tileset = TmxTileset();
        result.error = relPath + ": " + parser.error;
    }
    return result;
}

} // namespace engine

/*
 * Prints text summaries of game asset files by handing each one to the matching engine reader and
 * walking the object it returns. Arguments enter through run, which passes each file to describe;
 * the extension then picks the map, tile set or property list path. The map and tile set paths
 * first split the name into a resource root and a path below it, because their readers take the
 * two separately. Failures travel back as false plus a message, which run prints before going on
 * to the next file. The functions keep no state between files, so the order of the files affects
 * only the order of the output.
 */
#include "AssetInfo.h"

#include "engine/FileUtils.h"
#include "engine/FrameList.h"
#include "engine/PlistReader.h"
#include "engine/TmxMap.h"

#include <filesystem>
#include <iomanip>
#include <map>

namespace fs = std::filesystem;

namespace assetinfo {
namespace {

// The switch has no default, so a compiler can warn when the enum gains a type that is not named
// here. None leaves the switch and shares the final return with values outside the enum.
const char* typeName(engine::Value::Type t) {
    using T = engine::Value::Type;
    switch (t) {
    case T::Dict:
        return "dict";
    case T::Array:
        return "array";
    case T::String:
        return "string";
    case T::Integer:
        return "integer";
    case T::Real:
        return "real";
    case T::Boolean:
        return "boolean";
    case T::Data:
        return "data";
    case T::Date:
        return "date";
    case T::None:
        break;
    }
    return "none";
}

// The ext argument must be lower case and include the dot, since only the path's side is folded:
// "Level1.TMX" yields ".tmx" and matches ".tmx".
bool hasExtension(const std::string& path, const char* ext) {
    std::string e = fs::path(path).extension().string();
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    for (auto& c : e)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e == ext;
}

// Splits a file into the root its references resolve in and its path below that root.
bool locate(const std::string& path, const std::string& rootDir, std::string& root, std::string& rel,
            std::string& error) {
    std::error_code ec;
    // weakly_canonical also accepts a path whose last parts do not exist, so a missing file gets
    // through here and is reported by the reader. Resolving links and ".." first matters because
    // the comparisons below are purely lexical.
    fs::path file = fs::weakly_canonical(fs::absolute(path, ec), ec);
    fs::path base;
    if (!rootDir.empty()) {
        base = fs::weakly_canonical(fs::absolute(rootDir, ec), ec);
    } else {
        base = fs::current_path(ec);
        // The relative path starts with ".." when the file lies outside the working folder, and is
        // empty when no relative path can be formed, for example across drives. Both cases fall
        // back to the file's own folder.
        fs::path inside = file.lexically_relative(base);
        if (inside.empty() || *inside.begin() == "..")
            base = file.parent_path();
    }
    fs::path relative = file.lexically_relative(base);
    // With base /game/res, the file /game/res/maps/a.tmx gives "maps/a.tmx" and passes, while
    // /game/b.tmx gives "../b.tmx" and is refused. A root picked by the fallback above already
    // contains the file, so this test matters for a root given by the caller.
    if (relative.empty() || *relative.begin() == "..") {
        error = path + ": not inside the root folder " + base.string();
        return false;
    }
    root = base.string();
    // The relative part uses forward slashes on every platform, while the root keeps the native
    // form.
    rel = relative.generic_string();
    return true;
}

// A reference refused for leaving the root is often only a root chosen too narrow: say which
// root was used and how to pick another.
std::string rootHint(const std::string& error, const std::string& root) {
    // The case is recognised by a phrase in the reader's message, so this text has to stay in step
    // with that wording. Other errors give an empty string, which lets callers append the result
    // without a test.
    if (error.find("outside the resource folder") == std::string::npos)
        return "";
    return " (the resource folder is " + root + "; choose another with --root DIR)";
}

// Nested dictionaries are printed by recursion with two more spaces of indent per level: a
// dictionary "a" holding b = 1 prints "a:" and, below it, "  b = 1". An empty nested dictionary
// prints just its heading.
void printProperties(const engine::Value& props, const std::string& indent, std::ostream& out) {
    for (const auto& [key, value] : props.dict()) {
        if (value.isDict()) {
            out << indent << key << ":\n";
            printProperties(value, indent + "  ", out);
        } else {
            out << indent << key << " = " << value.asString() << "\n";
        }
    }
}

void printTileset(const engine::TmxTileset& ts, const std::string& root, std::ostream& out) {
    // A negative tile count means that the number is not known, and is printed as the word instead
    // of the number.
    out << "    firstgid " << ts.firstGid << " \"" << ts.name << "\": tiles " << ts.tileWidthPixels << " x "
        << ts.tileHeightPixels << " pixels, spacing " << ts.spacingPixels << ", margin " << ts.marginPixels
        << ", " << (ts.tileCount >= 0 ? std::to_string(ts.tileCount) : std::string("unknown")) << " tiles";
    if (!ts.sourceFile.empty())
        out << ", from " << ts.sourceFile;
    out << "\n";
    if (ts.imageCollection) {
        out << "      image collection (one picture per tile)\n";
    } else {
        // The image path is resolved below the same root the map was loaded from. Only the file's
        // existence is tested; the picture is not opened, so its contents are not compared with
        // the printed size.
        bool present = fs::is_regular_file(fs::path(root) / ts.imageSource);
        out << "      image " << ts.imageSource << " (" << ts.imageWidthPixels << " x "
            << ts.imageHeightPixels << " pixels)" << (present ? "" : " MISSING") << "\n";
    }
    if (!ts.tileProperties.empty())
        out << "      " << ts.tileProperties.size() << " tiles with properties\n";
    if (ts.properties.size() > 0) {
        out << "      properties:\n";
        printProperties(ts.properties, "        ", out);
    }
}

// What the run world will build from a segment map: blocks from "BlockLayer", then per variant the
// monsters, special items and coins of its "MopLayer%d", "SPItemLayer%d" and "ItemLayer%d"; and,
// for a bridge list map, what each position runs and allows.
std::string tileType(const engine::TmxMap& map, uint32_t gid) {
    return map.getPropertiesForGid(gid).get("TileType").asString();
}

// The map keeps its keys sorted, so the text is in ascending order of number: {1: 3, 4: 2} becomes
// "1 x3, 4 x2". An empty map gives "none", so the caller's sentence still reads properly.
std::string countsByNumber(const std::map<int, int>& counts) {
    std::string s;
    for (const auto& [number, count] : counts)
        s += (s.empty() ? "" : ", ") + std::to_string(number) + " x" + std::to_string(count);
    return s.empty() ? "none" : s;
}

// A map without a "BlockLayer" prints nothing here, which is why describeMap can call this for
// every map without knowing its kind.
void printSegmentSummary(const engine::TmxMap& map, std::ostream& out) {
    const engine::TmxLayer* blocks = map.getLayer("BlockLayer");
    if (!blocks)
        return;
    // The two cloud counters live outside the variant loop and add up over all variants; the
    // monster, item and coin counts start afresh in each one.
    int solid = 0, landable = 0, cloudPictures = 0, walkableClouds = 0;
    for (uint32_t gid : blocks->gids) {
        // Gid 0 marks an empty cell, so it is tested before the property lookup.
        if (gid && tileType(map, gid) == "RigidBlock") {
            ++solid;
            // The comparison adds 1 or 0. The property is compared as text, so a value that reads
            // as anything other than "1" does not count.
            landable += map.getPropertiesForGid(gid).get("RebornLandable").asString() == "1";
        }
    }
    out << "  segment: " << solid << " blocks (" << landable << " reborn-landable)\n";
    for (int v = 0; v < 3; ++v) {
        std::map<int, int> monsters, items, coins;
        int coinTotal = 0, ignored = 0;
        const engine::TmxLayer* mop = map.getLayer("MopLayer" + std::to_string(v));
        const engine::TmxLayer* sp = map.getLayer("SPItemLayer" + std::to_string(v));
        const engine::TmxLayer* coin = map.getLayer("ItemLayer" + std::to_string(v));
        // A variant lacking all three layers gets no line at all, while one with some of them is
        // printed with "none" or zero for the rest.
        if (!mop && !sp && !coin)
            continue;
        for (const engine::TmxLayer* layer : {mop, sp, coin}) {
            if (!layer)
                continue;
            for (uint32_t gid : layer->gids) {
                if (!gid)
                    continue;
                const engine::Value& props = map.getPropertiesForGid(gid);
                const std::string type = props.get("TileType").asString();
                // A tile counts only when its type fits the layer it stands in. A "Mop" tile
                // placed in an "ItemLayer" therefore ends up in the ignored count, which brings
                // misplaced tiles to the designer's notice.
                if (layer == mop && type == "Mop") {
                    ++monsters[props.get("MopType").asInt()];
                } else if (layer == sp && type == "SPItem") {
                    // Sub-items with ItemType 2 are tallied as cloud pictures, and those with
                    // SubInfo 2 also as walkable. A sub-item with another ItemType falls through
                    // to the ignored count.
                    ++items[props.get("ItemType").asInt()];
                } else if (layer == sp && type == "SPSubItem" && props.get("ItemType").asInt() == 2) {
                    ++cloudPictures;
                    walkableClouds += props.get("SubInfo").asInt() == 2;
                } else if (layer == coin && type == "ItemCoin") {
                    // CoinType is both the grouping key and the worth of the coin. Three tiles of
                    // 5 and one of 10 give the counts {5: 3, 10: 1}, so 4 coins worth 25.
                    const int value = props.get("CoinType").asInt();
                    ++coins[value];
                    coinTotal += value;
                } else {
                    ++ignored;
                }
            }
        }
        int coinCount = 0;
        for (const auto& c : coins)
            coinCount += c.second;
        out << "    variant " << v << ": monsters by type " << countsByNumber(monsters)
            << "; special items by type " << countsByNumber(items) << "; " << coinCount << " coins worth "
            << coinTotal << " (by value " << countsByNumber(coins) << ")";
        if (ignored)
            out << "; " << ignored << " tiles the run world ignores";
        out << "\n";
    }
    if (cloudPictures)
        out << "    clouds: " << cloudPictures << " pictures, " << walkableClouds << " walkable\n";
}

// Each column of "BridgeLayer" is one position and only row 0 is read. Like the segment summary,
// this prints nothing when its main layer is absent.
void printListSummary(const engine::TmxMap& map, std::ostream& out) {
    const engine::TmxLayer* bridges = map.getLayer("BridgeLayer");
    if (!bridges)
        return;
    const engine::TmxLayer* itemOn = map.getLayer("ItemOn");
    const engine::TmxLayer* mopOn = map.getLayer("MopOn");
    out << "  bridge list: " << bridges->widthTiles << " positions" << (itemOn ? "" : ", no \"ItemOn\" layer")
        << (mopOn ? "" : ", no \"MopOn\" layer") << "\n";
    for (int c = 0; c < bridges->widthTiles; ++c) {
        out << "    " << c << ": " << tileType(map, bridges->gidAt(c, 0));
        // The null test comes first, so a missing optional layer merely leaves out its remark. The
        // heading has already said that the layer is absent.
        if (itemOn && tileType(map, itemOn->gidAt(c, 0)) == "SPItem")
            out << ", special items of type "
                << map.getPropertiesForGid(itemOn->gidAt(c, 0)).get("ItemType").asInt();
        if (mopOn && tileType(map, mopOn->gidAt(c, 0)) == "Mop")
            out << ", monsters";
        out << "\n";
    }
}

// Both failure returns come before the first write to out, so a map that does not load leaves no
// partial summary behind.
bool describeMap(const std::string& path, const std::string& rootDir, std::ostream& out, std::string& error) {
    std::string root, rel;
    if (!locate(path, rootDir, root, rel, error))
        return false;
    engine::TmxResult r = engine::TmxMap::loadFromRoot(root, rel);
    if (!r.ok()) {
        error = r.error + rootHint(r.error, root);
        return false;
    }
    const engine::TmxMap& map = r.map;
    out << "map " << rel << " (root " << root << ")\n";
    out << "  size " << map.getWidthTiles() << " x " << map.getHeightTiles() << " tiles, tile size "
        << map.getTileWidthPixels() << " x " << map.getTileHeightPixels() << " pixels\n";
    out << "  tile sets: " << map.getTilesets().size() << "\n";
    for (const auto& ts : map.getTilesets())
        printTileset(ts, root, out);
    out << "  layers: " << map.getLayers().size() << "\n";
    for (const auto& layer : map.getLayers()) {
        // A tile with several flip bits set still counts once, because only zero or non-zero is
        // tested.
        size_t flipped = 0;
        for (uint8_t f : layer.flips)
            flipped += f != 0;
        out << "    \"" << layer.name << "\": " << layer.widthTiles << " x " << layer.heightTiles << ", "
            << layer.nonEmptyCount() << " non-empty tiles";
        if (flipped)
            out << " (" << flipped << " flipped)";
        out << (layer.visible ? "" : ", hidden") << ", opacity " << layer.opacity << "\n";
    }
    out << "  map properties: " << map.getProperties().size() << "\n";
    printProperties(map.getProperties(), "    ", out);
    // The line appears when either count is non-zero and then shows both, so one of them may read
    // 0.
    if (map.getSkippedObjectGroups() || map.getSkippedImageLayers())
        out << "  skipped: " << map.getSkippedObjectGroups() << " object groups, "
            << map.getSkippedImageLayers() << " image layers\n";
    printSegmentSummary(map, out);
    printListSummary(map, out);
    return true;
}

bool describeTileset(const std::string& path, const std::string& rootDir, std::ostream& out,
                     std::string& error) {
    std::string root, rel;
    if (!locate(path, rootDir, root, rel, error))
        return false;
    engine::TmxTilesetResult r = engine::TmxMap::loadTilesetFromRoot(root, rel);
    if (!r.ok()) {
        error = r.error + rootHint(r.error, root);
        return false;
    }
    out << "tile set " << rel << " (root " << root << ")\n";
    printTileset(r.tileset, root, out);
    return true;
}

// What the game will find for an atlas's texture, said only when it is not the named file: the
// game refuses an absolute name and falls back to the list's own name with .pvr.ccz, then .png.
std::string textureProblem(const std::string& plistPath, const engine::FrameListMetadata& md) {
    const fs::path folder = fs::path(plistPath).parent_path();
    const std::string& named = md.textureFileName;
    // A leading slash or backslash is tested by hand on every platform. Such a name is refused
    // even if a file exists there, so the file test below is skipped for it.
    const bool absolute = !named.empty() && (named[0] == '/' || named[0] == '\\');
    // The texture is looked up beside the list. An empty name leads to no regular file and is
    // therefore reported as missing.
    if (!absolute && fs::is_regular_file(folder / named))
        return "";
    std::string problem = absolute ? " REFUSED (absolute path)" : " MISSING";
    const std::string base = fs::path(plistPath).stem().string();
    // For "hero.plist" the candidates are "hero.pvr.ccz" and then "hero.png", and the first one
    // present wins, so the order must match the game's. A candidate equal to the listed name is
    // skipped because it has just been found missing.
    for (const char* ext : {".pvr.ccz", ".png"})
        if (base + ext != named && fs::is_regular_file(folder / (base + ext)))
            return problem + ", the game loads " + base + ext + " instead";
    return problem;
}

bool describePlist(const std::string& path, std::ostream& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!engine::FileUtils::readAbsolute(path, bytes)) {
        error = path + ": file not found";
        return false;
    }
    // Building the string from both iterators keeps zero bytes, which a C string constructor would
    // take as the end of the text.
    engine::PlistResult r = engine::PlistReader::parse(std::string(bytes.begin(), bytes.end()));
    if (!r.ok()) {
        error = path + ": " + r.error;
        return false;
    }
    const engine::Value& root = r.root;
    // Both dictionaries must be present for the file to count as an atlas; with just one it is
    // listed as an ordinary property list. Once it counts as an atlas, a parse error is final and
    // does not fall back to that listing.
    if (root.isDict() && root.get("frames").isDict() && root.get("metadata").isDict()) {
        engine::FrameList list = engine::FrameListReader::parse(root, fs::path(path).filename().string());
        if (!list.ok()) {
            error = path + ": " + list.error;
            return false;
        }
        out << "atlas " << path << ": format " << list.metadata.format << ", texture \""
            << list.metadata.textureFileName << "\"" << textureProblem(path, list.metadata);
        if (list.metadata.textureSizePixels.width > 0)
            out << " (" << list.metadata.textureSizePixels.width << " x "
                << list.metadata.textureSizePixels.height << " pixels)";
        out << ", " << list.frames.size() << " frames\n";
        for (const auto& f : list.frames)
            out << "  " << f.name << ": {" << f.rectPixels.origin.x << ", " << f.rectPixels.origin.y << ", "
                << f.rectPixels.size.width << ", " << f.rectPixels.size.height << "}"
                << (f.rotated ? " rotated" : "") << "\n";
        // Warnings are printed after the frames and do not change the result, so such an atlas
        // still counts as loaded.
        for (const auto& w : list.warnings)
            out << "  warning: " << w << "\n";
        return true;
    }
    out << "plist " << path << ": top-level " << typeName(root.type());
    if (root.isDict()) {
        out << " with " << root.size() << " keys\n";
        // Only the top level is listed, with the type of each value instead of its contents, which
        // keeps large lists short.
        for (const auto& [key, value] : root.dict())
            out << "  " << key << " (" << typeName(value.type()) << ")\n";
    } else if (root.isArray()) {
        out << " with " << root.size() << " entries\n";
    } else {
        out << " = " << root.asString() << "\n";
    }
    return true;
}

} // namespace

bool describe(const std::string& path, const std::string& rootDir, std::ostream& out, std::string& error) {
    if (hasExtension(path, ".tmx"))
        return describeMap(path, rootDir, out, error);
    if (hasExtension(path, ".tsx"))
        return describeTileset(path, rootDir, out, error);
    // Any other extension, or none, is tried as a property list, so an unsupported file is
    // reported with that path's error.
    return describePlist(path, out, error);
}

// All arguments are parsed before a file is opened. The root therefore applies to files named
// before it too, and the last --root wins.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string root;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        // The next argument is taken as the folder even if it starts with '-'. A --root in last
        // place fails this test and reaches the branch below as an unknown option, which prints
        // the usage.
        if (args[i] == "--root" && i + 1 < args.size()) {
            root = args[++i];
        } else if (args[i] == "--help" || args[i] == "-h" || (!args[i].empty() && args[i][0] == '-')) {
            err << "usage: assetinfo [--root DIR] FILE...\n"
                   "  Prints what the game's readers make of tile maps (.tmx), tile sets (.tsx),\n"
                   "  property lists and sprite-sheet frame lists. --root is the folder map\n"
                   "  references may not leave (default: the working folder, else the file's folder).\n";
            return 2;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty()) {
        err << "usage: assetinfo [--root DIR] FILE...\n";
        return 2;
    }
    int status = 0;
    // A failed file sets the status but does not end the loop, and later successes do not reset
    // it.
    for (const auto& f : files) {
        std::string error;
        if (!describe(f, root, out, error)) {
            err << "assetinfo: " << error << "\n";
            status = 1;
        }
    }
    return status;
}

} // namespace assetinfo

// The shipped levels, read with the engine's tile-map reader exactly as the run world reads them:
// every bridge list names segments that exist and load, every segment is a 30 x 17 map with a
// "BlockLayer" that meets its neighbours on the common floor, uses only the tile types, coin values,
// item and monster types the run world knows, and every chapter offers all six special items.
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/PlistReader.h"
#include "engine/TmxMap.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Chapters are numbered from 0, so the loops below run from 0 to 5. Chapter 0 is the practice
// chapter and gets its own limits where the rules differ.
constexpr int kChapters = 6;

// The path is relative to the asset root, as load() wants it: chapter 3 gives
// image/tilemap/chapter3/ch3_bridges.tmx.
std::string listPath(int chapter) {
    char path[96];
    std::snprintf(path, sizeof path, "image/tilemap/chapter%d/ch%d_bridges.tmx", chapter, chapter);
    return path;
}

// The name is the TileType text found in a chapter's list, so "entry" in chapter 2 gives
// image/tilemap/chapter2/ch2_bridge_entry.tmx. snprintf would cut an overlong name short rather
// than write past the buffer.
std::string segmentPath(int chapter, const std::string& name) {
    char path[160];
    std::snprintf(path, sizeof path, "image/tilemap/chapter%d/ch%d_bridge_%s.tmx", chapter, chapter,
                  name.c_str());
    return path;
}

// Callers must check ok() on the result before they trust the map inside it.
engine::TmxResult load(const std::string& rel) {
    return engine::TmxMap::loadFromRoot(testpaths::assets(), rel);
}

// Some callers pass the gid of a cell without testing it for 0 first, so the checks count on an
// empty cell giving a type that matches none of the names they compare with.
std::string tileType(const engine::TmxMap& map, uint32_t gid) {
    return map.getPropertiesForGid(gid).get("TileType").asString();
}
// The fallback -1 lies outside the ranges accepted for items, clouds, coins and monsters, so a
// tile that lacks the property fails its check instead of passing as a real value.
int intProperty(const engine::TmxMap& map, uint32_t gid, const char* name) {
    return map.getPropertiesForGid(gid).get(name).asInt(-1);
}

// One column of a chapter's list, in running order: which segment comes there and what may appear
// on it.
struct Position {
    std::string name;
    int itemType = 0; // 0: none allowed
    bool monsters = false;
};

// Reads the three layers side by side: column c of each describes the same position. EXPECT is
// used because ASSERT returns without a value, which a function with a result cannot do; if a
// layer is missing, the failure is recorded and the list comes back empty.
std::vector<Position> readList(int chapter) {
    std::vector<Position> out;
    const engine::TmxResult r = load(listPath(chapter));
    EXPECT_TRUE(r.ok()) << r.error;
    const engine::TmxLayer* bridges = r.map.getLayer("BridgeLayer");
    const engine::TmxLayer* itemOn = r.map.getLayer("ItemOn");
    const engine::TmxLayer* mopOn = r.map.getLayer("MopOn");
    EXPECT_TRUE(bridges && itemOn && mopOn) << listPath(chapter);
    // EXPECT_TRUE records the failure but carries on, so this return is what keeps the loop from
    // using a null layer.
    if (!bridges || !itemOn || !mopOn)
        return out;
    // The loop below reads row 0 only; a second row would go unnoticed without this check.
    EXPECT_EQ(r.map.getHeightTiles(), 1);
    for (int c = 0; c < bridges->widthTiles; ++c) {
        Position p;
        p.name = tileType(r.map, bridges->gidAt(c, 0));
        EXPECT_FALSE(p.name.empty()) << listPath(chapter) << " column " << c << " names no segment";
        // The item type is read only under an SPItem tile. Otherwise it stays 0, and the item
        // count in the list test skips that position.
        if (tileType(r.map, itemOn->gidAt(c, 0)) == "SPItem")
            p.itemType = intProperty(r.map, itemOn->gidAt(c, 0), "ItemType");
        p.monsters = tileType(r.map, mopOn->gidAt(c, 0)) == "Mop";
        out.push_back(p);
    }
    return out;
}

// What one variant of a segment holds.
struct Variant {
    // Multisets keep repeats, so a variant with monsters {1, 1} differs from one with {1}. Places
    // are not kept: the same things moved to other cells still count as equal.
    std::multiset<int> monsters, items, coins;
    bool operator==(const Variant& o) const {
        return monsters == o.monsters && items == o.items && coins == o.coins;
    }
};

// Solid means the RigidBlock type, not merely a filled cell: a tile of another type in the block
// layer is not ground.
bool isSolid(const engine::TmxMap& map, const engine::TmxLayer& blocks, int c, int r) {
    return tileType(map, blocks.gidAt(c, r)) == "RigidBlock";
}

// Checks every rule a segment map must keep; returns its three variants.
std::vector<Variant> checkSegment(int chapter, const std::string& name, const engine::Value& bodies) {
    const std::string path = segmentPath(chapter, name);
    SCOPED_TRACE(path);
    // The vector has three entries on the early returns too, so the caller may index 0 to 2
    // without a check. After an early return they are all empty and equal, and the caller's
    // comparisons fail as well.
    std::vector<Variant> variants(3);
    const engine::TmxResult r = load(path);
    EXPECT_TRUE(r.ok()) << r.error;
    if (!r.ok())
        return variants;
    const engine::TmxMap& map = r.map;
    EXPECT_EQ(map.getWidthTiles(), 30);
    EXPECT_EQ(map.getHeightTiles(), 17);
    const engine::TmxLayer* blocks = map.getLayer("BlockLayer");
    EXPECT_NE(blocks, nullptr);
    if (!blocks)
        return variants;
    // The common floor at both ends: ground from row 13 down, nothing solid above it.
    for (int c : {0, 1, 2, 27, 28, 29})
        for (int row = 0; row < 17; ++row)
            EXPECT_EQ(isSolid(map, *blocks, c, row), row >= 13) << "column " << c << " row " << row;
    const std::set<std::string> allowed = {"RigidBlock", "Mop", "SPItem", "SPSubItem", "ItemCoin"};
    const std::set<int> coinValues = {1, 3, 5, 10, 30, 50, 100, 300, 500};
    for (const engine::TmxLayer& layer : map.getLayers()) {
        for (uint32_t gid : layer.gids) {
            if (!gid)
                continue;
            // Looks at every layer, not only the ones handled below. A tile with no type is
            // accepted; one with a type outside the list is reported.
            const std::string type = tileType(map, gid);
            if (!type.empty()) {
                EXPECT_TRUE(allowed.count(type)) << layer.name << " holds a tile of type '" << type << "'";
            }
        }
    }
    // The digit picks one variant's layers, such as MopLayer1, SPItemLayer1 and ItemLayer1 for v =
    // 1. Each may be absent, which leaves that part of the variant empty.
    for (int v = 0; v < 3; ++v) {
        const std::string digit = std::to_string(v);
        if (const engine::TmxLayer* mop = map.getLayer("MopLayer" + digit)) {
            for (uint32_t gid : mop->gids) {
                if (!gid)
                    continue;
                EXPECT_EQ(tileType(map, gid), "Mop") << mop->name;
                const int type = intProperty(map, gid, "MopType");
                // The practice chapter builds pictures for monsters 1 and 5 only; the others need a body.
                if (chapter == 0) {
                    EXPECT_TRUE(type == 1 || type == 5) << "monster type " << type;
                } else {
                    char key[24];
                    // Chapter 3 with monster type 2 looks up M_03_02_w. A missing MopType arrives
                    // as -1 and asks for M_03_-1_w.
                    std::snprintf(key, sizeof key, "M_%02d_%02d_w", chapter, type);
                    EXPECT_TRUE(bodies.has(key)) << "no body " << key;
                }
                variants[static_cast<size_t>(v)].monsters.insert(type);
            }
        }
        if (const engine::TmxLayer* sp = map.getLayer("SPItemLayer" + digit)) {
            for (uint32_t gid : sp->gids) {
                if (!gid)
                    continue;
                const std::string type = tileType(map, gid);
                const int item = intProperty(map, gid, "ItemType");
                // Only SPItem tiles enter the variant's items. A cloud tile carries item type 2 as
                // well, but by itself it does not make the segment offer item 2.
                if (type == "SPItem") {
                    EXPECT_TRUE(item >= 1 && item <= 6) << "item type " << item;
                    variants[static_cast<size_t>(v)].items.insert(item);
                } else {
                    EXPECT_EQ(type, "SPSubItem") << sp->name;
                    EXPECT_EQ(item, 2) << "a cloud tile";
                    const int picture = intProperty(map, gid, "SubInfo");
                    EXPECT_TRUE(picture >= 1 && picture <= 3) << "cloud picture " << picture;
                }
            }
        }
        if (const engine::TmxLayer* coin = map.getLayer("ItemLayer" + digit)) {
            for (uint32_t gid : coin->gids) {
                if (!gid)
                    continue;
                EXPECT_EQ(tileType(map, gid), "ItemCoin") << coin->name;
                const int value = intProperty(map, gid, "CoinType");
                EXPECT_TRUE(coinValues.count(value)) << "coin value " << value;
                // Values are gathered with repeats, so two variants with the same coins in
                // different places do not differ by their coins.
                variants[static_cast<size_t>(v)].coins.insert(value);
            }
        }
    }
    return variants;
}

engine::Value loadBodies() {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(engine::FileUtils::readUnderRoot(testpaths::assets(), "CollisionInfo.plist", bytes));
    return engine::PlistReader::parse(std::string(bytes.begin(), bytes.end())).root;
}

TEST(Levels, EveryListRunsSegmentsThatLoadAndKeepTheRules) {
    // Loaded once and passed to each segment check, as the bodies are shared by all chapters.
    const engine::Value bodies = loadBodies();
    for (int chapter = 0; chapter < kChapters; ++chapter) {
        SCOPED_TRACE("chapter " + std::to_string(chapter));
        const std::vector<Position> list = readList(chapter);
        // Must be fatal: front() and back() below need at least one element.
        ASSERT_FALSE(list.empty());
        // A set, so a segment that stands several times in the list is checked once.
        std::set<std::string> names;
        bool equalNeighbours = false;
        for (size_t i = 0; i < list.size(); ++i) {
            names.insert(list[i].name);
            // The list a, b, b, a turns this true at index 2; the i > 0 test guards the look back
            // at index 0.
            equalNeighbours = equalNeighbours || (i > 0 && list[i].name == list[i - 1].name);
        }
        if (chapter == 0) {
            // The practice round is short.
            EXPECT_GE(list.size(), 6u);
            EXPECT_LE(list.size(), 10u);
        } else {
            // A round of a list is what a good run's length is made of (the speed rises 10 % a
            // round): no later chapter has a longer round than the one before.
            EXPECT_GE(list.size(), 12u);
            EXPECT_LE(list.size(), 20u);
            // Chapter 1 is not compared with chapter 0: the practice list has at most 10 positions
            // and this one at least 12, so that comparison could not hold.
            if (chapter > 1) {
                EXPECT_LE(list.size(), readList(chapter - 1).size());
            }
            EXPECT_GE(names.size(), 9u);
            // Real data for the copies the bridge manager makes: equal neighbours and the wrap.
            EXPECT_TRUE(equalNeighbours);
            EXPECT_EQ(list.front().name, list.back().name);
        }
        // An item type counts only if a position allows it and some variant of the segment at that
        // position holds it. If the position allows 4 and a variant holds {4, 6}, then 4 is added
        // and 6 is not.
        std::set<int> offered;
        for (const std::string& name : names) {
            const std::vector<Variant> variants = checkSegment(chapter, name, bodies);
            // Three layouts that really differ.
            EXPECT_FALSE(variants[0] == variants[1]) << name;
            EXPECT_FALSE(variants[1] == variants[2]) << name;
            // The third pair needs its own check: 0 differing from 1 and 1 from 2 still lets 0
            // equal 2.
            EXPECT_FALSE(variants[0] == variants[2]) << name;
            for (const Position& p : list) {
                if (p.name != name || !p.itemType)
                    continue;
                for (const Variant& v : variants)
                    if (v.items.count(p.itemType))
                        offered.insert(p.itemType);
            }
        }
        // Comparing whole sets fails for a type that is never offered and also for one outside 1
        // to 6.
        EXPECT_EQ(offered, (std::set<int>{1, 2, 3, 4, 5, 6})) << "special item types a run can meet";
    }
}

// Each chapter builds its own segments: apart from the entry and the plain floor, no solid layout
// is met in two chapters, so a later chapter never replays an earlier one's ground under new art.
TEST(Levels, NoTwoChaptersShareASegmentsSolidLayout) {
    // Built row by row like the layouts below, or the two strings could not be compared: 13 rows
    // of 30 dots, then 4 rows of 30 hashes, 510 characters in all.
    std::string floor;
    for (int row = 0; row < 17; ++row)
        floor += std::string(30, row >= 13 ? '#' : '.');
    std::map<std::string, std::string> firstSeen; // layout -> "chN name"
    for (int chapter = 0; chapter < kChapters; ++chapter) {
        // Repeats in the list are dropped, so each segment is loaded once per chapter.
        std::set<std::string> names;
        for (const Position& p : readList(chapter))
            names.insert(p.name);
        for (const std::string& name : names) {
            if (name == "entry")
                continue;
            const engine::TmxResult r = load(segmentPath(chapter, name));
            ASSERT_TRUE(r.ok()) << r.error;
            const engine::TmxLayer* blocks = r.map.getLayer("BlockLayer");
            ASSERT_NE(blocks, nullptr) << segmentPath(chapter, name);
            std::string layout;
            for (int row = 0; row < blocks->heightTiles; ++row)
                for (int c = 0; c < blocks->widthTiles; ++c)
                    layout += isSolid(r.map, *blocks, c, row) ? '#' : '.';
            if (layout == floor)
                continue;
            const std::string here = "ch" + std::to_string(chapter) + " " + name;
            // emplace leaves an existing entry alone, so on a repeat seen.first points to the
            // segment that had this layout first.
            const auto seen = firstSeen.emplace(layout, here);
            // Compares only the leading "chN", so two segments of one chapter may share a layout
            // while "ch1 a" and "ch3 b" may not. Three characters suffice as long as chapter
            // numbers have one digit.
            if (!seen.second && seen.first->second.compare(0, 3, here, 0, 3) != 0) {
                ADD_FAILURE() << here << " has the solid layout of " << seen.first->second;
            }
        }
    }
}

// Scans the folder instead of the list, so segments that no list names are covered too.
TEST(Levels, AChaptersMapsShareOneTileSet) {
    for (int chapter = 0; chapter < kChapters; ++chapter) {
        const std::string dir = testpaths::assets("image/tilemap/chapter" + std::to_string(chapter));
        std::set<std::string> sources;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string file = entry.path().filename().string();
            // "_bridge" matches both the list, ch1_bridges.tmx, and the segments,
            // ch1_bridge_entry.tmx, but leaves out background maps such as ch1_wall.tmx.
            if (entry.path().extension() != ".tmx" || file.find("_bridge") == std::string::npos)
                continue;
            const engine::TmxResult r = load("image/tilemap/chapter" + std::to_string(chapter) + "/" + file);
            ASSERT_TRUE(r.ok()) << r.error;
            // Fatal because element 0 is read right after it.
            ASSERT_EQ(r.map.getTilesets().size(), 1u) << file;
            sources.insert(r.map.getTilesets()[0].sourceFile);
            EXPECT_TRUE(
                std::filesystem::is_regular_file(testpaths::assets(r.map.getTilesets()[0].imageSource)))
                << file;
        }
        // Zero fails as well, so a folder without any matching map does not pass.
        EXPECT_EQ(sources.size(), 1u) << "chapter " << chapter;
    }
}

TEST(Levels, TheFeverCourseIsFloorAndCoinsOnly) {
    struct Case {
        const char* name;
        int widthTiles;
    };
    // The long course is 360 tiles wide, as much as twelve ordinary segments of 30.
    for (const Case& c : {Case{"fever0", 30}, Case{"fever1", 360}}) {
        const engine::TmxResult r = load(segmentPath(1, c.name));
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.map.getWidthTiles(), c.widthTiles) << c.name;
        ASSERT_NE(r.map.getLayer("BlockLayer"), nullptr) << c.name;
        const engine::TmxLayer* coins = r.map.getLayer("ItemLayer0");
        ASSERT_NE(coins, nullptr) << c.name;
        EXPECT_GT(coins->nonEmptyCount(), 0) << c.name;
        for (const engine::TmxLayer& layer : r.map.getLayers())
            EXPECT_TRUE(layer.name == "BlockLayer" || layer.name == "ItemLayer0")
                << c.name << ": " << layer.name;
        // The fever floor is 76 points high, the height the hero stands at during fever.
        const engine::TmxLayer* blocks = r.map.getLayer("BlockLayer");
        // Samples every seventh column: 0, 7, 14, 21 and 28 in the short map. Here any filled cell
        // counts as floor, whatever its type.
        for (int col = 0; col < c.widthTiles; col += 7)
            for (int row = 0; row < 17; ++row)
                EXPECT_EQ(blocks->gidAt(col, row) != 0, row >= 13) << c.name << " column " << col;
    }
}

TEST(Levels, BackgroundMapsHaveTheLayersTheSceneryDraws) {
    struct Case {
        const char* path;
        // Null skips the layer check; the width and picture checks still run.
        const char* layer;
        float minWidthPoints;
    };
    const Case cases[] = {
        {"image/tilemap/chapter0/ch0_wall.tmx", "Layer0", 711.f},  // a fixed backdrop as wide as any screen
        {"image/tilemap/chapter1/ch1_wall.tmx", "BgLayer", 638.f}, // one strip tile
        {"image/tilemap/chapter2/ch2_shaft.tmx", nullptr, 570.f},  // one ring tile
        {"image/tilemap/chapter3/ch3_wall.tmx", "BgLayer", 584.f}, // one strip tile
    };
    for (const Case& c : cases) {
        const engine::TmxResult r = load(c.path);
        ASSERT_TRUE(r.ok()) << r.error;
        // Map width in tiles times tile width in pixels is compared directly with points, so one
        // pixel of the standard picture set counts as one point.
        EXPECT_GE(static_cast<float>(r.map.getWidthTiles() * r.map.getTileWidthPixels()), c.minWidthPoints)
            << c.path;
        if (c.layer) {
            const engine::TmxLayer* layer = r.map.getLayer(c.layer);
            ASSERT_NE(layer, nullptr) << c.path;
            // Drawn opaque: a hole would show black.
            EXPECT_EQ(layer->nonEmptyCount(), layer->widthTiles * layer->heightTiles) << c.path;
        }
        ASSERT_EQ(r.map.getTilesets().size(), 1u);
        EXPECT_TRUE(std::filesystem::is_regular_file(testpaths::assets(r.map.getTilesets()[0].imageSource)))
            << c.path;
        // The hd picture has the same relative path under hd/.
        EXPECT_TRUE(
            std::filesystem::is_regular_file(testpaths::assets("hd/" + r.map.getTilesets()[0].imageSource)))
            << c.path;
    }
}

// Every tile-set picture is as large as its .tsx says (twice that in hd), and in hd, the set a
// scaled screen draws, each tile's edge pixels repeat one pixel outwards, so linear sampling at a
// tile's border never picks up the neighbouring tile or the empty border (thin seams in the soil).
TEST(Levels, TileSetPicturesRepeatEachTilesEdgeIntoTheGap) {
    // One list map per chapter is enough to reach the segments' picture, because
    // AChaptersMapsShareOneTileSet holds a chapter's bridge maps to a single tile set.
    std::vector<std::string> maps;
    for (int c = 0; c < kChapters; ++c)
        maps.push_back(listPath(c));
    for (const char* m : {"image/tilemap/chapter0/ch0_wall.tmx", "image/tilemap/chapter1/ch1_wall.tmx",
                          "image/tilemap/chapter2/ch2_shaft.tmx", "image/tilemap/chapter3/ch3_wall.tmx"})
        maps.push_back(m);
    for (const std::string& path : maps) {
        const engine::TmxResult r = load(path);
        ASSERT_TRUE(r.ok()) << r.error;
        const engine::TmxTileset& ts = r.map.getTilesets().at(0);
        // The margin gives the first row and column a pixel to look at outside the tile; without
        // it x0 - 1 would be -1. One pixel of spacing becomes two in hd, so neighbouring tiles
        // each have a gap pixel of their own to repeat into.
        EXPECT_GE(ts.marginPixels, 1) << path;
        EXPECT_GE(ts.spacingPixels, 1) << path;
        for (int scale : {1, 2}) {
            const std::string file = testpaths::assets((scale == 2 ? "hd/" : "") + ts.imageSource);
            std::ifstream in(file, std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                             std::istreambuf_iterator<char>()};
            engine::Image img;
            std::string error;
            ASSERT_TRUE(engine::ImageDecoder::decodePng(bytes.data(), bytes.size(), img, error))
                << file << error;
            // Fatal, because the edge walk below computes its positions from the tile set's
            // numbers and they must fit the decoded picture.
            ASSERT_EQ(img.widthPixels, ts.imageWidthPixels * scale) << file;
            ASSERT_EQ(img.heightPixels, ts.imageHeightPixels * scale) << file;
            if (scale == 1)
                continue;
            // Returns the four RGBA bytes of one pixel from the row-by-row buffer: with a width of
            // 100, pixel (3, 2) starts at byte (2 * 100 + 3) * 4 = 812. It does no range check, so
            // callers must stay inside the picture.
            auto pixel = [&](int x, int y) {
                const size_t at =
                    (static_cast<size_t>(y) * static_cast<size_t>(img.widthPixels) + static_cast<size_t>(x)) *
                    4;
                return std::vector<uint8_t>(img.rgba.begin() + static_cast<long>(at),
                                            img.rgba.begin() + static_cast<long>(at) + 4);
            };
            // Mismatches are counted and reported once per picture, not one failure per pixel.
            int wrong = 0;
            for (int id = 0; id < ts.tileCount; ++id) {
                // Ids run along the rows. With margin 1, spacing 2, tiles of 32 and 8 columns, id
                // 9 is column 1, row 1: x0 = (1 + 34) * 2 = 70 and x1 = 70 + 64 - 1 = 133. The
                // next tile starts at 138, so 134 to 137 are the gap.
                const int x0 =
                    (ts.marginPixels + id % ts.columns * (ts.tileWidthPixels + ts.spacingPixels)) * scale;
                const int y0 =
                    (ts.marginPixels + id / ts.columns * (ts.tileHeightPixels + ts.spacingPixels)) * scale;
                const int x1 = x0 + ts.tileWidthPixels * scale - 1, y1 = y0 + ts.tileHeightPixels * scale - 1;
                // Each comparison adds 0 or 1. The walk covers the tile's own rows, then its own
                // columns, so the gap pixels diagonal to its corners are not compared.
                for (int y = y0; y <= y1; ++y)
                    wrong += (pixel(x0 - 1, y) != pixel(x0, y)) + (pixel(x1 + 1, y) != pixel(x1, y));
                for (int x = x0; x <= x1; ++x)
                    wrong += (pixel(x, y0 - 1) != pixel(x, y0)) + (pixel(x, y1 + 1) != pixel(x, y1));
            }
            EXPECT_EQ(wrong, 0) << file << ": gap pixels that differ from the tile edge beside them";
        }
    }
}

} // namespace

/*
 * Checks that maps parsed with one shared cache read their common tile set a single time and still
 * resolve tiles as an uncached parse does. The first two tests feed map text and in-memory files
 * to the parser and compare read counts, so a needless or skipped read shows as a wrong number.
 * The last test goes through real files and map nodes instead, and proves the sharing by deleting
 * the tile set between two loads.
 */
#include "engine/FileUtils.h"
#include "engine/TMXTiledMap.h"
#include "engine/TmxMap.h"
#include "engine/TmxTilesetCache.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using engine::TmxMap;
using engine::TmxTilesetCache;

// A tile set without image size, so reading it also opens its picture (measured from the PNG header).
const char* kSharedTileset = R"(<tileset name="shared" tilewidth="19" tileheight="19">
 <image source="tiles.png"/>
 <tile id="1"><properties><property name="TileType" value="RigidBlock"/></properties></tile>
 <tile id="3"><properties><property name="TileType" value="ItemCoin"/><property name="CoinType" value="10"/></properties></tile>
</tileset>)";

// 38 x 38 pixels: four 19 x 19 tiles.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x26\0\0\0\x26", 24);

// The tile set path is relative to the map's folder, so a map named maps/a.tmx resolves it to
// tiles/shared.tsx, the key the file tables use. The map is 2 x 1, so cells must hold exactly two
// gids.
std::string mapUsing(int firstGid, const std::string& cells) {
    return "<map width=\"2\" height=\"1\" tilewidth=\"19\" tileheight=\"19\">\n <tileset firstgid=\"" +
           std::to_string(firstGid) +
           "\" source=\"../tiles/shared.tsx\"/>\n <layer name=\"BlockLayer\"><data encoding=\"csv\">" +
           cells + "</data></layer>\n</map>";
}

// Files in memory, with a count of how often each one is read.
struct CountingFiles {
    std::map<std::string, std::string> files;
    std::map<std::string, int> reads;
    // The returned function keeps a pointer to this object, so the object must outlive it and stay
    // where it is.
    TmxMap::FileReader reader() {
        return [this](const std::string& path, std::vector<uint8_t>& out) {
            // Counted before the lookup, so a failed read counts too.
            ++reads[path];
            auto it = files.find(path);
            if (it == files.end())
                return false;
            out.assign(it->second.begin(), it->second.end());
            return true;
        };
    }
};

TEST(TmxTilesetCache, AChaptersMapsReadTheirSharedTilesetOnceAndSeeWhatAFreshReadSees) {
    CountingFiles disk;
    disk.files["tiles/shared.tsx"] = kSharedTileset;
    // These 24 bytes stop right after the width and height fields, which is enough because the
    // picture is only measured.
    disk.files["tiles/tiles.png"] = kPng;
    const TmxMap::FileReader reader = disk.reader();
    // The same tile set under two first gids: ids must be shifted per map, not copied from the first.
    const std::vector<std::pair<std::string, std::string>> maps = {{"maps/a.tmx", mapUsing(1, "2,4")},
                                                                   {"maps/b.tmx", mapUsing(5, "6,8")},
                                                                   {"maps/c.tmx", mapUsing(1, "4,0")}};

    TmxTilesetCache cache;
    for (const auto& [path, xml] : maps) {
        engine::TmxResult cached = TmxMap::parse(xml, path, reader, &cache);
        engine::TmxResult fresh = TmxMap::parse(xml, path, reader);
        ASSERT_TRUE(cached.ok()) << cached.error;
        ASSERT_TRUE(fresh.ok()) << fresh.error;
        ASSERT_EQ(cached.map.getTilesets().size(), 1u);
        const engine::TmxTileset& a = cached.map.getTilesets()[0];
        const engine::TmxTileset& b = fresh.map.getTilesets()[0];
        EXPECT_EQ(a.firstGid, b.firstGid) << path;
        EXPECT_EQ(a.sourceFile, "tiles/shared.tsx");
        EXPECT_EQ(a.imageSource, b.imageSource);
        EXPECT_EQ(a.tileCount, 4);
        EXPECT_EQ(a.columns, 2);
        // With first gid 1, gid 2 is tile 1 (RigidBlock) and gid 4 is tile 3 (ItemCoin). Map c
        // ends in gid 0, an empty cell, where both parses must agree as well.
        for (int column = 0; column < 2; ++column) {
            const uint32_t gid = cached.map.getLayer("BlockLayer")->gidAt(column, 0);
            EXPECT_EQ(cached.map.getPropertiesForGid(gid).get("TileType").asString(),
                      fresh.map.getPropertiesForGid(gid).get("TileType").asString())
                << path << " column " << column;
        }
    }
    // Block then coin in a, in b with first gid 5 as well.
    engine::TmxResult b = TmxMap::parse(maps[1].second, maps[1].first, reader, &cache);
    // Gid 6 minus first gid 5 is tile 1, and gid 8 below is tile 3 with its coin value.
    EXPECT_EQ(b.map.getPropertiesForGid(6).get("TileType").asString(), "RigidBlock");
    EXPECT_EQ(b.map.getPropertiesForGid(8).get("CoinType").asInt(), 10);
    // Gid 2 lies below this map's first gid. It would be a block in map a, so a hit here means ids
    // leaked from another map.
    EXPECT_TRUE(b.map.getPropertiesForGid(2).get("TileType").asString().empty());

    // Three fresh reads plus one for the whole cached batch; the picture is measured as often.
    EXPECT_EQ(disk.reads["tiles/shared.tsx"], 4);
    EXPECT_EQ(disk.reads["tiles/tiles.png"], 4);
    EXPECT_EQ(cache.size(), 1u);
}

TEST(TmxTilesetCache, ABrokenOrMissingTilesetIsReportedByEveryMapThatNamesItAndIsNotKept) {
    CountingFiles disk;
    disk.files["tiles/shared.tsx"] = "<tileset name=\"x\" tilewidth=\"19\">"; // no tileheight
    const TmxMap::FileReader reader = disk.reader();
    TmxTilesetCache cache;
    // The second pass must fail with the same message and read the file again, which gives the
    // count of 2 below.
    for (int i = 0; i < 2; ++i) {
        engine::TmxResult r = TmxMap::parse(mapUsing(1, "0,0"), "maps/a.tmx", reader, &cache);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find("tiles/shared.tsx"), std::string::npos) << r.error;
    }
    EXPECT_EQ(disk.reads["tiles/shared.tsx"], 2);
    EXPECT_EQ(cache.size(), 0u);

    // Fixed on disk, the next map of the batch reads it and keeps it.
    disk.files["tiles/shared.tsx"] = kSharedTileset;
    EXPECT_TRUE(TmxMap::parse(mapUsing(1, "2,0"), "maps/a.tmx", reader, &cache).ok());
    EXPECT_TRUE(TmxMap::parse(mapUsing(1, "2,0"), "maps/b.tmx", reader, &cache).ok());
    // Two failed reads plus one good one; maps/b.tmx takes the kept entry.
    EXPECT_EQ(disk.reads["tiles/shared.tsx"], 3);
    EXPECT_EQ(cache.size(), 1u);
}

TEST(TmxTilesetCache, GameMapNodesShareOneCacheThroughTheResourceRoot) {
    testsupport::TempDir dir;
    auto write = [&](const std::string& rel, const std::string& text) {
        // Opening an output stream does not create folders, so they are made first. The stream is
        // a temporary and closes at the end of its statement, so the file is complete before it is
        // loaded.
        std::filesystem::create_directories(std::filesystem::path(dir.file(rel)).parent_path());
        std::ofstream(dir.file(rel), std::ios::binary) << text;
    };
    write("tiles/shared.tsx", kSharedTileset);
    write("tiles/tiles.png", kPng);
    write("maps/a.tmx", mapUsing(1, "2,4"));
    write("maps/b.tmx", mapUsing(1, "4,2"));
    engine::FileUtils::getInstance().setResourceRoot(dir.path());
    TmxTilesetCache cache;
    engine::RefPtr<engine::TMXTiledMap> a(engine::TMXTiledMap::create("maps/a.tmx", &cache));
    // Removing the file shows the second map no longer reads it.
    std::filesystem::remove(dir.file("tiles/shared.tsx"));
    engine::RefPtr<engine::TMXTiledMap> b(engine::TMXTiledMap::create("maps/b.tmx", &cache));
    // The control: the same map without the cache must fail, which shows the file is really gone
    // and that b got its tile set from the cache.
    engine::RefPtr<engine::TMXTiledMap> uncached(engine::TMXTiledMap::create("maps/b.tmx"));
    // Put back before the ASSERT lines, which leave the test at once on failure and would keep the
    // shared root on this test's folder.
    engine::FileUtils::getInstance().setResourceRoot(".");
    ASSERT_TRUE(a->isLoaded()) << a->getLoadError();
    ASSERT_TRUE(b->isLoaded()) << b->getLoadError();
    EXPECT_FALSE(uncached->isLoaded());
    // Map b holds "4,2", so column 1 is gid 2, which is tile 1.
    EXPECT_EQ(b->propertiesForGID(b->layerNamed("BlockLayer")->tileGIDAt(1, 0)).get("TileType").asString(),
              "RigidBlock");
    EXPECT_EQ(cache.size(), 1u);
}

} // namespace

// The level compiler: a small source tree goes in, and the maps that come out read back through the
// engine's tile-map reader with every property the run world uses; a broken source stops the build
// with its file, line and what is wrong, and nothing passes silently.
#include "engine/TmxMap.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// 17 rows of 30: floor (rows 14-17) everywhere but a 3-tile gap, a brick ledge, a stone roof hanging
// from the top and a cloud bridge over the gap.
const char* const kTerrain[17] = {
    "............XX................", "............XX................", "............XX................",
    "............XX................", "............XX................", "............XX................",
    "............XX................", "............XX................", "............XX................",
    "....====....XX................", "............XX................", "..............................",
    ".......i..................^...", "########(~~~)#################", "########...###################",
    "########...###################", "########...###################",
};

// Joins the 17 rows, each ended by a newline. `changeRow` counts from 0 and the default -1 matches
// no row. `changed` goes in at whatever width it has, which lets the broken cases pass a row of 31
// characters.
std::string grid(const char* const rows[17], int changeRow = -1, const std::string& changed = "") {
    std::string out;
    for (int r = 0; r < 17; ++r)
        out += (r == changeRow ? changed : std::string(rows[r])) + "\n";
    return out;
}

// Variant 0 over the terrain: coins of 1 and 30, a magnet, a monster of type 2.
std::string variant0() {
    std::string rows[17];
    // The terrain rows are constant text, so they are copied into strings whose single characters
    // can be replaced.
    for (int r = 0; r < 17; ++r)
        rows[r] = kTerrain[r];
    // Row and column count from 0 here, as in the gidAt(column, row) calls that read these cells
    // back, but with the row first.
    rows[11][2] = rows[11][3] = '1';
    rows[11][8] = 'b';
    // The magnet floats over the cloud bridge, which spans columns 8 to 12 of the row below.
    rows[12][9] = 'M'; // the lamp left of it stays
    // Column 14 is past the gap and the bridge, so the monster has solid floor under it.
    rows[12][14] = 'n';
    std::string out;
    for (const std::string& r : rows)
        out += r + "\n";
    return out;
}

// An output stream does not create folders, so the parent is made first. Opening truncates, so
// writing a path again replaces the whole file; the broken cases rely on that.
void write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// Sources, output and log all live in one temporary folder owned by the tree, so they vanish with
// it and no two trees share a file.
struct Tree {
    testsupport::TempDir dir;
    std::string src() const { return dir.file("levels"); }
    std::string out() const { return dir.file("out"); }
    void standard() {
        // Three positions from two segments: ledge comes twice, once with an item and once with a
        // monster, so the list map must keep these apart by position.
        write(src() + "/chapter0/list.txt", "# order\nstart 4\nledge item=3\nledge mop\nplain\n");
        // The comment line on top and the blank line between the two grids are part of the test:
        // the compiler has to accept both.
        write(src() + "/chapter0/ledge.txt",
              "# a test segment\nterrain\n" + grid(kTerrain) + "\nvariant 0\n" + variant0());
        // The same terrain with row 9 emptied, which removes the brick ledge, and without any
        // variant.
        write(src() + "/chapter0/plain.txt", "terrain\n" + grid(kTerrain, 9, std::string(30, '.')));
    }
    // Exit status of the tool; its messages land in `messages`.
    int run(std::string& messages) const {
        const std::string log = dir.file("log.txt");
        // Only the error stream goes to the log, as that is where the tool writes its report.
        const std::string cmd = "'" + testpaths::program("tools/levelbuild/levelbuild") + "' --src '" +
                                src() + "' --out '" + out() + "' 2> '" + log + "'";
        const int status = std::system(cmd.c_str());
        std::ifstream in(log);
        messages.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // system() returns a wait status, not the exit code, so it has to be unpacked. The -1 for
        // an abnormal end equals neither the 0 nor the 1 that the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// Reads as "" for a tile without the property, so an expected "" means that the tile carries none.
std::string tileType(const engine::TmxMap& map, uint32_t gid) {
    return map.getPropertiesForGid(gid).get("TileType").asString();
}
// Values are compared as text, so numbers are expected as "3" or "30".
std::string property(const engine::TmxMap& map, uint32_t gid, const char* name) {
    return map.getPropertiesForGid(gid).get(name).asString();
}

TEST(LevelBuild, WritesListAndSegmentMapsTheEngineReadsBack) {
    Tree t;
    t.standard();
    std::string messages;
    ASSERT_EQ(t.run(messages), 0) << messages;

    const engine::TmxResult list =
        engine::TmxMap::loadFromRoot(t.out(), "image/tilemap/chapter0/ch0_bridges.tmx");
    ASSERT_TRUE(list.ok()) << list.error;
    EXPECT_EQ(list.map.getProperty("HeroStartBlock").asInt(), 4);
    const engine::TmxLayer* bridges = list.map.getLayer("BridgeLayer");
    const engine::TmxLayer* itemOn = list.map.getLayer("ItemOn");
    const engine::TmxLayer* mopOn = list.map.getLayer("MopOn");
    ASSERT_TRUE(bridges && itemOn && mopOn);
    ASSERT_EQ(bridges->widthTiles, 3);
    // The list map has one column for each segment line of list.txt, in the order of the file; the
    // start line takes no column but becomes a map property.
    EXPECT_EQ(tileType(list.map, bridges->gidAt(0, 0)), "ledge");
    EXPECT_EQ(tileType(list.map, bridges->gidAt(1, 0)), "ledge");
    EXPECT_EQ(tileType(list.map, bridges->gidAt(2, 0)), "plain");
    EXPECT_EQ(tileType(list.map, itemOn->gidAt(0, 0)), "SPItem");
    EXPECT_EQ(property(list.map, itemOn->gidAt(0, 0), "ItemType"), "3");
    // A 0 is an empty cell: the item belongs to the first position only and the monster to the
    // second, although both are the same segment.
    EXPECT_EQ(itemOn->gidAt(1, 0), 0u);
    EXPECT_EQ(mopOn->gidAt(0, 0), 0u);
    EXPECT_EQ(tileType(list.map, mopOn->gidAt(1, 0)), "Mop");

    const engine::TmxResult seg =
        engine::TmxMap::loadFromRoot(t.out(), "image/tilemap/chapter0/ch0_bridge_ledge.tmx");
    ASSERT_TRUE(seg.ok()) << seg.error;
    const engine::TmxMap& m = seg.map;
    EXPECT_EQ(m.getWidthTiles(), 30);
    EXPECT_EQ(m.getHeightTiles(), 17);
    ASSERT_EQ(m.getTilesets().size(), 1u);
    EXPECT_EQ(m.getTilesets()[0].sourceFile, "image/tilemap/chapter0/ch0_tiles.tsx");
    // 8 x 9 tiles of 19 points, 1 point apart and from the border: the grid stays, only the picture grows.
    EXPECT_EQ(m.getTilesets()[0].tileWidthPixels, 19);
    EXPECT_EQ(m.getTilesets()[0].marginPixels, 1);
    EXPECT_EQ(m.getTilesets()[0].spacingPixels, 1);
    // Each tile takes 19 + 1 points and the border adds 1 more: 8 x 20 + 1 = 161 wide and 9 x 20 +
    // 1 = 181 high.
    EXPECT_EQ(m.getTilesets()[0].imageWidthPixels, 161);
    EXPECT_EQ(m.getTilesets()[0].imageHeightPixels, 181);
    const engine::TmxLayer* blocks = m.getLayer("BlockLayer");
    const engine::TmxLayer* clouds = m.getLayer("SPItemLayer0");
    const engine::TmxLayer* coins = m.getLayer("ItemLayer0");
    const engine::TmxLayer* monsters = m.getLayer("MopLayer0");
    ASSERT_TRUE(blocks && clouds && coins && monsters);
    EXPECT_EQ(m.getLayer("ItemLayer1"), nullptr) << "no layer for a variant without items";
    struct Cell {
        int column, row;
        const char* type;
        const char* reborn;
    };
    // Floor and bricks are landable when dropping in; the roof's stone is not; props carry nothing.
    for (const Cell& c :
         {Cell{0, 13, "RigidBlock", "1"}, Cell{0, 16, "RigidBlock", "1"}, Cell{5, 9, "RigidBlock", "1"},
          Cell{12, 4, "RigidBlock", ""}, Cell{7, 12, "", ""}, Cell{9, 14, "", ""}}) {
        SCOPED_TRACE("column " + std::to_string(c.column) + " row " + std::to_string(c.row));
        // Column 7, row 12 is the lamp and column 9, row 14 lies in the open gap; both read as "".
        EXPECT_EQ(tileType(m, blocks->gidAt(c.column, c.row)), c.type);
        EXPECT_EQ(property(m, blocks->gidAt(c.column, c.row), "RebornLandable"), c.reborn);
    }
    // The empty type above would fit an empty cell too, so this shows that a tile is really there.
    EXPECT_NE(blocks->gidAt(7, 12), 0u) << "the lamp is drawn";
    EXPECT_EQ(tileType(m, clouds->gidAt(9, 13)), "SPSubItem");
    EXPECT_EQ(property(m, clouds->gidAt(9, 13), "ItemType"), "2");
    EXPECT_EQ(property(m, clouds->gidAt(9, 13), "SubInfo"), "2");
    // SubInfo tells the parts of the bridge apart: 1 for its left end at column 8, 2 for the
    // middle, 3 for its right end at column 12.
    EXPECT_EQ(property(m, clouds->gidAt(8, 13), "SubInfo"), "1");
    EXPECT_EQ(property(m, clouds->gidAt(12, 13), "SubInfo"), "3");
    // The magnet shares the layer with the clouds and differs from them by its type, SPItem
    // instead of SPSubItem.
    EXPECT_EQ(tileType(m, clouds->gidAt(9, 12)), "SPItem");
    EXPECT_EQ(property(m, clouds->gidAt(9, 12), "ItemType"), "3");
    EXPECT_EQ(property(m, coins->gidAt(2, 11), "CoinType"), "1");
    EXPECT_EQ(property(m, coins->gidAt(8, 11), "CoinType"), "30");
    // The two coins of 1 and the one of 30. The magnet from the same variant must not be counted
    // here.
    EXPECT_EQ(coins->nonEmptyCount(), 3);
    EXPECT_EQ(property(m, monsters->gidAt(14, 12), "MopType"), "2");
    EXPECT_EQ(monsters->nonEmptyCount(), 1);
}

TEST(LevelBuild, ABrokenSourceStopsTheBuildWithItsFileAndLine) {
    struct Case {
        const char* what;
        const char* file;    // below the source tree
        std::string text;    // replaces that file
        const char* message; // part of the report
    };
    const Case cases[] = {
        {"unknown terrain character", "chapter0/plain.txt",
         "terrain\n" + grid(kTerrain, 3, std::string(29, '.') + "?"),
         "plain.txt: row 4, column 30: '?' is not a terrain character"},
        {"row of the wrong width", "chapter0/plain.txt",
         "terrain\n" + grid(kTerrain, 2, std::string(31, '.')),
         "plain.txt:4: a row must be 30 characters wide, this one is 31"},
        {"grid cut short", "chapter0/plain.txt", "terrain\n#####\n", "plain.txt:2: a row must be 30"},
        {"coin inside a block", "chapter0/plain.txt",
         "terrain\n" + grid(kTerrain) + "variant 1\n" + grid(kTerrain, 14, "1#######...###################"),
         "plain.txt: row 15, column 1: variant 1 puts an item inside a block or cloud"},
        {"variant disagrees with the terrain", "chapter0/plain.txt",
         "terrain\n" + grid(kTerrain) + "variant 2\n" + grid(kTerrain, 11, "#............................."),
         "plain.txt: row 12, column 1: variant 2 shows '#' where the terrain has '.'"},
        {"segment that does not keep the common floor", "chapter0/plain.txt",
         "terrain\n" + grid(kTerrain, 13, "..######(~~~)#################"), "the first and last 3 columns"},
        {"list naming a missing segment", "chapter0/list.txt", "ledge\nbridge_of_nowhere\n",
         "list.txt:2: no segment 'bridge_of_nowhere'"},
        {"two item types at one position", "chapter0/list.txt", "ledge item=3 item=x\n",
         "list.txt:1: 'item=x'"},
        {"unknown statement", "chapter0/plain.txt", "landscape\n", "plain.txt:1: expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree for each case, so that no broken source or earlier output reaches the next
        // one.
        Tree t;
        t.standard();
        // Comes after standard(), so exactly one file is broken and the rest of the tree stays
        // valid.
        write(t.src() + "/" + c.file, c.text);
        std::string messages;
        // Exactly 1, not just any failure: a shell that cannot find the program returns 127, which
        // must not pass for a reported error.
        EXPECT_EQ(t.run(messages), 1);
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    }
}

} // namespace

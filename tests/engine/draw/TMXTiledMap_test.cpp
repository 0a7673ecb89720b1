/*
 * Loads small TMX maps from a temporary directory and checks both the lookups and the quads that
 * visiting the map sends to NullRenderer. The fixture writes one map and its tile sheet and makes
 * the directory the resource root; the tall-tile cases reuse it and add a map of their own. Map
 * and picture must both be on disk before TMXTiledMap::create reads them. Cell values carry flip
 * bits above the tile number, and the tests follow those bits from the file to the corner
 * coordinates.
 */
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/TMXTiledMap.h"
#include "null/NullRenderer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

namespace {

void writeFile(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// A 4 x 3 map of 16-pixel tiles over a 2 x 2 tile set; the top row holds tiles 1 and 2, the
// bottom row tile 4, flipped horizontally in its first cell.
const char* kMap = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width="4" height="3" tilewidth="16" tileheight="16">
 <properties><property name="speed" type="int" value="3"/></properties>
 <tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="4" columns="2">
  <image source="tiles.png" width="32" height="32"/>
  <tile id="3"><properties><property name="block" value="1"/></properties></tile>
 </tileset>
 <layer name="block" width="4" height="3">
  <data encoding="csv">1,2,0,0,
0,0,0,0,
2147483652,4,0,0</data>
 </layer>
 <layer name="deco" width="4" height="3" visible="0">
  <data encoding="csv">0,0,0,0,0,0,0,0,0,0,0,0</data>
 </layer>
</map>)";

class TileMapFixture : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(dir.file("seg.tmx"), kMap);
        // One flat colour is enough, since the tests compare positions and texture coordinates,
        // not pixels.
        auto png = ImageDecoder::encodePng(Image::solid(32, 32, 10, 200, 30, 255));
        std::ofstream(dir.file("tiles.png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        FileUtils::getInstance().setResourceRoot(dir.path());
        FileUtils::getInstance().setSearchPaths({});
    }
    testsupport::TempDir dir;
};

TEST_F(TileMapFixture, LayersLookupsAndPropertiesComeFromTheMap) {
    TMXTiledMap* map = TMXTiledMap::create("seg.tmx");
    // create returns a node even when loading fails, so success has to be asked for; the error
    // text then explains a failure.
    ASSERT_TRUE(map->isLoaded()) << map->getLoadError();
    EXPECT_EQ(map->getMapSize(), Size(4, 3));
    // Four columns and three rows of 16-point tiles make 64 x 48.
    EXPECT_EQ(map->getContentSize(), Size(64, 48));
    EXPECT_EQ(map->getProperty("speed").asInt(), 3);
    TMXLayer* block = map->layerNamed("block");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->tileGIDAt(0, 0), 1u);
    // The cell holds 2147483652, which is 0x80000004: the horizontal flip bit plus tile 4.
    EXPECT_EQ(block->tileGIDAt(0, 2), 4u); // flip bits masked off
    // The file gives the property to tile id 3, which counts from zero within the set; adding
    // firstgid 1 makes it global tile 4.
    EXPECT_EQ(map->propertiesForGID(4).get("block").asInt(), 1);
    // Only the four cells that are not 0 get a quad; the other eight are empty.
    EXPECT_EQ(block->getTileQuadCount(), 4u);
    EXPECT_FALSE(map->layerNamed("deco")->isVisible());
    EXPECT_EQ(map->layerNamed("nothing"), nullptr);
    // Row 0 is at the top of the layer.
    EXPECT_EQ(block->positionAt(1, 0), Vec2(16, 32));
}

TEST_F(TileMapFixture, DrawsVisibleLayersInOneBatchWithFlippedCoordinates) {
    TMXTiledMap* map = TMXTiledMap::create("seg.tmx");
    NullRenderer renderer;
    renderer.beginFrame(FrameSetup::onePixelPerPoint(64, 48));
    map->visit(renderer, AffineTransform::identity(), 1.f);
    renderer.endFrame();
    // All the tiles come from one picture, so they can go out in a single draw call.
    EXPECT_EQ(renderer.getLastFrameStats().drawCalls, 1u);
    auto quads = renderer.allQuads();
    // Quads follow the cells row by row from the top: tiles 1 and 2 come first, which puts the
    // flipped cell at index 2.
    ASSERT_EQ(quads.size(), 4u);
    // The flipped tile 4 (bottom-left cell) shows the right half of the tile set's second row mirrored.
    const RenderQuad& flipped = quads[2];
    EXPECT_FLOAT_EQ(flipped.corners[BottomLeft].xPoints, 0.f);
    // Tile 4 spans u from 0.5 to 1, so unflipped its left edge would show 0.5; the mirror
    // exchanges the two ends.
    EXPECT_FLOAT_EQ(flipped.corners[BottomLeft].u, 1.f);
    EXPECT_FLOAT_EQ(flipped.corners[BottomRight].u, 0.5f);
}

// One 16 x 32 tile (taller than the 16-point grid) in the first cell, with Tiled's flip bits.
struct TallTileCase {
    const char* name;
    uint32_t gid;      // tile 1 with flip bits
    float widthPoints; // the quad drawn
    float heightPoints;
    // v grows downward in the picture, so an upright tile shows (0, 1) at its bottom left and (1,
    // 0) at its top right.
    Vec2 bottomLeftUv; // what the quad's corners show of the upright tile
    Vec2 topRightUv;
};

// Deriving from the map fixture provides the temporary directory and resource root for each case.
class TallTileFlips : public TileMapFixture, public ::testing::WithParamInterface<TallTileCase> {};

TEST_P(TallTileFlips, StandOnTheCellWithTheirCornersWhereTiledPutsThem) {
    const TallTileCase& c = GetParam();
    // The cell value is written in decimal as CSV data needs, so tile 1 with the horizontal bit
    // becomes 2147483649.
    const std::string map = std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width="2" height="1" tilewidth="16" tileheight="16">
 <tileset firstgid="1" name="tall" tilewidth="16" tileheight="32" tilecount="1" columns="1">
  <image source="tall.png" width="16" height="32"/>
 </tileset>
 <layer name="l" width="2" height="1"><data encoding="csv">)") +
                            std::to_string(c.gid) + ",0</data></layer>\n</map>";
    writeFile(dir.file("tall.tmx"), map);
    auto png = ImageDecoder::encodePng(Image::solid(16, 32, 200, 100, 30, 255));
    std::ofstream(dir.file("tall.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    TMXTiledMap* tiles = TMXTiledMap::create("tall.tmx");
    ASSERT_TRUE(tiles->isLoaded()) << tiles->getLoadError();
    NullRenderer renderer;
    renderer.beginFrame(FrameSetup::onePixelPerPoint(32, 16));
    tiles->visit(renderer, AffineTransform::identity(), 1.f);
    renderer.endFrame();
    auto quads = renderer.allQuads();
    // The second cell is 0 and adds no quad.
    ASSERT_EQ(quads.size(), 1u);
    const RenderQuad& q = quads[0];
    // The quad starts at the bottom left of its cell and grows up from there, past the 16-point
    // grid row when the tile is 32 high.
    EXPECT_FLOAT_EQ(q.corners[BottomLeft].xPoints, 0.f);
    EXPECT_FLOAT_EQ(q.corners[BottomLeft].yPoints, 0.f);
    EXPECT_FLOAT_EQ(q.corners[TopRight].xPoints, c.widthPoints);
    EXPECT_FLOAT_EQ(q.corners[TopRight].yPoints, c.heightPoints);
    // The picture holds exactly one tile, so each expected coordinate is 0 or 1 and can be
    // compared exactly.
    EXPECT_EQ(Vec2(q.corners[BottomLeft].u, q.corners[BottomLeft].v), c.bottomLeftUv);
    EXPECT_EQ(Vec2(q.corners[TopRight].u, q.corners[TopRight].v), c.topRightUv);
}

// The flags take the top three bits of the 32-bit cell value, leaving the lower bits for the tile
// number; combine them with a bitwise or.
constexpr uint32_t kFlipH = 0x80000000u, kFlipV = 0x40000000u, kFlipD = 0x20000000u;

// A horizontal flip exchanges the u values and a vertical one the v values. The diagonal flip
// keeps the top-left and bottom-right corners and swaps the other two, so the bottom left shows
// (1, 0). The horizontal flip is applied after the diagonal: the bottom left then takes what the
// bottom right showed, (1, 1), and the top right takes (0, 0) from the top left.
INSTANTIATE_TEST_SUITE_P(
    TMXTiledMap, TallTileFlips,
    ::testing::Values(TallTileCase{"upright", 1u, 16, 32, {0, 1}, {1, 0}},
                      TallTileCase{"horizontal", 1u | kFlipH, 16, 32, {1, 1}, {0, 0}},
                      TallTileCase{"vertical", 1u | kFlipV, 16, 32, {0, 0}, {1, 1}},
                      // A diagonal flip transposes the tile: it lies 32 wide and 16 high.
                      TallTileCase{"diagonal", 1u | kFlipD, 32, 16, {1, 0}, {0, 1}},
                      // Diagonal plus horizontal is Tiled's quarter turn clockwise.
                      TallTileCase{"turnedClockwise", 1u | kFlipD | kFlipH, 32, 16, {1, 1}, {0, 0}}),
    [](const ::testing::TestParamInfo<TallTileCase>& info) { return info.param.name; });

TEST_F(TileMapFixture, AMissingOrBrokenMapGivesAnEmptyNode) {
    // The text stops inside the opening tag, so it is not well-formed XML; the other name in the
    // loop has no file at all.
    writeFile(dir.file("bad.tmx"), "<map orientation=\"orthogonal\" width=\"2\"");
    for (const char* name : {"nothing.tmx", "bad.tmx"}) {
        TMXTiledMap* map = TMXTiledMap::create(name);
        ASSERT_NE(map, nullptr) << name;
        EXPECT_FALSE(map->isLoaded()) << name;
        EXPECT_FALSE(map->getLoadError().empty()) << name;
        // A failed load leaves no layers behind, so the node can be used like an empty map.
        EXPECT_TRUE(map->getTileLayers().empty()) << name;
    }
}

} // namespace

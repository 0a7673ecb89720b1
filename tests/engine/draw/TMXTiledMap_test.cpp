/*
 * Builds small Tiled maps and solid-colour tile pictures in a temporary folder, loads them by bare
 * name and checks what comes out. Map sizes, properties, tile numbers and positions are asked of
 * the loaded map directly, while drawing goes through a recording renderer whose quads and frame
 * counts are read once the frame has ended. The fixture points the shared file lookup at its
 * folder before each test body, so a test writes its extra files there first and only then creates
 * the map. The culling test draws one map twice, with and without culling, and uses the full list
 * as the reference for the reduced one.
 */
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/TMXTiledMap.h"
#include "null/NullRenderer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace engine;

namespace {

// The stream is a temporary, so it is flushed and closed when the statement ends and the loader
// can read the whole text straight afterwards. Binary mode keeps the line ends exactly as given.
void writeFile(const std::string& path, const std::string& text) {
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

// googletest builds a new fixture object for each test, so each one gets its own folder, and the
// files last as long as the test body needs them.
class TileMapFixture : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(dir.file("seg.tmx"), kMap);
        // 32 x 32 pixels match the image size declared in the map, which gives 2 x 2 tiles of 16.
        // The colour is arbitrary, since the tests look at corners and texture coordinates.
        auto png = ImageDecoder::encodePng(Image::solid(32, 32, 10, 200, 30, 255));
        std::ofstream(dir.file("tiles.png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // FileUtils is one shared instance, so the root set by an earlier test would still be in
        // force. Setting the root and emptying the search paths here makes bare names such as
        // "seg.tmx" resolve in this test's folder.
        FileUtils::getInstance().setResourceRoot(dir.path());
        FileUtils::getInstance().setSearchPaths({});
    }
    testsupport::TempDir dir;
};

// Asks the loaded map directly, with no renderer involved. The last check follows from the row
// order: three rows of 16 make 48 points, so the top row's lower edge lies at 32.
TEST_F(TileMapFixture, LayersLookupsAndPropertiesComeFromTheMap) {
    TMXTiledMap* map = TMXTiledMap::create("seg.tmx");
    // Fatal on failure, because the checks below mean nothing on a map that did not load; the
    // loader's own message is printed as the reason.
    ASSERT_TRUE(map->isLoaded()) << map->getLoadError();
    EXPECT_EQ(map->getMapSize(), Size(4, 3));
    // 4 x 16 = 64 wide and 3 x 16 = 48 high.
    EXPECT_EQ(map->getContentSize(), Size(64, 48));
    EXPECT_EQ(map->getProperty("speed").asInt(), 3);
    TMXLayer* block = map->layerNamed("block");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->tileGIDAt(0, 0), 1u);
    // The cell's number 2147483652 is 0x80000000 + 4: the horizontal flip bit on top of tile 4.
    EXPECT_EQ(block->tileGIDAt(0, 2), 4u); // flip bits masked off
    // Tile ids inside a set count from 0, while map-wide numbers start at firstgid, so the
    // properties written on id 3 are found under 1 + 3 = 4.
    EXPECT_EQ(map->propertiesForGID(4).get("block").asInt(), 1);
    // Only filled cells make a quad: tiles 1 and 2 in the top row and the two 4s in the bottom
    // row. The eight zero cells add nothing.
    EXPECT_EQ(block->getTileQuadCount(), 4u);
    EXPECT_FALSE(map->layerNamed("deco")->isVisible());
    EXPECT_EQ(map->layerNamed("nothing"), nullptr);
    // Row 0 is at the top of the layer.
    EXPECT_EQ(block->positionAt(1, 0), Vec2(16, 32));
}

TEST_F(TileMapFixture, DrawsVisibleLayersInOneBatchWithFlippedCoordinates) {
    TMXTiledMap* map = TMXTiledMap::create("seg.tmx");
    NullRenderer renderer;
    // The frame is exactly as large as the map, 64 x 48, so none of the four tiles can be lost to
    // culling.
    renderer.beginFrame(FrameSetup::onePixelPerPoint(64, 48));
    map->visit(renderer, AffineTransform::identity(), 1.f);
    renderer.endFrame();
    // Neighbouring quads with the same texture and blend share a draw call, and all four tiles
    // come from the one picture.
    EXPECT_EQ(renderer.getLastFrameStats().drawCalls, 1u);
    auto quads = renderer.allQuads();
    ASSERT_EQ(quads.size(), 4u);
    // The flipped tile 4 (bottom-left cell) shows the right half of the tile set's second row mirrored.
    const RenderQuad& flipped = quads[2];
    // Quads come row by row from the top, so index 2 is the first cell of the bottom row. Tile 4
    // is the right column of the set, u from 0.5 to 1; mirrored, its left edge shows u = 1 and its
    // right edge 0.5.
    EXPECT_FLOAT_EQ(flipped.corners[BottomLeft].xPoints, 0.f);
    EXPECT_FLOAT_EQ(flipped.corners[BottomLeft].u, 1.f);
    EXPECT_FLOAT_EQ(flipped.corners[BottomRight].u, 0.5f);
}

// One 16 x 32 tile (taller than the 16-point grid) in the first cell, with Tiled's flip bits.
struct TallTileCase {
    const char* name;
    uint32_t gid;      // tile 1 with flip bits
    float widthPoints; // the quad drawn
    float heightPoints;
    Vec2 bottomLeftUv; // what the quad's corners show of the upright tile
    Vec2 topRightUv;
};

// Takes the folder and file lookup from the map fixture and adds the flip case as the test's
// parameter.
class TallTileFlips : public TileMapFixture, public ::testing::WithParamInterface<TallTileCase> {};

TEST_P(TallTileFlips, StandOnTheCellWithTheirCornersWhereTiledPutsThem) {
    const TallTileCase& c = GetParam();
    // The flip bits travel as part of the decimal number: tile 1 flipped horizontally is written
    // as 2147483649. The second cell is 0, so exactly one quad is expected.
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
    // The frame is only 16 points high, so an upright tile of 32 reaches out of its top. It is
    // still drawn, because culling drops only quads that lie wholly outside.
    renderer.beginFrame(FrameSetup::onePixelPerPoint(32, 16));
    tiles->visit(renderer, AffineTransform::identity(), 1.f);
    renderer.endFrame();
    auto quads = renderer.allQuads();
    ASSERT_EQ(quads.size(), 1u);
    const RenderQuad& q = quads[0];
    // Whatever the flip, the quad stands on the cell's bottom-left corner and grows to the right
    // and upwards from there.
    EXPECT_FLOAT_EQ(q.corners[BottomLeft].xPoints, 0.f);
    EXPECT_FLOAT_EQ(q.corners[BottomLeft].yPoints, 0.f);
    EXPECT_FLOAT_EQ(q.corners[TopRight].xPoints, c.widthPoints);
    EXPECT_FLOAT_EQ(q.corners[TopRight].yPoints, c.heightPoints);
    EXPECT_EQ(Vec2(q.corners[BottomLeft].u, q.corners[BottomLeft].v), c.bottomLeftUv);
    EXPECT_EQ(Vec2(q.corners[TopRight].u, q.corners[TopRight].v), c.topRightUv);
}

// Tiled keeps the flips in the top three bits of the 32-bit tile number, so they can be combined
// with it by a plain "or".
constexpr uint32_t kFlipH = 0x80000000u, kFlipV = 0x40000000u, kFlipD = 0x20000000u;

// v runs down the picture, so an upright tile has (0, 1) at its bottom left. A horizontal flip
// exchanges the u values, a vertical one the v values. The diagonal flip swaps u and v: the quad's
// bottom left, (0, 1), shows (1, 0). With a horizontal flip as well, that corner is first mirrored
// to (1, 1), which the swap leaves alone. The lambda gives each case its readable name in the test
// output.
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

// A 20 x 10 map of 16-point tiles, every cell filled, seen through a 100 x 60 window under several
// placements: with culling the layer keeps every tile that reaches the window (or its 2-pixel
// margin), in the same order and with the same corners, drops the ones whose box misses it, and
// counts what it dropped as culled.
TEST_F(TileMapFixture, CullingDropsOnlyTilesOffTheWindow) {
    // 200 cells for 20 x 10, numbered 1, 2, 3, 4, 1 and so on, with a comma after each but the
    // last.
    std::string csv;
    for (int i = 0; i < 200; ++i)
        csv += std::to_string(1 + i % 4) + (i + 1 < 200 ? "," : "");
    writeFile(dir.file("wide.tmx"), R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width="20" height="10" tilewidth="16" tileheight="16">
 <tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="4" columns="2">
  <image source="tiles.png" width="32" height="32"/>
 </tileset>
 <layer name="l" width="20" height="10"><data encoding="csv">)" +
                                        csv + "</data></layer>\n</map>");
    struct Case {
        const char* what;
        Vec2 position;
        float scale;
        float rotationDegrees;
    };
    // At full size the map is 320 x 160 points against a window of 100 x 60. At x = -400 it ends
    // at -80, left of the window. The turned case matters most: there a tile's upright box can
    // reach the window while the tile itself does not.
    const Case cases[] = {
        {"at the origin, running off right and top", {0, 0}, 1.f, 0.f},
        {"moved left and down", {-150, -40}, 1.f, 0.f},
        {"halved", {80, 20}, 0.5f, 0.f},
        {"mirrored", {90, 0}, -1.f, 0.f},
        {"turned", {50, -30}, 1.f, 30.f},
        {"wholly off screen", {-400, 0}, 1.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMXTiledMap* map = TMXTiledMap::create("wide.tmx");
        ASSERT_TRUE(map->isLoaded()) << map->getLoadError();
        map->setPosition(c.position);
        map->setScale(c.scale);
        map->setRotation(c.rotationDegrees);
        // Each call uses a new renderer, so neither quads nor counts carry over between the two
        // draws. The quads are the return value, so the counts leave through the reference.
        auto draw = [&](bool cull, FrameStats& stats) {
            NullRenderer renderer;
            renderer.setCulling(cull);
            renderer.beginFrame(FrameSetup::onePixelPerPoint(100, 60));
            map->visit(renderer, AffineTransform::identity(), 1.f);
            renderer.endFrame();
            stats = renderer.getLastFrameStats();
            return renderer.allQuads();
        };
        FrameStats culledStats, fullStats;
        const std::vector<RenderQuad> culled = draw(true, culledStats);
        const std::vector<RenderQuad> full = draw(false, fullStats);
        // Every cell is filled, so the undisturbed draw must hand over all 200 quads. The
        // comparison below relies on this list being complete.
        ASSERT_EQ(full.size(), 200u);
        // Two oracles: a tile whose box around it misses the window is dropped, and a tile that
        // truly overlaps the window (separating axes: the window's two and the tile's two) is kept.
        const Vec2 window[4] = {{-2, -2}, {102, -2}, {102, 62}, {-2, 62}};
        // Projects the quad and the window, margin included, onto one axis and tells whether the
        // two intervals meet; mere touching counts. The axis need not have length 1, because both
        // sides are scaled alike. The huge starting values make the first corner set both ends.
        auto overlapsOn = [&](const RenderQuad& q, Vec2 axis) {
            float q0 = 1e30f, q1 = -1e30f, w0 = 1e30f, w1 = -1e30f;
            for (const RenderVertex& v : q.corners) {
                q0 = std::min(q0, v.xPoints * axis.x + v.yPoints * axis.y);
                q1 = std::max(q1, v.xPoints * axis.x + v.yPoints * axis.y);
            }
            for (Vec2 w : window) {
                w0 = std::min(w0, w.x * axis.x + w.y * axis.y);
                w1 = std::max(w1, w.x * axis.x + w.y * axis.y);
            }
            return q1 >= w0 && q0 <= w1;
        };
        // Projecting onto x and y alone compares the upright box around the quad with the window.
        auto boxReaches = [&](const RenderQuad& q) { return overlapsOn(q, {1, 0}) && overlapsOn(q, {0, 1}); };
        // Adds the two directions at right angles to the tile's bottom and left edges. With a =
        // (0, 0) and b = (16, 0) the first axis is (0, 16). A tile that passes the box test but
        // fails here may be kept or dropped; neither check below objects.
        auto overlaps = [&](const RenderQuad& q) {
            const RenderVertex& a = q.corners[BottomLeft];
            const RenderVertex& b = q.corners[BottomRight];
            const RenderVertex& d = q.corners[TopLeft];
            return boxReaches(q) && overlapsOn(q, {a.yPoints - b.yPoints, b.xPoints - a.xPoints}) &&
                   overlapsOn(q, {a.yPoints - d.yPoints, d.xPoints - a.xPoints});
        };
        // Exact comparison is intended: both draws place the same map in the same way, so a kept
        // tile's corners must come out identical.
        auto same = [](const RenderQuad& x, const RenderQuad& y) {
            for (int k = 0; k < 4; ++k)
                if (x.corners[k].xPoints != y.corners[k].xPoints ||
                    x.corners[k].yPoints != y.corners[k].yPoints || x.corners[k].u != y.corners[k].u ||
                    x.corners[k].v != y.corners[k].v)
                    return false;
            return true;
        };
        // Doubles as the count of matches and as the position in the culled list. For a full list
        // A B C D and a culled list B C, A does not match, B and C each move it on, and it ends at
        // 2.
        size_t kept = 0;
        for (const RenderQuad& q : full) {
            // The bounds check comes first, so the culled list is not read past its end once all
            // its quads are matched.
            const bool isKept = kept < culled.size() && same(culled[kept], q);
            if (isKept)
                ++kept;
            if (overlaps(q)) {
                EXPECT_TRUE(isKept) << "a tile on screen was dropped";
            }
            if (!boxReaches(q)) {
                EXPECT_FALSE(isKept) << "an off-screen tile was handed over";
            }
        }
        // A quad that is altered, repeated or out of order would stop the walk at its place, and
        // the count would fall short.
        EXPECT_EQ(kept, culled.size()) << "the kept tiles are the full list's, in its order";
        // Handed over plus dropped must make 200, so a tile cannot vanish without being counted.
        EXPECT_EQ(culledStats.culledQuads, 200u - culled.size());
    }
}

// Covers two ways to fail: a file that does not exist and one that breaks off inside its first
// tag. In both the caller still gets a node, with an error text and no layers, so no null check is
// needed before asking it.
TEST_F(TileMapFixture, AMissingOrBrokenMapGivesAnEmptyNode) {
    writeFile(dir.file("bad.tmx"), "<map orientation=\"orthogonal\" width=\"2\"");
    for (const char* name : {"nothing.tmx", "bad.tmx"}) {
        TMXTiledMap* map = TMXTiledMap::create(name);
        ASSERT_NE(map, nullptr) << name;
        EXPECT_FALSE(map->isLoaded()) << name;
        EXPECT_FALSE(map->getLoadError().empty()) << name;
        EXPECT_TRUE(map->getTileLayers().empty()) << name;
    }
}

} // namespace

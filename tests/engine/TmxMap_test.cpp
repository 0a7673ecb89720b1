/*
 * Checks how Tiled maps are read: layer encodings, flip bits, properties, tile sets and the error
 * texts for maps that cannot be used. Many tests build the XML as a string and pass it to
 * TmxMap::parse with a file reader that finds nothing. Those about references between files write
 * maps and tile sets into a temporary folder and go through the loading functions, and the last
 * two read maps from the real data folder. Results carry either a map or an error, so tests check
 * ok() before they look inside.
 */
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TmxMap.h"
#include "support/Base64Encode.h"
#include "support/RealData.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using engine::TmxLayer;
using engine::TmxMap;

// The 3 x 2 layer every encoding below stores: gid 2 flipped horizontally, gid 5 flipped every way.
const std::vector<uint32_t> kStoredGids = {1, 0, 0x80000002u, 3, 0xE0000005u, 4};

// Writes each gid as four bytes, lowest first, the order Tiled uses in its binary layer data:
// 0x80000002 becomes 02 00 00 80. Six gids give 24 bytes.
std::vector<uint8_t> littleEndian(const std::vector<uint32_t>& gids) {
    std::vector<uint8_t> out;
    for (uint32_t g : gids)
        for (int b = 0; b < 4; ++b)
            out.push_back(static_cast<uint8_t>(g >> (8 * b)));
    return out;
}

// windowBits 15 writes a zlib stream, 15 + 16 a gzip one, as Tiled does for the two compressions.
std::vector<uint8_t> deflateBytes(const std::vector<uint8_t>& in, int windowBits) {
    // The zeroed struct leaves the allocator fields null, which tells zlib to use its own; they
    // must be set before deflateInit2.
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is asked after the init because the bound depends on the stream's settings.
    // With a buffer of at least that size, a single deflate call with Z_FINISH can write the whole
    // stream.
    std::vector<uint8_t> out(deflateBound(&zs, in.size()) + 32);
    // zlib declares its input pointer without const, though deflate only reads from it.
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    // Cuts the buffer down to the bytes written; the spare zeros would otherwise end up in the
    // base64 text.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Writes rows of three as Tiled does, with a line break after each row and no comma after the last
// number. kStoredGids gives "1,0,2147483650," and "3,3758096389,4": the flip bits stay in the
// decimal number. The row length is fixed, so it suits maps three tiles wide.
std::string csv(const std::vector<uint32_t>& gids) {
    std::string s = "\n";
    for (size_t i = 0; i < gids.size(); ++i)
        s += std::to_string(gids[i]) + (i + 1 < gids.size() ? (i % 3 == 2 ? ",\n" : ",") : "\n");
    return s;
}

// Eight tiles in 4 columns and 2 rows, with firstgid 1, so gids 1 to 8 are valid and tile id 2 has
// gid 3. The tests on tile properties and on gids out of range depend on these numbers.
const char* kTileset =
    R"(<tileset firstgid="1" name="blocks" tilewidth="19" tileheight="19" tilecount="8" columns="4">
  <image source="blocks.png" width="76" height="38"/>
  <tile id="2"><properties><property name="TileType" value="RigidBlock"/><property name="RebornLandable" value="1"/></properties></tile>
 </tileset>)";

// Wraps a data element in a complete map with one layer, BlockLayer. The size goes to both the map
// and the layer, and the default 3 x 2 matches the six stored gids. The extra XML lands between
// the tile set and the layer, so map properties and further layers can be slipped in.
std::string mapWith(const std::string& dataElement, const std::string& extra = "", int width = 3,
                    int height = 2) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
           "renderorder=\"right-down\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" tilewidth=\"19\" tileheight=\"19\" infinite=\"0\">\n " + kTileset + "\n" + extra +
           " <layer id=\"1\" name=\"BlockLayer\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\">\n  " + dataElement + "\n </layer>\n</map>\n";
}

// The reader always answers false, so a map parsed here cannot use an external tile set. The path
// opens no file: it is the prefix of error texts and the base for relative image names.
engine::TmxResult parse(const std::string& xml) {
    return TmxMap::parse(xml, "maps/m.tmx", [](const std::string&, std::vector<uint8_t>&) { return false; });
}

TEST(TmxMap, EveryLayerEncodingGivesTheSameGidsAndFlips) {
    std::string xmlTiles;
    for (uint32_t g : kStoredGids)
        xmlTiles += "<tile gid=\"" + std::to_string(g) + "\"/>";
    // The three base64 variants start from the same bytes, so a difference between them can only
    // come from the compression step.
    std::vector<uint8_t> raw = littleEndian(kStoredGids);
    const std::map<std::string, std::string> encodings = {
        {"xml", "<data>" + xmlTiles + "</data>"},
        {"csv", "<data encoding=\"csv\">" + csv(kStoredGids) + "</data>"},
        {"base64", "<data encoding=\"base64\">\n   " + testsupport::base64(raw) + "\n  </data>"},
        {"base64+zlib", "<data encoding=\"base64\" compression=\"zlib\">" +
                            testsupport::base64(deflateBytes(raw, 15)) + "</data>"},
        {"base64+gzip", "<data encoding=\"base64\" compression=\"gzip\">" +
                            testsupport::base64(deflateBytes(raw, 15 + 16)) + "</data>"},
    };
    for (const auto& [name, data] : encodings) {
        SCOPED_TRACE(name);
        auto r = parse(mapWith(data));
        ASSERT_TRUE(r.ok()) << r.error;
        const TmxLayer* layer = r.map.getLayer("BlockLayer");
        ASSERT_NE(layer, nullptr);
        // The top three bits are split off: 0x80000002 is stored as gid 2 with a horizontal flip,
        // and 0xE0000005 as gid 5 with all three flips.
        EXPECT_EQ(layer->gids, (std::vector<uint32_t>{1, 0, 2, 3, 5, 4}));
        EXPECT_EQ(layer->gidAt(2, 0), 2u); // row 0 is the top row
        // Column 1 of row 1 is entry 1 * 3 + 1 = 4 in the list.
        EXPECT_EQ(layer->gidAt(1, 1), 5u);
        EXPECT_EQ(layer->flipsAt(2, 0), engine::TmxFlipHorizontal);
        EXPECT_EQ(layer->flipsAt(1, 1),
                  engine::TmxFlipHorizontal | engine::TmxFlipVertical | engine::TmxFlipDiagonal);
        EXPECT_EQ(layer->flipsAt(0, 0), 0);
        // Column 3 is outside the layer and must give 0. An index computed without a range check
        // would be 0 * 3 + 3 and return gid 3 from the next row.
        EXPECT_EQ(layer->gidAt(3, 0), 0u);
        EXPECT_EQ(layer->gidAt(0, -1), 0u);
        // Six cells, one of which holds gid 0, the empty cell.
        EXPECT_EQ(layer->nonEmptyCount(), 5);
    }
}

TEST(TmxMap, SizesPropertiesAndTilePropertiesByGid) {
    auto r = parse(mapWith("<data encoding=\"csv\">1,2,3,4,5,6</data>",
                           " <properties><property name=\"HeroStartBlock\" type=\"int\" value=\"4\"/>\n"
                           "  <property name=\"note\">two\nlines</property>\n"
                           "  <property name=\"cls\" type=\"class\"><properties><property name=\"a\" "
                           "value=\"1\"/></properties></property></properties>\n"));
    ASSERT_TRUE(r.ok()) << r.error;
    const TmxMap& m = r.map;
    EXPECT_EQ(m.getMapSize(), engine::Size(3, 2));
    EXPECT_EQ(m.getTileSize(), engine::Size(19, 19));
    EXPECT_EQ(m.getProperty("HeroStartBlock").asInt(-1), 4);
    // An unknown property yields an empty value, and its asInt returns the default passed in.
    EXPECT_EQ(m.getProperty("Missing").asInt(-1), -1);
    // A property with line breaks has its value as element text instead of in the value attribute,
    // and the break has to survive.
    EXPECT_EQ(m.getProperty("note").asString(), "two\nlines");
    // A class property becomes a nested set of values that is read with get.
    EXPECT_EQ(m.getProperty("cls").get("a").asInt(), 1);
    ASSERT_EQ(m.getTilesets().size(), 1u);
    // The image name in the XML is relative to the map, so blocks.png in maps/m.tmx becomes
    // maps/blocks.png.
    EXPECT_EQ(m.getTilesets()[0].imageSource, "maps/blocks.png");
    EXPECT_EQ(m.getTilesets()[0].tileCount, 8);
    // Properties are written per tile id but asked for per gid: gid 3 minus firstgid 1 is tile id
    // 2.
    EXPECT_EQ(m.getPropertiesForGid(3).get("TileType").asString(), "RigidBlock");
    // Flip bits left in the gid are ignored, so a raw value from a layer finds the same tile.
    EXPECT_EQ(m.getPropertiesForGid(3 | 0x80000000u).get("RebornLandable").asString(), "1");
    EXPECT_EQ(m.getPropertiesForGid(2).size(), 0u);
    // Gid 0 belongs to no tile set and has no properties, so callers may ask for an empty cell
    // without testing it first.
    EXPECT_EQ(m.getPropertiesForGid(0).get("TileType").asString(), "");
    EXPECT_EQ(m.getLayer("MopLayer0"), nullptr);
}

TEST(TmxMap, ObjectGroupsAndImageLayersAreSkippedAndGroupsAreEntered) {
    // The object's gid has a flip bit set and the image layer points outside the resource folder.
    // Neither may cause an error, because both elements are skipped and merely counted.
    std::string xml =
        mapWith("<data encoding=\"csv\">1,1,1,1,1,1</data>",
                " <objectgroup id=\"3\" name=\"o\"><object id=\"1\" gid=\"2147483649\" x=\"0\" "
                "y=\"0\"/></objectgroup>\n <imagelayer id=\"4\" name=\"sky\"><image "
                "source=\"../../outside.png\"/></imagelayer>\n <group name=\"g\" visible=\"0\" "
                "opacity=\"0.5\"><layer name=\"Inner\" width=\"3\" height=\"2\" opacity=\"0.5\"><data "
                "encoding=\"csv\">0,0,0,0,0,2</data></layer></group>\n");
    auto r = parse(xml);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.map.getSkippedObjectGroups(), 1);
    EXPECT_EQ(r.map.getSkippedImageLayers(), 1);
    const TmxLayer* inner = r.map.getLayer("Inner");
    ASSERT_NE(inner, nullptr);
    // The layer itself has no visible attribute; it is hidden because the group around it is.
    EXPECT_FALSE(inner->visible);
    // Opacity multiplies on the way down: 0.5 of the group times 0.5 of the layer is 0.25.
    EXPECT_FLOAT_EQ(inner->opacity, 0.25f);
    EXPECT_EQ(inner->gidAt(2, 1), 2u);
    // The group's state must not carry over to the layer that follows it.
    EXPECT_TRUE(r.map.getLayer("BlockLayer")->visible);
}

TEST(TmxMap, BrokenMapsAreReportedWithWhatIsWrong) {
    std::vector<uint8_t> raw = littleEndian(kStoredGids);
    std::vector<uint8_t> zlib = deflateBytes(raw, 15);
    // A zlib stream ends in a 4-byte checksum, so losing 6 bytes removes that and the last 2 bytes
    // of compressed data.
    std::vector<uint8_t> cut(zlib.begin(), zlib.end() - 6);
    // One gid of four bytes fewer leaves 5 of the 6 tiles.
    std::vector<uint8_t> shortRaw(raw.begin(), raw.end() - 4);
    struct Case {
        std::string xml;
        // A part of the expected error text, chosen to show that the right check fired and not
        // just that something failed.
        const char* mentions;
    };
    // Each entry breaks one thing. Among them, gid 9 is one past the eight tiles of the set and
    // sits at index 5, hence tile (2, 1) in a map three wide. The map of 100000 x 100000 cells
    // would need ten billion gids, so it has to be refused for its size. The mismatched closing
    // tag is on the third line of its XML, which the error must say.
    const Case cases[] = {
        {mapWith("<data encoding=\"hex\">00</data>"), "unknown layer encoding \"hex\""},
        {mapWith("<data encoding=\"base64\" compression=\"zstd\">KLUv/QBYAQ==</data>"), "zstd"},
        {mapWith("<data encoding=\"base64\" compression=\"lzma\">AAAA</data>"), "unknown layer compression"},
        {mapWith("<data encoding=\"csv\">1,2,3</data>"), "truncated (3 of 6 tiles)"},
        {mapWith("<data encoding=\"csv\">1,2,3,4,5,6,7</data>"), "more than 6"},
        {mapWith("<data encoding=\"csv\">1,2,,3,4,5</data>"), "empty entry"},
        {mapWith("<data encoding=\"csv\">1,2 3,4,5,6</data>"), "misses a comma"},
        {mapWith("<data encoding=\"csv\">1,2,x,4,5,6</data>"), "character 'x'"},
        {mapWith("<data encoding=\"csv\">1,2,3,4,5,99999999999</data>"), "too large"},
        {mapWith("<data encoding=\"base64\">" + testsupport::base64(shortRaw) + "</data>"),
         "truncated (5 of 6"},
        {mapWith("<data encoding=\"base64\">AAA*</data>"), "not valid base64"},
        {mapWith("<data encoding=\"base64\" compression=\"zlib\">" + testsupport::base64(cut) + "</data>"),
         "layer \"BlockLayer\""},
        {mapWith("<data encoding=\"base64\" compression=\"zlib\">AAAAAAAA</data>"), "corrupt"},
        {mapWith("<data encoding=\"csv\">1,2,3,4,5,9</data>"),
         "tile (2, 1) has gid 9, outside every tile set"},
        {mapWith("<data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"3\" height=\"2\">1</chunk></data>"),
         "infinite"},
        {mapWith("<data encoding=\"csv\">1,1,1,1,1,1</data>", "", 0, 2), "width=\"0\""},
        {"<map orientation=\"isometric\" width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"/>",
         "orientation \"isometric\" is not supported"},
        {"<map orientation=\"orthogonal\" infinite=\"1\" width=\"1\" height=\"1\" tilewidth=\"8\" "
         "tileheight=\"8\"/>",
         "infinite maps are not supported"},
        {"<map width=\"1\" height=\"1\" tileheight=\"8\"/>", "no tilewidth"},
        {"<map width=\"100000\" height=\"100000\" tilewidth=\"8\" tileheight=\"8\"><layer name=\"L\"><data "
         "encoding=\"base64\" compression=\"zlib\">eJwDAAAAAAE=</data></layer></map>",
         "more than"},
        {"<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><layer name=\"L\"/></map>",
         "no <data>"},
        {"<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><layer name=\"L\">", "at byte"},
        {"<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">\n <layer name=\"L\">\n  <data "
         "encoding=\"csv\">0</dat>\n </layer>\n</map>",
         "at line 3"},
        {"<tileset/>", "no <map>"},
    };
    for (const auto& c : cases) {
        auto r = parse(c.xml);
        EXPECT_FALSE(r.ok()) << c.xml;
        // rfind with position 0 can only match at the start, so this checks that the text begins
        // with the map's path.
        EXPECT_EQ(r.error.rfind("maps/m.tmx: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.xml << "\n -> " << r.error;
        // A failed parse hands out no half-read layers, even when the fault comes after some valid
        // tiles.
        EXPECT_TRUE(r.map.getLayers().empty());
    }
}

// Gives each test an empty resource root of its own; paths passed to write are relative to it.
class TmxFilesTest : public ::testing::Test {
protected:
    void write(const std::string& rel, const std::string& text) {
        // An output stream does not create folders, so names such as hd/image/tilemap/ch1.tmx need
        // theirs made first. Folders that already exist are no error.
        std::filesystem::create_directories(std::filesystem::path(dir_.file(rel)).parent_path());
        std::ofstream(dir_.file(rel), std::ios::binary) << text;
    }
    testsupport::TempDir dir_;
};

TEST_F(TmxFilesTest, AnExternalTilesetLoadsRelativeToTheMapAndItsImageRelativeToItself) {
    // Four tiles without a firstgid: that number belongs to the map that refers to the set. The
    // image path climbs out of tiles/ but stays inside the root.
    write("tiles/t.tsx", R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="ext" tilewidth="19" tileheight="19" tilecount="4" columns="2">
 <image source="../art/t.png" width="38" height="38"/>
 <tile id="3"><properties><property name="TileType" value="ItemCoin"/><property name="CoinType" value="5"/></properties></tile>
</tileset>)");
    // The inline set has 2 tiles and takes gids 1 and 2; the external one starts at 3 and its 4
    // tiles reach up to gid 6.
    write("maps/m.tmx", R"(<map orientation="orthogonal" width="2" height="1" tilewidth="19" tileheight="19">
 <tileset firstgid="1" name="inline" tilewidth="19" tileheight="19" tilecount="2" columns="2"><image source="a.png" width="38" height="19"/></tileset>
 <tileset firstgid="3" source="../tiles/t.tsx"/>
 <layer name="ItemLayer0" width="2" height="1"><data encoding="csv">6,2</data></layer>
</map>)");
    auto r = TmxMap::loadFromRoot(dir_.path(), "maps/m.tmx");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.map.getTilesets().size(), 2u);
    const engine::TmxTileset& ext = r.map.getTilesets()[1];
    EXPECT_EQ(ext.name, "ext");
    EXPECT_EQ(ext.firstGid, 3u);
    EXPECT_EQ(ext.sourceFile, "tiles/t.tsx");
    // Resolved from the tile set's own folder: tiles/ plus ../art/t.png is art/t.png. Starting
    // from the map's folder would give the same text here, but sourceFile above shows which file
    // the set came from.
    EXPECT_EQ(ext.imageSource, "art/t.png");
    // Compares addresses, so the lookup must return the set stored in the map and not a copy.
    EXPECT_EQ(r.map.getTilesetForGid(6), &ext);
    EXPECT_EQ(r.map.getTilesetForGid(2)->name, "inline");
    // Gid 6 minus firstgid 3 is tile id 3, the one with the coin properties.
    EXPECT_EQ(r.map.getPropertiesForGid(6).get("CoinType").asInt(), 5);
    EXPECT_EQ(r.map.getLayer("ItemLayer0")->gidAt(0, 0), 6u);

    // A gid past the external set's last tile belongs to no set.
    write("maps/past.tmx", R"(<map width="1" height="1" tilewidth="19" tileheight="19">
 <tileset firstgid="3" source="../tiles/t.tsx"/><layer name="L"><data encoding="csv">7</data></layer></map>)");
    // The set covers gids 3 to 3 + 4 - 1 = 6, so 7 is the first one outside.
    EXPECT_NE(TmxMap::loadFromRoot(dir_.path(), "maps/past.tmx").error.find("outside every tile set"),
              std::string::npos);
}

TEST_F(TmxFilesTest, TilesetReferencesMayNotLeaveTheRootOrBeMissing) {
    // From maps/ the first step up reaches the root and the second one leaves it.
    write("maps/up.tmx", R"(<map width="1" height="1" tilewidth="8" tileheight="8">
 <tileset firstgid="1" source="../../secret.tsx"/><layer name="L"><data encoding="csv">0</data></layer></map>)");
    write("maps/gone.tmx", R"(<map width="1" height="1" tilewidth="8" tileheight="8">
 <tileset firstgid="1" source="none.tsx"/><layer name="L"><data encoding="csv">0</data></layer></map>)");
    // The image path is absolute. It is refused while the map is read, although no such image is
    // put on disk.
    write("maps/img.tmx", R"(<map width="1" height="1" tilewidth="8" tileheight="8">
 <tileset firstgid="1" name="x" tilewidth="8" tileheight="8"><image source="/etc/x.png"/></tileset></map>)");
    EXPECT_NE(TmxMap::loadFromRoot(dir_.path(), "maps/up.tmx").error.find("outside the resource folder"),
              std::string::npos);
    // The message gives the path after resolving it against the map's folder, which is where the
    // missing file has to go.
    EXPECT_NE(TmxMap::loadFromRoot(dir_.path(), "maps/gone.tmx")
                  .error.find("tile set file not found: maps/none.tsx"),
              std::string::npos);
    EXPECT_NE(TmxMap::loadFromRoot(dir_.path(), "maps/img.tmx").error.find("outside the resource folder"),
              std::string::npos);
    // The same limit holds for the path of the map itself.
    EXPECT_FALSE(TmxMap::loadFromRoot(dir_.path(), "../x.tmx").ok());

    // A broken tile set file is named, with the line its syntax error is on.
    write("maps/broken.tsx",
          "<tileset name=\"b\"\n tilewidth=\"8\" tileheight=\"8\">\n <image source=\"b.png\"\n</tileset>");
    write("maps/usesbroken.tmx", R"(<map width="1" height="1" tilewidth="8" tileheight="8">
 <tileset firstgid="1" source="broken.tsx"/><layer name="L"><data encoding="csv">0</data></layer></map>)");
    // The image tag is never closed, so the parser stumbles over the closing tag on the fourth
    // line. The error must name the tile set file, since a line number alone would be looked up in
    // the map.
    const std::string brokenError = TmxMap::loadFromRoot(dir_.path(), "maps/usesbroken.tmx").error;
    EXPECT_NE(brokenError.find("maps/broken.tsx: "), std::string::npos) << brokenError;
    EXPECT_NE(brokenError.find("at line 4"), std::string::npos) << brokenError;
}

TEST_F(TmxFilesTest, AnImageWithoutSizeIsMeasuredFromItsPngHeader) {
    // Only the signature and IHDR are read: 101 x 68 pixels, 1 px margin and spacing, 32 px tiles.
    std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x65\0\0\0\x44", 24);
    // The string is built with an explicit length of 24 because its zero bytes would end it early:
    // 8 bytes of signature, 4 of chunk length, 4 of chunk name, then width 0x65 = 101 and height
    // 0x44 = 68. There is no pixel data, so a full decode of this file could not succeed.
    write("maps/t.png", png);
    write("maps/m.tmx", R"(<map width="1" height="1" tilewidth="32" tileheight="32">
 <tileset firstgid="1" name="old" tilewidth="32" tileheight="32" spacing="1" margin="1"><image source="t.png"/></tileset>
 <layer name="L"><data encoding="csv">6</data></layer></map>)");
    auto r = TmxMap::loadFromRoot(dir_.path(), "maps/m.tmx");
    ASSERT_TRUE(r.ok()) << r.error;
    const engine::TmxTileset& ts = r.map.getTilesets()[0];
    EXPECT_EQ(ts.imageWidthPixels, 101);
    EXPECT_EQ(ts.imageHeightPixels, 68);
    // Across, 3 tiles of 32 with 2 gaps and 2 margins take 100 of 101 pixels; down, 2 tiles with 1
    // gap and 2 margins take 67 of 68. Gid 6 in the layer is therefore the last valid one.
    EXPECT_EQ(ts.tileCount, 6); // 3 columns x 2 rows
    EXPECT_EQ(ts.columns, 3);
}

TEST(TmxMap, WithoutTileCountTheGridIsMeasuredInsideTheMargin) {
    struct Case {
        int width, height, margin, spacing;
        // Expected results. Width 103 less 8 for the margins is 95, exactly 5 tiles, while 102
        // leaves 94 and room for 4. Without a margin, 5 tiles and 4 gaps of 1 pixel fill 99
        // exactly, because no gap follows the last tile. Two rows fit in each case.
        int columns, count;
    };
    // 19-pixel tiles. 102 = 5 * 19 + 7: with a 4-pixel margin on both sides only 4 columns fit.
    const Case cases[] = {{102, 46, 4, 0, 4, 8}, {103, 46, 4, 0, 5, 10}, {99, 40, 0, 1, 5, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The XML gives neither tilecount nor columns, which is what makes the parser work them
        // out from the image size.
        auto r = parse(R"(<map width="1" height="1" tilewidth="19" tileheight="19">
 <tileset firstgid="1" name="t" tilewidth="19" tileheight="19" margin=")" +
                       std::to_string(c.margin) + "\" spacing=\"" + std::to_string(c.spacing) +
                       "\"><image source=\"t.png\" width=\"" + std::to_string(c.width) + "\" height=\"" +
                       std::to_string(c.height) + R"("/></tileset>
 <layer name="L"><data encoding="csv">1</data></layer></map>)");
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.map.getTilesets()[0].columns, c.columns);
        EXPECT_EQ(r.map.getTilesets()[0].tileCount, c.count);
    }
}

TEST_F(TmxFilesTest, GameMapsLoadThroughTheResourceRootAndFailuresAreLoggedOnce) {
    // The tile set lies under the plain root and the map under hd/, so loading the map has to find
    // its tile set through the search paths and not next to the map on disk.
    write(
        "image/tilemap/t.tsx",
        R"(<tileset name="t" tilewidth="19" tileheight="19" tilecount="1" columns="1"><image source="t.png" width="19" height="19"/></tileset>)");
    write("hd/image/tilemap/ch1.tmx", R"(<map width="1" height="1" tilewidth="19" tileheight="19">
 <tileset firstgid="1" source="t.tsx"/><layer name="L"><data encoding="csv">1</data></layer></map>)");
    write("image/tilemap/bad.tmx", "<map width=\"1\"");
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(dir_.path());
    files.setSearchPaths({"hd"});
    // Forgets messages already logged in this process, so the first failure below is sure to write
    // its line.
    engine::resetLogOnce();
    std::vector<std::string> lines;
    // The sink refers to the local list and must be removed before the function ends.
    engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    auto good = TmxMap::loadFile("image/tilemap/ch1.tmx");
    auto bad1 = TmxMap::loadFile("image/tilemap/bad.tmx");
    auto bad2 = TmxMap::loadFile("image/tilemap/bad.tmx");
    // The global sink, root and search paths are put back before the first ASSERT, which would
    // leave the function on failure and let later tests run with them.
    engine::setLogSink(nullptr);
    files.setResourceRoot(".");
    files.setSearchPaths({});
    ASSERT_TRUE(good.ok()) << good.error;
    // The name stays the one the game uses, without the search folder hd in it.
    EXPECT_EQ(good.map.getTilesets()[0].sourceFile, "image/tilemap/t.tsx");
    EXPECT_FALSE(bad1.ok());
    EXPECT_FALSE(bad2.ok());
    // Both loads of the bad map fail, but the second adds no line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("image/tilemap/bad.tmx"), std::string::npos);
}

TEST_F(TmxFilesTest, ALoneTilesetFileLoads) {
    // The same element that is used inline in maps serves as a file of its own, firstgid included.
    write("t.tsx", kTileset);
    auto r = TmxMap::loadTilesetFromRoot(dir_.path(), "t.tsx");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.tileset.name, "blocks");
    // In a tile set the key is the tile's own id, 2, not the gid 3 it has in a map with firstgid
    // 1.
    EXPECT_EQ(r.tileset.tileProperties.at(2).get("TileType").asString(), "RigidBlock");
    EXPECT_FALSE(TmxMap::loadTilesetFromRoot(dir_.path(), "none.tsx").ok());
}

// Maps saved by Tiled itself: the same map in three encodings, and every flip combination.
TEST(TmxRealMaps, OneMapSavedInThreeWaysGivesTheSameGids) {
    REQUIRE_REAL_DATA("tmx");
    // The three maps share this root, so the external tile set is found by the path written in the
    // map.
    const std::string root = testpaths::realData("tmx/mapeditor-rs-tiled");
    auto plain = TmxMap::loadFromRoot(root, "assets/tiled_base64.tmx");
    auto gzip = TmxMap::loadFromRoot(root, "assets/tiled_base64_gzip.tmx");
    auto external = TmxMap::loadFromRoot(root, "assets/tiled_base64_external.tmx");
    ASSERT_TRUE(plain.ok()) << plain.error;
    ASSERT_TRUE(gzip.ok()) << gzip.error;
    ASSERT_TRUE(external.ok()) << external.error;
    const TmxLayer& a = plain.map.getLayers().at(0);
    EXPECT_EQ(a.widthTiles, 100);
    EXPECT_GT(a.nonEmptyCount(), 0);
    EXPECT_EQ(a.gids, gzip.map.getLayers().at(0).gids);
    // Keeping the tile set in its own file must not change the gids, nor may the compression in
    // the check above.
    EXPECT_EQ(a.gids, external.map.getLayers().at(0).gids);
    EXPECT_EQ(plain.map.getPropertiesForGid(2).get("a tile property").asString(), "123");
    EXPECT_EQ(a.properties.get("prop2").asString(), "some text");
}

TEST(TmxRealMaps, AllEightFlipCombinationsOfOneTileAreSeparatedFromTheGid) {
    REQUIRE_REAL_DATA("tmx");
    auto r = TmxMap::loadFromRoot(testpaths::realData("tmx/mapeditor-tiled/tests"),
                                  "automapping/ignore-flip/map.tmx");
    ASSERT_TRUE(r.ok()) << r.error;
    const TmxLayer& layer = r.map.getLayers().at(0);
    std::vector<int> flips;
    // Goes row by row, which fixes the order of the expected list below.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            EXPECT_EQ(layer.gidAt(col, row), 2u);
            flips.push_back(layer.flipsAt(col, row));
        }
    // The three flips are the bits 2, 4 and 8, so their eight combinations are the even numbers
    // from 0 to 14. The first row has bit 2 clear and the second has it set.
    EXPECT_EQ(flips, (std::vector<int>{0, 4, 8, 12, 2, 6, 10, 14}));
    // The image lies outside the map's folder, and its path comes out relative to the root, with
    // no steps up left in it.
    EXPECT_EQ(r.map.getTilesets().at(0).imageSource, "data/yy-export/spr_test_tileset.png");
}

} // namespace

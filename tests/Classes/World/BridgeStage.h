// Fixture for the segment and bridge-flow tests: small level files written from text pictures into a
// temporary resource root, a fresh player record and run record, a director stepped at fixed dt on a
// chosen window (the design is always 320 points high, so 960 x 640 is 480 wide and 2400 x 1080 is
// 711), the sprite frames the bridges ask for made in memory, and the engine log captured.
//
// Tile pictures: every character of a row is one tile of the shared tile set (see kLegend); '.' and
// ' ' are empty. Rows are given top row first, as Tiled numbers them.
#pragma once

#include "Classes/Progress/ProgressTestFixture.h"

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "Run/HeroInterface.h"
#include "Run/StageMgr.h"

#include "JLib/JLayer.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bridgetest {

constexpr float kFrameSeconds = 1.f / 60.f;

// One tile of the shared tile set: its picture character and its properties.
struct LegendTile {
    char symbol;
    // Both halves are written as text into the tileset XML, so numbers such as a CoinType of 10
    // are kept here as strings.
    std::vector<std::pair<std::string, std::string>> properties;
};

// The position in this list is the tile's identity: index i becomes tile id i in writeTileset and
// gid i + 1 in gidOf. Inserting or reordering entries is harmless as long as both keep reading
// this list. The 16 entries exactly fill the 4 x 4 sheet that writeTileset declares, so a
// seventeenth also needs a larger image size there.
inline const std::vector<LegendTile>& legend() {
    static const std::vector<LegendTile> tiles = {
        {'#', {{"TileType", "RigidBlock"}}},
        {'R', {{"TileType", "RigidBlock"}, {"RebornLandable", "1"}}},
        {'m', {{"TileType", "Mop"}, {"MopType", "1"}}},
        {'w', {{"TileType", "Mop"}, {"MopType", "5"}}},
        {'1', {{"TileType", "SPItem"}, {"ItemType", "1"}}},
        {'2', {{"TileType", "SPItem"}, {"ItemType", "2"}}},
        {'3', {{"TileType", "SPItem"}, {"ItemType", "3"}}},
        {'4', {{"TileType", "SPItem"}, {"ItemType", "4"}}},
        {'6', {{"TileType", "SPItem"}, {"ItemType", "6"}}},
        {'c', {{"TileType", "SPSubItem"}, {"ItemType", "2"}, {"SubInfo", "1"}}},
        {'C', {{"TileType", "SPSubItem"}, {"ItemType", "2"}, {"SubInfo", "2"}}},
        {'x', {{"TileType", "SPSubItem"}, {"ItemType", "5"}, {"SubInfo", "2"}}},
        {'o', {{"TileType", "ItemCoin"}, {"CoinType", "1"}}},
        {'O', {{"TileType", "ItemCoin"}, {"CoinType", "10"}}},
        {'?', {{"TileType", "Ladder"}}},
        {'d', {{"Decoration", "vine"}}},
    };
    return tiles;
}

// Gids start at 1 because the maps declare firstgid 1, and 0 means an empty cell. For example 'm'
// is at index 2 of the legend and gives 3.
inline int gidOf(char symbol) {
    if (symbol == '.' || symbol == ' ')
        return 0;
    const auto& tiles = legend();
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].symbol == symbol)
            return static_cast<int>(i) + 1;
    // An unknown character fails the test without stopping it; the cell is then written as empty
    // so the map stays well formed.
    ADD_FAILURE() << "no legend tile '" << symbol << "'";
    return 0;
}

// A layer: its name and its rows, top row first.
using LayerPicture = std::pair<std::string, std::vector<std::string>>;

// One position of a bridge list: the segment name, the special item type it allows (0: none) and
// whether it allows monsters.
struct ListEntry {
    // Entries may repeat a name; writeList gives all repeats the same tile.
    std::string segment;
    // Must stay within 0 to 6: it is added to the number of segment names to form a gid, and 7
    // would land on the Mop tile.
    int itemType = 0;
    bool monsters = false;
};

// A stand-in runner at the hero's usual x: its contact rect is given in run-layer points.
class StandInHero : public HeroInterface {
public:
    // The layer already exists here, since default member initializers run before the constructor
    // body even though the field is declared further down.
    StandInHero() { layer->setPosition(80.f, 80.f); }
    JLayer* getHeroLayer() override { return layer.get(); }
    // The centre of the contact rect, so a test that moves rect moves this point too; the layer's
    // own position plays no part.
    engine::Vec2 getMagnetPos() const override { return engine::Vec2(rect.getMidX(), rect.getMidY()); }
    // Amounts add up over the whole test, so a check after several hits sees their sum.
    void reduceLifeBy(float amount) override { lifeLost += amount; }
    void setVy(float) override {}
    int getHeroNumber() const override { return 0; }
    // Converts by translation only: with rect at x 200 and the segment at x 150 the result is at x
    // 50, with the size unchanged. This matches the segment's own space as long as the segment
    // sits directly in the run layer, unscaled and unrotated, with its position as its origin.
    engine::Rect getRectInNodeSpace(const engine::Node* segment) const override {
        return engine::Rect(rect.origin.x - segment->getPositionX(), rect.origin.y - segment->getPositionY(),
                            rect.size.width, rect.size.height);
    }
    engine::RefPtr<JLayer> layer{JLayer::create()};
    engine::Rect rect;
    float lifeLost = 0.f;
};

// SetUp provides only the tileset of chapter 1, the collision data and a started stage. Each test
// adds its own segments and bridge list, and a test that uses another chapter must also call
// writeTileset for it, because segments refer to a tiles.tsx in their own directory.
class BridgeStage : public FreshRecordTest {
protected:
    void SetUp() override {
        FreshRecordTest::SetUp();
        setWindow(960, 640);
        engine::FileUtils::getInstance().setResourceRoot(root.path());
        engine::FileUtils::getInstance().setSearchPaths({});
        // The sink captures this fixture, so TearDown has to remove it before the object is
        // destroyed; otherwise a later log line would write into freed memory.
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        engine::resetLogOnce();
        // These frames are registered by name in the cache, so no image files are needed under the
        // temporary root. Each is one tile, 19 x 19, in size.
        for (const char* frame : {"item_cloud_01.png", "item_cloud_02.png", "item_cloud_03.png",
                                  "fever_bg.png", "fever_l3.png", "fever_light.png"})
            addSolidFrame(frame, 19, 19);
        writeTileset(1);
        writeCollisionInfo();
        // The chapter is chosen before startStage so that the stage starts with it already set.
        stage()->curChapter = 1;
        stage()->startStage();
        // Seeded last, so that any random draws made while the stage starts do not shift the
        // sequence a test sees.
        srand48(11);
    }
    void TearDown() override {
        // The director goes first, so the running scene is let go before the frames and textures
        // its nodes may use are removed from the caches.
        engine::Director::getInstance().reset();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        // The root is global state and would otherwise still point into this test's temporary
        // directory.
        engine::FileUtils::getInstance().setResourceRoot(".");
        engine::setLogSink(nullptr);
        engine::resetLogOnce();
        ExternMgr::releaseInstance();
        FreshRecordTest::TearDown();
    }

    // A fresh director on a window of that many pixels; the design is 320 points high.
    void setWindow(int widthPixels, int heightPixels) {
        engine::Director& director = engine::Director::getInstance();
        // A test may call this again to change the window, but nodes from the earlier scene must
        // not be used afterwards, and scene then points to the new one.
        director.reset();
        director.setFrameSize(
            engine::Size(static_cast<float>(widthPixels), static_cast<float>(heightPixels)));
        const float designWidth = 320.f * static_cast<float>(widthPixels) / static_cast<float>(heightPixels);
        director.setDesignResolutionSize(designWidth, 320.f, engine::ResolutionPolicy::FixedHeight);
        // The game code reads the design size from GameCommon rather than the director, so both
        // must be given the same values.
        GameCommon::getInstance()->setDesignSize(engine::Size(designWidth, 320.f));
        scene = engine::Scene::create();
        director.runWithScene(scene);
    }
    static float designWidth() { return GameCommon::getInstance()->designSize.width; }

    static void step(float seconds = kFrameSeconds) { engine::Director::getInstance().step(seconds); }

    // The image is created with as many pixels as the frame has points. The frame covers the whole
    // texture, unrotated, with no offset and its original size equal to its rect, so it behaves as
    // an untrimmed sprite.
    static void addSolidFrame(const std::string& name, int widthPoints, int heightPoints) {
        engine::Texture2D* texture = engine::Texture2D::createWithImage(
            engine::Image::solid(widthPoints, heightPoints, 200, 200, 200, 255), "", 1.f);
        const engine::Rect rect(0.f, 0.f, static_cast<float>(widthPoints), static_cast<float>(heightPoints));
        engine::SpriteFrameCache::getInstance().addSpriteFrame(
            engine::SpriteFrame::createWithTexture(texture, rect, false, engine::Vec2(), rect.size), name);
    }

    // Missing directories are created and an existing file is replaced. The stream is a temporary
    // that closes at the end of the statement, so the file is complete on return.
    void write(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(root.file(rel)).parent_path());
        std::ofstream(root.file(rel), std::ios::binary) << text;
    }

    static std::string chapterDir(int chapter) {
        return "image/tilemap/chapter" + std::to_string(chapter) + "/";
    }

    // The sheet is declared as 4 columns of 19, which gives the 76 x 76 image size. The image is
    // only named; this method does not create tiles.png.
    void writeTileset(int chapter) const {
        std::string tsx =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset name=\"fixture\" tilewidth=\"19\" "
            "tileheight=\"19\" tilecount=\"" +
            std::to_string(legend().size()) +
            "\" columns=\"4\">\n <image source=\"tiles.png\" width=\"76\" height=\"76\"/>\n";
        // Ids count from 0 within the tileset, one below the gids that the layers use.
        for (size_t i = 0; i < legend().size(); ++i) {
            tsx += " <tile id=\"" + std::to_string(i) + "\"><properties>";
            for (const auto& [key, value] : legend()[i].properties)
                tsx += "<property name=\"" + key + "\" value=\"" + value + "\"/>";
            tsx += "</properties></tile>\n";
        }
        write(chapterDir(chapter) + "tiles.tsx", tsx + "</tileset>\n");
    }

    // Turns a picture into CSV gids, row by row from the top. Rows shorter than width are padded
    // with empty cells and longer ones are cut off. With width 3, the rows "#" and ".m" give
    // 1,0,0,0,3,0.
    static std::string csvLayer(const std::string& name, const std::vector<std::string>& rows, int width) {
        std::string out = " <layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
                          std::to_string(rows.size()) + "\"><data encoding=\"csv\">";
        for (size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; c < width; ++c) {
                const char symbol =
                    c < static_cast<int>(rows[r].size()) ? rows[r][static_cast<size_t>(c)] : '.';
                out += std::to_string(gidOf(symbol));
                // A comma follows each cell except the last one of the last row, also across row
                // ends.
                if (r + 1 < rows.size() || c + 1 < width)
                    out += ",";
            }
        return out + "</data></layer>\n";
    }

    // A segment map "ch<c>_bridge_<name>.tmx" of `width` tiles and as many rows as the layers have.
    void writeSegment(int chapter, const std::string& name, int width,
                      const std::vector<LayerPicture>& layers) const {
        // The first layer sets the map height, so all layers should have the same number of rows.
        // Without layers the map is one row high and empty.
        const size_t height = layers.empty() ? 1 : layers.front().second.size();
        std::string tmx =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
            "renderorder=\"right-down\" width=\"" +
            std::to_string(width) + "\" height=\"" + std::to_string(height) +
            "\" tilewidth=\"19\" tileheight=\"19\" infinite=\"0\">\n <tileset firstgid=\"1\" "
            "source=\"tiles.tsx\"/>\n";
        for (const auto& [layerName, rows] : layers)
            tmx += csvLayer(layerName, rows, width);
        write(chapterDir(chapter) + "ch" + std::to_string(chapter) + "_bridge_" + name + ".tmx",
              tmx + "</map>\n");
    }

    // A plain 30-tile segment: a floor two tiles deep under 15 empty rows.
    void writeFloorSegment(int chapter, const std::string& name) const {
        // The segment is 30 x 19 = 570 points wide and 17 x 19 = 323 high, just over the design
        // height. The top of the floor lies 2 x 19 = 38 points above the bottom edge.
        std::vector<std::string> rows(17, std::string(30, '.'));
        rows[15] = rows[16] = std::string(30, '#');
        writeSegment(chapter, name, 30, {{"BlockLayer", rows}});
    }

    // The bridge list of a chapter; `withItemOn`/`withMopOn` false leave those layers out.
    void writeList(int chapter, const std::vector<ListEntry>& entries, bool withItemOn = true,
                   bool withMopOn = true, int heroStartBlock = 4) const {
        // Unique names in order of first use. With N names, gids 1 to N are the segments, N + 1 to
        // N + 6 the item types and N + 7 the monster flag. For entries a, b, a with item 2 on the
        // second and monsters on the third, N is 2 and the layers read 1,2,1 then 0,4,0 then
        // 0,0,9.
        std::vector<std::string> names;
        for (const ListEntry& e : entries)
            if (std::find(names.begin(), names.end(), e.segment) == names.end())
                names.push_back(e.segment);
        const size_t flagTiles = 7; // SPItem 1..6, then Mop
        std::string tmx =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map orientation=\"orthogonal\" width=\"" +
            std::to_string(entries.size()) + "\" height=\"1\" tilewidth=\"19\" tileheight=\"19\">\n";
        // A negative value leaves the property out altogether, while 0 is still written.
        if (heroStartBlock >= 0)
            tmx += " <properties><property name=\"HeroStartBlock\" type=\"int\" value=\"" +
                   std::to_string(heroStartBlock) + "\"/></properties>\n";
        tmx += " <tileset firstgid=\"1\" name=\"list\" tilewidth=\"19\" tileheight=\"19\" tilecount=\"" +
               std::to_string(names.size() + flagTiles) +
               "\" columns=\"1\"><image source=\"list.png\" width=\"19\" height=\"" +
               std::to_string(19 * (names.size() + flagTiles)) + "\"/>\n";
        for (size_t i = 0; i < names.size(); ++i)
            tmx += "  <tile id=\"" + std::to_string(i) +
                   "\"><properties><property name=\"TileType\" value=\"" + names[i] +
                   "\"/></properties></tile>\n";
        // Item type t gets id N + t - 1, which is gid N + t, the value the ItemOn layer computes.
        for (int t = 1; t <= 6; ++t)
            tmx += "  <tile id=\"" + std::to_string(names.size() + static_cast<size_t>(t) - 1) +
                   "\"><properties><property name=\"TileType\" value=\"SPItem\"/><property name=\"ItemType\" "
                   "value=\"" +
                   std::to_string(t) + "\"/></properties></tile>\n";
        tmx +=
            "  <tile id=\"" + std::to_string(names.size() + 6) +
            "\"><properties><property name=\"TileType\" value=\"Mop\"/></properties></tile>\n </tileset>\n";
        // Builds the single row of a layer from one gid per entry, with commas only between them;
        // sharing it keeps the three layers the same length.
        auto row = [&](auto gidFor) {
            std::string csv;
            for (size_t i = 0; i < entries.size(); ++i)
                csv += std::to_string(gidFor(entries[i])) + (i + 1 < entries.size() ? "," : "");
            return csv;
        };
        tmx +=
            " <layer name=\"BridgeLayer\" width=\"" + std::to_string(entries.size()) +
            "\" height=\"1\"><data encoding=\"csv\">" + row([&](const ListEntry& e) {
                // The search cannot miss, because names was filled from these same entries.
                return static_cast<int>(std::find(names.begin(), names.end(), e.segment) - names.begin()) + 1;
            }) +
            "</data></layer>\n";
        // Leaving the layer out is a different case from a present layer whose cells are all 0,
        // which is what entries without items produce.
        if (withItemOn)
            tmx += " <layer name=\"ItemOn\" width=\"" + std::to_string(entries.size()) +
                   "\" height=\"1\"><data encoding=\"csv\">" + row([&](const ListEntry& e) {
                       return e.itemType > 0 ? static_cast<int>(names.size()) + e.itemType : 0;
                   }) +
                   "</data></layer>\n";
        if (withMopOn)
            tmx +=
                " <layer name=\"MopOn\" width=\"" + std::to_string(entries.size()) +
                "\" height=\"1\"><data encoding=\"csv\">" +
                row([&](const ListEntry& e) { return e.monsters ? static_cast<int>(names.size()) + 7 : 0; }) +
                "</data></layer>\n";
        write(chapterDir(chapter) + "ch" + std::to_string(chapter) + "_bridges.tmx", tmx + "</map>\n");
    }

    // Monster bodies of chapter 1: 30 x 40 at (4, 0) for every type.
    void writeCollisionInfo() const {
        std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
        // Covers types 1 to 5, which includes both monster types in the legend, 1 and 5.
        for (int type = 1; type <= 5; ++type) {
            char key[16];
            for (const auto& [suffix, value] : std::vector<std::pair<const char*, const char*>>{
                     {"x", "4"}, {"y", "0"}, {"w", "30"}, {"h", "40"}}) {
                // Both numbers are padded to two digits, so the width of type 3 is stored under
                // M_01_03_w. Such a key takes 9 characters and fits the buffer with its
                // terminator.
                std::snprintf(key, sizeof key, "M_%02d_%02d_%s", 1, type, suffix);
                plist += std::string(" <key>") + key + "</key><string>" + value + "</string>\n";
            }
        }
        write("CollisionInfo.plist", plist + "</dict></plist>\n");
    }

    // Matches a substring of any line captured since SetUp installed the sink, so output from
    // before that point is not found.
    bool logged(const std::string& part) const {
        for (const std::string& line : logLines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    // Counts lines rather than occurrences: a line that contains the text twice adds one.
    int loggedCount(const std::string& part) const {
        int n = 0;
        for (const std::string& line : logLines)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    testsupport::TempDir root;
    // A plain pointer that does not keep the scene alive; it is stale once the director is reset.
    engine::Scene* scene = nullptr;
    // Starts empty for each test, because the test framework builds a new fixture object every
    // time.
    std::vector<std::string> logLines;
};

} // namespace bridgetest

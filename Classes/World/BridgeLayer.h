// One level segment: built once per run from its TMX map (solid blocks, cloud platforms, and coins,
// special items and monsters in three alternative layouts), then reused every time it comes round.
// BridgeMgr creates, moves, refreshes and retires it; it ticks its items and tests them against the
// hero; the hero reads its blocks. Segment space: origin at the lower-left corner, y up, points.
#pragma once

#include "World/FlowingLayer.h"

#include "engine/Ref.h"
#include "engine/Types.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Sprite;
class TMXLayer;
class TMXTiledMap;
class TmxTilesetCache;
} // namespace engine

class BlockBox;
class BridgeOrder;
class GameItem;

class BridgeLayer : public FlowingLayer {
public:
    static constexpr int kVariantCount = 3;
    static constexpr int kNoFeverIndex = -1;

    // "image/tilemap/chapter<c>/ch<c>_bridge_<name>.tmx".
    static std::string mapPath(int chapter, const std::string& name);

    // Builds the segment `name` of StageMgr's chapter (fever segments always come from chapter 1).
    // Normal segments: fever false, feverIndex -1, feverFactor 1. Maps of one load share `tilesets`.
    // A segment that cannot run (its map or its "BlockLayer" missing) is logged with the file name
    // and gives null; the caller leaves it out of the run. Autoreleased.
    static BridgeLayer* Create(const std::string& name, bool fever, int feverIndex, float feverFactor,
                               engine::TmxTilesetCache* tilesets = nullptr);

    // Whether a block of `blocks` (solid or cloud) came from that tile.
    bool isBlockAt(int column, int row) const;
    void showCloud(bool show);
    // The warning that the cloud power ends soon: the clouds blink.
    void informCloudEnd();
    void hideAllItems();
    // Hides the power items (types 3 to 6) still lying on the segment; coins, monsters, life and
    // cloud items stay.
    void hideSPItems();
    // Prepares another pass across the screen with a fresh item variant; `order` is null for the
    // fever segments (variant 0, every item allowed).
    void refreshLayer(const BridgeOrder* order);
    void checkItemContact();
    // `dtScaled` is the frame time already multiplied by the run speed.
    void tick(float dtScaled);

    int getWidthTiles() const { return widthTiles; }
    int getHeightTiles() const { return heightTiles; }
    // The variant the last refresh chose.
    int getVariant() const { return variant; }
    bool isFeverSegment() const { return fever; }

    // A level check runs every segment in each variant: 0..2 replaces the variant chosen for normal
    // segments (the random number is still drawn, so the sequence is unchanged); -1 chooses as usual.
    int variantOverride = -1;

    bool inUse = false; // current or earlier segment of the flow, on screen
    std::string name;
    engine::RefPtr<engine::TMXTiledMap> tileMap;
    engine::RefPtr<engine::TMXLayer> blockLayer;
    std::array<engine::TMXLayer*, kVariantCount> itemLayers = {}; // "ItemLayer<d>" as found; owned by tileMap
    std::vector<engine::RefPtr<BlockBox>> blocks;                 // solid first, then clouds
    std::vector<engine::RefPtr<GameItem>> items;                  // every variant, creation order
    std::vector<engine::RefPtr<engine::Sprite>> cloudSprites;
    JLayer* cloudLayer = nullptr; // child; its visibility is the clouds'
    bool cloudShown = false;

protected:
    BridgeLayer() = default;
    ~BridgeLayer() override;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using FlowingLayer::init;
    bool init(const std::string& segmentName, bool feverSegment, int feverIndex, float feverFactor,
              engine::TmxTilesetCache* tilesets);

private:
    struct TileScan; // the visit of one layer, with the unknown tile types it met

    void readBlocks();
    void closeOpenSides();
    void readMonsters(int digit);
    void readSPItems(int digit);
    void readCoins(int digit, int feverIndex, float feverFactor);
    void addItem(GameItem* item, int zOrder);
    void markBlock(int column, int row);
    engine::Point tileCorner(int column, int row) const;
    void reportUnknownTiles() const;

    std::string mapFile;
    int widthTiles = 0;
    int heightTiles = 0;
    bool fever = false;
    int variant = 0;
    std::vector<bool> blockGrid; // widthTiles x heightTiles, row-major from the top row
    int unknownTileCount = 0;
    std::string firstUnknownTile; // where the first one was, for the log line
};

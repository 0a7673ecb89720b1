/*
 * Turns a tile map into a playable stretch of level and replays it on demand. init loads the map,
 * then reads blocks, monsters, special items and coins through TileScan, in an order that matters
 * because later steps use what earlier ones leave behind. The objects built there are kept and
 * reused: refreshLayer picks one variant and refreshes its items, tick tests the active ones
 * against the hero and advances them, and the hide methods put them away. A fever segment gets
 * coins from a single layer and no blocks, monsters or special items.
 */
#include "World/BridgeLayer.h"

#include "App/ExternMgr.h"
#include "App/GameRandom.h"
#include "Run/HeroInterface.h"
#include "Run/PowerFlag.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"
#include "World/BlockBox.h"
#include "World/BridgeOrder.h"
#include "World/CoinItem.h"
#include "World/GameItem.h"
#include "World/Monster.h"
#include "World/SPItem.h"

#include "JLib/JLayer.h"
#include "JLib/JSprite.h"

#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/TMXTiledMap.h"

#include <cstdio>
#include <cstdlib>

using engine::Point;
using engine::RefPtr;
using engine::TMXLayer;

namespace {

// The fever course always comes from this chapter, whatever chapter is being run.
constexpr int kFeverChapter = 1;
// Power flag: the cloud floors are active.
constexpr int kPowerClouds = PowerFlag::CloudFloors;
// Special item type of the cloud power, the only one whose sub-tiles mean anything.
constexpr int kCloudItemType = 2;
// The cloud picture that is also a platform.
constexpr int kWalkableCloud = 2;

// The types that some scan handles. A type passed to tilesOfType but left out of this list would
// be reported as unknown whenever a scan for another type met it.
const char* const kKnownTileTypes[] = {"RigidBlock", "Mop", "SPItem", "SPSubItem", "ItemCoin"};

bool isKnownTileType(const std::string& type) {
    for (const char* known : kKnownTileTypes)
        if (type == known)
            return true;
    return false;
}

std::string layerName(const char* prefix, int digit) {
    return std::string(prefix) + std::to_string(digit);
}

} // namespace

// Visits a layer's tiles in the order every scan uses (columns left to right, each column top to
// bottom), handing over the tiles of one TileType; other known types are ignored on that layer,
// unknown ones are counted for the segment's log line.
struct BridgeLayer::TileScan {
    BridgeLayer& segment;
    const TMXLayer& layer;

    template <class Visit> void tilesOfType(const char* wanted, Visit visit) {
        for (int c = 0; c < segment.widthTiles; ++c) {
            for (int r = 0; r < segment.heightTiles; ++r) {
                const uint32_t gid = layer.tileGIDAt(c, r);
                // In a TMX layer, GID 0 marks an empty cell, so there are no properties to look
                // up.
                if (gid == 0)
                    continue;
                const engine::Value& props = segment.tileMap->propertiesForGID(gid);
                const std::string type = props.get("TileType").asString();
                if (type.empty())
                    continue; // decoration: drawn, not read
                if (type == wanted) {
                    visit(c, r, props);
                } else if (!isKnownTileType(type)) {
                    // The post-increment makes this true for the first unknown tile alone, so its
                    // place is the one the log line names.
                    if (segment.unknownTileCount++ == 0)
                        segment.firstUnknownTile = "\"" + type + "\" at column " + std::to_string(c) +
                                                   ", row " + std::to_string(r) + " of layer \"" +
                                                   layer.getLayerName() + "\"";
                }
            }
        }
    }
};

// Chapter 2 and segment "a" give "image/tilemap/chapter2/ch2_bridge_a.tmx". The name is appended
// after the formatting, so the fixed buffer has to hold just the prefix with its two numbers and a
// long name is not cut.
std::string BridgeLayer::mapPath(int chapter, const std::string& segmentName) {
    char path[128];
    std::snprintf(path, sizeof path, "image/tilemap/chapter%d/ch%d_bridge_", chapter, chapter);
    return path + segmentName + ".tmx";
}

BridgeLayer* BridgeLayer::Create(const std::string& segmentName, bool feverSegment, int feverIndex,
                                 float feverFactor, engine::TmxTilesetCache* tilesets) {
    return engine::makeAutoreleased<BridgeLayer>(segmentName, feverSegment, feverIndex, feverFactor,
                                                 tilesets);
}

// Defined here because the header only forward-declares the block, item and map types that its
// RefPtr members release.
BridgeLayer::~BridgeLayer() = default;

bool BridgeLayer::init(const std::string& segmentName, bool feverSegment, int feverIndex, float feverFactor,
                       engine::TmxTilesetCache* tilesets) {
    if (!FlowingLayer::init())
        return false;
    cloudLayer = JLayer::create();
    addChild(cloudLayer, 1);
    cloudLayer->setVisible(true);
    cloudShown = false;

    StageMgr* stage = StageMgr::getInstance();
    name = segmentName;
    fever = feverSegment;
    mapFile = mapPath(fever ? kFeverChapter : stage->curChapter, segmentName);
    tileMap.reset(engine::TMXTiledMap::create(mapFile, tilesets));
    if (!tileMap->isLoaded()) {
        engine::log("bridge segment \"%s\" is left out of the run: %s", segmentName.c_str(),
                    tileMap->getLoadError().c_str());
        return false;
    }
    widthTiles = static_cast<int>(tileMap->getMapSize().width);
    heightTiles = static_cast<int>(tileMap->getMapSize().height);
    blockLayer.reset(tileMap->layerNamed("BlockLayer"));
    if (!blockLayer) {
        engine::log("%s: no \"BlockLayer\", so the segment has no floor; it is left out of the run",
                    mapFile.c_str());
        return false;
    }
    // Has to run before readCoins, which cuts the course by this total. A map 100 tiles wide adds
    // 100 * 19 = 1900 points.
    if (fever && feverIndex == 1)
        stage->feverBridgeWidth += static_cast<float>(widthTiles) * BlockBox::kTilePoints;

    if (!fever) {
        // Sized and cleared before any block is marked, since markBlock writes into it unchecked.
        // A fever segment leaves it empty, and isBlockAt then answers false for every tile.
        blockGrid.assign(static_cast<size_t>(widthTiles) * static_cast<size_t>(heightTiles), false);
        readBlocks();
        // Runs between the solid blocks and the special items on purpose: clouds enter the grid
        // later, in readSPItems, so a cloud beside a solid block does not close that block's side.
        closeOpenSides();
        for (int digit = 0; digit < kVariantCount; ++digit)
            readMonsters(digit);
        for (int digit = 0; digit < kVariantCount; ++digit)
            readSPItems(digit);
    }
    // Fever segments read digit 0 alone, which matches the variant 0 that refreshLayer gives them.
    for (int digit = 0; digit < (fever ? 1 : kVariantCount); ++digit)
        readCoins(digit, feverIndex, feverFactor);
    addChild(tileMap.get());
    reportUnknownTiles();
    return true;
}

// Map rows count down from the top while segment space has y upwards, hence the flip. In a map 10
// tiles high, row 0 sits at y = 9 * 19 = 171 and row 9 at y = 0.
Point BridgeLayer::tileCorner(int column, int row) const {
    return Point(static_cast<float>(column) * BlockBox::kTilePoints,
                 static_cast<float>(heightTiles - 1 - row) * BlockBox::kTilePoints);
}

// Column and row must lie inside the map, as those handed over by TileScan do. With 20 columns,
// column 3 of row 2 is entry 2 * 20 + 3 = 43.
void BridgeLayer::markBlock(int column, int row) {
    blockGrid[static_cast<size_t>(row) * static_cast<size_t>(widthTiles) + static_cast<size_t>(column)] =
        true;
}

// Tiles outside the map count as empty, so closeOpenSides can ask about neighbours of edge blocks
// without testing first, and sides on the map's border stay open.
bool BridgeLayer::isBlockAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= widthTiles || row >= heightTiles || blockGrid.empty())
        return false;
    return blockGrid[static_cast<size_t>(row) * static_cast<size_t>(widthTiles) +
                     static_cast<size_t>(column)];
}

void BridgeLayer::readBlocks() {
    TileScan{*this, *blockLayer}.tilesOfType("RigidBlock", [this](int c, int r, const engine::Value& props) {
        BlockBox* block = BlockBox::Create(tileCorner(c, r), c, r, false);
        // Compared as text: a property with any value other than "1" leaves the block not landable
        // in reborn mode.
        block->rebornLandable = props.get("RebornLandable").asString() == "1";
        blocks.emplace_back(block);
        markBlock(c, r);
    });
}

// Needs the whole grid filled, because a block's neighbour may be read after it. Row r + 1 is the
// tile below, as rows count downwards. Blocks in columns 4 and 5 of one row lose openRight and
// openLeft respectively, so the seam between them cannot act as a wall for a hero running over it.
void BridgeLayer::closeOpenSides() {
    for (const RefPtr<BlockBox>& block : blocks) {
        const int c = block->column, r = block->row;
        if (isBlockAt(c - 1, r))
            block->openLeft = false;
        if (isBlockAt(c, r + 1))
            block->openBelow = false;
        if (isBlockAt(c + 1, r))
            block->openRight = false;
        if (isBlockAt(c, r - 1))
            block->openAbove = false;
    }
}

// The child list draws the item, while items is what refreshing, ticking, hiding and contact tests
// walk. An item added with addChild alone would never be refreshed by its segment.
void BridgeLayer::addItem(GameItem* item, int zOrder) {
    addChild(item, zOrder);
    items.emplace_back(item);
    addPausable(item, false);
}

void BridgeLayer::readMonsters(int digit) {
    TMXLayer* layer = tileMap->layerNamed(layerName("MopLayer", digit));
    if (!layer)
        return;
    // The tiles only mark where monsters go; the Monster objects made below are what the player
    // sees, so the marker layer is hidden.
    layer->setVisible(false);
    TileScan{*this, *layer}.tilesOfType("Mop", [this, digit](int c, int r, const engine::Value& props) {
        const Point at = tileCorner(c, r);
        Monster* monster = Monster::create();
        monster->setAnchorPoint(Point(0.f, 0.f));
        monster->Create(GameItem::kKindMonster, props.get("MopType").asInt(), digit, at.x, at.y);
        monster->setPosition(at);
        addItem(monster, 2);
    });
}

void BridgeLayer::readSPItems(int digit) {
    TMXLayer* layer = tileMap->layerNamed(layerName("SPItemLayer", digit));
    if (!layer)
        return;
    layer->setVisible(false);
    // One layer holds both the items and the cloud tiles that belong to them, so it is scanned
    // once for each type.
    TileScan scan{*this, *layer};
    scan.tilesOfType("SPItem", [this, digit](int c, int r, const engine::Value& props) {
        const Point at = tileCorner(c, r);
        SPItem* item = SPItem::create();
        item->setAnchorPoint(Point(0.f, 0.f));
        item->Create(props.get("ItemType").asInt(), digit, at.x, at.y, 34.f, 34.f);
        addItem(item, 0);
    });
    scan.tilesOfType("SPSubItem", [this](int c, int r, const engine::Value& props) {
        if (props.get("ItemType").asInt() != kCloudItemType)
            return;
        const int picture = props.get("SubInfo").asInt();
        char frame[32];
        // Padded to two digits: SubInfo 2 gives "item_cloud_02.png".
        std::snprintf(frame, sizeof frame, "item_cloud_%02d.png", picture);
        JSprite* cloud = JSprite::create(frame, 0, true);
        if (!cloud) {
            engine::logOnce(std::string("cloud:") + frame, "%s: cloud picture \"%s\" is missing",
                            mapFile.c_str(), frame);
            // The placeholder keeps the segment usable without the picture, and the platform below
            // is still made when the number calls for one.
            cloud = JSprite::createPlaceholder();
        }
        const Point at = tileCorner(c, r);
        cloud->setAnchorPoint(Point(0.f, 0.f));
        cloud->setPosition(at);
        cloudLayer->addChild(cloud, 1);
        cloudSprites.emplace_back(cloud);
        // Other cloud pictures are scenery. This one also becomes a one-way block at the same
        // corner, appended after the solid blocks.
        if (picture == kWalkableCloud) {
            blocks.emplace_back(BlockBox::Create(at, c, r, true));
            markBlock(c, r);
        }
    });
}

void BridgeLayer::readCoins(int digit, int feverIndex, float feverFactor) {
    TMXLayer* layer = tileMap->layerNamed(layerName("ItemLayer", digit));
    itemLayers[static_cast<size_t>(digit)] = layer;
    if (!layer)
        return;
    layer->setVisible(false);
    // With a fever width of 1900 points and a factor of 0.5 the limit is 950: a coin in column 50
    // (x = 950) is kept and one in column 51 (x = 969) is dropped.
    const float lastCoinX = feverFactor * StageMgr::getInstance()->feverBridgeWidth;
    TileScan{*this, *layer}.tilesOfType("ItemCoin", [&](int c, int r, const engine::Value& props) {
        const Point at = tileCorner(c, r);
        // The fever course is cut to the chapter's fever length; coins past it would never be reached.
        if (fever && feverIndex == 1 && at.x > lastCoinX)
            return;
        CoinItem* coin = CoinItem::create();
        coin->setAnchorPoint(Point(0.f, 0.f));
        coin->Create(props.get("CoinType").asInt(), digit, at.x, at.y, 19.f, 19.f);
        addItem(coin, 2);
    });
}

void BridgeLayer::reportUnknownTiles() const {
    if (unknownTileCount > 0)
        engine::log("%s: %d tile(s) with an unknown TileType are ignored, the first %s", mapFile.c_str(),
                    unknownTileCount, firstUnknownTile.c_str());
}

// Hiding also stops a running blink, which would otherwise go on switching the layer's visibility
// after the clouds are gone.
void BridgeLayer::showCloud(bool show) {
    if (!show)
        cloudLayer->stopAllActions();
    cloudLayer->setVisible(show);
    cloudShown = show;
}

void BridgeLayer::informCloudEnd() {
    // Eight blinks in 1.9 seconds, a little under a quarter of a second each.
    cloudLayer->runAction(engine::Blink::create(1.9f, 8));
}

void BridgeLayer::hideAllItems() {
    for (const RefPtr<GameItem>& item : items)
        if (item->active)
            item->hideGameItem();
}

void BridgeLayer::hideSPItems() {
    for (const RefPtr<GameItem>& item : items)
        if (item->active && item->kind == GameItem::kKindSpecial && item->subType >= 3 && item->subType <= 6)
            item->hideGameItem();
}

void BridgeLayer::refreshLayer(const BridgeOrder* order) {
    StageMgr* stage = StageMgr::getInstance();
    // The segment may have been off screen when the cloud power changed, so its clouds are brought
    // in line with the power now. Without a power manager they are hidden.
    showCloud(stage->powerMgr && stage->powerMgr->isPowerOn(kPowerClouds));

    const HeroInterface* hero = stage->getCurRunHero();
    // In this version the variant follows the hero's lamp value, so the lamp must be set before
    // this call, as BridgeMgr does when it brings in a segment.
    if (ExternMgr::getInstance()->isBTVersion() && hero)
        variant = hero->getNeuroLamp();
    else
        variant = GameRandom::below(kVariantCount);
    if (order && variantOverride >= 0 && variantOverride < kVariantCount)
        variant = variantOverride;
    // Also catches a lamp value outside 0..2, which would match no item layout and leave the
    // segment bare.
    if (!order || variant < 0 || variant >= kVariantCount)
        variant = 0;

    // Items of the other variants are passed over, not hidden, so the segment should have had
    // hideAllItems called since its last pass. A special item needs its own type switched on in
    // the order, while one flag covers all monsters.
    for (const RefPtr<GameItem>& item : items) {
        if (item->variant != variant)
            continue;
        if (order && item->kind == GameItem::kKindSpecial && !order->isOn(item->subType))
            continue;
        if (order && item->kind == GameItem::kKindMonster && !order->isOn(BridgeOrder::kMonsterFlag))
            continue;
        item->refresh();
    }
}

void BridgeLayer::checkItemContact() {
    StageMgr* stage = StageMgr::getInstance();
    HeroInterface* hero = stage->getCurHeroInterface();
    if (stage->isRunOver || !hero)
        return;
    // Items are placed in segment space, so the hero's rectangle is converted into it once and
    // then compared with each active item.
    const engine::Rect rect = hero->getRectInNodeSpace(this);
    // Nothing reached from gotHit may add to or remove from items, as that would invalidate this
    // loop.
    for (const RefPtr<GameItem>& item : items)
        if (item->active && item->isContact(rect))
            item->gotHit();
}

// Contacts come first, so they are judged on the positions left by the previous tick, and an item
// that a hit makes inactive is not advanced afterwards.
void BridgeLayer::tick(float dtScaled) {
    checkItemContact();
    for (const RefPtr<GameItem>& item : items)
        if (item->active)
            item->tick(dtScaled);
}

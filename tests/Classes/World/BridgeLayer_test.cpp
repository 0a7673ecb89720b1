/*
 * Builds bridge segments from small maps drawn as text and checks the blocks, clouds and items
 * that come out. A test first writes its map with writeSegment, then loads it by name with build,
 * and usually calls refreshLayer to choose a variant and activate its items. The stage is shared
 * state: segments read the hero and the end of the run from it and add coins and fever width to
 * it. A test that lends it a hero has to take the hero back before the object goes.
 */
#include "BridgeStage.h"

#include "App/JNIFunctions.h"
#include "Run/PowerMgr.h"
#include "World/BlockBox.h"
#include "World/BridgeLayer.h"
#include "World/BridgeOrder.h"
#include "World/CoinItem.h"
#include "World/GameItem.h"
#include "World/Hero.h"
#include "World/Monster.h"

#include "JLib/JLayer.h"

#include "engine/ActionManager.h"
#include "engine/Sprite.h"
#include "engine/TMXTiledMap.h"

#include <set>

namespace {

using bridgetest::BridgeStage;
using bridgetest::StandInHero;
using engine::RefPtr;

// Gives the tests short ways to build a segment and to look into its public lists.
class BridgeLayerTest : public BridgeStage {
protected:
    // The defaults make an ordinary segment. The result is null when the map can't be used, so
    // callers check it before they go on.
    RefPtr<BridgeLayer> build(const std::string& name, bool fever = false, int feverIndex = -1,
                              float factor = 1.f) {
        return RefPtr<BridgeLayer>(BridgeLayer::Create(name, fever, feverIndex, factor));
    }
    // Finds a block by its tile, with row 0 at the top, and returns null when the tile has none.
    // Tests use that null to prove that no block was built.
    static const BlockBox* blockAt(const BridgeLayer& segment, int column, int row) {
        for (const RefPtr<BlockBox>& b : segment.blocks)
            if (b->column == column && b->row == row)
                return b.get();
        return nullptr;
    }
    // The pointers are borrowed from the segment's own list and are good only while the segment
    // lives.
    static std::vector<const GameItem*> activeItems(const BridgeLayer& segment) {
        std::vector<const GameItem*> out;
        for (const RefPtr<GameItem>& item : segment.items)
            if (item->active)
                out.push_back(item.get());
        return out;
    }
    // Sets the named entries on a new order. Entry 0 is on already, so an empty list still lets
    // through whatever depends on entry 0 alone.
    static RefPtr<BridgeOrder> orderAllowing(std::initializer_list<int> entries) {
        RefPtr<BridgeOrder> order(BridgeOrder::Create(0, "any"));
        for (int e : entries)
            order->onFlags[static_cast<size_t>(e)] = true;
        return order;
    }
};

TEST_F(BridgeLayerTest, BlocksStandOnTheirTilesAndOnlySidesTouchingNoOtherBlockAreOpen) {
    // In these maps # is a solid block and R a solid block on which the hero may be reborn. The
    // shape holds a free block, a column of two, and a bend in which one block touches others on
    // three sides.
    writeSegment(1, "shapes", 8,
                 {{"BlockLayer",
                   {
                       "........",
                       ".#...R..",
                       "....##..",
                       ".#...#..",
                       ".#......",
                   }}});
    RefPtr<BridgeLayer> segment = build("shapes");
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->blocks.size(), 7u);
    const struct {
        int column, row;
        bool left, below, right, above, reborn;
    } cases[] = {
        {1, 1, true, true, true, true, false},    // free-standing
        {5, 1, true, false, true, true, true},    // on top of (5, 2), reborn-landable
        {4, 2, true, true, false, true, false},   // left of (5, 2)
        {5, 2, false, false, true, false, false}, // under (5, 1), over (5, 3), right of (4, 2)
        {5, 3, true, true, true, false, false},   {1, 3, true, false, true, true, false}, // a column of two
        {1, 4, true, true, true, false, false},
    };
    for (const auto& c : cases) {
        // The neighbours decide the sides: (5, 2) has blocks above, below and to its left, so only
        // its right side stays open.
        const BlockBox* b = blockAt(*segment, c.column, c.row);
        ASSERT_NE(b, nullptr) << c.column << "," << c.row;
        EXPECT_EQ(b->openLeft, c.left) << c.column << "," << c.row;
        EXPECT_EQ(b->openBelow, c.below) << c.column << "," << c.row;
        EXPECT_EQ(b->openRight, c.right) << c.column << "," << c.row;
        EXPECT_EQ(b->openAbove, c.above) << c.column << "," << c.row;
        EXPECT_EQ(b->rebornLandable, c.reborn) << c.column << "," << c.row;
        EXPECT_FALSE(b->isCloud);
        // Row 0 is the top: tile (c, r) of a 5-row map has its corner at (19 c, 19 (4 - r)).
        EXPECT_EQ(b->origin,
                  engine::Point(19.f * static_cast<float>(c.column), 19.f * static_cast<float>(4 - c.row)));
        EXPECT_TRUE(segment->isBlockAt(c.column, c.row));
    }
    // An empty tile and the columns just outside the map, -1 and 8 in a map 8 wide, all count as
    // no block, so callers may ask past the edge.
    EXPECT_FALSE(segment->isBlockAt(0, 0));
    EXPECT_FALSE(segment->isBlockAt(-1, 1));
    EXPECT_FALSE(segment->isBlockAt(8, 1));
    // Blocks are scanned column by column, top to bottom.
    EXPECT_EQ(segment->blocks[0]->column, 1);
    EXPECT_EQ(segment->blocks[0]->row, 1);
    // Column 1 holds the first three blocks, in rows 1, 3 and 4. A scan row by row would have put
    // (4, 2) third, so this value tells the two orders apart.
    EXPECT_EQ(segment->blocks[2]->row, 4);
    // The block layer stays drawn by the map itself.
    EXPECT_TRUE(segment->blockLayer->isVisible());
    // The map hangs under the segment, so its drawn tiles move along when the segment is moved.
    EXPECT_EQ(segment->tileMap->getParent(), segment.get());
}

TEST_F(BridgeLayerTest, CloudTilesGivePicturesAndOnlyTheWalkableOneAPlatformThatClosesNoSide) {
    // One walkable cloud (C) stands right above the solid block and another right to its left, so
    // both places where a cloud could wrongly close a side are covered.
    writeSegment(1, "clouds", 6,
                 {{"BlockLayer", {"......", "......", "..#...", "......"}},
                  {"SPItemLayer0", {"......", "..C.c.", ".C....", "...x.."}}});
    RefPtr<BridgeLayer> segment = build("clouds");
    ASSERT_TRUE(segment);
    // Three cloud pictures (sub info 2, 1, 2), none for the sub-item of another type.
    EXPECT_EQ(segment->cloudSprites.size(), 3u);
    for (const auto& cloud : segment->cloudSprites)
        EXPECT_EQ(cloud->getParent(), segment->cloudLayer);
    // One solid block and the two walkable clouds share this list, and the picture-only cloud adds
    // nothing to it.
    ASSERT_EQ(segment->blocks.size(), 3u);
    const BlockBox* solid = blockAt(*segment, 2, 2);
    ASSERT_NE(solid, nullptr);
    // The walkable cloud right above it closes none of its sides.
    EXPECT_TRUE(solid->openAbove);
    // The cloud at (1, 2) touches this side and leaves it open, because only solid neighbours
    // close a side.
    EXPECT_TRUE(solid->openLeft);
    for (const auto& [c, r] : std::vector<std::pair<int, int>>{{2, 1}, {1, 2}}) {
        const BlockBox* cloud = blockAt(*segment, c, r);
        ASSERT_NE(cloud, nullptr) << c << "," << r;
        EXPECT_TRUE(cloud->isCloud);
        EXPECT_TRUE(cloud->openAbove);
        EXPECT_FALSE(cloud->openLeft);
        EXPECT_FALSE(cloud->openBelow);
        EXPECT_FALSE(cloud->openRight);
        EXPECT_TRUE(cloud->rebornLandable);
        // Walkable clouds count as blocks here even while the cloud power is off.
        EXPECT_TRUE(segment->isBlockAt(c, r));
    }
    EXPECT_EQ(blockAt(*segment, 4, 1), nullptr); // sub info 1: picture only
    EXPECT_EQ(blockAt(*segment, 3, 3), nullptr); // not a cloud sub-item
    // Cloud tiles come from a special item layer but never become items the hero could collect.
    EXPECT_TRUE(segment->items.empty());
    EXPECT_FALSE(segment->tileMap->layerNamed("SPItemLayer0")->isVisible());

    // Clouds show with the power; hiding them ends a running warning blink.
    EXPECT_FALSE(segment->cloudShown);
    segment->showCloud(true);
    EXPECT_TRUE(segment->cloudShown);
    EXPECT_TRUE(segment->cloudLayer->isVisible());
    // The segment joins the scene before the blink starts, so that its actions run as time passes.
    scene->addChild(segment.get());
    segment->informCloudEnd();
    EXPECT_EQ(engine::Director::getInstance().getActionManager().numberOfRunningActionsInTarget(
                  segment->cloudLayer),
              1u);
    // Stops part of the way through the blink, so that hiding the clouds has a running action to
    // end. One left behind would go on changing a layer that should stay hidden.
    step(0.3f);
    segment->showCloud(false);
    EXPECT_EQ(engine::Director::getInstance().getActionManager().numberOfRunningActionsInTarget(
                  segment->cloudLayer),
              0u);
    EXPECT_FALSE(segment->cloudLayer->isVisible());
    EXPECT_FALSE(segment->cloudShown);
}

TEST_F(BridgeLayerTest, ItemsOfEveryVariantAreBuiltInactiveAtTheirTilesAndTheirLayersHidden) {
    // The number at the end of a layer's name is the variant of its items. The layers have gaps on
    // purpose: a variant may lack monsters, special items or coins.
    writeSegment(1, "items", 6,
                 {{"BlockLayer", {"......", "......", "######"}},
                  {"MopLayer0", {"......", ".m....", "......"}},
                  {"MopLayer2", {"....w.", "......", "......"}},
                  {"SPItemLayer1", {".3....", "......", "......"}},
                  {"ItemLayer0", {"oo....", "......", "......"}},
                  {"ItemLayer1", {"..O...", "......", "......"}}});
    RefPtr<BridgeLayer> segment = build("items");
    ASSERT_TRUE(segment);
    // The order is part of the check: monsters first, then special items, then coins, and within a
    // kind variant by variant. Positions are the tile's lower left corner, so m in column 1, row 1
    // of 3 rows lies at (19, 19 * (3 - 1 - 1)) = (19, 19).
    const struct {
        int kind, subType, variant;
        float x, y;
    } expected[] = {
        {GameItem::kKindMonster, 1, 0, 19.f, 19.f}, {GameItem::kKindMonster, 5, 2, 76.f, 38.f},
        {GameItem::kKindSpecial, 3, 1, 19.f, 38.f}, {GameItem::kKindCoin, 1, 0, 0.f, 38.f},
        {GameItem::kKindCoin, 1, 0, 19.f, 38.f},    {GameItem::kKindCoin, 1, 1, 38.f, 38.f},
    };
    ASSERT_EQ(segment->items.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const GameItem& item = *segment->items[i];
        EXPECT_EQ(item.kind, expected[i].kind) << i;
        EXPECT_EQ(item.subType, expected[i].subType) << i;
        EXPECT_EQ(item.variant, expected[i].variant) << i;
        EXPECT_EQ(item.getPosition(), engine::Point(expected[i].x, expected[i].y)) << i;
        EXPECT_EQ(item.getAnchorPoint(), engine::Point(0.f, 0.f)) << i;
        EXPECT_EQ(item.getParent(), segment.get()) << i;
        EXPECT_FALSE(item.active) << i;
    }
    // Item 2 is the special item of subtype 3, whose body is wider than its 19-point tile.
    EXPECT_FLOAT_EQ(segment->items[2]->bodyWidth, 34.f);
    // The large coin O has the same subtype as the small one and differs in its value.
    EXPECT_EQ(static_cast<const CoinItem&>(*segment->items[5]).value, 10);
    EXPECT_EQ(segment->getPausableCount(), segment->items.size());
    for (const char* layer : {"MopLayer0", "MopLayer2", "SPItemLayer1", "ItemLayer0", "ItemLayer1"})
        EXPECT_FALSE(segment->tileMap->layerNamed(layer)->isVisible()) << layer;
    // The array is indexed by variant, and a variant without a coin layer in the map keeps a null
    // entry that users must expect.
    EXPECT_NE(segment->itemLayers[0], nullptr);
    EXPECT_NE(segment->itemLayers[1], nullptr);
    EXPECT_EQ(segment->itemLayers[2], nullptr);
}

TEST_F(BridgeLayerTest, TilesOfAnUnknownTypeAreLoggedOnceWithTheFileAndIgnored) {
    // A coin on the block layer is a known type in the wrong place: ignored without a word, as is
    // a decoration tile without a TileType.
    writeSegment(1, "odd", 4, {{"BlockLayer", {"?o..", "d#?."}}, {"ItemLayer0", {"...?", "...."}}});
    RefPtr<BridgeLayer> segment = build("odd");
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->blocks.size(), 1u);
    EXPECT_TRUE(segment->items.empty());
    // Three unknown tiles on two layers make a single log line for the file. It gives their number
    // and the place of the first one, so a bad map can't flood the log.
    EXPECT_EQ(loggedCount("ch1_bridge_odd.tmx"), 1);
    EXPECT_TRUE(logged("3 tile(s) with an unknown TileType"));
    EXPECT_TRUE(logged("\"Ladder\" at column 0, row 0 of layer \"BlockLayer\""));
}

TEST_F(BridgeLayerTest, ASegmentThatCannotRunIsLoggedWithItsFileAndNotBuilt) {
    writeSegment(1, "nofloor", 4, {{"ItemLayer0", {"oooo"}}});
    // No map of this name was written, so the load itself fails. The next one loads but has no
    // block layer, and both must end in null with the file's path in the log.
    EXPECT_FALSE(build("missing"));
    EXPECT_TRUE(logged("image/tilemap/chapter1/ch1_bridge_missing.tmx"));
    EXPECT_FALSE(build("nofloor"));
    EXPECT_TRUE(logged("image/tilemap/chapter1/ch1_bridge_nofloor.tmx: no \"BlockLayer\""));
}

TEST_F(BridgeLayerTest, AFeverSegmentReadsOnlyItsFirstCoinLayerAndRefreshesVariantZero) {
    writeSegment(1, "fever0", 5,
                 {{"BlockLayer", {".....", "#####"}},
                  {"MopLayer0", {".m...", "....."}},
                  {"SPItemLayer0", {"..3C.", "....."}},
                  {"ItemLayer0", {"oo..O", "....."}},
                  {"ItemLayer1", {"..oo.", "....."}}});
    stage()->feverBridgeWidth = 0.f;
    // Marks the segment as fever segment 0 with a length factor of 0.6. The map holds a floor, a
    // monster, special items and a second coin layer, none of which may be built.
    RefPtr<BridgeLayer> segment = build("fever0", true, 0, 0.6f);
    ASSERT_TRUE(segment);
    EXPECT_TRUE(segment->blocks.empty());
    EXPECT_TRUE(segment->cloudSprites.empty());
    // The two small coins and the large one of the first coin layer are all that remains.
    ASSERT_EQ(segment->items.size(), 3u);
    for (const auto& item : segment->items) {
        EXPECT_EQ(item->kind, GameItem::kKindCoin);
        EXPECT_EQ(item->variant, 0);
    }
    EXPECT_EQ(segment->itemLayers[1], nullptr);
    EXPECT_FLOAT_EQ(stage()->feverBridgeWidth, 0.f); // only fever segment 1 adds its width
    // A normal refresh draws its variant at random and could hit 0 by luck, so it is repeated.
    // Fever segments are refreshed without an order, and all three coins must still show.
    for (int round = 0; round < 5; ++round) {
        segment->refreshLayer(nullptr);
        EXPECT_EQ(segment->getVariant(), 0);
        EXPECT_EQ(activeItems(*segment).size(), 3u);
    }
}

TEST_F(BridgeLayerTest, CoinsPastTheFeverLengthAreNotBuiltInFeverSegmentOne) {
    // 360 tiles = 6840 points; with factor 0.6 the course ends at x 4104 = column 216.
    std::vector<std::string> coins(2, std::string(360, '.'));
    // The columns lie around the cut: 215 is inside, 216 starts exactly at x 4104, and 217 starts
    // at 4123, past it.
    for (int c : {0, 215, 216, 217, 359})
        coins[0][static_cast<size_t>(c)] = 'o';
    std::vector<std::string> floor = {std::string(360, '.'), std::string(360, '#')};
    writeSegment(1, "fever1", 360, {{"BlockLayer", floor}, {"ItemLayer0", coins}});
    // The width is added to what the stage already holds, so it starts from zero to make the sum
    // readable.
    stage()->feverBridgeWidth = 0.f;
    RefPtr<BridgeLayer> segment = build("fever1", true, 1, 0.6f);
    ASSERT_TRUE(segment);
    EXPECT_FLOAT_EQ(stage()->feverBridgeWidth, 6840.f);
    std::vector<float> xs;
    for (const auto& item : segment->items)
        xs.push_back(item->getPositionX());
    // The coin exactly on the end of the course is kept, so the limit itself still belongs to it.
    EXPECT_EQ(xs, (std::vector<float>{0.f, 215.f * 19.f, 4104.f}));
    // Fever segment 0 is never cut.
    writeSegment(1, "fever0", 360, {{"BlockLayer", floor}, {"ItemLayer0", coins}});
    EXPECT_EQ(build("fever0", true, 0, 0.6f)->items.size(), 5u);
}

TEST_F(BridgeLayerTest, RefreshActivatesOneVariantAndOnlyTheItemsTheOrderAllows) {
    // Each variant holds the same kinds of item, so the expected set is the same whichever variant
    // the refresh draws.
    writeSegment(1, "mixed", 6,
                 {{"BlockLayer", {"......", "######"}},
                  {"MopLayer0", {"m.....", "......"}},
                  {"MopLayer1", {".m....", "......"}},
                  {"MopLayer2", {"..m...", "......"}},
                  {"SPItemLayer0", {"...31.", "......"}},
                  {"SPItemLayer1", {"...31.", "......"}},
                  {"SPItemLayer2", {"...31.", "......"}},
                  {"ItemLayer0", {".....o", "......"}},
                  {"ItemLayer1", {".....o", "......"}},
                  {"ItemLayer2", {".....o", "......"}}});
    RefPtr<BridgeLayer> segment = build("mixed");
    ASSERT_TRUE(segment);
    const struct {
        std::initializer_list<int> allowed;
        // The key joins both numbers: a coin is 0 * 10 + 1 = 1, special item 3 is 13 and a monster
        // is 21. A multiset keeps duplicates, so two variants active at once would show as two
        // coins and fail.
        std::multiset<int> activeKindsAndTypes; // kind * 10 + subtype
    } cases[] = {
        {{}, {1}},                    // coins only
        {{7}, {1, 21}},               // monsters too
        {{1, 3}, {1, 11, 13}},        // both special items, no monster
        {{1}, {1, 11}},               // entry 3 off keeps the magnet away, the life item shows
        {{1, 3, 7}, {1, 11, 13, 21}}, // everything
    };
    std::set<int> variantsSeen;
    for (const auto& c : cases) {
        // Five cases of six rounds make 30 draws. With three equally likely variants, the chance
        // of missing one of them is below 1 in 50,000, which the count of variants seen at the end
        // relies on.
        for (int round = 0; round < 6; ++round) {
            // Clears what the last round left active, so that the items counted come from this
            // refresh alone.
            segment->hideAllItems();
            // The temporary order lives until the end of the statement and so stays valid
            // throughout the call.
            segment->refreshLayer(orderAllowing(c.allowed).get());
            std::multiset<int> active;
            for (const GameItem* item : activeItems(*segment)) {
                EXPECT_EQ(item->variant, segment->getVariant());
                active.insert(item->kind * 10 + item->subType);
            }
            EXPECT_EQ(active, c.activeKindsAndTypes);
            variantsSeen.insert(segment->getVariant());
        }
    }
    EXPECT_EQ(variantsSeen.size(), 3u); // the variant is drawn at random
    // An override of 2 takes the place of the random draw, which makes one refresh enough to check
    // it.
    segment->variantOverride = 2;
    segment->refreshLayer(orderAllowing({}).get());
    EXPECT_EQ(segment->getVariant(), 2);
}

TEST_F(BridgeLayerTest, HidingSpecialItemsLeavesLifeCloudsCoinsAndMonsters) {
    writeSegment(1, "powers", 8,
                 {{"BlockLayer", {"........", "########"}},
                  {"MopLayer0", {"m.......", "........"}},
                  {"SPItemLayer0", {".1234.6.", "........"}},
                  {"ItemLayer0", {".......o", "........"}}});
    RefPtr<BridgeLayer> segment = build("powers");
    ASSERT_TRUE(segment);
    // Only variant 0 has layers in this map, so any other choice would leave nothing to hide.
    segment->variantOverride = 0;
    segment->refreshLayer(orderAllowing({1, 2, 3, 4, 6, 7}).get());
    // Five special items, one monster and one coin. The order has to name each special item's
    // entry, or it would be missing before anything is hidden.
    ASSERT_EQ(activeItems(*segment).size(), 7u);
    segment->hideSPItems();
    std::multiset<int> left;
    for (const GameItem* item : activeItems(*segment))
        left.insert(item->kind * 10 + item->subType);
    // Special items 3, 4 and 6 are gone, while 1 and 2 stay active along with the coin and the
    // monster.
    EXPECT_EQ(left, (std::multiset<int>{1, 11, 12, 21}));
    segment->hideAllItems();
    EXPECT_TRUE(activeItems(*segment).empty());
}

TEST_F(BridgeLayerTest, TheHeroCollectsWhatItsContactRectTouchesUnlessTheRunIsOver) {
    writeSegment(1, "coins", 6, {{"BlockLayer", {"......", "######"}}, {"ItemLayer0", {"o...o.", "......"}}});
    RefPtr<BridgeLayer> segment = build("coins");
    ASSERT_TRUE(segment);
    segment->setPositionX(100.f);
    segment->variantOverride = 0;
    segment->refreshLayer(orderAllowing({}).get());
    StandInHero hero;
    stage()->hero = &hero;
    // Over the first coin (segment x 0..19, y 19..38), 100 points into the screen.
    hero.rect = engine::Rect(95.f, 20.f, 10.f, 10.f);
    stage()->isRunOver = true;
    // The contact is there, yet nothing is collected while the run is over, so both coins stay
    // active.
    segment->checkItemContact();
    EXPECT_EQ(activeItems(*segment).size(), 2u);
    stage()->isRunOver = false;
    // This time the check is reached through the segment's own tick, which shows that each frame
    // includes it. One coin goes and the far one, in column 4, stays.
    segment->tick(bridgetest::kFrameSeconds);
    EXPECT_EQ(activeItems(*segment).size(), 1u);
    EXPECT_EQ(stage()->coinCnt, 1);
    // The stage holds a plain pointer to a hero on this function's stack, so it is cleared before
    // that hero is destroyed.
    stage()->hero = nullptr;
}

// Changes only the answer about the build and leaves the other host calls at their defaults.
struct HeadbandHost : HostCalls {
    bool isBTVersion() override { return true; }
};

TEST_F(BridgeLayerTest, InTheHeadbandBuildTheHerosNeuroLampChoosesTheVariantAndNoRandomNumberIsDrawn) {
    writeSegment(1, "lamps", 4,
                 {{"BlockLayer", {"....", "####"}},
                  {"ItemLayer0", {"o...", "...."}},
                  {"ItemLayer1", {".o..", "...."}},
                  {"ItemLayer2", {"..o.", "...."}}});
    HeadbandHost host;
    JNIFunctions::setHostCalls(&host);
    // Drops the singleton so that the next one is created with the new host in place. Doing this
    // before setHostCalls could leave it with the earlier host's answer.
    ExternMgr::releaseInstance();
    ASSERT_TRUE(ExternMgr::getInstance()->isBTVersion());
    RefPtr<BridgeLayer> segment = build("lamps");
    ASSERT_TRUE(segment);
    RefPtr<Hero> hero(Hero::Create(nullptr, nullptr, 0));
    stage()->hero = hero.get();
    // Lamp 2 comes first and again at the end, so a variant that was chosen once and then kept
    // would fail.
    for (int lamp : {2, 0, 1, 2}) {
        hero->setNeuroLamp(lamp);
        // Takes the first number after a known seed, then sets the same seed again. If the refresh
        // drew even one number, the lrand48 below would return the second of the sequence instead
        // of the first.
        srand48(77);
        const long expectedNext = lrand48();
        srand48(77);
        segment->hideAllItems();
        segment->refreshLayer(orderAllowing({}).get());
        EXPECT_EQ(segment->getVariant(), lamp);
        EXPECT_EQ(lrand48(), expectedNext) << "the refresh drew a random number";
        // Each variant has a single coin in a column of its own, so one active item of the right
        // variant proves the other two were left out.
        ASSERT_EQ(activeItems(*segment).size(), 1u);
        EXPECT_EQ(activeItems(*segment)[0]->variant, lamp);
    }
    // The fever segments always show variant 0.
    segment->refreshLayer(nullptr);
    // The last lamp was 2, so the 0 can only come from refreshing without an order, which takes
    // precedence over the lamp.
    EXPECT_EQ(segment->getVariant(), 0);
    // The stage lets go of the hero before the last reference is dropped. The manager and the host
    // are undone too, because the host is local to this test and later tests must not meet the
    // headband build.
    stage()->hero = nullptr;
    hero = nullptr;
    ExternMgr::releaseInstance();
    JNIFunctions::setHostCalls(nullptr);
}

} // namespace

/*
 * Checks the plain data that bridge segments are built from, with no map or stage. A block gets
 * its open sides from whether it is a cloud, and its corners from its origin and the 19-point
 * tile. An order is a list of switches read through isOn, in which entry 0 is on from the start
 * and the others wait to be set.
 */
#include "World/BlockBox.h"
#include "World/BridgeOrder.h"

#include <gtest/gtest.h>

namespace {

TEST(BlockBox, ASolidBlockIsOpenAllRoundAndACloudOnlyFromAbove) {
    const struct {
        bool cloud;
        bool openLeft, openBelow, openRight, openAbove, rebornLandable;
    } cases[] = {
        {false, true, true, true, true, false},
        {true, false, false, false, true, true},
    };
    for (const auto& c : cases) {
        engine::RefPtr<BlockBox> block(BlockBox::Create(engine::Point(38.f, 57.f), 2, 13, c.cloud));
        EXPECT_EQ(block->isCloud, c.cloud);
        EXPECT_EQ(block->openLeft, c.openLeft) << c.cloud;
        EXPECT_EQ(block->openBelow, c.openBelow) << c.cloud;
        EXPECT_EQ(block->openRight, c.openRight) << c.cloud;
        EXPECT_EQ(block->openAbove, c.openAbove) << c.cloud;
        EXPECT_EQ(block->rebornLandable, c.rebornLandable) << c.cloud;
        EXPECT_EQ(block->column, 2);
        EXPECT_EQ(block->row, 13);
        EXPECT_EQ(block->origin, engine::Point(38.f, 57.f));
        // One tile is 19 points, so the far corner is (38 + 19, 57 + 19) and the centre lies 9.5
        // points in from the origin.
        EXPECT_EQ(block->farCorner, engine::Point(57.f, 76.f));
        EXPECT_EQ(block->center, engine::Point(47.5f, 66.5f));
        const engine::Rect rect = block->getBlockRect();
        EXPECT_FLOAT_EQ(rect.getMinX(), 38.f);
        EXPECT_FLOAT_EQ(rect.getMaxY(), 76.f);
        EXPECT_FLOAT_EQ(rect.size.width, 19.f);
        EXPECT_FLOAT_EQ(rect.size.height, 19.f);
    }
}

TEST(BridgeOrder, AllowsNothingButEntryZeroUntilTheListSaysSo) {
    engine::RefPtr<BridgeOrder> order(BridgeOrder::Create(4, "stairs"));
    EXPECT_EQ(order->index, 4);
    EXPECT_EQ(order->name, "stairs");
    EXPECT_TRUE(order->isOn(0));
    for (int entry = 1; entry < BridgeOrder::kFlagCount; ++entry)
        EXPECT_FALSE(order->isOn(entry)) << entry;
    // The monster switch is entry 7. An index below the list must answer false too.
    order->onFlags[BridgeOrder::kMonsterFlag] = true;
    EXPECT_TRUE(order->isOn(7));
    EXPECT_FALSE(order->isOn(-1));
    EXPECT_FALSE(order->isOn(8));
}

} // namespace

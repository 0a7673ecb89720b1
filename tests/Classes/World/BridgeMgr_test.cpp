/*
 * Drives a BridgeMgr through levels made of small tile maps that the tests write themselves, and
 * checks how it joins, reuses and retires segments, raises the speed, moves back after a wall and
 * swaps the level for the fever course. A level is written first and the manager created from it;
 * tick() is then called by hand, frame by frame, until a condition holds. Much passes through the
 * shared stage: curChapter picks the maps, while curSpeed, bridgeDir and the fever meter show what
 * the ticks did. The power manager and the hero hang on the stage as bare pointers, so they are
 * taken off before their objects go.
 */
#include "BridgeStage.h"

#include "Run/PowerMgr.h"
#include "World/BridgeLayer.h"
#include "World/BridgeMgr.h"
#include "World/BridgeOrder.h"
#include "World/GameItem.h"

#include "engine/ActionManager.h"
#include "engine/Sprite.h"

#include <cmath>
#include <map>

namespace {

using bridgetest::BridgeStage;
using bridgetest::ListEntry;
using bridgetest::StandInHero;
using engine::RefPtr;

// Writes levels, builds managers from them and owns a PowerMgr. Segments made with
// writeFloorSegment() are 570 points wide, the figure that the position checks below rest on.
class BridgeMgrTest : public BridgeStage {
protected:
    // Floor segments for every name of the list, then the manager, on the stage.
    RefPtr<BridgeMgr> makeLevel(const std::vector<ListEntry>& list, int chapter = 1) {
        // The chapter has to be on the stage, and its files written, before makeMgr(), because the
        // manager reads its list and segments while it is being created.
        stage()->curChapter = chapter;
        writeTileset(chapter);
        // A name that stands in the list twice writes the same file again. How many copies of the
        // segment exist is for the manager to decide.
        for (const ListEntry& e : list)
            writeFloorSegment(chapter, e.segment);
        writeList(chapter, list);
        return makeMgr();
    }
    // Builds a manager from whatever files and curChapter are in place. Tests with special
    // segments or lists write those first and call this directly instead of makeLevel().
    RefPtr<BridgeMgr> makeMgr() {
        RefPtr<BridgeMgr> mgr(BridgeMgr::Create());
        scene->addChild(mgr.get());
        return mgr;
    }
    // List entries with nothing but a name; the other columns keep the defaults of ListEntry.
    static std::vector<ListEntry> names(std::initializer_list<const char*> segments) {
        std::vector<ListEntry> out;
        for (const char* s : segments)
            out.push_back({s});
        return out;
    }
    // The fever course of chapter 1: a 30-tile lead-in and a 360-tile run, floor and coins.
    void writeFeverCourse() {
        // The course is written under chapter 1 even for the test that plays chapter 5, whose
        // fever length still comes from it. At 19 points a tile, 30 tiles make 570 points and 360
        // make 6840.
        writeTileset(1);
        for (const auto& [name, width] :
             std::vector<std::pair<std::string, int>>{{"fever0", 30}, {"fever1", 360}}) {
            // Rows run from the top, so 15 and 16 are the bottom two of the 17 and form the floor.
            // The coins are on row 12 in every tenth column: 3 in the lead-in and 36 in the run.
            std::vector<std::string> floor(17, std::string(static_cast<size_t>(width), '.'));
            floor[15] = floor[16] = std::string(static_cast<size_t>(width), '#');
            std::vector<std::string> coins(17, std::string(static_cast<size_t>(width), '.'));
            for (int c = 0; c < width; c += 10)
                coins[12][static_cast<size_t>(c)] = 'o';
            writeSegment(1, name, width, {{"BlockLayer", floor}, {"ItemLayer0", coins}});
        }
    }
    // Steps the flow until `done` or `maxSeconds` of run time; false when it never happened.
    template <class Done>
    static bool runUntil(BridgeMgr& mgr, Done done, float dt = bridgetest::kFrameSeconds,
                         float maxSeconds = 120.f) {
        // `done` is asked once after each tick, so a condition may also count or check things
        // frame by frame, as many below do. The time limit counts the dt handed to tick(), not
        // time scaled by curSpeed.
        for (float t = 0.f; t < maxSeconds; t += dt) {
            mgr.tick(dt, true);
            if (done())
                return true;
        }
        return false;
    }
    void SetUp() override {
        BridgeStage::SetUp();
        // The power manager is made here but not put on the stage; a test that needs powers does
        // that itself.
        powers = RefPtr<PowerMgr>(PowerMgr::Create());
    }
    void TearDown() override {
        // An ASSERT that fails leaves the test body before its own clean-up, with the stage still
        // pointing at a hero that lived on that body's stack. Both pointers are therefore cleared
        // here, before the powers are released and the base class takes the stage down.
        stage()->powerMgr = nullptr;
        stage()->hero = nullptr;
        powers = nullptr;
        BridgeStage::TearDown();
    }
    RefPtr<PowerMgr> powers;
};

// The copies needed are the most times a name occurs among neighbours in the list, read as a ring:
// two neighbours on the 480-point screen, three on the 711-point one. So a, b, a, c needs one copy
// of a on the narrow screen, but two on the wide one, where a, b, a can show together.
TEST_F(BridgeMgrTest, EqualNeighboursAndTheWrapGetASecondCopyAndWideScreensOneMoreForANameBackAfterOne) {
    const struct {
        std::vector<const char*> list;
        int windowWidthPixels;
        std::map<std::string, int> copies;
    } cases[] = {
        {{"a", "a", "b"}, 960, {{"a", 2}, {"b", 1}}},
        {{"a", "b", "a"}, 960, {{"a", 2}, {"b", 1}}},
        {{"a", "b", "c"}, 960, {{"a", 1}, {"b", 1}, {"c", 1}}},
        {{"a", "b", "a", "c"}, 960, {{"a", 1}, {"b", 1}, {"c", 1}}},
        {{"a"}, 960, {{"a", 2}}},
        // 711 points wide: three segments on screen at once.
        {{"a", "b", "a", "c"}, 2400, {{"a", 2}, {"b", 1}, {"c", 1}}},
        {{"a", "b"}, 2400, {{"a", 2}, {"b", 2}}},
        {{"a", "a", "b", "c", "d"}, 2400, {{"a", 2}, {"b", 1}, {"c", 1}, {"d", 1}}},
        {{"a"}, 2400, {{"a", 3}}},
    };
    for (const auto& c : cases) {
        setWindow(c.windowWidthPixels, c.windowWidthPixels == 960 ? 640 : 1080);
        // Each case starts its run afresh. A speed carried over from the case before would meet
        // the wait below at once, before any copy had come round.
        stage()->startStage();
        std::vector<ListEntry> list;
        for (const char* s : c.list)
            list.push_back({s});
        RefPtr<BridgeMgr> mgr = makeLevel(list);
        int total = 0;
        for (const auto& [name, count] : c.copies) {
            EXPECT_EQ(mgr->getBridgeLayerCntWithName(name), count) << name << " at " << c.windowWidthPixels;
            total += count;
        }
        // The sum catches copies beyond those listed for the case.
        EXPECT_EQ(mgr->getBridgeLayerCount(), total);
        // Every copy comes round: two rounds of the list never run short of a free one.
        ASSERT_TRUE(runUntil(*mgr, [&] { return stage()->curSpeed > 1.2f * 1.1f * 1.05f; }));
        // The wait above ends with the second rise: the speed goes 1.2, 1.32, 1.452 and the limit
        // is about 1.386. The whole list has thus been run twice by now.
        EXPECT_FALSE(logged("no free copy"));
    }
}

TEST_F(BridgeMgrTest, TheFirstSegmentStartsAtTheLeftEdgeAndTheListSetsFlagsAndStartRow) {
    stage()->curChapter = 1;
    for (const char* s : {"a", "b", "c"})
        writeFloorSegment(1, s);
    // The two trues write the ItemOn and MopOn layers, and the 5 is the hero's start row.
    writeList(1, {{"a", 0, false}, {"b", 3, true}, {"c", 6, false}}, true, true, 5);
    RefPtr<BridgeMgr> mgr = makeMgr();
    ASSERT_TRUE(mgr->hasBridges());
    EXPECT_EQ(mgr->getHeroStartRow(), 5);
    EXPECT_EQ(stage()->bridgeMapSize, engine::Size(3.f, 1.f));
    ASSERT_EQ(mgr->getOrderCount(), 3);
    // Flag 0 is on for each entry. An entry's number switches on the flag of that index and its
    // bool adds flag 7, so b with 3 and true has 0, 3 and 7, and c with 6 and false has 0 and 6.
    const struct {
        int order;
        std::vector<int> on;
    } cases[] = {{0, {0}}, {1, {0, 3, 7}}, {2, {0, 6}}};
    for (const auto& c : cases) {
        const BridgeOrder* order = mgr->getOrder(c.order);
        EXPECT_EQ(order->index, c.order);
        for (int e = 0; e < BridgeOrder::kFlagCount; ++e)
            EXPECT_EQ(order->isOn(e), std::find(c.on.begin(), c.on.end(), e) != c.on.end())
                << c.order << "/" << e;
    }
    EXPECT_EQ(mgr->getBridgeNameAt(1), "b");
    // An index outside the list gives an empty name, on either side.
    EXPECT_EQ(mgr->getBridgeNameAt(-1), "");
    EXPECT_EQ(mgr->getBridgeNameAt(3), "");
    BridgeLayer* cur = mgr->getCurBridgeLayer();
    ASSERT_NE(cur, nullptr);
    EXPECT_EQ(cur->name, "a");
    EXPECT_EQ(cur->getPosition(), engine::Point(0.f, 0.f));
    EXPECT_TRUE(cur->inUse);
    EXPECT_TRUE(cur->isVisible());
    EXPECT_FLOAT_EQ(cur->width, 570.f);
    EXPECT_FLOAT_EQ(cur->speed, 200.f);
    EXPECT_EQ(mgr->getPrevBridgeLayer(), nullptr);
    // Copies that wait for their turn are hidden and marked free; at the start that is all but the
    // first segment.
    for (int i = 0; i < mgr->getBridgeLayerCount(); ++i)
        if (mgr->getBridgeLayer(i) != cur) {
            EXPECT_FALSE(mgr->getBridgeLayer(i)->isVisible());
            EXPECT_FALSE(mgr->getBridgeLayer(i)->inUse);
        }

    writeList(1, names({"a"}), true, true, -1);
    EXPECT_EQ(makeMgr()->getHeroStartRow(), -1);
}

TEST_F(BridgeMgrTest, SegmentsJoinExactlyAtAnyFrameRate) {
    // The steps go from a smooth 60 frames a second to a stall of 0.4 s, where one tick at the
    // starting speed moves the world 200 x 0.4 x 1.2 = 96 points.
    for (float dt : {1.f / 60.f, 1.f / 24.f, 1.f / 7.f, 0.4f}) {
        stage()->startStage();
        RefPtr<BridgeMgr> mgr = makeLevel(names({"a", "b", "b", "c"}));
        int comings = 0;
        for (int frame = 0; frame < static_cast<int>(30.f / dt); ++frame) {
            BridgeLayer* before = mgr->getCurBridgeLayer();
            // Worked out before the tick, because a round that ends in that tick raises curSpeed
            // while the move is still made at the old speed. The new segment must start exactly
            // where the old one ends after its move, with no part of the frame lost.
            const float expectedNextX =
                before->getPositionX() + (-1.f * 200.f) * (dt * stage()->curSpeed) + 570.f;
            mgr->tick(dt, true);
            BridgeLayer* cur = mgr->getCurBridgeLayer();
            if (cur != before) {
                ++comings;
                EXPECT_FLOAT_EQ(cur->getPositionX(), expectedNextX) << dt;
                // A new segment comes in only after the right end of the current one has moved
                // inside the screen.
                EXPECT_LT(before->getPositionX() + 570.f, designWidth());
            }
            for (int i = 0; i + 1 < mgr->getFlowCount(); ++i)
                EXPECT_NEAR(mgr->getFlowLayer(i + 1)->getPositionX() - mgr->getFlowLayer(i)->getPositionX(),
                            570.f, 1e-3f)
                    << dt;
            EXPECT_LE(mgr->getFlowLayer(0)->getPositionX(), 0.f);
            // The right end may lag behind the screen edge by one frame's travel at most.
            EXPECT_GE(cur->getPositionX() + 570.f, designWidth() - 200.f * stage()->curSpeed * dt);
        }
        // At the starting speed 30 seconds cover 200 x 1.2 x 30 = 7200 points, more than twelve
        // segments, and the rises add to that.
        EXPECT_GT(comings, 10) << dt;
    }
}

TEST_F(BridgeMgrTest, EachRoundOfTheListMakesTheRunTenPercentFaster) {
    std::vector<ListEntry> list;
    for (int i = 0; i < 10; ++i)
        list.push_back({"s" + std::to_string(i)});
    RefPtr<BridgeMgr> mgr = makeLevel(list);
    ASSERT_FLOAT_EQ(stage()->curSpeed, 1.2f);
    float expected = 1.2f;
    int lastIndex = 0;
    int rounds = 0;
    ASSERT_TRUE(runUntil(*mgr, [&] {
        // The test keeps its own speed beside the manager's and compares them on each tick, so the
        // rise has to fall on the very tick in which the index wraps from 9 to 0. The index must
        // also move on one place at a time.
        const int index = mgr->getOrderIndex();
        if (index != lastIndex) {
            EXPECT_EQ(index, (lastIndex + 1) % 10);
            if (index == 0) {
                expected *= 1.1f;
                ++rounds;
            }
            lastIndex = index;
        }
        EXPECT_FLOAT_EQ(stage()->curSpeed, expected);
        return rounds == 3;
    }));
    EXPECT_NEAR(stage()->curSpeed, 1.2f * 1.1f * 1.1f * 1.1f, 1e-5f);
}

TEST_F(BridgeMgrTest, TheRiseGoesOnUntilTheGameGivesOutAndLeavesADashAlone) {
    // With a single name each segment that comes in ends a round, so the speed climbs as fast as
    // it can.
    RefPtr<BridgeMgr> mgr = makeLevel(names({"a"}));
    int rounds = 0;
    float last = stage()->curSpeed;
    ASSERT_TRUE(runUntil(
        *mgr,
        [&] {
            EXPECT_LE(stage()->curSpeed, BridgeMgr::kMaxRoundSpeed);
            // Counts changes of speed, not rounds as such: rounds run at the limit leave the count
            // alone. The distance of 40 segments leaves room for several of those after the
            // thirtieth rise.
            rounds += stage()->curSpeed != last ? 1 : 0;
            last = stage()->curSpeed;
            return mgr->getOrderIndex() == 0 && stage()->movePixel > 570.f * 40.f;
        },
        bridgetest::kFrameSeconds, 200.f));
    EXPECT_EQ(rounds, 30); // 1.2 x 1.1^29 = 19.0, the thirtieth rise stops at 20
    EXPECT_FLOAT_EQ(stage()->curSpeed, BridgeMgr::kMaxRoundSpeed);
    // A dash runs at 1.5 times the speed; a round that ends meanwhile does not slow it down.
    stage()->curSpeed = BridgeMgr::kMaxRoundSpeed * 1.5f;
    BridgeLayer* cur = mgr->getCurBridgeLayer();
    ASSERT_TRUE(runUntil(*mgr, [&] { return mgr->getCurBridgeLayer() != cur; }));
    // The dash runs at 30, above the limit of 20. A round ending now must neither raise that nor
    // cut it back to the limit.
    EXPECT_FLOAT_EQ(stage()->curSpeed, BridgeMgr::kMaxRoundSpeed * 1.5f);
}

TEST_F(BridgeMgrTest, AfterAWallTheWorldMovesBackAndNoSegmentComesInUntilTheDirectionIsNegative) {
    RefPtr<BridgeMgr> mgr = makeLevel(names({"a", "b"}));
    // Just before the next segment is due: its right end 2 points inside the screen edge.
    BridgeLayer* cur = mgr->getCurBridgeLayer();
    cur->setPositionX(designWidth() - 570.f + 2.f);
    // Without this push the first tick would move the world 200 x 0.012 = 2.4 points to the left,
    // more than the 2 points to spare, and bring the next segment in.
    mgr->changeDir();
    EXPECT_FLOAT_EQ(stage()->bridgeDir, 3.f);
    const float speed = stage()->curSpeed;
    const float dt = 0.01f; // 0.012 scaled seconds
    const float x0 = cur->getPositionX();
    mgr->tick(dt, true);
    const float d = dt * speed;
    // The direction falls by 20 per scaled second, and the tick already moves by the new value: 3
    // - 20 x 0.012 = 2.76, so the world goes 2.76 x 200 x 0.012, about 6.6 points, to the right.
    const float dir = 3.f - 20.f * d;
    EXPECT_FLOAT_EQ(stage()->bridgeDir, dir);
    EXPECT_FLOAT_EQ(cur->getPositionX(), x0 + dir * 200.f * d);
    float scaled = d;
    float zeroAt = -1.f;
    while (stage()->bridgeDir > -1.f) {
        mgr->tick(dt, true);
        scaled += d;
        if (zeroAt < 0.f && stage()->bridgeDir < 0.f)
            zeroAt = scaled;
        if (stage()->bridgeDir >= 0.f) {
            EXPECT_EQ(mgr->getCurBridgeLayer(), cur) << scaled;
        }
    }
    // From 3 the direction needs 3 / 20 = 0.15 scaled seconds to reach zero. The loop sees it at
    // the end of a tick, here the thirteenth at 0.156, hence the tolerance of one tick.
    EXPECT_NEAR(zeroAt, 0.15f, d);
    mgr->tick(dt, true);
    // One more tick after reaching -1 shows that the fall stops there and does not run on.
    EXPECT_FLOAT_EQ(stage()->bridgeDir, -1.f);
    ASSERT_TRUE(runUntil(*mgr, [&] { return mgr->getCurBridgeLayer() != cur; }));
    // Not scrolling (stuck or dead): the direction and the segments stay.
    stage()->bridgeDir = 2.f;
    const float x = mgr->getCurBridgeLayer()->getPositionX();
    // Half a second is long enough for a scrolling tick to change both values visibly, so finding
    // them untouched means something.
    mgr->tick(0.5f, false);
    EXPECT_FLOAT_EQ(stage()->bridgeDir, 2.f);
    EXPECT_FLOAT_EQ(mgr->getCurBridgeLayer()->getPositionX(), x);
}

// Whatever the screen width, a segment on screen is in the flow, shown and in use, and the flow
// covers the screen from edge to edge; retired segments are hidden with their items.
TEST_F(BridgeMgrTest, NoSegmentOnScreenIsEverRetiredOnNarrowOrWideScreens) {
    // At 320 points high these screens are 480, 640, 711 and 960 points wide, which puts one below
    // and three above the 570 points of a segment.
    const struct { int w, h; } windows[] = {{960, 640}, {1280, 640}, {2400, 1080}, {1920, 640}};
    for (const auto& win : windows) {
        setWindow(win.w, win.h);
        stage()->startStage();
        RefPtr<BridgeMgr> mgr = makeLevel(names({"a", "b", "a", "c", "c", "d"}));
        const float width = designWidth();
        int frame = 0;
        int mostOnScreen = 0;
        ASSERT_TRUE(runUntil(*mgr, [&] {
            if (++frame % 97 == 0)
                mgr->changeDir(); // walls push the world back now and then
            int onScreen = 0;
            for (int i = 0; i < mgr->getBridgeLayerCount(); ++i) {
                BridgeLayer* layer = mgr->getBridgeLayer(i);
                const float x = layer->getPositionX();
                bool inFlow = false;
                for (int f = 0; f < mgr->getFlowCount(); ++f)
                    inFlow = inFlow || mgr->getFlowLayer(f) == layer;
                if (x < width && x + 570.f > 0.f) {
                    ++onScreen;
                    EXPECT_TRUE(inFlow && layer->inUse && layer->isVisible()) << win.w << " frame " << frame;
                }
                // These two hold in both directions: a segment in the flow is marked and shown
                // even when it is off screen, and one outside the flow must be neither.
                EXPECT_EQ(inFlow, layer->inUse) << win.w << " frame " << frame;
                EXPECT_EQ(inFlow, layer->isVisible()) << win.w << " frame " << frame;
            }
            mostOnScreen = std::max(mostOnScreen, onScreen);
            // A push moves the world back by roughly 45 points before it turns. The first segment
            // of the flow must still cover the left edge then, so a segment cannot be retired the
            // moment its right end has left the screen.
            EXPECT_LE(mgr->getFlowLayer(0)->getPositionX(), 0.f) << win.w;
            EXPECT_GE(mgr->getCurBridgeLayer()->getPositionX() + 570.f, width - 10.f) << win.w;
            // Reached with the third rise: 1.2, 1.32, 1.452, 1.597.
            return stage()->curSpeed > 1.5f;
        }));
        // An exact count, so the crowded case must really occur. A screen wider than a segment can
        // show a whole one between parts of two others; a narrower one shows two parts at most.
        EXPECT_EQ(mostOnScreen, width > 570.f ? 3 : 2) << win.w;
    }
}

TEST_F(BridgeMgrTest, ARetiredSegmentHidesItsItemsAndComesBackWithAFreshVariant) {
    stage()->curChapter = 1;
    std::vector<std::string> floor(17, std::string(30, '.'));
    floor[15] = floor[16] = std::string(30, '#');
    std::vector<std::string> coins(17, std::string(30, '.'));
    // The same five coins go into all three item layers, so the count is 5 whichever variant a
    // coming picks.
    coins[10] = "ooooo.........................";
    writeSegment(
        1, "coins", 30,
        {{"BlockLayer", floor}, {"ItemLayer0", coins}, {"ItemLayer1", coins}, {"ItemLayer2", coins}});
    writeFloorSegment(1, "plain");
    writeFloorSegment(1, "other");
    writeList(1, names({"coins", "plain", "other"}));
    RefPtr<BridgeMgr> mgr = makeMgr();
    BridgeLayer* coinsLayer = mgr->getCurBridgeLayer();
    auto activeCount = [&] {
        int n = 0;
        for (const auto& item : coinsLayer->items)
            n += item->active ? 1 : 0;
        return n;
    };
    EXPECT_EQ(activeCount(), 5);
    ASSERT_TRUE(runUntil(*mgr, [&] { return !coinsLayer->inUse; }));
    EXPECT_EQ(activeCount(), 0);
    EXPECT_FALSE(coinsLayer->isVisible());
    ASSERT_TRUE(runUntil(*mgr, [&] { return coinsLayer->inUse; }));
    EXPECT_EQ(activeCount(), 5);
    // Reading the flag also clears it: the first call reports the change and the second finds
    // nothing new.
    EXPECT_TRUE(mgr->isNeuroUpdated());
    EXPECT_FALSE(mgr->isNeuroUpdated());
}

TEST_F(BridgeMgrTest, CloudPowersShowHideAndWarnOnTheSegmentsOnScreen) {
    stage()->powerMgr = powers.get();
    RefPtr<BridgeMgr> mgr = makeLevel(names({"a", "b", "c"}));
    // Waits for two segments in the flow, so that the powers are seen to reach both and not just
    // the current one.
    ASSERT_TRUE(runUntil(*mgr, [&] { return mgr->getFlowCount() == 2; }));
    auto& actions = engine::Director::getInstance().getActionManager();
    // As the cloud pack does: the state flag while it lasts, the events on the way.
    powers->setPowerOn(28);
    powers->setPowerOn(9);
    // A tick of zero seconds lets the manager read the powers without moving the world.
    mgr->tick(0.f, true);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(mgr->getFlowLayer(i)->cloudShown);
    powers->setPowerOn(10);
    mgr->tick(0.f, true);
    EXPECT_TRUE(mgr->isCloudEnding());
    // The warning is a single running action on the cloud layer. It is counted again later, since
    // a second one or a leftover would show there.
    EXPECT_EQ(actions.numberOfRunningActionsInTarget(mgr->getCurBridgeLayer()->cloudLayer), 1u);
    // While the clouds end, every new segment blinks its clouds too.
    BridgeLayer* before = mgr->getCurBridgeLayer();
    ASSERT_TRUE(runUntil(*mgr, [&] { return mgr->getCurBridgeLayer() != before; }));
    EXPECT_EQ(actions.numberOfRunningActionsInTarget(mgr->getCurBridgeLayer()->cloudLayer), 1u);
    // The state flag goes off together with the event. Each segment now in the flow must lose its
    // clouds and the blinking action as well.
    powers->setPowerOff(28);
    powers->setPowerOn(13);
    mgr->tick(0.f, true);
    EXPECT_FALSE(mgr->isCloudEnding());
    for (int i = 0; i < mgr->getFlowCount(); ++i) {
        EXPECT_FALSE(mgr->getFlowLayer(i)->cloudShown);
        EXPECT_EQ(actions.numberOfRunningActionsInTarget(mgr->getFlowLayer(i)->cloudLayer), 0u);
    }
    stage()->powerMgr = nullptr;
}

TEST_F(BridgeMgrTest, FeverRunsSegmentZeroThenOneAndEndsOnTheMeterWhereTheLevelWasLeft) {
    writeFeverCourse();
    stage()->powerMgr = powers.get();
    StandInHero hero;
    stage()->hero = &hero;
    RefPtr<BridgeMgr> mgr = makeLevel(names({"a", "b", "c"}));
    // Stops while the second segment's left end is on screen with the first one still beside it,
    // so that the fever has a current and a previous segment to put aside and bring back.
    ASSERT_TRUE(runUntil(
        *mgr, [&] { return mgr->getOrderIndex() == 1 && mgr->getCurBridgeLayer()->getPositionX() < 200.f; }));
    EXPECT_FLOAT_EQ(stage()->feverBridgeWidth, 6840.f);
    // The course that counts is segment 1, 360 x 19 = 6840 points. Chapter 1 plays 0.6 of it, 4104
    // points.
    EXPECT_FLOAT_EQ(stage()->feverLength, 0.6f * 6840.f);
    const float curX = mgr->getCurBridgeLayer()->getPositionX();
    BridgeLayer* cur = mgr->getCurBridgeLayer();
    BridgeLayer* prev = mgr->getPrevBridgeLayer();
    // The state of each item is noted before the fever, to show that the return does not lay the
    // items out anew.
    std::vector<bool> itemsBefore;
    for (int f = 0; f < 2; ++f)
        for (const auto& item : mgr->getFlowLayer(f)->items)
            itemsBefore.push_back(item->active);

    powers->setPowerOn(38);
    mgr->showFeverBg();
    EXPECT_TRUE(stage()->isFever);
    EXPECT_TRUE(mgr->getFeverBg()->isVisible());
    EXPECT_FALSE(cur->isVisible());
    EXPECT_FALSE(prev->isVisible());
    ASSERT_EQ(mgr->getFlowCount(), 1);
    BridgeLayer* fever0 = mgr->getFeverLayer(0);
    EXPECT_EQ(mgr->getCurBridgeLayer(), fever0);
    EXPECT_EQ(fever0->getPosition(), engine::Point(0.f, 0.f));
    // The fever uses the same order index as the level, so the level's own value, 1 here, has to
    // be kept aside and restored at the end.
    EXPECT_EQ(mgr->getOrderIndex(), BridgeMgr::kFeverStartIndex);

    // Segment 0 runs at 300 points per second and counts no fever distance.
    const float x0 = fever0->getPositionX();
    mgr->tick(0.1f, true);
    // At speed 1.2 that is 300 x 1.2 x 0.1 = 36 points in this tick, while the meter stays at
    // zero.
    EXPECT_FLOAT_EQ(fever0->getPositionX(), x0 - 300.f * stage()->curSpeed * 0.1f);
    EXPECT_FLOAT_EQ(stage()->getFeverMeterPixel(), 0.f);
    ASSERT_TRUE(runUntil(*mgr, [&] { return mgr->getCurBridgeLayer() == mgr->getFeverLayer(1); }));
    EXPECT_EQ(mgr->getOrderIndex(), 1);
    EXPECT_FLOAT_EQ(mgr->getCurBridgeLayer()->getPositionX(), fever0->getPositionX() + 570.f);

    // Segment 1 counts while it is under the hero; the course ends when the meter passes its length.
    ASSERT_TRUE(runUntil(
        *mgr, [&] { return !stage()->isFever; }, bridgetest::kFrameSeconds, 30.f));
    EXPECT_TRUE(powers->isPowerOn(27));
    // Power 18 went on with it and was read by the same frame, hiding the special items on screen.
    EXPECT_FLOAT_EQ(stage()->feverMovePixel, 0.f);
    // The level is back by the time isFever goes false: same index, same two layers, and the same
    // position to the point, as if the fever had taken no time.
    EXPECT_EQ(mgr->getOrderIndex(), 1);
    EXPECT_EQ(mgr->getCurBridgeLayer(), cur);
    EXPECT_EQ(mgr->getPrevBridgeLayer(), prev);
    EXPECT_FLOAT_EQ(cur->getPositionX(), curX);
    EXPECT_TRUE(cur->isVisible());
    EXPECT_TRUE(prev->isVisible());
    std::vector<bool> itemsAfter;
    for (int f = 0; f < 2; ++f)
        for (const auto& item : mgr->getFlowLayer(f)->items)
            itemsAfter.push_back(item->active);
    EXPECT_EQ(itemsAfter, itemsBefore);

    // The end of the fever run brings the level back by itself. Once this call has been made, the
    // background and both fever layers must be hidden.
    mgr->hideFeverBg();
    EXPECT_FALSE(mgr->getFeverBg()->isVisible());
    EXPECT_FALSE(fever0->isVisible());
    EXPECT_FALSE(mgr->getFeverLayer(1)->isVisible());
    stage()->hero = nullptr;
    stage()->powerMgr = nullptr;
}

// The course ends on its meter, in segment 1, on the frame the meter passes the course's length:
// not later, when segment 0 comes round again.
TEST_F(BridgeMgrTest, TheFeverEndsOnTheFrameItsMeterRunsOut) {
    writeFeverCourse();
    stage()->powerMgr = powers.get();
    StandInHero hero;
    stage()->hero = &hero;
    RefPtr<BridgeMgr> mgr = makeLevel(names({"a"}));
    powers->setPowerOn(38);
    mgr->showFeverBg();
    int lastOrder = -1;
    float lastMeter = 0.f;
    ASSERT_TRUE(runUntil(
        *mgr,
        [&] {
            if (!stage()->isFever)
                return true;
            // Saved only while the fever lasts, so after the loop these hold the state of the
            // frame before its end.
            lastOrder = mgr->getOrderIndex();
            lastMeter = stage()->getFeverMeterPixel();
            return false;
        },
        bridgetest::kFrameSeconds, 30.f));
    EXPECT_EQ(lastOrder, 1) << "segment 1 was running";
    EXPECT_LE(lastMeter, stage()->feverLength);
    // Together with the check above this puts the meter within 20 points of the 4104 one frame
    // early, so the fever ended neither too soon nor a round late.
    EXPECT_GT(lastMeter, stage()->feverLength - 20.f) << "the frame before, the meter was just short";
    stage()->hero = nullptr;
    stage()->powerMgr = nullptr;
}

TEST_F(BridgeMgrTest, ALongFeverEndsWhenSegmentZeroComesRoundAgain) {
    // Chapter 5 runs 1.2 x the course, more than segment 1 holds: the meter never gets there.
    writeFeverCourse();
    stage()->powerMgr = powers.get();
    StandInHero hero;
    stage()->hero = &hero;
    RefPtr<BridgeMgr> mgr = makeLevel(names({"a"}), 5);
    EXPECT_FLOAT_EQ(stage()->feverLength, 1.2f * 6840.f);
    powers->setPowerOn(38);
    mgr->showFeverBg();
    ASSERT_TRUE(runUntil(
        *mgr, [&] { return !stage()->isFever; }, bridgetest::kFrameSeconds, 40.f));
    // The meter would need 1.2 x 6840 = 8208 points but segment 1 has only 6840, so the end has to
    // come from the order wrapping to segment 0.
    EXPECT_EQ(mgr->getOrderIndex(), 0);
    // The fever does not stop when segment 0 joins at the right of the screen, but when its left
    // end has just passed 100 points, hence the narrow window.
    EXPECT_LT(mgr->getFeverLayer(0)->getPositionX(), 100.f);
    EXPECT_GT(mgr->getFeverLayer(0)->getPositionX(), 90.f);
    stage()->hero = nullptr;
    stage()->powerMgr = nullptr;
}

TEST_F(BridgeMgrTest, TheFeverBandsScrollWithoutGapsAndBubblesRiseEveryHalfSecond) {
    writeFeverCourse();
    stage()->powerMgr = powers.get();
    RefPtr<BridgeMgr> mgr = makeLevel(names({"a"}));
    powers->setPowerOn(38);
    mgr->showFeverBg();
    int leads = 0;
    int lastLead = mgr->getLeadBand();
    for (int frame = 0; frame < 600; ++frame) {
        mgr->tick(bridgetest::kFrameSeconds, true);
        const int lead = mgr->getLeadBand();
        leads += lead != lastLead ? 1 : 0;
        lastLead = lead;
        const float leadX = mgr->getFeverBand(lead)->getPositionX();
        // Three bands of 142 points follow one another in a ring. The lead gives way once it is a
        // full width off the left edge, and the other two stay exactly one and two widths behind
        // it.
        EXPECT_GE(leadX, -142.f);
        EXPECT_FLOAT_EQ(mgr->getFeverBand((lead + 1) % 3)->getPositionX(), leadX + 142.f);
        EXPECT_FLOAT_EQ(mgr->getFeverBand((lead + 2) % 3)->getPositionX(), leadX + 284.f);
    }
    EXPECT_GE(leads, 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(mgr->getFeverBubble(i)->isVisible());
    // The bubbles follow the engine's clock, not tick(): the 600 ticks above showed none. Just
    // past the first half second there is one.
    step(0.51f);
    int rising = 0;
    for (int i = 0; i < 4; ++i)
        rising += mgr->getFeverBubble(i)->isVisible() ? 1 : 0;
    EXPECT_EQ(rising, 1);
    for (int i = 0; i < 60; ++i)
        step();
    rising = 0;
    for (int i = 0; i < 4; ++i)
        if (mgr->getFeverBubble(i)->isVisible()) {
            ++rising;
            EXPECT_LT(mgr->getFeverBubble(i)->getPositionX(), designWidth() * 0.5f);
        }
    EXPECT_EQ(rising, 3); // the first has risen for 1.5 s of its 1.8
    mgr->hideFeverBg();
    stage()->powerMgr = nullptr;
}

TEST_F(BridgeMgrTest, AMissingSegmentIsSkippedAndTheRunGoesOnWithTheOthers) {
    stage()->curChapter = 1;
    writeFloorSegment(1, "a");
    writeFloorSegment(1, "c");
    writeSegment(1, "nofloor", 30, {{"ItemLayer0", {"ooo"}}});
    // Three entries cannot be used: a file that does not exist, a map without its floor layer and
    // a name that is no segment name. Only a and c remain.
    writeList(1, {{"a"}, {"gone"}, {"c", 0, true}, {"nofloor"}, {"../../etc"}});
    RefPtr<BridgeMgr> mgr = makeMgr();
    ASSERT_TRUE(mgr->hasBridges());
    EXPECT_TRUE(logged("image/tilemap/chapter1/ch1_bridge_gone.tmx"));
    EXPECT_TRUE(logged("image/tilemap/chapter1/ch1_bridge_nofloor.tmx: no \"BlockLayer\""));
    EXPECT_TRUE(logged("\"../../etc\", which is no segment name"));
    ASSERT_EQ(mgr->getOrderCount(), 2);
    EXPECT_EQ(mgr->getBridgeNameAt(0), "a");
    EXPECT_EQ(mgr->getBridgeNameAt(1), "c");
    // The order closes up over the dropped entries, so c has index 1 although it stands in column
    // 2 of the list. Its monster flag must still be read from column 2.
    EXPECT_EQ(mgr->getOrder(1)->index, 1);
    // The flags stay with their own column of the list.
    EXPECT_TRUE(mgr->getOrder(1)->isOn(BridgeOrder::kMonsterFlag));
    EXPECT_FALSE(mgr->getOrder(0)->isOn(BridgeOrder::kMonsterFlag));
    // The first rise, to 1.32, ends this wait, so the shortened list has been run through once.
    ASSERT_TRUE(runUntil(*mgr, [&] { return stage()->curSpeed > 1.3f; }));
}

TEST_F(BridgeMgrTest, AListWithoutItemOnOrMopOnRunsWithoutSpecialItemsOrMonsters) {
    stage()->curChapter = 1;
    std::vector<std::string> floor(17, std::string(30, '.'));
    floor[15] = floor[16] = std::string(30, '#');
    std::vector<std::string> things(17, std::string(30, '.'));
    // Something stands in every third column, and the same rows go into all three variants of both
    // layers, so whichever one is picked would show if it were let through.
    things[14] = "m..1..m..1..m..1..m..1..m..1..";
    writeSegment(1, "busy", 30,
                 {{"BlockLayer", floor},
                  {"MopLayer0", things},
                  {"MopLayer1", things},
                  {"MopLayer2", things},
                  {"SPItemLayer0", things},
                  {"SPItemLayer1", things},
                  {"SPItemLayer2", things}});
    // The entry asks for item flag 1 and for monsters, but the two falses leave the layers that
    // carry those wishes out of the list.
    writeList(1, {{"busy", 1, true}}, false, false);
    RefPtr<BridgeMgr> mgr = makeMgr();
    ASSERT_TRUE(mgr->hasBridges());
    EXPECT_TRUE(logged("ch1_bridges.tmx: no \"MopOn\" layer"));
    EXPECT_TRUE(logged("ch1_bridges.tmx: no \"ItemOn\" layer"));
    // A list of one name has at least two copies of its segment; several comings also test copies
    // that were retired and filled again.
    for (int round = 0; round < 4; ++round) {
        BridgeLayer* before = mgr->getCurBridgeLayer();
        for (const auto& item : before->items)
            EXPECT_FALSE(item->active);
        ASSERT_TRUE(runUntil(*mgr, [&] { return mgr->getCurBridgeLayer() != before; }));
    }
}

TEST_F(BridgeMgrTest, AChapterWithNothingToRunSaysSoAndIsSafeToTick) {
    const struct {
        const char* what;
        // Called after the chapter's directory has been emptied and given its tileset again, so
        // each case writes just what sets it apart.
        std::function<void()> prepare;
        const char* logLine;
    } cases[] = {
        {"no list", [] {}, "ch1_bridges.tmx"},
        {"no segment loads",
         [this] {
             // A proper list whose segments have no files behind them.
             writeList(1, names({"x", "y"}));
         },
         "ch1_bridge_y.tmx"},
        {"no BridgeLayer",
         [this] {
             // A list map that can be read but has an ItemOn layer and no names.
             write(chapterDir(1) + "ch1_bridges.tmx",
                   "<map width=\"1\" height=\"1\" tilewidth=\"19\" tileheight=\"19\"><layer name=\"ItemOn\" "
                   "width=\"1\" height=\"1\"><data encoding=\"csv\">0</data></layer></map>");
         },
         "no \"BridgeLayer\""},
    };
    for (const auto& c : cases) {
        // Files and log lines of the case before must not serve this one. The record of lines
        // already logged once is reset too, or a message repeated between cases would stay silent
        // and the check for it fail.
        std::filesystem::remove_all(root.file(chapterDir(1)));
        writeTileset(1);
        logLines.clear();
        engine::resetLogOnce();
        stage()->curChapter = 1;
        c.prepare();
        RefPtr<BridgeMgr> mgr = makeMgr();
        EXPECT_FALSE(mgr->hasBridges()) << c.what;
        EXPECT_TRUE(logged(c.logLine)) << c.what;
        EXPECT_EQ(mgr->getCurBridgeLayer(), nullptr);
        // No results are checked here: with no segment and no fever course to work on, each call
        // simply has to return, before, during and after the fever.
        mgr->tick(0.1f, true);
        mgr->showFeverBg();
        mgr->tick(0.1f, true);
        mgr->hideFeverBg();
        EXPECT_EQ(mgr->getBridgeNameAt(0), "");
    }
}

} // namespace

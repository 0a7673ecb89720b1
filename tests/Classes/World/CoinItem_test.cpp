/*
 * Puts coins on a simulated run stage and checks what they are worth, how they borrow and return
 * pooled pictures, and how the magnet pulls them in. makeCoin builds a coin, addItem places it on
 * the stage and frame advances the run by one step; results are read from the coin, the stage's
 * coin count and the pools' free counts. Order matters once the magnet is on: a coin gets its
 * picture on one frame and is magnetised on a later one.
 */
#include "World/CoinItem.h"

#include "Classes/World/RunWorldStage.h"

#include "World/SPItem.h"

#include <cmath>

namespace {

using CoinItemTest = ItemStage;

CoinItem* makeCoin(int value, float x, float y) {
    CoinItem* coin = CoinItem::create();
    coin->setAnchorPoint(engine::Vec2(0.f, 0.f));
    coin->Create(value, 0, x, y, 19.f, 19.f);
    return coin;
}

TEST_F(CoinItemTest, EachValueIsWorthItselfOrTwiceWithDoubleCoins) {
    // Each body is a fixed inset from where the coin stands: value 10 at (100, 50) gives (115,
    // 65), 15 points right and up, and 25 by 25 in size.
    const struct {
        int value;
        int poolType;
        engine::Rect body; // at a coin standing at (100, 50)
    } coins[] = {
        {1, 5, {102.5f, 52.5f, 16.f, 16.f}},  {3, 6, {102.5f, 52.5f, 16.f, 16.f}},
        {5, 7, {102.5f, 52.5f, 16.f, 16.f}},  {10, 8, {115.f, 65.f, 25.f, 25.f}},
        {30, 9, {115.f, 65.f, 25.f, 25.f}},   {50, 10, {115.f, 65.f, 25.f, 25.f}},
        {100, 11, {110.f, 55.f, 37.f, 44.f}}, {300, 12, {108.f, 58.f, 40.f, 40.f}},
        {500, 13, {106.f, 56.f, 45.f, 45.f}},
    };
    for (bool doubled : {false, true}) {
        stage()->doubleCoins = doubled;
        for (const auto& c : coins) {
            CoinItem* coin = addItem(makeCoin(c.value, 100.f, 50.f));
            EXPECT_EQ(coin->poolType, c.poolType);
            EXPECT_EQ(coin->getBodyRect().origin, c.body.origin) << c.value;
            EXPECT_EQ(coin->getBodyRect().size, c.body.size) << c.value;
            // The count carries on from coin to coin, so each is judged by the difference: a
            // doubled 300 adds 600.
            const int before = stage()->coinCnt;
            EXPECT_TRUE(coin->gotHit());
            EXPECT_FALSE(coin->gotHit()); // collected once
            EXPECT_EQ(stage()->coinCnt - before, doubled ? 2 * c.value : c.value) << c.value;
            EXPECT_FALSE(coin->active);
        }
    }
}

TEST_F(CoinItemTest, ACoinBorrowsItsPictureNearTheScreenAndGivesItBackPastTheLeftEdge) {
    // The coin sits at x 0 of its segment, so the segment's x is the coin's place on the screen.
    segment->setPosition(600.f, 0.f);
    CoinItem* coin = addItem(makeCoin(10, 0.f, 100.f));
    frame();
    EXPECT_EQ(coin->poolSprite, nullptr); // 600 is beyond 480 + 50
    segment->setPosition(520.f, 0.f);
    frame();
    ASSERT_NE(coin->poolSprite, nullptr);
    EXPECT_TRUE(coin->poolSpriteLinked);
    EXPECT_EQ(effectPool->countFree(8), 6);
    EXPECT_EQ(coin->poolSprite->getPosition(), engine::Vec2(520.f, 100.f));
    segment->setPosition(-49.f, 0.f);
    frame();
    EXPECT_TRUE(coin->active);
    segment->setPosition(-51.f, 0.f);
    frame();
    EXPECT_FALSE(coin->active);
    // The pool is checked one frame after the coin turns inactive, by when the picture must be
    // back and the free count up from 6 to 7.
    frame();
    EXPECT_EQ(effectPool->countFree(8), 7);
    // On its segment's next pass it is home, active and asks for a picture again.
    EXPECT_TRUE(coin->refresh());
    EXPECT_EQ(coin->poolSprite, nullptr);
}

TEST_F(CoinItemTest, DuringFeverCoinsBorrowFromTheFeverPool) {
    stage()->isFever = true;
    CoinItem* coin = addItem(makeCoin(1, 100.f, 100.f));
    frame();
    EXPECT_EQ(feverPool->countFree(5), 29);
    EXPECT_EQ(effectPool->countFree(5), 30);
    coin->gotHit();
    EXPECT_EQ(feverPool->countFree(SpriteMgr::kSparkle), 1);
    EXPECT_EQ(plays(1), 1u);
}

TEST_F(CoinItemTest, TheMagnetPullsACoinAtEightHundredPointsPerScaledSecondAndCollectsItNearTheHero) {
    for (float speed : {1.2f, 2.0f}) {
        stage()->curSpeed = speed;
        stage()->coinCnt = 0;
        // 120 points left of the right screen edge, well above the hero's magnet point (80, 101.2).
        CoinItem* coin = addItem(makeCoin(5, 360.f, 250.f));
        powers->setPowerOn(29);
        frame(); // borrows its picture
        frame(); // magnetised: on screen and left of 380
        ASSERT_TRUE(coin->magnetized);
        const engine::Vec2 target = hero.getMagnetPos();
        engine::Vec2 before = coin->getPosition();
        frame();
        const engine::Vec2 moved = coin->getPosition() - before;
        // One frame of 1/60 s covers 800 * 1.2 / 60 = 16 points at speed 1.2 and about 26.7 at
        // 2.0.
        EXPECT_NEAR(std::hypot(moved.x, moved.y), 800.f * speed / 60.f, 0.01f) << speed;
        int frames = 0;
        // The cap of 600 frames turns a coin that never arrives into a failed check instead of an
        // endless loop. Keeping the position from before each frame lets the checks below bracket
        // the moment of collection: 20 points or more away, then less.
        while (coin->active && frames < 600) {
            before = coin->getPosition();
            frame();
            ++frames;
        }
        EXPECT_FALSE(coin->active);
        EXPECT_EQ(stage()->coinCnt, 5);
        // It was collected on the frame it came within 20 points, without the hero touching it.
        const engine::Vec2 last = coin->getPosition() - target;
        EXPECT_LT(std::hypot(last.x, last.y), 20.f);
        const engine::Vec2 previous = before - target;
        EXPECT_GE(std::hypot(previous.x, previous.y), 20.f);
        powers->setPowerOff(29);
        coin->removeFromParent();
    }
}

TEST_F(CoinItemTest, ALongFrameStopsAMagnetisedCoinOnTheHeroInsteadOfSwingingPastIt) {
    CoinItem* coin = addItem(makeCoin(1, 0.f, 0.f));
    const engine::Vec2 target = hero.getMagnetPos();
    // At 21 points the coin is just outside the 20 at which it is collected, so the 80-point step
    // would carry it 59 points past the hero if it were not stopped at the target.
    coin->setPosition(target + engine::Vec2(21.f, 0.f));
    coin->setMagnet();
    coin->tick(0.1f); // 80 points in one step
    EXPECT_FALSE(coin->active);
    EXPECT_EQ(coin->getPosition(), target);
}

TEST_F(CoinItemTest, OnlyCoinsAndTheFirstTwoSpecialItemsAreMagnetised) {
    powers->setPowerOn(29);
    CoinItem* coin = addItem(makeCoin(1, 300.f, 200.f));
    std::vector<SPItem*> items;
    for (int type = 1; type <= 6; ++type) {
        SPItem* item = SPItem::create();
        item->Create(type, 0, 300.f, 200.f, 34.f, 34.f);
        items.push_back(addItem(item));
    }
    // The picture comes on the first frame and the magnet takes hold on the second, so the third
    // would already shift a pulled item off (300, 200).
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_TRUE(coin->magnetized);
    for (SPItem* item : items)
        EXPECT_EQ(item->magnetized, item->subType <= 2) << item->subType;
    for (SPItem* item : items) {
        if (item->subType > 2) {
            EXPECT_EQ(item->getPosition(), engine::Vec2(300.f, 200.f));
        }
    }
}

TEST_F(CoinItemTest, ACoinValueOutsideTheNineIsLoggedOnceAndGivesAnInertCoin) {
    for (int value : {7, 7, 0, -5}) {
        CoinItem* coin = addItem(makeCoin(value, 100.f, 100.f));
        EXPECT_EQ(coin->poolType, -1);
        EXPECT_FALSE(coin->isContact(engine::Rect(90.f, 90.f, 40.f, 40.f)));
        // With the magnet on, two frames would magnetise a valid coin here, which gives the false
        // below its meaning.
        powers->setPowerOn(29);
        frame();
        frame();
        EXPECT_EQ(coin->poolSprite, nullptr);
        EXPECT_FALSE(coin->magnetized);
        EXPECT_FALSE(coin->gotHit());
    }
    EXPECT_EQ(stage()->coinCnt, 0);
    EXPECT_EQ(countLogged("coin value 7 "), 1);
    EXPECT_EQ(countLogged("coin value -5 "), 1);
}

TEST_F(CoinItemTest, CollectedCoinsCountForACoinMission) {
    MissionMgr::getInstance()->startStage();
    MissionMgr::getInstance()->setInfo(MissionMgr::kindCollect, 1, 3, 0, false);
    for (int i = 0; i < 2; ++i)
        addItem(makeCoin(1, 0.f, 0.f))->gotHit();
    EXPECT_EQ(MissionMgr::getInstance()->getCount(), 2);
}

} // namespace

/*
 * Exercises the pools of reusable pictures that run items borrow, through the normal manager
 * `effectPool` and its fever counterpart `feverPool`. An owner asks for a picture by type, and the
 * loan is recorded on both sides: the picture keeps its owner, and the owner's `poolSpriteLinked`
 * flag is set. Clearing that flag only requests the return; the manager acts on it at its next
 * tick, which is why the tests step a frame before counting free copies. That same tick moves lent
 * pictures after their owners and advances their animation states.
 */
#include "World/SpriteMgr.h"

#include "Classes/World/RunWorldStage.h"

#include "World/CoinItem.h"

#include <set>
#include <vector>

namespace {

// Owners sit inside `segment`, so their coordinates are relative to it, and moving or hiding the
// segment affects all of them at once.
class SpriteMgrTest : public ItemStage {
protected:
    // A bare owner in the segment, as an item would be.
    JLayer* owner(float x, float y = 100.f) {
        JLayer* layer = JLayer::create();
        layer->setPosition(x, y);
        segment->addChild(layer);
        return layer;
    }
};

// Nothing has been lent yet, so the free count must equal the total for each type. A 0 in the
// fever column means that manager holds no copy of that type.
TEST_F(SpriteMgrTest, BothManagersHoldTheirPoolsCopiesInCreationOrder) {
    const struct {
        int type;
        int normal;
        int fever;
    } pools[] = {
        {SpriteMgr::kSparkle, 2, 2},
        {SpriteMgr::kBurst, 5, 0},
        {SpriteMgr::kStarEffect, 1, 0},
        {SpriteMgr::kDashEffect, 1, 0},
        {SpriteMgr::kMagnetEffect, 1, 0},
        {14, 4, 0},
        {19, 4, 0},
        {20, 6, 0},
        {24, 6, 0},
        {5, 30, 30},
        {6, 30, 30},
        {7, 30, 30},
        {8, 7, 20},
        {13, 7, 20},
    };
    for (const auto& pool : pools) {
        EXPECT_EQ(effectPool->countOfType(pool.type), pool.normal) << pool.type;
        EXPECT_EQ(effectPool->countFree(pool.type), pool.normal) << pool.type;
        EXPECT_EQ(feverPool->countOfType(pool.type), pool.fever) << pool.type;
    }
    // Neighbouring copies of one type collapse into a single entry, so the list shows the order in
    // which types were created. A type created in two separate runs would appear twice and fail
    // the comparison.
    std::vector<int> order;
    for (const auto& layer : effectPool->getAnimPools())
        if (order.empty() || order.back() != layer->poolType)
            order.push_back(layer->poolType);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 4, 3, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}));
    EXPECT_EQ(effectPool->getCrushEffect()->poolType, SpriteMgr::kStarEffect);
    // Each coin pool shows its own coin picture: type t is "game_coin_(t - 4).png".
    EXPECT_EQ(engine::SpriteFrameCache::getInstance().spriteFrameByName("game_coin_01.png"),
              effectPool->getPlainPools().front()->getSprite()->getDisplayFrame());
    EXPECT_FALSE(logged("missing"));
}

// Type 5 has 30 copies, so 30 owners drain it and the next request must return null and leave that
// owner unlinked.
TEST_F(SpriteMgrTest, APoolNeverLendsAPictureTwiceAndAsksAgainWhenOneIsFree) {
    std::vector<JLayer*> owners;
    std::set<PoolLayer*> lent;
    for (int i = 0; i < 30; ++i) {
        owners.push_back(owner(10.f * i));
        PoolLayer* picture = effectPool->setLayerPosOwner(5, owners.back());
        ASSERT_NE(picture, nullptr) << i;
        EXPECT_TRUE(owners.back()->poolSpriteLinked);
        EXPECT_TRUE(lent.insert(picture).second) << "lent twice";
    }
    JLayer* thirtyFirst = owner(400.f);
    EXPECT_EQ(effectPool->setLayerPosOwner(5, thirtyFirst), nullptr);
    EXPECT_FALSE(thirtyFirst->poolSpriteLinked);
    // Other coin types are not touched.
    EXPECT_EQ(effectPool->countFree(6), 30);
    // One owner lets go; the picture is free after the next frame and goes to whoever asks.
    owners[7]->poolSpriteLinked = false;
    // Clearing the flag is not enough by itself: until a tick has run, the picture still counts as
    // lent and the request is refused.
    EXPECT_EQ(effectPool->setLayerPosOwner(5, thirtyFirst), nullptr);
    frame();
    PoolLayer* freed = effectPool->setLayerPosOwner(5, thirtyFirst);
    ASSERT_NE(freed, nullptr);
    EXPECT_EQ(freed->owner, thirtyFirst);
}

// A picture's position is the segment's plus the owner's: 250 + 60 = 310 when lent, then 200 + 60
// = 260 after the segment scrolls, with neither owner moved.
TEST_F(SpriteMgrTest, LentPicturesFollowTheirOwnersInTheRunLayersSpace) {
    segment->setPosition(250.f, 0.f);
    JLayer* coin = owner(30.f, 120.f);
    JLayer* monster = owner(60.f, 76.f);
    PoolLayer* coinPicture = effectPool->setLayerPosOwner(8, coin);
    PoolAnimLayer* monsterPicture = effectPool->setAnimLayerPosOwner(21, monster);
    ASSERT_NE(coinPicture, nullptr);
    ASSERT_NE(monsterPicture, nullptr);
    EXPECT_EQ(monsterPicture->getPosition(), engine::Vec2(310.f, 76.f)); // placed at once
    segment->setPosition(200.f, 0.f);
    frame();
    EXPECT_EQ(coinPicture->getPosition(), engine::Vec2(230.f, 120.f));
    EXPECT_EQ(monsterPicture->getPosition(), engine::Vec2(260.f, 76.f));
}

// Each owner holds two pictures here, one plain (types 5 to 9) and one animated (types 14 to 18).
// No owner clears its flag, so hiding their parent alone must release both.
TEST_F(SpriteMgrTest, AHiddenSegmentFreesAllItsPicturesAtTheNextFrame) {
    std::vector<JLayer*> owners;
    for (int i = 0; i < 5; ++i) {
        owners.push_back(owner(40.f * i));
        ASSERT_NE(effectPool->setLayerPosOwner(5 + i, owners.back()), nullptr);
        ASSERT_NE(effectPool->setAnimLayerPosOwner(14 + i, owners.back()), nullptr);
    }
    segment->setVisible(false); // retired by the bridge manager
    frame();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(effectPool->countFree(5 + i), effectPool->countOfType(5 + i)) << 5 + i;
        EXPECT_EQ(effectPool->countFree(14 + i), 4) << 14 + i;
    }
}

TEST_F(SpriteMgrTest, TenThousandFramesOfBorrowingAndReturningGiveEveryPictureBack) {
    std::vector<JLayer*> owners;
    for (int i = 0; i < 60; ++i)
        owners.push_back(owner(8.f * i));
    // Each owner gets a turn every 60 frames and alternates between borrowing and letting go.
    // Owner 0 takes type 5 at frame 0, returns it at frame 60 and asks for type 8 at frame 120 (5
    // + 120 % 9). When a plain pool is empty, the request falls back to an animated one.
    for (int f = 0; f < 10000; ++f) {
        JLayer* who = owners[f % owners.size()];
        if (who->poolSpriteLinked)
            who->poolSpriteLinked = false;
        else if (effectPool->setLayerPosOwner(5 + f % 9, who) == nullptr)
            effectPool->setAnimLayerPosOwner(14 + f % 6, who);
        effectPool->tick(kFrameSeconds);
    }
    for (JLayer* who : owners)
        who->poolSpriteLinked = false;
    // The flags cleared just above are only noticed by a tick, so one more is needed before
    // counting.
    effectPool->tick(kFrameSeconds);
    for (int type : {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19})
        EXPECT_EQ(effectPool->countFree(type), effectPool->countOfType(type)) << type;
}

// The owner is moved to one point on each side of the 288 threshold, so a changed comparison or
// factor shows up. Types that do not wake must stay in state 0 throughout.
TEST_F(SpriteMgrTest, WakingMonstersWaitUntilTheyAreCloseThenPlayTheirWakeOnceAndLoopTheRest) {
    const struct {
        int monsterType;
        bool wakes;
    } cases[] = {{1, false}, {2, true}, {3, true}, {4, true}, {5, false}};
    for (const auto& c : cases) {
        JLayer* monster = owner(400.f);
        PoolAnimLayer* picture =
            effectPool->setAnimLayerPosOwner(SpriteMgr::kMonsterPoolBase + c.monsterType, monster);
        ASSERT_NE(picture, nullptr);
        frame();
        EXPECT_EQ(picture->getCurState(), 0);
        // 0.6 of 480 is 288.
        monster->setPositionX(289.f);
        frame();
        EXPECT_EQ(picture->getCurState(), 0) << c.monsterType;
        monster->setPositionX(287.f);
        frame();
        EXPECT_EQ(picture->getCurState(), c.wakes ? 1 : 0) << c.monsterType;
        // State 1 of chapter 1's monsters lasts at most 6 frames of 0.06 s; then state 2 loops.
        for (int i = 0; i < 40; ++i)
            frame();
        EXPECT_EQ(picture->getCurState(), c.wakes ? 2 : 0) << c.monsterType;
        for (int i = 0; i < 60; ++i)
            frame();
        // Checking again 60 frames later proves that state 2 keeps looping, and neither falls back
        // to 0 nor replays the wake.
        EXPECT_EQ(picture->getCurState(), c.wakes ? 2 : 0) << c.monsterType;
        monster->poolSpriteLinked = false;
        frame();
    }
}

TEST_F(SpriteMgrTest, ASparklePlaysOnceWithItsSoundAndIsFreeAgain) {
    JLayer* coin = owner(100.f);
    PoolAnimLayer* sparkle = effectPool->setAnimLayerPosOwner(SpriteMgr::kSparkle, coin);
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(plays(1), 1u);
    coin->poolSpriteLinked = false; // the coin keeps no link to its sparkle
    frame();
    EXPECT_TRUE(sparkle->isVisible());
    // Unlike a coin's picture, a sparkle outlives its link: it stays visible and counted as lent
    // until its animation ends, leaving one of the two copies free.
    EXPECT_EQ(effectPool->countFree(SpriteMgr::kSparkle), 1);
    // Six frames of 0.05 s, then it parks itself off screen.
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_FALSE(sparkle->isVisible());
    EXPECT_EQ(effectPool->countFree(SpriteMgr::kSparkle), 2);
}

// The pool has a single star, so the next borrower gets the same object back, and lending must
// undo the fade left by the previous use.
TEST_F(SpriteMgrTest, TheStarEffectFadesAtTheWarningAndIsFullAgainWhenBorrowedAgain) {
    PoolAnimLayer* star = effectPool->setAnimLayerPosOwner(SpriteMgr::kStarEffect, hero.getHeroLayer());
    ASSERT_EQ(star, effectPool->getCrushEffect());
    powers->setPowerOn(11);
    frame();
    EXPECT_EQ(star->getSpriteForType(0)->getOpacity(), 100);
    // Power 11 acts as a one-shot signal: it is already off again after the frame in which the
    // star faded.
    EXPECT_FALSE(powers->peekPower(11));
    hero.getHeroLayer()->poolSpriteLinked = false;
    frame();
    ASSERT_EQ(effectPool->setAnimLayerPosOwner(SpriteMgr::kStarEffect, hero.getHeroLayer()), star);
    EXPECT_EQ(star->getSpriteForType(0)->getOpacity(), 255);
}

// The same coin borrows from both managers, since a link to one does not stop the other from
// lending. No frame runs after `hideSprites`, so the fever picture must lose its owner within the
// call itself.
TEST_F(SpriteMgrTest, OnlyTheFeverManagerTakesItsCoinsBackAtOnce) {
    JLayer* coin = owner(100.f);
    PoolLayer* normal = effectPool->setLayerPosOwner(5, coin);
    PoolLayer* fever = feverPool->setLayerPosOwner(5, coin);
    effectPool->hideSprites();
    feverPool->hideSprites();
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(fever->isVisible());
    EXPECT_EQ(fever->owner, nullptr);
}

} // namespace

namespace {

TEST_F(SpriteMgrTest, AnItemThatGoesAwayTakesItsPicturesWithIt) {
    CoinItem* coin = CoinItem::create();
    coin->Create(1, 0, 100.f, 100.f, 19.f, 19.f);
    segment->addChild(coin);
    coin->refresh();
    frame();
    ASSERT_EQ(effectPool->countFree(5), 29);
    coin->gotHit(); // its sparkle still follows it
    coin->removeFromParent();
    // Counted without a frame in between: removing the item has to return its pictures
    // immediately, because a later tick would otherwise follow an owner that is gone.
    EXPECT_EQ(effectPool->countFree(5), 30);
    EXPECT_EQ(effectPool->countFree(SpriteMgr::kSparkle), 2);
    for (int i = 0; i < 30; ++i)
        frame(); // nothing follows the dead coin
}

} // namespace

/*
 * Looks up a coin's picture pool and body in one table by its value, and carries the coin from
 * borrowing its picture to paying out. Create copies the table row into the coin; a pool type of
 * -1 marks an unknown value, which borrowPicture, tick and gotHit check before anything else. Once
 * the magnet has the coin, GameItem::tick moves it and calls gotHit when it is close enough.
 */
#include "World/CoinItem.h"

#include "Run/MissionMgr.h"
#include "Run/StageMgr.h"
#include "World/SpriteMgr.h"

#include "engine/Log.h"

#include <string>

using namespace engine;

namespace {

struct CoinKind {
    int value;
    int poolType;
    float bodySize; // points, square
    float bodyHeight;
    Vec2 bodyOffset;
};

// The coin of 100 is taller than it is wide.
constexpr CoinKind kCoinKinds[] = {
    {1, 5, 16.f, 16.f, {2.5f, 2.5f}},   {3, 6, 16.f, 16.f, {2.5f, 2.5f}},  {5, 7, 16.f, 16.f, {2.5f, 2.5f}},
    {10, 8, 25.f, 25.f, {15.f, 15.f}},  {30, 9, 25.f, 25.f, {15.f, 15.f}}, {50, 10, 25.f, 25.f, {15.f, 15.f}},
    {100, 11, 37.f, 44.f, {10.f, 5.f}}, {300, 12, 40.f, 40.f, {8.f, 8.f}}, {500, 13, 45.f, 45.f, {6.f, 6.f}},
};

const CoinKind* findCoin(int value) {
    for (const CoinKind& kind : kCoinKinds)
        if (kind.value == value)
            return &kind;
    return nullptr;
}

// The pool is chosen anew at each call because fever has its own; callers check the result for
// null.
SpriteMgr* coinPool() {
    StageMgr* stage = StageMgr::getInstance();
    return stage->isFever ? stage->feverEffectPool : stage->effectPool;
}

} // namespace

CoinItem* CoinItem::create() {
    return makeAutoreleased<CoinItem>();
}

int CoinItem::poolTypeForValue(int coinValue) {
    const CoinKind* kind = findCoin(coinValue);
    return kind != nullptr ? kind->poolType : -1;
}

void CoinItem::Create(int coinValue, int itemVariant, float x, float y, float w, float h) {
    GameItem::Create(itemVariant, x, y, w, h);
    kind = kKindCoin;
    subType = 1;
    value = coinValue;
    const CoinKind* coin = findCoin(coinValue);
    if (coin == nullptr) {
        logOnce(
            "CoinItem.value." + std::to_string(coinValue),
            "CoinItem: coin value %d is none of 1, 3, 5, 10, 30, 50, 100, 300, 500; the coin shows nothing "
            "and cannot be touched",
            coinValue);
        poolType = -1;
        coinBodyWidth = 0.f;
        coinBodyHeight = 0.f;
        bodyOffset = Vec2();
        return;
    }
    poolType = coin->poolType;
    coinBodyWidth = coin->bodySize;
    coinBodyHeight = coin->bodyHeight;
    bodyOffset = coin->bodyOffset;
}

// The offset moves the body's corner from the coin's position: a coin of 10 at (200, 80) has a
// body of 25 by 25 at (215, 95).
Rect CoinItem::getBodyRect() const {
    return Rect(getPositionX() + bodyOffset.x, getPositionY() + bodyOffset.y, coinBodyWidth, coinBodyHeight);
}

JLayer* CoinItem::borrowPicture() {
    SpriteMgr* pool = coinPool();
    if (pool == nullptr || poolType < 0)
        return nullptr;
    return pool->setLayerPosOwner(poolType, this);
}

void CoinItem::tick(float dtSeconds) {
    // A coin of an unknown value stays inert: no picture, no pull, nothing to collect.
    if (poolType < 0)
        return;
    // The magnet check comes last, so a coin it catches starts to move in the next tick.
    borrowOrReturnPicture();
    GameItem::tick(dtSeconds);
    headForTarget();
}

bool CoinItem::gotHit() {
    // The base decides whether the hit counts; when it refuses, neither the mission nor the coin
    // count changes.
    if (poolType < 0 || !GameObject::gotHit())
        return false;
    MissionMgr::getInstance()->applyItem(0);
    StageMgr* stage = StageMgr::getInstance();
    // With double coins a coin of 50 adds 100 to the run.
    const int worth = stage->doubleCoins ? value * 2 : value;
    stage->coinCnt += worth;
    if (SpriteMgr* pool = coinPool()) {
        // The sparkle plays once where the coin was; the coin keeps no link to it.
        poolSprite = pool->setAnimLayerPosOwner(SpriteMgr::kSparkle, this);
        // While poolSprite holds the sparkle, the cleared flag keeps borrowOrReturnPicture from
        // borrowing again or giving it back.
        poolSpriteLinked = false;
    }
    return true;
}

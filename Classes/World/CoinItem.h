// A coin of one of nine values: it borrows the coin picture of its value, flies to the hero while
// the magnet runs, and when collected adds its value (twice with double coins) to the run's coins
// and leaves a sparkle where it was. Built by the segment from its map's coin tiles.
#pragma once

#include "World/GameItem.h"

class CoinItem : public GameItem {
public:
    static CoinItem* create();

    using GameItem::Create;
    // A coin worth `value`; a value outside the nine gives a coin without picture or body.
    void Create(int value, int variant, float x, float y, float w, float h);
    void tick(float dtSeconds) override;
    bool gotHit() override;
    engine::Rect getBodyRect() const override;

    // The plain pool of a coin value, or -1 for a value outside the nine.
    static int poolTypeForValue(int value);

    int poolType = -1;
    int value = 0;
    engine::Vec2 bodyOffset;
    float coinBodyWidth = 0.f;  // points
    float coinBodyHeight = 0.f; // points

protected:
    CoinItem() = default;
    ~CoinItem() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    JLayer* borrowPicture() override;
};

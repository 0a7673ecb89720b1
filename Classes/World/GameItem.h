// An item of a segment: a coin, a special item or a monster (and the base of the pet's arms). It
// draws nothing itself: near the screen it borrows a pooled picture from SpriteMgr and lets it go
// when it leaves, is collected or hidden. Coins and two special items fly to the hero while the
// magnet runs. Built by the segment from its map; the segment refreshes, ticks and hides it.
#pragma once

#include "World/GameObject.h"

class SpriteMgr;

class GameItem : public GameObject {
public:
    static constexpr int kKindCoin = 0;
    static constexpr int kKindSpecial = 1;
    static constexpr int kKindMonster = 2;

    using GameObject::Create;
    // `variant` (0..2) is the alternative layout of the segment the item belongs to.
    virtual void Create(int variant, float x, float y, float w, float h);
    // One frame for an active item; `dtSeconds` is already scaled by the run speed. Here: the pull
    // of a magnetised item towards the hero's magnet point.
    virtual void tick(float dtSeconds);
    // Magnetises the item once it is on screen while the magnet runs.
    virtual void headForTarget();
    bool refresh() override;

    void setMagnet();
    // Breaks the item as a pet's arm or the star does to a monster; nothing for the other items.
    virtual void breakMonster() {}
    // The segment retires or hides the item: inactive, and its picture hidden.
    void hideGameItem();
    // x in the run layer's space (the item's x plus its segment's).
    float getScreenX() const;

    int kind = kKindCoin;
    int subType = 0;
    int variant = 0;
    bool magnetized = false;

protected:
    GameItem() = default;
    ~GameItem() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

    // The first step of every tick: borrow a picture near the right edge, give it back past the
    // left edge (then the item is inactive).
    void borrowOrReturnPicture();
    // Asks the right pool for this item's picture; none when the pool has nothing free.
    virtual JLayer* borrowPicture() { return nullptr; }
    // The effect pool of normal play (coins borrow from the fever one during fever).
    static SpriteMgr* effectPool();
};

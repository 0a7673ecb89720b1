// A special item (power-up) of type 1 to 6: life, clouds, magnet, dash, shield, star. Touched, it
// counts for the mission, plays its sound and starts its power pack; types 3 to 6 start nothing and
// do not appear while another pack runs. Types 1 and 2 fly to the hero while the magnet runs.
// Built by the segment from its map's special item tiles.
#pragma once

#include "World/GameItem.h"

class SPItem : public GameItem {
public:
    static constexpr int kFirstType = 1;
    static constexpr int kLastType = 6;

    static SPItem* create();

    using GameItem::Create;
    void Create(int type, int variant, float x, float y, float w, float h);
    void tick(float dtSeconds) override;
    bool gotHit() override;

protected:
    SPItem() = default;
    ~SPItem() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    JLayer* borrowPicture() override;
};

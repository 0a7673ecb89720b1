// A monster on a segment: it hurts the hero on contact (0.3 of the default life, at most every
// 1.5 s), may walk towards it, breaks on contact while the dash or star runs, and is shot by the
// pet's arms while they are out. Its body comes from "CollisionInfo.plist" for the chapter and type.
// Built by the segment from its map's monster tiles; the segment refreshes, ticks and hides it.
#pragma once

#include "World/GameItem.h"

#include <string>

class Monster : public GameItem {
public:
    // `motion` values.
    static constexpr int kStands = 0;
    static constexpr int kStandsShotLate = 1;
    static constexpr int kWalks = 2;
    // `functionCalled` code: the hit on the hero is re-armed.
    static constexpr int kCodeRearm = 0;
    static constexpr const char* kCollisionFile = "CollisionInfo.plist";

    static Monster* create();

    using GameItem::Create;
    // `kind` is always 2 (monster) from the segments; `type` is the map's monster type.
    void Create(int kind, int type, int variant, float x, float y);
    void tick(float dtSeconds) override;
    bool gotHit() override;
    bool refresh() override;
    engine::Rect getBodyRect() const override;
    void functionCalled(engine::Node* node, void* data) override;
    void breakMonster() override;

    static int motionForType(int type);
    // The body (offset from the lower-left corner, and size) of monster `type` in `chapter`.
    struct Body {
        engine::Vec2 offset;
        engine::Size size;
    };
    static Body bodyFor(int chapter, int type);

    bool hurting = false;  // the hit on the hero is counted and not yet re-armed
    bool targeted = false; // a pet arm flies at it
    int motion = kStands;
    int walking = 0; // 0 waiting, 1 walking
    engine::Vec2 walkHome;
    engine::Vec2 bodyOffset;

protected:
    Monster() = default;
    ~Monster() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    JLayer* borrowPicture() override;

private:
    void walk(float dtSeconds);
    void callPetArm();

    // Its type has no pictures in this chapter: it stays out of play instead of hurting unseen.
    bool pictureless = false;
};

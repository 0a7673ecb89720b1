// One of the four projectiles of the pets with arms (pets 0 and 3): idle and hidden until a monster
// ahead of the hero picks it as its shooter, then it flies from the pet to that monster at a fixed
// speed and breaks it on arrival. GameMgr creates four and ticks them every frame; monsters call
// isShootable and setTarget while the pet-arm power is on.
#pragma once

#include "World/GameItem.h"

class PetArm : public GameItem {
public:
    static PetArm* create();

    // Home (x, y) and a body of w x h points; builds the hidden picture holder.
    void Create(int variant, float x, float y, float w, float h) override;
    // Free: not in flight and aiming at nothing.
    bool isShootable() const;
    // Starts a flight from the pet towards `monster` (not owned; a Monster, broken on arrival).
    void setTarget(GameItem* monster);
    // `dtSeconds` is the unscaled frame time: arms fly at the same speed whatever the run speed.
    void tick(float dtSeconds) override;

    GameItem* getTarget() const { return target; }
    JLayer* getArmHolder() const { return armHolder; }

protected:
    PetArm() = default;
    ~PetArm() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using GameItem::init;

private:
    JLayer* armHolder = nullptr; // child; visible while the arm flies
    GameItem* target = nullptr;  // not owned
};

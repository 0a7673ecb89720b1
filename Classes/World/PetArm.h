// One of the four arms of pets 0 and 3 that fly out at monsters. Minimal stand-in so the run loop
// builds before the pet helper's arm lands; that version replaces this file whole.
#pragma once

#include "World/GameItem.h"

class PetArm : public GameItem {
public:
    static PetArm* create() { return engine::makeAutoreleased<PetArm>(); }
    void Create(int variant, float x, float y, float w, float h) override {
        GameItem::Create(variant, x, y, w, h);
    }
    void tick(float dtSeconds) override {}

protected:
    PetArm() = default;
    ~PetArm() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
};

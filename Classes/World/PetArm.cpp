/*
 * Flies a borrowed projectile from the pet to a monster and breaks it there. setTarget shows the
 * holder and stores the target, tick closes the distance frame by frame, and arrival clears both
 * again. Those two fields are the arm's whole flight state: isShootable reads them to tell whether
 * a monster may claim it. Create must come first, since without a holder the other methods do
 * nothing.
 */
#include "World/PetArm.h"

#include "JLib/JSprite.h"
#include "Run/StageMgr.h"
#include "World/Pet.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

constexpr float kArmSpeedPoints = 800.f;
// An arm this close to its monster has hit it.
constexpr float kHitDistancePoints = 20.f;
// The arm aims at the monster's middle height.
constexpr float kAimHeightPoints = 20.f;

} // namespace

PetArm* PetArm::create() {
    return makeAutoreleased<PetArm>();
}

void PetArm::Create(int armVariant, float x, float y, float w, float h) {
    GameItem::Create(armVariant, x, y, w, h);
    armHolder = JLayer::create();
    armHolder->setContentSize(Size(0.f, 0.f));
    addChild(armHolder);
    armHolder->setVisible(false);
    JSprite* picture = JSprite::create("pet_01_arm.png", 0, true);
    if (picture == nullptr) {
        logOnce("petarm:picture",
                "pet arm: sprite frame pet_01_arm.png missing; the arm shows a placeholder");
        picture = JSprite::createPlaceholder();
    }
    picture->setAnchorPoint(Vec2(0.f, 0.f));
    armHolder->addChild(picture);
    target = nullptr;
}

bool PetArm::isShootable() const {
    return armHolder != nullptr && !armHolder->isVisible() && target == nullptr;
}

void PetArm::setTarget(GameItem* monster) {
    if (armHolder == nullptr || monster == nullptr)
        return;
    target = monster;
    armHolder->setVisible(true);
    // Without a pet the flight starts from wherever the arm last was.
    if (const Pet* pet = StageMgr::getInstance()->pet)
        setPosition(pet->getPosition());
}

void PetArm::tick(float dtSeconds) {
    if (armHolder == nullptr || !armHolder->isVisible() || target == nullptr)
        return;
    const Node* segment = target->getParent();
    const Vec2 segmentPos = segment != nullptr ? segment->getPosition() : Vec2(0.f, 0.f);
    // The monster's position is relative to its segment, so the segment's x is added. With the
    // segment at x 300 and the monster at (150, 60), the arm aims at (450, 80).
    const Vec2 destination = target->getPosition() + Vec2(segmentPos.x, kAimHeightPoints);
    const Vec2 toTarget = destination - getPosition();
    float distance = std::sqrt(toTarget.x * toTarget.x + toTarget.y * toTarget.y);
    // An arm already on its target would otherwise divide by zero.
    if (distance > 0.f) {
        // A long frame stops the arm on its target instead of flying past it.
        const float step = std::min(kArmSpeedPoints * dtSeconds, distance);
        setPosition(getPosition() + toTarget * (step / distance));
        distance -= step;
    }
    if (distance < kHitDistancePoints) {
        GameItem* hitMonster = target;
        // The arm is freed before the monster breaks, so it is already shootable during that call;
        // the local copy keeps the monster within reach.
        armHolder->setVisible(false);
        target = nullptr;
        hitMonster->breakMonster();
    }
}

// The pet: it flies behind the hero, following its height ten frames late, and at a fixed interval
// flies to a point on the left of the screen, flashes and triggers its effect (the arms for pets 0
// and 3, a small life gain for the others), then flies back. GameMgr creates and ticks it.
#pragma once

#include "World/GameCharacter.h"

#include "engine/Action.h"
#include "engine/Ref.h"
#include "engine/Types.h"

#include <array>

class Pet : public GameCharacter {
public:
    static constexpr int kTrailFrames = 10;

    // `petState` values.
    static constexpr int kFollowing = 0;
    static constexpr int kFlyingToAct = 1;
    static constexpr int kActing = 2;
    static constexpr int kReturning = 3;

    // `functionCalled` codes.
    static constexpr int kCodeArrived = 0;
    static constexpr int kCodeApplyEffect = 1;
    static constexpr int kCodeFlash = 2;
    static constexpr int kCodeNothing = 3;
    static constexpr int kCodeStartReturn = 4;

    // Builds pet `petNumber` (0-based) behind StageMgr's current hero.
    static Pet* Create(int petNumber);

    void tick(float dtSeconds) override;
    // Scheduled every pet act term: arms the action while the pet is following.
    void tickForAct(float dtSeconds);
    // Starts the action when the run allows it.
    void checkActable();
    // After the hero's revival the pet drops in from above the screen.
    void readyReborn();
    void functionCalled(engine::Node* node, void* data) override;

    int getPetNumber() const { return petNumber; }
    int getPetState() const { return petState; }
    bool isFlashOn() const { return flashOn; }
    bool isActReady() const { return actReady; }
    engine::Vec2 getActPoint() const { return actPoint; }
    // Newest first.
    const std::array<float, kTrailFrames>& getHeightTrail() const { return heightTrail; }

protected:
    Pet() = default;
    ~Pet() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using GameCharacter::init;
    bool init(int pet);

private:
    // One frame of the flight back behind the hero.
    void returnStep();
    // One step of the flash at the act point, every 0.1 s while the pet is there.
    void flashStep();

    std::array<float, kTrailFrames> heightTrail = {}; // points
    int petNumber = 0;
    int petState = kFollowing;
    bool flashOn = false;
    bool actReady = false;
    engine::Vec2 actPoint;
    // The 0.1 s wait before the next flash step, built once and run again at every step.
    engine::RefPtr<engine::Action> flashWait;
};

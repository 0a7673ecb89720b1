// The runner. It stays at a fixed x while the bridges move under it and only moves vertically
// (jump, double jump, fall, landing); running into a wall pushes the world back. Its tick drives
// the world: the background and the bridges, then the powers of the frame, then its own position
// and block contacts. GameMgr creates it, ticks it and forwards the jump and slide buttons to it.
// Its powers live in HeroPowers.cpp and the block contact it asks in BlockContact.
#pragma once

#include "Run/HeroInterface.h"
#include "World/BlockContact.h"
#include "World/GameCharacter.h"

#include "engine/Types.h"

#include <array>

class BlockBox;
class BridgeLayer;
class BridgeMgr;
class GameBgMgr;
class JSprite;

class Hero : public GameCharacter, public HeroInterface {
public:
    // Animation states, in the order they are added.
    static constexpr int kStateRun = 0;
    static constexpr int kStateJump = 1;
    static constexpr int kStateDoubleJump = 2;
    static constexpr int kStateSlide = 3;
    static constexpr int kStateFly = 4;
    static constexpr int kStateCrash = 5;
    static constexpr int kStateDead = 6;
    static constexpr int kStateCount = 7;

    // The hero's motion, in points and seconds before the world speed factor. A frame falls at most
    // the fall cap, so the feet cannot pass a 19-point block between frames.
    static constexpr float kJumpSpeed = 400.f;
    static constexpr float kGravity = 1000.f;
    static constexpr float kMaxFallPoints = 18.24f;
    // Every vertical speed of the hero is scaled by the world speed, the fall cap is per frame: up
    // to this speed (the old top speed) a frame falls at most kMaxFallPoints; faster, the cap grows
    // with the speed like the rest, so a jump keeps its shape over the ground instead of drifting
    // down ever more slowly, which made any chasm a float across at high speed.
    static constexpr float kFallCapTopSpeed = 2.4f;
    // A frame of the world is run in sub-steps so that the world scrolls at most half a tile, and
    // the hero rises or falls at most kMaxFallPoints, per step: at any speed a block, a coin or a
    // monster is met on some step instead of being jumped or dropped through between two frames.
    // At 1/60 s the runs of the first rounds are one step a frame, as before. kMaxSubSteps bounds
    // the work of one frame.
    static constexpr float kMaxStepPoints = 9.5f;
    static constexpr int kMaxSubSteps = 32;
    // The speed of a hero that walks off an edge or hits its head.
    static constexpr float kDropSpeed = -100.f;
    // A block whose top is at most this far above the feet is run onto, not bumped into.
    static constexpr float kStepUpPoints = BlockContact::kStepUpPoints;
    // The contact rect running and sliding.
    static constexpr engine::Size kRunContactSize{38.f, 53.f};
    static constexpr engine::Size kSlideContactSize{45.f, 35.f};

    static constexpr int kPlusSpriteCount = 5;
    static constexpr int kNeuroLightCount = 3;

    // `functionCalled` codes.
    static constexpr int kCodeVulnerableAgain = 1;
    static constexpr int kCodeRebornJumpDone = 2;

    // Builds a hero of character `heroNumber` (0-based) driving `bridgeMgr` and `bgMgr` (not
    // owned; either may be null in a test, which then leaves that part of the world alone).
    static Hero* Create(BridgeMgr* bridgeMgr, GameBgMgr* bgMgr, int heroNumber);

    // One frame; `dtSeconds` is the run's frame time.
    void tick(float dtSeconds) override;

    // State changes; the jump button calls heroJump(true), which allows the double jump.
    void heroRun();
    void heroJump(bool allowDoubleJump);
    void heroSlide();

    // One step of vertical motion in the air: the move (a fall capped at `maxFallPoints`), then
    // gravity. The run's world speed factor scales time. Also what a planner uses to foresee the
    // hero's path.
    static void stepVertical(float& y, float& speedY, float dtSeconds, float worldSpeed,
                             float maxFallPoints = kMaxFallPoints);
    // How many sub-steps a frame of `dtSeconds` takes: the world scrolling at `pointsPerSecond` x
    // `worldSpeed` (forward) and the hero rising at `speedY`. A planner calls it to foresee the
    // frame exactly as the hero will run it.
    static int subStepsFor(float dtSeconds, float worldSpeed, float pointsPerSecond, float speedY);
    // The most a frame may fall at `worldSpeed` (shared out between its sub-steps).
    static float fallCapFor(float worldSpeed);

    void landOnBlock();
    void setHighestBlockHeight(float y);
    // The side test of a corner contact (BlockContact's).
    static bool isVerticalWithPoints(engine::Vec2 p, engine::Vec2 q);

    // The frame's steps, public so a test can run one alone.
    void checkContactWithBridgeLayer(BridgeLayer* segment, bool landingPass);
    void checkHeroPos(float dtSeconds);
    void checkPowerMgr(float dtSeconds);

    // A hit; `amount` is negative, in units of the default life (-0.1 walls, -0.3 monsters).
    void reduceLifeBy(float amount) override;

    void setNeuroLamp(int lamp) override;
    int getNeuroLamp() const override { return neuroLamp; }
    // Where magnetised items fly to, in the hero's parent space.
    engine::Vec2 getMagnetPos() const override;
    // The height the pet follows.
    float getPetPosY() const override;
    void hangPoolEffect(int effectType) override;
    // Throws one plus mark of a life gain.
    void showPlus();
    void readyFeverMode() {}

    // The contact rect: every contact of the hero (blocks and items) uses it.
    engine::Rect getRectInNodeSpace(const engine::Node* layer) const override;

    void makeInvisible() override;
    void makeVisible() override;
    void functionCalled(engine::Node* node, void* data) override;

    bool isStuck() const { return stuck; }
    bool isVulnerable() const { return vulnerable; }
    bool isGiant() const { return giant; }
    int getHeroNumber() const override { return heroNumber; }
    JLayer* getHeroLayer() override { return this; }
    void setVy(float pointsPerSecond) override { vy = pointsPerSecond; }
    Hero* asHero() override { return this; }
    float getLandY() const { return landY; }
    float getHomeX() const { return homeX; }
    BridgeMgr* getBridgeMgr() const { return bridgeMgr; }
    engine::Size getContactSize() const { return contactSize; }
    bool isFrontWall() const { return frontWall; }
    bool isHeadHit() const { return headHit; }
    bool isBackWall() const { return backWall; }
    bool isLanded() const { return landed; }
    JAnimLayer* getShieldEffect() const { return shieldEffect; }
    bool isShieldShown() const;
    JSprite* getPlusSprite(int i) const { return plusSprites.at(static_cast<size_t>(i)); }
    JAnimLayer* getNeuroLight(int i) const { return neuroLights.at(static_cast<size_t>(i)); }

    // Set and cleared by the run's button operations; read every frame.
    bool slideHeld = false;
    bool jumpHeld = false;
    float vy = 0.f; // points per second, up is positive

protected:
    Hero() = default;
    ~Hero() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using GameCharacter::init;
    bool init(BridgeMgr* bridges, GameBgMgr* background, int character);

private:
    // The reborn step: the hero and the pet come back and drop in from above the screen.
    void reenterFromAbove();
    // One sub-step of the frame: the world moves, then the powers and the hero's own position.
    void tickStep(float dtSeconds);

    float fallCapPoints = kMaxFallPoints; // of the current sub-step: a frame's cap shared out

    bool stuck = false;
    bool vulnerable = true;
    bool giant = false;
    int neuroLamp = 0;
    int heroNumber = 0;
    float landY = 0.f;              // points
    float homeX = 0.f;              // points
    BridgeMgr* bridgeMgr = nullptr; // not owned
    GameBgMgr* bgMgr = nullptr;     // not owned
    JAnimLayer* shieldEffect = nullptr;
    std::array<JAnimLayer*, kNeuroLightCount> neuroLights = {};
    engine::Size contactSize;
    std::array<JSprite*, kPlusSpriteCount> plusSprites = {};
    bool frontWall = false;
    bool headHit = false;
    bool backWall = false;
    bool landed = false;
};

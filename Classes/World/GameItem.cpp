/*
 * Lends a picture to an item while it is near the screen and pulls a magnetised item to the hero
 * until it counts as collected. headForTarget switches the pull on, tick carries it out and ends
 * it with gotHit, and refresh clears it when the item is used again. Positions are kept in the
 * segment's space, so they are shifted by the segment's x before being compared with the screen or
 * the hero.
 */
#include "World/GameItem.h"

#include "App/GameCommon.h"
#include "Run/HeroInterface.h"
#include "Run/PowerFlag.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"
#include "World/SpriteMgr.h"

#include <cmath>

using namespace engine;

namespace {

constexpr int kMagnetPower = PowerFlag::Magnet;
// Special items above this type never appear while a power pack runs.
constexpr int kLastAlwaysShownSpecial = 2;
// Pictures are borrowed this far right of the screen and given back this far left of it.
constexpr float kBorrowMarginPoints = 50.f;
constexpr float kMagnetSpeedPoints = 800.f; // per scaled second
constexpr float kCollectDistancePoints = 20.f;

float designWidth() {
    return GameCommon::getInstance()->designSize.width;
}

} // namespace

void GameItem::Create(int itemVariant, float x, float y, float w, float h) {
    variant = itemVariant;
    GameObject::Create(x, y, w, h);
}

float GameItem::getScreenX() const {
    const Node* segment = getParent();
    return getPositionX() + (segment != nullptr ? segment->getPositionX() : 0.f);
}

SpriteMgr* GameItem::effectPool() {
    return StageMgr::getInstance()->effectPool;
}

void GameItem::borrowOrReturnPicture() {
    const float screenX = getScreenX();
    // The pointer stays set after a picture is let go, so the item borrows no other until
    // poolSprite is cleared. A borrow that returned nothing is tried again on the next call.
    if (poolSprite == nullptr && !poolSpriteLinked && screenX < designWidth() + kBorrowMarginPoints) {
        poolSprite = borrowPicture();
    } else if (poolSprite != nullptr && poolSpriteLinked && screenX < -kBorrowMarginPoints) {
        active = false;
        poolSpriteLinked = false;
    }
}

void GameItem::tick(float dtSeconds) {
    StageMgr* stage = StageMgr::getInstance();
    if (!active || !magnetized || stage->isRunOver)
        return;
    HeroInterface* hero = stage->getCurHeroInterface();
    if (hero == nullptr)
        return;
    const Node* segment = getParent();
    Vec2 target = hero->getMagnetPos();
    // Brings the hero's point into the item's space: with the point at x 80 and the segment at
    // -300, the target is at 380.
    target.x -= segment != nullptr ? segment->getPositionX() : 0.f;
    Vec2 position = getPosition();
    if (getScreenX() > -30.f) {
        const Vec2 toTarget = target - position;
        const float distance = std::sqrt(toTarget.x * toTarget.x + toTarget.y * toTarget.y);
        // A step longer than the way left stops on the target instead of overshooting it, so a
        // long frame cannot make the item swing round the hero.
        const float step = std::fmin(kMagnetSpeedPoints * dtSeconds, distance);
        // At 1/60 s a full step is 800 / 60 = 13.3 points. A distance of 0 is skipped because it
        // would divide by zero.
        if (distance > 0.f)
            position = position + toTarget * (step / distance);
        setPosition(position);
    }
    // Measured after the move: an item 30 points away comes to 16.7 and is collected in the same
    // frame.
    const Vec2 left = target - position;
    if (std::sqrt(left.x * left.x + left.y * left.y) < kCollectDistancePoints)
        gotHit();
}

void GameItem::headForTarget() {
    if (magnetized)
        return;
    PowerMgr* powers = StageMgr::getInstance()->powerMgr;
    if (powers != nullptr && powers->isPowerOn(kMagnetPower) && getScreenX() < designWidth() - 100.f)
        setMagnet();
}

void GameItem::setMagnet() {
    if (!magnetized)
        magnetized = true;
}

bool GameItem::refresh() {
    PowerMgr* powers = StageMgr::getInstance()->powerMgr;
    const bool packRunning = powers != nullptr && powers->getStatus() != PowerMgr::kStatusNone;
    // Returning before the base refresh leaves the item as it was, not brought home or activated.
    // During a pack a non-coin of subType 2 still passes and one of 3 does not.
    if (packRunning && kind != kKindCoin && subType > kLastAlwaysShownSpecial)
        return false;
    GameObject::refresh();
    magnetized = false;
    return true;
}

void GameItem::hideGameItem() {
    active = false;
    // Only a linked picture is hidden; once the link is gone the item leaves the picture alone.
    if (!poolSpriteLinked)
        return;
    poolSpriteLinked = false;
    if (poolSprite != nullptr && poolSprite->isVisible())
        poolSprite->setVisible(false);
}

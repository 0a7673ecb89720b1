/*
 * Gives a special item its borrowed picture and turns a touch into a power. The subType set by
 * Create drives it: it picks the pool, the row of kSpecialKinds and whether the item acts in tick.
 * A touch must pass the base class's check first; then it is counted and heard, and only after
 * that may it start a pack and advance an achievement.
 */
#include "World/SPItem.h"

#include "App/GameSoundMgr.h"
#include "App/SoundEffect.h"
#include "Progress/AchieveMgr.h"
#include "Progress/InfoMgr.h"
#include "Run/MissionMgr.h"
#include "Run/PowerFlag.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"
#include "World/SpriteMgr.h"

#include "engine/Log.h"

#include <string>

using namespace engine;

namespace {

constexpr int kPickUpSound = SoundEffect::ItemPickUp;
// Types up to this one are magnetised and act even while a pack runs.
constexpr int kLastAlwaysActiveType = 2;

struct SpecialKind {
    int pack;
    float amount; // life rate for the life item, -1 for none
    // Does not follow the type order: the star, type 6, has 3, while dash and shield have 4 and 5.
    int achievement;
};

// [type - 1]
constexpr SpecialKind kSpecialKinds[] = {
    {PowerPack::LifeItem, 0.5f, 0}, {PowerPack::CloudItem, -1.f, 1},  {PowerPack::MagnetItem, -1.f, 2},
    {PowerPack::DashItem, -1.f, 4}, {PowerPack::ShieldItem, -1.f, 5}, {PowerPack::StarItem, -1.f, 3},
};

bool isKnownType(int type) {
    return type >= SPItem::kFirstType && type <= SPItem::kLastType;
}

} // namespace

SPItem* SPItem::create() {
    return makeAutoreleased<SPItem>();
}

void SPItem::Create(int type, int itemVariant, float x, float y, float w, float h) {
    GameItem::Create(itemVariant, x, y, w, h);
    subType = type;
    kind = kKindSpecial;
    if (!isKnownType(type))
        logOnce("SPItem.type." + std::to_string(type),
                "SPItem: special item type %d is not 1 to 6; the item shows nothing and starts nothing",
                type);
}

JLayer* SPItem::borrowPicture() {
    SpriteMgr* pool = effectPool();
    if (pool == nullptr || !isKnownType(subType))
        return nullptr;
    // Type 3 borrows from pool 13 + 3 = 16; the result is null while its copies are all lent.
    return pool->setAnimLayerPosOwner(SpriteMgr::kItemPoolBase + subType, this);
}

void SPItem::tick(float dtSeconds) {
    borrowOrReturnPicture();
    // Types 3 to 6 only handle their picture here; the base tick and the flight are skipped.
    if (subType <= kLastAlwaysActiveType) {
        GameItem::tick(dtSeconds);
        headForTarget();
    }
}

bool SPItem::gotHit() {
    if (!GameObject::gotHit())
        return false;
    // Counted before the power checks, so a touch that starts no pack still counts.
    MissionMgr::getInstance()->applyItem(subType);
    GameSoundMgr::getInstance()->playGameSound(kPickUpSound);
    PowerMgr* powers = StageMgr::getInstance()->powerMgr;
    if (!isKnownType(subType) || powers == nullptr)
        return true;
    // Powers of items never overlap each other, a start power or a continuation.
    if (subType > kLastAlwaysActiveType && powers->getStatus() != PowerMgr::kStatusNone)
        return true;
    // The range test above keeps this index within 0 to 5; type 4 reads row 3, the dash.
    const SpecialKind& special = kSpecialKinds[subType - 1];
    powers->setPowerPack(special.pack, special.amount);
    AchieveMgr* achievements = AchieveMgr::getInstance();
    // Once the achievement is cleared, pick-ups are no longer added to the accumulated count.
    if (!achievements->isClear(special.achievement)) {
        InfoMgr::Batch together; // the count and the reward it completes: one write
        InfoMgr::getInstance()->addAccumItemCnt(subType, 1);
        achievements->checkAchieveByNum(special.achievement);
    }
    return true;
}

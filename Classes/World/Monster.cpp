/*
 * Sets a monster up from its map type, moves it each tick and settles its contacts with the hero
 * and the pet's arms. Create picks body and motion once; tick then handles the picture, the walk
 * and the call for an arm, in that order. Contact comes in through gotHit, which either breaks the
 * monster or hurts the hero and starts a wait that ends in functionCalled. The flags hurting and
 * targeted hold off a second hit and a second arm, and refresh clears both.
 */
#include "World/Monster.h"

#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "App/SoundEffect.h"
#include "Run/HeroInterface.h"
#include "Run/MissionMgr.h"
#include "Run/PowerFlag.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"
#include "World/PetArm.h"
#include "World/SpriteMgr.h"

#include "engine/Log.h"
#include "engine/PlistReader.h"

#include <cstdio>

using namespace engine;

namespace {

constexpr int kBreakOnContactPower = PowerFlag::BreakMonsters;
constexpr int kPetArmsPower = PowerFlag::PetArms;
constexpr int kArmShotSound = SoundEffect::MonsterAct;
constexpr int kBreakSound = SoundEffect::MonsterBreak;
constexpr float kMonsterHitRate = -0.3f;
constexpr float kRearmSeconds = 1.5f;
// Gap to the hero below which a walker sets off: with the hero at x 80, once the monster's screen
// x is under 640.
constexpr float kWalkStartPoints = 560.f;
constexpr float kWalkSpeedPoints = 200.f; // per scaled second, on top of the scrolling

} // namespace

Monster* Monster::create() {
    return makeAutoreleased<Monster>();
}

// Type 1 stands and types 2 to 4 stand but are shot late; any other number, 0 included, walks.
int Monster::motionForType(int type) {
    if (type == 1)
        return kStands;
    if (type >= 2 && type <= 4)
        return kStandsShotLate;
    return kWalks;
}

Monster::Body Monster::bodyFor(int chapter, int type) {
    // The practice chapter has built-in bodies.
    if (chapter == 0)
        return type == 0 ? Body{Vec2(8.f, 0.f), Size(26.f, 40.f)} : Body{Vec2(0.f, 0.f), Size(45.f, 45.f)};
    const Value info = PlistReader::dictionaryWithContentsOfFile(kCollisionFile);
    char key[4][32];
    const char* parts[4] = {"x", "y", "w", "h"};
    float values[4] = {};
    for (int i = 0; i < 4; ++i) {
        // Chapter 2, type 3 reads M_02_03_x, then y, w and h. One missing key drops the values
        // already read and returns the default body. The log is keyed by the x key whichever part
        // is missing, so a chapter and type pair reports once.
        std::snprintf(key[i], sizeof key[i], "M_%02d_%02d_%s", chapter, type, parts[i]);
        if (!info.has(key[i])) {
            logOnce(std::string("Monster.body.") + key[0],
                    "Monster: %s has no body for chapter %d, monster type %d (%s missing); using 45 x 45 at "
                    "(0, 0)",
                    kCollisionFile, chapter, type, key[i]);
            return Body{Vec2(0.f, 0.f), Size(45.f, 45.f)};
        }
        values[i] = info.get(key[i]).asFloat();
    }
    return Body{Vec2(values[0], values[1]), Size(values[2], values[3])};
}

void Monster::Create(int itemKind, int type, int itemVariant, float x, float y) {
    walking = 0;
    const Body body = bodyFor(StageMgr::getInstance()->getCurChapter(), type);
    bodyOffset = body.offset;
    GameItem::Create(itemVariant, x, y, body.size.width, body.size.height);
    motion = motionForType(type);
    if (motion == kWalks)
        walkHome = Vec2(x, y);
    kind = itemKind;
    subType = type;
    hurting = false;
}

// The rectangle is in the same coordinates as the monster's position. The practice chapter's type
// 0 at (100, 50) covers x 108 to 134 and y 50 to 90.
Rect Monster::getBodyRect() const {
    return Rect(getPositionX() + bodyOffset.x, getPositionY() + bodyOffset.y, bodyWidth, bodyHeight);
}

JLayer* Monster::borrowPicture() {
    SpriteMgr* pool = effectPool();
    if (pool == nullptr || pictureless)
        return nullptr;
    const int type = SpriteMgr::kMonsterPoolBase + subType;
    JLayer* picture = pool->setAnimLayerPosOwner(type, this);
    // No picture has two meanings. If the pool holds sprites of this type, none could be lent now
    // and the monster stays in play; if it holds none at all, pictureless is set for the rest of
    // the object's life.
    if (picture == nullptr && pool->countOfType(type) == 0) {
        const int chapter = StageMgr::getInstance()->getCurChapter();
        logOnce("Monster.frames." + std::to_string(chapter) + "." + std::to_string(subType),
                "Monster: monster type %d has no pictures in chapter %d; such monsters stay out of play",
                subType, chapter);
        pictureless = true;
        active = false;
    }
    return picture;
}

void Monster::tick(float dtSeconds) {
    // This comes first because borrowPicture can clear active, and the test below must see that in
    // the same tick.
    borrowOrReturnPicture();
    if (!active)
        return;
    walk(dtSeconds);
    callPetArm();
}

void Monster::walk(float dtSeconds) {
    if (motion != kWalks)
        return;
    // The gap is tested only until the walk starts; after that the monster keeps walking until
    // refresh sets walking back to 0.
    if (walking == 0) {
        HeroInterface* hero = StageMgr::getInstance()->getCurHeroInterface();
        if (hero != nullptr && getScreenX() - hero->getHeroLayer()->getPositionX() < kWalkStartPoints)
            walking = 1;
    }
    if (walking == 1)
        setPositionX(getPositionX() - kWalkSpeedPoints * dtSeconds);
}

void Monster::callPetArm() {
    StageMgr* stage = StageMgr::getInstance();
    PowerMgr* powers = stage->powerMgr;
    HeroInterface* hero = stage->getCurHeroInterface();
    if (targeted || !poolSpriteLinked || powers == nullptr || hero == nullptr ||
        !powers->isPowerOn(kPetArmsPower))
        return;
    const float screenX = getScreenX();
    const float width = GameCommon::getInstance()->designSize.width;
    // The monster must be ahead of the hero and at least a little inside the right edge: with a
    // width of 800 and the hero at 80, its screen x must lie between 80 and 770.
    if (screenX >= width - 30.f || screenX <= hero->getHeroLayer()->getPositionX())
        return;
    // Standing monsters that wake up late are shot only in the left half of the screen.
    if (motion == kStandsShotLate && screenX > width * 0.5f)
        return;
    // The first free arm takes the shot. With none free, targeted stays false and the next tick
    // asks again.
    for (int i = 0; i < StageMgr::petArmCount; ++i) {
        PetArm* arm = stage->getPetArm(i);
        if (arm == nullptr || !arm->isShootable())
            continue;
        GameSoundMgr::getInstance()->playGameSound(kArmShotSound);
        arm->setTarget(this);
        targeted = true;
        return;
    }
}

bool Monster::gotHit() {
    // refresh does not clear pictureless, so it is tested here too: an unseen monster must not
    // hurt the hero.
    if (hurting || pictureless)
        return false;
    hurting = true;
    PowerMgr* powers = StageMgr::getInstance()->powerMgr;
    if (powers != nullptr && powers->isPowerOn(kBreakOnContactPower)) {
        breakMonster();
        return true;
    }
    MissionMgr::getInstance()->applyDamage();
    if (HeroInterface* hero = StageMgr::getInstance()->getCurHeroInterface())
        hero->reduceLifeBy(kMonsterHitRate);
    // A monster that still touches the hero hurts it again once re-armed.
    waitAndCallFunc(kRearmSeconds, kCodeRearm);
    return true;
}

void Monster::functionCalled(Node* node, void* data) {
    (void)node;
    if (dataToCode(data) == kCodeRearm)
        hurting = false;
}

// Reached from gotHit and from an arm's arrival. Sound and burst follow only if GameObject::gotHit
// accepts the hit.
void Monster::breakMonster() {
    if (!poolSpriteLinked || !active)
        return;
    if (!GameObject::gotHit())
        return;
    GameSoundMgr::getInstance()->playGameSound(kBreakSound);
    if (SpriteMgr* pool = effectPool())
        pool->setAnimLayerPosOwner(SpriteMgr::kBurst, this);
    targeted = false;
    // With the link gone, a second call returns at the first test and callPetArm no longer asks
    // for an arm.
    poolSpriteLinked = false;
}

bool Monster::refresh() {
    GameObject::refresh();
    hurting = false;
    targeted = false;
    walking = 0;
    // Only walkers change their own position, so only they are put back.
    if (motion == kWalks)
        setPosition(walkHome);
    return true;
}

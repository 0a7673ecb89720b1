/*
 * Builds fixed sets of hidden pictures and lends them by showing the first hidden one of the
 * wanted type. Visibility marks a picture as taken, while its owner pointer and the owner's
 * poolSpriteLinked flag tie the two together. Each tick takes back the looping pictures and coins
 * whose owner has dropped the flag or whose segment is hidden, and moves the others after their
 * owners. The manager sets the flag but never clears it, so letting go is up to the owner's side.
 * Owners are raw pointers, so forgetOwner has to run before an owner is destroyed.
 */
#include "World/SpriteMgr.h"

#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "App/SoundEffect.h"
#include "Run/PowerFlag.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"

#include "engine/Log.h"

#include <cstdio>

using namespace engine;

namespace {

// The star power is about to end: its effect fades to this opacity.
constexpr int kStarEndingPower = PowerFlag::StarEnding;
constexpr uint8_t kStarEndingOpacity = 100;
constexpr uint8_t kFullOpacity = 255;
constexpr int kSparkleSound = SoundEffect::PoolEffect;
constexpr float kEffectSeconds = 0.05f;
constexpr float kEffectScale = 2.0f;

// Monsters 2 to 4 wait in their one-frame state until their picture is this far left.
constexpr float kWakeUpScreenShare = 0.6f;
// Pools 21 to 23. In kMonsterFrames the monsters of this range have either three states or none,
// and wakeUp needs states 1 and 2, so a change to the range or the table must keep the two in
// step.
constexpr int kFirstWakingMonsterPool = SpriteMgr::kMonsterPoolBase + 2;
constexpr int kLastWakingMonsterPool = SpriteMgr::kMonsterPoolBase + 4;

constexpr int kItemTypeCount = 6;
constexpr int kMonsterTypeCount = 5;
constexpr int kItemCopies = 4;
constexpr int kMonsterCopies = 6;

// One state of a monster picture: `frames` frames of the monster's sequence from frame `first`.
struct MonsterState {
    // Frames count from 1 and states follow one another in the sequence: {6, 2} plays pictures 2
    // to 7, and the {5, 8} after it plays 8 to 12.
    int frames;
    int first;
    float secondsPerFrame;
};
// Up to three states per monster; a monster with `stateCount` 0 has no pictures in that chapter.
struct MonsterFrames {
    int stateCount;
    MonsterState states[3];
};

constexpr float kMonsterSeconds = 0.06f;

// [chapter][monster type - 1], as the chapters' monsters are drawn.
constexpr MonsterFrames kMonsterFrames[6][kMonsterTypeCount] = {
    {{1, {{1, 1, 1.0f}}}, {0, {}}, {0, {}}, {0, {}}, {1, {{4, 1, kMonsterSeconds}}}},
    {{1, {{10, 1, kMonsterSeconds}}},
     {3, {{1, 1, kMonsterSeconds}, {6, 2, kMonsterSeconds}, {5, 8, kMonsterSeconds}}},
     {3, {{1, 1, kMonsterSeconds}, {3, 2, kMonsterSeconds}, {3, 5, kMonsterSeconds}}},
     {3, {{1, 1, kMonsterSeconds}, {2, 2, kMonsterSeconds}, {4, 4, kMonsterSeconds}}},
     {1, {{10, 1, kMonsterSeconds}}}},
    {{1, {{8, 1, kMonsterSeconds}}},
     {3, {{1, 1, kMonsterSeconds}, {3, 2, kMonsterSeconds}, {4, 4, kMonsterSeconds}}},
     {3, {{1, 1, kMonsterSeconds}, {3, 2, kMonsterSeconds}, {4, 5, kMonsterSeconds}}},
     {3, {{1, 1, kMonsterSeconds}, {2, 2, kMonsterSeconds}, {5, 5, kMonsterSeconds}}},
     {1, {{8, 1, kMonsterSeconds}}}},
    {{1, {{12, 1, kMonsterSeconds}}},
     {3, {{1, 1, kMonsterSeconds}, {3, 2, kMonsterSeconds}, {3, 5, kMonsterSeconds}}},
     {3, {{1, 1, kMonsterSeconds}, {3, 2, kMonsterSeconds}, {4, 5, kMonsterSeconds}}},
     {3, {{1, 1, kMonsterSeconds}, {6, 2, kMonsterSeconds}, {4, 8, kMonsterSeconds}}},
     {1, {{8, 1, kMonsterSeconds}}}},
    {{1, {{8, 1, kMonsterSeconds}}},
     {3, {{1, 1, kMonsterSeconds}, {4, 2, kMonsterSeconds}, {3, 6, kMonsterSeconds}}},
     {3, {{1, 1, kMonsterSeconds}, {3, 2, kMonsterSeconds}, {4, 5, kMonsterSeconds}}},
     {3, {{1, 1, kMonsterSeconds}, {3, 2, kMonsterSeconds}, {4, 5, kMonsterSeconds}}},
     {1, {{4, 1, kMonsterSeconds}}}},
    {{1, {{8, 1, 0.1f}}},
     {3, {{1, 1, kMonsterSeconds}, {3, 2, kMonsterSeconds}, {8, 5, kMonsterSeconds}}},
     {3, {{1, 1, kMonsterSeconds}, {1, 1, kMonsterSeconds}, {8, 2, kMonsterSeconds}}},
     {3, {{1, 1, kMonsterSeconds}, {3, 2, kMonsterSeconds}, {8, 5, kMonsterSeconds}}},
     {1, {{10, 1, kMonsterSeconds}}}},
};

// Coin pictures: copies per plain pool type in the normal and the fever manager.
int plainCopies(int type, bool fever) {
    // Types 5 to 7 get 30 copies in both managers, types 8 to 13 get 7 or 20. That makes 3 * 30 +
    // 6 * 7 = 132 coin pictures for normal play and 3 * 30 + 6 * 20 = 210 for fever.
    if (type <= 7)
        return 30;
    return fever ? 20 : 7;
}

// Looks one level up only, at the segment holding the owner. An owner without a parent counts as
// shown, so its picture is not taken back on that account.
bool ownerParentVisible(const JLayer& owner) {
    const Node* parent = owner.getParent();
    return parent == nullptr || parent->isVisible();
}

} // namespace

SpriteMgr* SpriteMgr::Create(bool isFever) {
    return makeAutoreleased<SpriteMgr>(isFever);
}

bool SpriteMgr::init(bool fever) {
    if (!JLayer::init())
        return false;
    isFever = fever;
    buildAnimPool(kSparkle, 2, "effect_01_%02d.png", 6, kEffectSeconds, Vec2(0.3f, 0.3f), kEffectScale, false,
                  true, false);
    if (!isFever) {
        buildAnimPool(kBurst, 5, "effect_03_%02d.png", 3, kEffectSeconds, Vec2(0.f, 0.f), kEffectScale, false,
                      true, false);
        buildAnimPool(kStarEffect, 1, "effect_05_%02d.png", 8, kEffectSeconds, Vec2(0.6f, 0.1f), kEffectScale,
                      true, false, true);
        // Takes the last layer added, so this must directly follow the star pool's build, which
        // makes a single copy. The raw pointer stays good because animPools holds the layer and is
        // not reduced during the manager's life.
        crushEffect = animPools.back().get();
        buildAnimPool(kMagnetEffect, 1, "effect_06_%02d.png", 5, kEffectSeconds, Vec2(0.2f, 0.1f),
                      kEffectScale, true, false, true);
        // The hero shows the dash effect at 2.0 once it borrows it.
        buildAnimPool(kDashEffect, 1, "effect_07_%02d.png", 6, kEffectSeconds, Vec2(-0.15f, -0.25f), 4.0f,
                      true, false, true);
        for (int item = 1; item <= kItemTypeCount; ++item) {
            char format[64];
            // The doubled percent sign survives this first formatting: item 3 gives
            // "game_item03_%02d.png", whose remaining field is for the frame number.
            std::snprintf(format, sizeof format, "game_item%02d_%%02d.png", item);
            buildAnimPool(kItemPoolBase + item, kItemCopies, format, 4, kEffectSeconds, Vec2(0.f, 0.f), 1.0f,
                          true, false, true);
        }
        // Read once here, so the current chapter must be set before the manager is created; its
        // monster pictures do not change afterwards.
        const int chapter = StageMgr::getInstance()->getCurChapter();
        for (int monster = 1; monster <= kMonsterTypeCount; ++monster)
            buildMonsterPool(chapter, monster);
    }
    buildPlainPool(kFirstCoinPool, plainCopies(kFirstCoinPool, isFever));
    for (int type = kFirstCoinPool + 1; type <= kLastCoinPool; ++type)
        buildPlainPool(type, plainCopies(type, isFever));
    return true;
}

// Clears the stage's pointers to this manager so that neither is left dangling. The stage itself
// may already be gone, in which case there is nothing to clear.
SpriteMgr::~SpriteMgr() {
    StageMgr* stage = StageMgr::existingInstance();
    if (stage == nullptr)
        return;
    // Compared first, so that destroying an old manager does not wipe the pointer to one that has
    // already replaced it.
    if (stage->effectPool == this)
        stage->effectPool = nullptr;
    if (stage->feverEffectPool == this)
        stage->feverEffectPool = nullptr;
}

// Each copy has a single state, number 0, which is the one setAnimLayerPosOwner starts. The copies
// start hidden, and so free.
void SpriteMgr::buildAnimPool(int type, int copies, const char* frameFormat, int frameCount,
                              float secondsPerFrame, Vec2 anchor, float scale, bool loop, bool playOnce,
                              bool pausable) {
    for (int i = 0; i < copies; ++i) {
        // Only the sparkle parks off screen: it is lent and hidden several times a second.
        PoolAnimLayer* layer = PoolAnimLayer::create(type, 1, loop, playOnce, type == kSparkle);
        layer->addSpriteType(frameFormat, anchor, 0, true, frameCount, secondsPerFrame, 1, false, 0);
        layer->setScale(scale);
        layer->setVisible(false);
        addChild(layer);
        animPools.emplace_back(layer);
        // The sparkle and the burst are the two pools built with this off.
        if (pausable)
            addPausable(layer, false);
    }
}

void SpriteMgr::buildMonsterPool(int chapter, int monster) {
    if (chapter < 0 || chapter >= static_cast<int>(sizeof kMonsterFrames / sizeof kMonsterFrames[0])) {
        logOnce("SpriteMgr.chapter." + std::to_string(chapter),
                "SpriteMgr: no monster pictures for chapter %d", chapter);
        return;
    }
    // The table is indexed from 0 and monsters are numbered from 1. Only the chapter is
    // range-checked above; the monster number relies on init's loop from 1 to 5.
    const MonsterFrames& frames = kMonsterFrames[chapter][monster - 1];
    // Chapter 0, for instance, has pictures for monsters 1 and 5 only, so a request for its pool
    // 21 finds nothing and returns null.
    if (frames.stateCount == 0)
        return;
    char format[64];
    std::snprintf(format, sizeof format, "ch%d_monster%d_%%02d.png", chapter, monster);
    const int type = kMonsterPoolBase + monster;
    for (int i = 0; i < kMonsterCopies; ++i) {
        // Monsters loop and are not one-shot, so they go back through tick or forgetOwner rather
        // than at the end of an animation.
        PoolAnimLayer* layer = PoolAnimLayer::create(type, frames.stateCount, true, false, false);
        for (int s = 0; s < frames.stateCount; ++s)
            layer->addSpriteType(format, Vec2(0.f, 0.f), s, true, frames.states[s].frames,
                                 frames.states[s].secondsPerFrame, frames.states[s].first, false, 0);
        layer->setVisible(false);
        addChild(layer);
        animPools.emplace_back(layer);
        addPausable(layer, false);
    }
}

void SpriteMgr::buildPlainPool(int type, int copies) {
    // Plain pool type t shows coin picture t - 4: type 5 (the coin of 1) is "game_coin_01.png".
    char frame[32];
    std::snprintf(frame, sizeof frame, "game_coin_%02d.png", type - 4);
    for (int i = 0; i < copies; ++i) {
        PoolLayer* layer = PoolLayer::create(type, frame);
        addChild(layer);
        plainPools.emplace_back(layer);
    }
}

// Adds the parent's position to the owner's own: an item at (40, 100) in a segment at (300, 0)
// gives (340, 100). Scale, rotation and higher ancestors are left out, so this holds for plainly
// placed segments only.
Vec2 SpriteMgr::ownerPlace(const JLayer& owner) {
    Vec2 place = owner.getPosition();
    if (const Node* parent = owner.getParent())
        place = place + parent->getPosition();
    return place;
}

// Scans for the first hidden copy, so a null result is normal when demand is high and callers must
// expect it. Despite the name no position is set here; the next tick places the picture.
PoolLayer* SpriteMgr::setLayerPosOwner(int type, JLayer* owner) {
    if (owner == nullptr)
        return nullptr;
    for (const RefPtr<PoolLayer>& layer : plainPools) {
        if (layer->poolType != type || layer->isVisible())
            continue;
        layer->setVisible(true);
        layer->owner = owner;
        // Without this flag the next tick would take the picture straight back.
        owner->poolSpriteLinked = true;
        return layer.get();
    }
    return nullptr;
}

// Unlike a coin, the picture is placed at once and its state 0 is started. A one-shot is told to
// hide when done, which is what frees it again; the others loop until taken back.
PoolAnimLayer* SpriteMgr::setAnimLayerPosOwner(int type, JLayer* owner) {
    if (owner == nullptr)
        return nullptr;
    for (const RefPtr<PoolAnimLayer>& entry : animPools) {
        PoolAnimLayer* layer = entry.get();
        if (layer->poolType != type || layer->isVisible())
            continue;
        layer->setVisible(true);
        layer->readyPreloadAnim();
        layer->replaceAnim(0, layer->loop ? AnimLoop::Forever : AnimLoop::Once, AnimForce::Always,
                           layer->playOnce ? AnimHide::WhenDone : AnimHide::Keep, AnimRemove::Keep,
                           AnimSwitch::Now, AnimRestore::OriginalFrame, JAnimLayer::kKeepDelay);
        layer->setPosition(ownerPlace(*owner));
        layer->owner = owner;
        owner->poolSpriteLinked = true;
        // The star picture gets its full opacity back here because tick leaves it at 100 after the
        // ending warning, and the same single copy is lent again next time.
        if (type == kSparkle)
            GameSoundMgr::getInstance()->playGameSound(kSparkleSound);
        else if (type == kStarEffect)
            layer->setOpacity(static_cast<float>(kFullOpacity));
        return layer;
    }
    return nullptr;
}

// A hidden picture or a one-shot is left alone: the first is already free, the second finishes
// even if its owner lets go. The owner is read only after those two tests and must not be null by
// then.
bool SpriteMgr::staysLent(const PoolAnimLayer& layer) {
    return !layer.isVisible() || layer.playOnce ||
           (layer.owner->poolSpriteLinked && ownerParentVisible(*layer.owner));
}

void SpriteMgr::tick(float dtSeconds) {
    // Only the manager with the star effect reads the warning, so the fever one cannot eat it.
    PowerMgr* powers = StageMgr::getInstance()->powerMgr;
    // The null test on crushEffect comes first, which is what keeps the fever manager from asking
    // for the power at all.
    if (crushEffect != nullptr && powers != nullptr && powers->isPowerOn(kStarEndingPower))
        crushEffect->setOpacity(static_cast<float>(kStarEndingOpacity));

    // With a design width of 480 the limit is 288.
    const float wakeUpX = kWakeUpScreenShare * GameCommon::getInstance()->designSize.width;
    for (const RefPtr<PoolAnimLayer>& entry : animPools) {
        PoolAnimLayer* layer = entry.get();
        if (layer->owner == nullptr)
            continue;
        // Decided before the picture is moved or stepped, so one that is no longer wanted is
        // hidden in this same frame.
        if (!staysLent(*layer)) {
            layer->makeInvisible();
            layer->owner = nullptr;
            continue;
        }
        // A one-shot that has ended keeps its owner pointer until it is lent again or the owner is
        // forgotten; it needs no more work.
        if (!layer->isVisible())
            continue;
        // Must come before the wake-up test below, which reads the picture's new x. The test for
        // state 0 there keeps an awake monster from being woken again every frame.
        layer->setPosition(ownerPlace(*layer->owner));
        layer->tick(dtSeconds);
        if (layer->poolType >= kFirstWakingMonsterPool && layer->poolType <= kLastWakingMonsterPool &&
            layer->getCurState() == 0 && layer->getPositionX() < wakeUpX) {
            layer->wakeUp();
        }
    }
    for (const RefPtr<PoolLayer>& entry : plainPools) {
        PoolLayer* layer = entry.get();
        if (layer->owner == nullptr)
            continue;
        // A hidden coin that still has an owner is merely moved along, not released.
        if (!layer->isVisible() || (layer->owner->poolSpriteLinked && ownerParentVisible(*layer->owner))) {
            layer->setPosition(ownerPlace(*layer->owner));
        } else {
            layer->setVisible(false);
            layer->owner = nullptr;
        }
    }
}

// Animated pictures are untouched, so a running sparkle plays to its end. In the normal manager
// the call does nothing.
void SpriteMgr::hideSprites() {
    if (!isFever)
        return;
    for (const RefPtr<PoolLayer>& layer : plainPools) {
        if (!layer->isVisible())
            continue;
        layer->setVisible(false);
        layer->owner = nullptr;
    }
}

// Compares pointers without reading the owner. Hidden pictures are checked too, since an ended
// one-shot may still point to it, and the scan does not stop at the first match because an owner
// may hold several pictures.
void SpriteMgr::forgetOwner(const JLayer* owner) {
    for (const RefPtr<PoolLayer>& layer : plainPools) {
        if (layer->owner != owner)
            continue;
        layer->setVisible(false);
        layer->owner = nullptr;
    }
    for (const RefPtr<PoolAnimLayer>& layer : animPools) {
        if (layer->owner != owner)
            continue;
        layer->makeInvisible();
        layer->owner = nullptr;
    }
}

// Both lists can be added up because their numbers do not overlap: coins use 5 to 13, effects 0 to
// 4, items 14 to 19 and monsters 20 to 24. An unknown type gives 0.
int SpriteMgr::countOfType(int type) const {
    int count = 0;
    for (const RefPtr<PoolLayer>& layer : plainPools)
        count += layer->poolType == type ? 1 : 0;
    for (const RefPtr<PoolAnimLayer>& layer : animPools)
        count += layer->poolType == type ? 1 : 0;
    return count;
}

// Free means hidden, so an ended one-shot counts even while its old owner pointer is still set.
int SpriteMgr::countFree(int type) const {
    int count = 0;
    for (const RefPtr<PoolLayer>& layer : plainPools)
        count += layer->poolType == type && layer->isFree() ? 1 : 0;
    for (const RefPtr<PoolAnimLayer>& layer : animPools)
        count += layer->poolType == type && layer->isFree() ? 1 : 0;
    return count;
}

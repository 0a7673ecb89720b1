// The run's picture pools: every coin, special item, monster and effect picture the world needs is
// built once at load and lent to the objects near the screen; a lent picture follows its owner each
// frame and returns (hidden) when the owner lets go or its segment is hidden. GameMgr makes two per
// run (normal play with every pool, fever with the sparkle and the coins) and ticks the one in use.
#pragma once

#include "World/PoolAnimLayer.h"
#include "World/PoolLayer.h"

#include "JLib/JLayer.h"

#include "engine/Ref.h"

#include <vector>

class SpriteMgr : public JLayer {
public:
    // Animated pool types.
    static constexpr int kSparkle = 0;
    static constexpr int kBurst = 1;
    static constexpr int kStarEffect = 2;
    static constexpr int kDashEffect = 3;
    static constexpr int kMagnetEffect = 4;
    // Special item type n borrows kItemPoolBase + n, monster type n kMonsterPoolBase + n.
    static constexpr int kItemPoolBase = 13;
    static constexpr int kMonsterPoolBase = 19;
    // Plain pool types: coin pictures 5 to 13.
    static constexpr int kFirstCoinPool = 5;
    static constexpr int kLastCoinPool = 13;

    static SpriteMgr* Create(bool isFever);

    // Lends a free plain picture of `type` to `owner`; none when all are lent.
    PoolLayer* setLayerPosOwner(int type, JLayer* owner);
    // Lends a free animated picture of `type` to `owner` and starts it; none when all are lent.
    PoolAnimLayer* setAnimLayerPosOwner(int type, JLayer* owner);
    // Moves lent pictures with their owners and takes back those no longer wanted.
    void tick(float dtSeconds);
    // Fever manager only: takes every coin picture back at once.
    void hideSprites();
    // `owner` goes away: every picture lent to it is taken back, so none follows a dead owner.
    void forgetOwner(const JLayer* owner);

    bool isFeverPool() const { return isFever; }
    const std::vector<engine::RefPtr<PoolLayer>>& getPlainPools() const { return plainPools; }
    const std::vector<engine::RefPtr<PoolAnimLayer>>& getAnimPools() const { return animPools; }
    PoolAnimLayer* getCrushEffect() const { return crushEffect; }
    // Pictures of `type` (plain or animated) in this manager, and how many of them are free.
    int countOfType(int type) const;
    int countFree(int type) const;

protected:
    SpriteMgr() = default;
    ~SpriteMgr() override;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using JLayer::init;
    bool init(bool fever);

private:
    void buildAnimPool(int type, int copies, const char* frameFormat, int frameCount, float secondsPerFrame,
                       engine::Vec2 anchor, float scale, bool loop, bool playOnce, bool pausable);
    void buildMonsterPool(int chapter, int monster);
    void buildPlainPool(int type, int copies);
    static bool staysLent(const PoolAnimLayer& layer);
    static engine::Vec2 ownerPlace(const JLayer& owner);

    std::vector<engine::RefPtr<PoolLayer>> plainPools;
    std::vector<engine::RefPtr<PoolAnimLayer>> animPools;
    bool isFever = false;
    PoolAnimLayer* crushEffect = nullptr; // one of animPools
};

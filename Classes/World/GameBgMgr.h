// The chapter's scenery behind the bridges: parallax strips that scroll left at their own speeds and
// repeat endlessly, as pairs of tiles (chapters 0, 1 and the wall of 3) or rings of two to four
// (chapters 2 to 5). Built once per run by GameMgr; the hero's tick moves it every frame, BridgeMgr
// hides it during fever. Its animated pieces pause and resume with it.
#pragma once

#include "World/FlowingLayer.h"
#include "World/GameLayer.h"

#include "engine/TmxTilesetCache.h"

#include <array>
#include <string>

class JAnimLayer;
class JSprite;

namespace engine {
class Node;
class TMXTiledMap;
} // namespace engine

class GameBgMgr : public GameLayer {
public:
    static constexpr int kRowCount = 3;
    static constexpr int kMaxRingSize = 4;
    using Pair = std::array<FlowingLayer*, 2>;

    // Builds the scenery of StageMgr's current chapter.
    static GameBgMgr* Create();

    // Moves every strip by `dtSeconds` x the run speed.
    void tick(float dtSeconds);
    // `scaledSeconds` is the frame time already multiplied by the run speed.
    void moveFlowingLayer(FlowingLayer* first, FlowingLayer* second, float scaledSeconds);
    void moveBg(float scaledSeconds, int row, int n);

    // -1 while the world is pushed back (the strips then move right), +1 otherwise.
    static float directionFactor();

    const Pair& getPairA() const { return pairA; }
    const Pair& getPairB() const { return pairB; }
    const Pair& getPairC() const { return pairC; }
    const Pair& getPairD() const { return pairD; }
    FlowingLayer* getRowLayer(int row, int index) const;
    int getRowSize(int row) const;
    int getRowLead(int row) const;
    int getRowCount() const { return rowCount; }
    int getChapter() const { return chapter; }
    // The chapter 0 backdrop map (none elsewhere or when it is missing).
    engine::TMXTiledMap* getBackdrop() const { return backdrop; }

protected:
    GameBgMgr() = default;
    ~GameBgMgr() override;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    bool init() override;

private:
    void buildChapter0();
    void buildChapter1();
    void buildRings();
    void buildRing(int row, int n, float speed, float width);
    // A pair of tiles at (k x width, y); `fill` puts the pieces into tile k.
    template <class Fill> Pair makePair(float speed, float width, int zOrder, float y, Fill fill);
    FlowingLayer* makeTile(float speed, float width, int zOrder, engine::Vec2 position, int trailing);
    // A picture of the loaded atlases at `position` in `parent`.
    JSprite* addPicture(engine::Node* parent, const std::string& frameName, engine::Vec2 position,
                        engine::Vec2 anchor = engine::Vec2(0.f, 0.f));
    // A looping one-state animation (torches, sewer water, waterfalls, lava), paused with the manager.
    JAnimLayer* addAnimation(engine::Node* parent, const std::string& format, float secondsPerFrame,
                             engine::Vec2 position, engine::Vec2 anchor = engine::Vec2(0.f, 0.f));
    // A background map whose layer `layerName` (when given) must exist and, when `opaque`, is drawn
    // without blending. None when the map is missing (the tile-map reader has logged it); the strip
    // then runs without it.
    engine::TMXTiledMap* addMap(engine::Node* parent, const std::string& path, const char* layerName,
                                bool opaque);
    void movePairIfBuilt(Pair& pair, float scaledSeconds);

    std::array<int, kRowCount> rowLead = {};
    Pair pairA = {};
    Pair pairB = {};
    Pair pairC = {};
    Pair pairD = {};
    std::array<std::array<FlowingLayer*, kMaxRingSize>, kRowCount> rowLayers = {};
    std::array<int, kRowCount> rowSizes = {};
    int rowCount = 0;
    int chapter = 0;
    engine::TMXTiledMap* backdrop = nullptr; // child
    // Shared by the maps of one build, so a map used by both tiles of a pair reads its tile set once.
    engine::TmxTilesetCache tilesets;
};

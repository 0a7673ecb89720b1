// The run's level: reads the chapter's bridge list, builds every segment once (copies included),
// and each frame moves the segments on screen left, chains them without gaps and brings in the next
// segment of the list when the newest one's right end enters the screen; one round of the list makes
// the run 10 % faster. It also runs the fever course with its scenery and the headband's neuro lamp.
// GameMgr creates it; the hero's tick calls tick() every frame and reads the segments on screen.
// Its definitions live by concern: BridgeMgr.cpp (the flow), BridgeMgrList.cpp (the segment list)
// and BridgeMgrFever.cpp (the fever course).
#pragma once

#include "World/GameLayer.h"

#include "engine/Ref.h"
#include "engine/Types.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Action;
class Sprite;
class TmxMap;
class TmxTilesetCache;
} // namespace engine

class BridgeLayer;
class BridgeOrder;

class BridgeMgr : public GameLayer {
public:
    // A normal segment is this wide whatever its map says, and moves this fast at speed factor 1.
    static constexpr float kSegmentWidthPoints = 570.f;
    static constexpr float kSegmentSpeedPoints = 200.f;
    static constexpr float kFeverSpeedPoints = 300.f;
    static constexpr int kFeverSegmentCount = 2;
    // Each round of the list makes the run 10 % faster, without end in any run a hero survives:
    // the hero's frame is run in sub-steps (Hero::kMaxStepPoints), so nothing is passed through at
    // any speed. The rise stops only at 20, where the game itself gives out: a 1/30 s frame moves
    // the world 133 points, a third of what the hero sees ahead, and takes 15 sub-steps; a short
    // list (the rounds get shorter as the speed grows) would otherwise reach it in minutes and go on
    // to numbers no frame can run. A dash may lift the speed above it for its duration; a round
    // ending then leaves that speed alone.
    static constexpr float kMaxRoundSpeed = 20.f;
    // orderIndex while fever segment 0 runs. The fever flow reads orderIndex both as the fever
    // segment index and in the fever end test: 0 would end the fever at once (segment 0 starts at
    // x 0) and an odd value would advance back to segment 0. 2 is even and not 0, so the course
    // runs fever segment 0, advances to segment 1 ((2 + 1) mod 2), then comes back to 0 and ends.
    static constexpr int kFeverStartIndex = 2;
    // Segments that can be on screen at once: three on screens wider than one segment (a 2400 x
    // 1080 phone is 711 points wide), four on anything up to two segments wide.
    static constexpr int kMaxFlow = 4;
    // A segment is retired only this far past the left edge, so the push-back after a wall
    // (about 45 points) never brings a retired one back into view.
    static constexpr float kRetireMarginPoints = 50.f;

    // "image/tilemap/chapter<c>/ch<c>_bridges.tmx".
    static std::string listMapPath(int chapter);

    // Builds the level of StageMgr's chapter (see hasBridges for a chapter that cannot run). Bad
    // level files are logged with their name: a segment that cannot be built is left out of the
    // list, missing "ItemOn"/"MopOn" layers allow no special items / monsters. Autoreleased.
    static BridgeMgr* Create();

    // False when the chapter has nothing to run (no list map, no "BridgeLayer", or no segment that
    // loads): the run scene then goes back to the scene it came from with a notice.
    bool hasBridges() const { return !orders.empty(); }

    // One frame: `dtSeconds` unscaled; `scrolling` false while the hero is stuck or dead.
    void tick(float dtSeconds, bool scrolling);
    // Moves the segments by the scaled frame time and brings in the next segment when due.
    void flowLayers(float dtScaled);
    // Builds one more normal segment (placed far right, hidden, not in use); null when it cannot.
    BridgeLayer* makeBridgeLayerWithName(const std::string& segmentName);
    void makeFeverBridgeLayers();
    void showFeverBg();
    void hideFeverBg();
    void tickForFeverBubble(float dtSeconds);
    // The hero ran into a wall: the world is pushed back.
    void changeDir();

    // "" for an index outside the list.
    std::string getBridgeNameAt(int index) const;
    BridgeLayer* getStillBridgeLayerWithName(const std::string& segmentName) const;
    BridgeLayer* getOtherBridgeLayerWithName(const std::string& segmentName) const;
    int getBridgeLayerCntWithName(const std::string& segmentName) const;
    BridgeLayer* getCurBridgeLayer() const { return flowCount > 0 ? flow[flowCount - 1] : nullptr; }
    BridgeLayer* getPrevBridgeLayer() const { return flowCount > 1 ? flow[flowCount - 2] : nullptr; }
    // The segments on screen, oldest (leftmost) first; the last is the current segment. The hero
    // tests its blocks against all of them: on a wide screen the one under it can be the third newest.
    int getFlowCount() const { return flowCount; }
    BridgeLayer* getFlowLayer(int i) const {
        return i >= 0 && i < flowCount ? flow[static_cast<size_t>(i)] : nullptr;
    }
    // Returns whether a new segment came in since the last call, and clears it.
    bool isNeuroUpdated();

    int getOrderIndex() const { return orderIndex; }
    // The list's "HeroStartBlock": the hero starts at y = row x 19 points; -1 when the list has none.
    int getHeroStartRow() const { return heroStartBlock; }
    // Every normal segment refreshes with this variant (0..2), or chooses as usual (-1): the level
    // check runs each segment in each variant.
    void setVariantOverride(int variant);
    int getOrderCount() const { return static_cast<int>(orders.size()); }
    BridgeOrder* getOrder(int i) const;
    int getBridgeLayerCount() const { return static_cast<int>(bridgeLayers.size()); }
    BridgeLayer* getBridgeLayer(int i) const;
    BridgeLayer* getFeverLayer(int i) const;
    engine::Sprite* getFeverBg() const { return feverBg; }
    engine::Sprite* getFeverBand(int i) const { return feverBands.at(static_cast<size_t>(i)); }
    engine::Sprite* getFeverBubble(int i) const { return feverBubbles.at(static_cast<size_t>(i)); }
    int getLeadBand() const { return leadBand; }
    bool isCloudEnding() const { return cloudEnding; }

    void functionCalled(engine::Node* node, void* data) override {}

protected:
    BridgeMgr() = default;
    ~BridgeMgr() override;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    bool init() override;

private:
    using Flow = std::array<BridgeLayer*, kMaxFlow>;

    void readBridgeList();
    void readOnFlags(const engine::TmxMap& list, const std::vector<int>& orderColumns);
    void makeCopies();
    void makeFeverScenery();
    void bringInNextLayer(float nextX);
    void retireOffscreenLayers();
    void pushFlow(BridgeLayer* layer);
    void chainEarlierLayers();
    void checkFeverEnd();
    void setNeuroLampForNewLayer();
    void scrollFeverBands(float dtScaled);
    bool powerOn(int flag) const;

    int orderIndex = 0;
    int savedOrderIndex = 0;
    int heroStartBlock = -1;
    bool neuroUpdated = false;
    std::vector<engine::RefPtr<BridgeLayer>> bridgeLayers;
    std::vector<engine::RefPtr<BridgeOrder>> orders;
    std::array<BridgeLayer*, kFeverSegmentCount> feverLayers = {}; // children
    Flow flow = {};                                                // children, oldest first
    int flowCount = 0;
    Flow savedFlow = {}; // the normal segments set aside while fever runs
    int savedFlowCount = 0;
    bool cloudEnding = false;
    engine::Sprite* feverBg = nullptr; // child
    std::array<engine::Sprite*, 3> feverBands = {};
    std::array<engine::Sprite*, 4> feverBubbles = {};
    std::array<engine::RefPtr<engine::Action>, 4> bubbleRises; // built once, run again for each bubble
    int leadBand = 0;
    engine::TmxTilesetCache* tilesetsInUse = nullptr; // only while the level is being built
};

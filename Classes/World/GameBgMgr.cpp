/*
 * Builds the scenery of the current chapter from tiles and scrolls them so that the left edge of
 * the screen stays covered. init picks one of three builders, which fill either pairs of tiles or
 * ring rows; tick then moves whatever was built and passes over the rest. Within a strip only the
 * leading tile is moved by speed, and the others are placed from it by their widths. Which tile
 * leads is kept in the tiles' trailing values for pairs and in rowLead for rings.
 */
#include "World/GameBgMgr.h"

#include "Run/StageMgr.h"
#include "World/FramePicture.h"

#include "JLib/JAnimLayer.h"
#include "JLib/JSprite.h"

#include "engine/Log.h"
#include "engine/TMXTiledMap.h"

#include <cstdio>

using namespace engine;

namespace {

// Arguments the pattern does not use are ignored, and a result longer than 95 characters is cut
// off.
std::string format(const char* pattern, int a, int b = 0, int c = 0) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// Ring rows of chapters 2 to 5 (and any later chapter): per chapter and row, the tile speed and
// width and where the picture of each layer sits.
struct RingRow {
    float speed;
    float width;
    float pictureY;
    float pictureScale;
};

// The first index is the chapter minus 2, the second the row: chapter 4, row 1 reads entry [2][1],
// a speed of 60, a width of 190, height 0 and scale 2.
constexpr RingRow kRingRows[4][GameBgMgr::kRowCount] = {
    {{20.f, 190.f, 0.f, 2.f}, {50.f, 190.f, 0.f, 1.f}, {120.f, 570.f, 0.f, 1.f}},
    {{20.f, 190.f, 0.f, 2.f}, {60.f, 570.f, 95.f, 1.f}, {80.f, 227.f, 0.f, 1.f}},
    {{20.f, 190.f, 95.f, 2.f}, {60.f, 190.f, 0.f, 2.f}, {100.f, 190.f, 0.f, 1.f}},
    {{20.f, 190.f, 95.f, 2.f}, {60.f, 190.f, 60.f, 2.f}, {100.f, 190.f, 0.f, 1.f}},
};
constexpr RingRow kLaterChapterRow = {20.f, 190.f, 0.f, 1.f};

} // namespace

GameBgMgr* GameBgMgr::Create() {
    return makeAutoreleased<GameBgMgr>();
}

bool GameBgMgr::init() {
    if (!GameLayer::init())
        return false;
    // The builders read this member for file names and table rows, so it has to be set before they
    // run.
    chapter = StageMgr::getInstance()->getCurChapter();
    if (chapter == 0)
        buildChapter0();
    else if (chapter == 1)
        buildChapter1();
    else
        buildRings();
    // The builders have loaded their maps by now, so the cache has done its work.
    tilesets.clear();
    return true;
}

// The tile number k also becomes its trailing value, so tile 0 leads at first. With a width of 569
// and a y of 64 the tiles start at (0, 64) and (569, 64).
template <class Fill>
GameBgMgr::Pair GameBgMgr::makePair(float speed, float width, int zOrder, float y, Fill fill) {
    Pair pair = {};
    for (int k = 0; k < 2; ++k) {
        pair[k] = makeTile(speed, width, zOrder, Vec2(k * width, y), k);
        fill(pair[k], k);
    }
    return pair;
}

FlowingLayer* GameBgMgr::makeTile(float speed, float width, int zOrder, Vec2 position, int trailing) {
    FlowingLayer* tile = FlowingLayer::create();
    tile->speed = speed;
    tile->width = width;
    tile->trailing = trailing;
    tile->setPosition(position);
    addChild(tile, zOrder);
    return tile;
}

JSprite* GameBgMgr::addPicture(Node* parent, const std::string& frameName, Vec2 position, Vec2 anchor) {
    JSprite* picture = FramePicture::create(frameName);
    picture->setAnchorPoint(anchor);
    picture->setPosition(position);
    parent->addChild(picture);
    return picture;
}

// The animation is already running when it is returned: its single state is added, the layer is
// attached to the parent, then state 0 is started.
JAnimLayer* GameBgMgr::addAnimation(Node* parent, const std::string& pattern, float secondsPerFrame,
                                    Vec2 position, Vec2 anchor) {
    JAnimLayer* animation = JAnimLayer::create(1, 0, false);
    animation->addSpriteType(pattern, anchor, 0, true, 3, secondsPerFrame, 1, false, 0);
    animation->setPosition(position);
    parent->addChild(animation);
    animation->replaceAnim(0, AnimLoop::Forever, AnimForce::Always, AnimHide::Keep, AnimRemove::Keep,
                           AnimSwitch::Now, AnimRestore::LastFrame, JAnimLayer::kKeepDelay);
    addPausable(animation, false);
    return animation;
}

// Returns null and adds no child when the map cannot be loaded. A missing layer is milder: it is
// logged and the map is still added. The opaque setting has an effect only together with a layer
// name.
TMXTiledMap* GameBgMgr::addMap(Node* parent, const std::string& path, const char* layerName, bool opaque) {
    TMXTiledMap* map = TMXTiledMap::create(path, &tilesets);
    if (map == nullptr || !map->isLoaded())
        return nullptr;
    if (layerName != nullptr) {
        TMXLayer* layer = map->layerNamed(layerName);
        if (layer != nullptr && opaque)
            layer->setBlendFunc(BlendFunc::disable());
        else if (layer == nullptr)
            logOnce("bgmap-layer:" + path, "background map %s has no layer \"%s\"; it is drawn as it is",
                    path.c_str(), layerName);
    }
    map->setAnchorPoint(Vec2(0.f, 0.f));
    map->setPosition(0.f, 0.f);
    parent->addChild(map);
    return map;
}

void GameBgMgr::buildChapter0() {
    // A fixed backdrop that does not move.
    backdrop = addMap(this, "image/tilemap/chapter0/ch0_wall.tmx", "Layer0", true);
    pairA = makePair(60.f, 569.f, 1, 64.f,
                     [this](FlowingLayer* tile, int) { addPicture(tile, "tr_l1_1.png", Vec2(0.f, 0.f)); });
    pairD = makePair(20.f, 569.f, 0, 0.f, [this](FlowingLayer* tile, int) {
        addPicture(tile, "tr_l1_2.png", Vec2(100.f, 200.f), Vec2(0.5f, 0.5f));
        addPicture(tile, "tr_l1_2.png", Vec2(350.f, 250.f), Vec2(0.5f, 0.5f));
    });
    pairC = makePair(100.f, 600.f, 2, 0.f, [this](FlowingLayer* tile, int) {
        const float xs[3] = {0.f, 200.f, 470.f};
        for (int i = 0; i < 3; ++i)
            addPicture(tile, format("tr_l2_%d.png", i + 1), Vec2(xs[i], 64.f));
    });
    pairB = makePair(120.f, 604.f, 2, 0.f, [this](FlowingLayer* tile, int) {
        // Four steps of 151 make 604, the tile's width, so the spacing carries on unbroken into
        // the next tile.
        for (int i = 0; i < 4; ++i)
            addPicture(tile, "tr_bg_water.png", Vec2(151.f * i, 0.f));
    });
}

void GameBgMgr::buildChapter1() {
    pairA = makePair(100.f, 638.f, 0, 16.f, [this](FlowingLayer* tile, int k) {
        addMap(tile, format("image/tilemap/chapter%d/ch%d_wall.tmx", chapter, chapter), "BgLayer", true);
        addPicture(tile, format("ch%d_mural_%d.png", chapter, k), Vec2(200.f, 72.f), Vec2(0.5f, 0.f));
        // Each torch is a child of its stand, so its position counts from the stand and not from
        // the tile.
        for (float x : {100.f, 313.f, 526.f}) {
            JSprite* stand = addPicture(tile, "ch1_torchStand.png", Vec2(x, 230.f), Vec2(0.5f, 0.5f));
            addAnimation(stand, "torch_%02d.png", 0.1f, Vec2(15.f, 40.f), Vec2(0.5f, 0.5f));
        }
    });
    pairC = makePair(120.f, 600.f, 1, 0.f, [this](FlowingLayer* tile, int) {
        addPicture(tile, "ch1_column_0.png", Vec2(100.f, 84.f));
        addPicture(tile, "ch1_column_1.png", Vec2(400.f, 84.f));
    });
    pairB = makePair(160.f, 677.f, 2, 0.f, [this](FlowingLayer* tile, int) {
        // The tops alternate between picture 0 and picture 1 and hang on their sewer piece, so
        // they follow its position.
        for (int j = 0; j < 6; ++j) {
            JSprite* sewer = addPicture(tile, "sewer.png", Vec2(113.f * j, 0.f));
            addPicture(sewer, format("sewer_top%d.png", j % 2), Vec2(0.f, 83.5f));
        }
        // A loop of its own adds the water to the tile after the sewer pieces, each one point left
        // of the piece it belongs to.
        for (int j = 0; j < 6; ++j)
            addAnimation(tile, "ch1_l2_s%d.png", 0.3f, Vec2(113.f * j - 1.f, 1.f));
    });
}

// The row number doubles as the z-order. Tile j starts at j times the width with tile 0 leading;
// entries from n on stay null.
void GameBgMgr::buildRing(int row, int n, float speed, float width) {
    rowSizes[row] = n;
    rowLead[row] = 0;
    for (int j = 0; j < n; ++j)
        rowLayers[row][j] = makeTile(speed, width, row, Vec2(j * width, 0.f), j);
}

void GameBgMgr::buildRings() {
    // tick loops up to this count, so chapters built from pairs alone leave it at 0 and skip the
    // rings.
    rowCount = kRowCount;
    const bool known = chapter >= 2 && chapter <= 5;
    for (int row = 0; row < kRowCount; ++row) {
        const RingRow& rowLook = known ? kRingRows[chapter - 2][row] : kLaterChapterRow;
        // The shaft of chapter 2 and the cliffs of chapter 3 are two wide tiles, the rest four.
        const int n = (chapter == 2 && row == 2) || (chapter == 3 && row == 1) ? 2 : kMaxRingSize;
        // The tiles must exist before the loop below can put pictures into them.
        buildRing(row, n, rowLook.speed, rowLook.width);
        for (int j = 0; j < n; ++j) {
            FlowingLayer* layer = rowLayers[row][j];
            if (chapter == 2 && row == 2) {
                addMap(layer, "image/tilemap/chapter2/ch2_shaft.tmx", nullptr, false);
            } else if (chapter == 3 && row == 1) {
                // Two pictures share a tile 570 wide, the second starting at 285.9, just past the
                // middle.
                for (int k = 0; k < 2; ++k)
                    addPicture(layer, format("ch%d_bg%d_%d.png", chapter, row, k),
                               Vec2(285.9f * k, rowLook.pictureY));
            } else if (chapter == 3 && row == 2) {
                // Both animations are children of the ground picture, the second 114 points to the
                // right of the first.
                JSprite* ground = addPicture(layer, "ch3_bg2_0.png", Vec2(0.f, 0.f));
                addAnimation(ground, "ch3_l2_s%d.png", 0.1f, Vec2(0.f, 0.f));
                addAnimation(ground, "ch3_l2_s%d.png", 0.1f, Vec2(114.f, 0.f));
            } else if (chapter == 5 && row == 2) {
                addPicture(layer, "ch5_l2.png", Vec2(0.f, 0.f));
            } else {
                // The general case names its picture by chapter, row and tile, so chapter 4, row
                // 1, tile 2 shows ch4_bg1_2.png. Only this case applies the table's scale, and it
                // scales the picture, not the tile, whose width still sets the spacing.
                JSprite* picture = addPicture(layer, format("ch%d_bg%d_%d.png", chapter, row, j),
                                              Vec2(0.f, rowLook.pictureY));
                picture->setScale(rowLook.pictureScale);
                // Waterfalls in front of three of chapter 2's middle pieces.
                if (chapter == 2 && row == 1 && j != 2) {
                    // The doubled percent sign survives this formatting: tile 1 gives
                    // "ch2_l1_w1_%d.png", which leaves a place for the frame number.
                    const std::string frames = format("ch2_l1_w%d_%%d.png", j);
                    addAnimation(layer, frames, 0.15f, Vec2(76.5f, j == 1 ? 35.5f : 16.5f));
                }
            }
        }
    }
    if (chapter == 3)
        pairA = makePair(60.f, 584.f, 1, 85.f, [this](FlowingLayer* tile, int) {
            addMap(tile, format("image/tilemap/chapter%d/ch%d_wall.tmx", chapter, chapter), "BgLayer", false);
        });
}

GameBgMgr::~GameBgMgr() {
    // The pointer is cleared only while it still names this manager, so one that has been
    // registered since is left alone.
    StageMgr* stage = StageMgr::existingInstance();
    if (stage != nullptr && stage->bgMgr == this)
        stage->bgMgr = nullptr;
}

// The movers subtract speed times this factor from x, so -1 makes a strip go right.
float GameBgMgr::directionFactor() {
    return StageMgr::getInstance()->bridgeDir > 0.f ? -1.f : 1.f;
}

// Entries that were not built are null, so a caller has to expect null even for indices within the
// limits.
FlowingLayer* GameBgMgr::getRowLayer(int row, int index) const {
    if (row < 0 || row >= kRowCount || index < 0 || index >= kMaxRingSize)
        return nullptr;
    return rowLayers[row][index];
}

int GameBgMgr::getRowSize(int row) const {
    return row >= 0 && row < kRowCount ? rowSizes[row] : 0;
}

int GameBgMgr::getRowLead(int row) const {
    return row >= 0 && row < kRowCount ? rowLead[row] : 0;
}

void GameBgMgr::tick(float dtSeconds) {
    // Tile speeds hold at a run speed of 1. A frame of 0.02 seconds at run speed 1.5 gives 0.03,
    // which moves a tile of speed 60 by 1.8 points.
    const float d = dtSeconds * StageMgr::getInstance()->curSpeed;
    movePairIfBuilt(pairA, d);
    movePairIfBuilt(pairD, d);
    movePairIfBuilt(pairC, d);
    movePairIfBuilt(pairB, d);
    for (int row = 0; row < rowCount; ++row)
        moveBg(d, row, rowSizes[row]);
}

void GameBgMgr::movePairIfBuilt(Pair& pair, float scaledSeconds) {
    if (pair[0] != nullptr && pair[1] != nullptr)
        moveFlowingLayer(pair[0], pair[1], scaledSeconds);
}

// The tiles may be passed in either order, since trailing tells which one leads. The follower is
// placed from the leader on each call, so rounding cannot open a gap between them.
void GameBgMgr::moveFlowingLayer(FlowingLayer* first, FlowingLayer* second, float scaledSeconds) {
    FlowingLayer* leader = first->trailing == 0 ? first : second;
    FlowingLayer* follower = leader == first ? second : first;
    const Vec2 lead = leader->getPosition();
    leader->setPosition(lead.x - scaledSeconds * leader->speed * directionFactor(), lead.y);
    follower->setPosition(leader->getPositionX() + leader->width, leader->getPositionY());
    // The leader has left the screen completely: it goes round to the right of the other tile.
    if (follower->getPositionX() < 0.f) {
        // With tiles 569 wide and the leader moved to -570, the follower stands at -1. The roles
        // swap and the old leader goes to 568, right behind it.
        leader->trailing = 1;
        follower->trailing = 0;
        leader->setPosition(follower->getPositionX() + leader->width, follower->getPositionY());
    } else if (leader->getPositionX() > 0.f) {
        // Pushed back, the strip moves right and would open a gap at the left edge: the follower
        // goes round to the left of the leader and leads.
        follower->trailing = 0;
        leader->trailing = 1;
        // If the leader was pushed to 3 and the follower is 569 wide, the follower lands at -566
        // and its right edge meets the leader.
        follower->setPosition(leader->getPositionX() - follower->width, leader->getPositionY());
    }
}

// Moves the leading tile of a row and lines up the others behind it in ring order, wrapping past
// the last index. Every tile is set to y 0, so differences in height come from the pictures
// inside.
void GameBgMgr::moveBg(float scaledSeconds, int row, int n) {
    // Besides keeping the indices within the built rows, this rules out n = 0, by which the code
    // below would divide.
    if (row < 0 || row >= rowCount || n <= 0 || n > kMaxRingSize)
        return;
    auto& ring = rowLayers[row];
    const int lead = rowLead[row];
    FlowingLayer* leader = ring[lead];
    leader->setPosition(leader->getPositionX() - scaledSeconds * leader->speed * directionFactor(), 0.f);
    for (int k = 1; k < n; ++k) {
        FlowingLayer* previous = ring[(lead + k - 1) % n];
        ring[(lead + k) % n]->setPosition(previous->getPositionX() + previous->width, 0.f);
    }
    if (leader->getPositionX() + leader->width < 0.f) {
        // With a width of 190 a leader at -191 ends at -1, so the next tile takes the lead. The
        // old leader keeps its place until the next call, whose loop puts it at the end of the
        // ring.
        rowLead[row] = (lead + 1) % n;
    } else if (leader->getPositionX() > 0.f) {
        // Pushed back: the last layer goes round to the left so the left edge stays covered.
        const int last = (lead + n - 1) % n;
        // In a ring of four led by tile 0, tile 3 is the last. With the leader at 3 and a width of
        // 190 it goes to -187 and leads from then on.
        ring[last]->setPosition(leader->getPositionX() - ring[last]->width, 0.f);
        rowLead[row] = last;
    }
}

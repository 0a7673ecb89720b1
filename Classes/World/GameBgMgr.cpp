#include "World/GameBgMgr.h"

#include "Run/StageMgr.h"

#include "engine/TMXTiledMap.h"

using namespace engine;

GameBgMgr* GameBgMgr::Create() {
    return makeAutoreleased<GameBgMgr>();
}

bool GameBgMgr::init() {
    if (!GameLayer::init())
        return false;
    chapter = StageMgr::getInstance()->getCurChapter();
    return true;
}

GameBgMgr::~GameBgMgr() {
    StageMgr* stage = StageMgr::getInstance();
    if (stage->bgMgr == this)
        stage->bgMgr = nullptr;
}

float GameBgMgr::directionFactor() {
    return StageMgr::getInstance()->bridgeDir > 0.f ? -1.f : 1.f;
}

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

void GameBgMgr::moveFlowingLayer(FlowingLayer* first, FlowingLayer* second, float scaledSeconds) {
    FlowingLayer* leader = first->trailing == 0 ? first : second;
    FlowingLayer* follower = leader == first ? second : first;
    const Vec2 lead = leader->getPosition();
    leader->setPosition(lead.x - scaledSeconds * leader->speed * directionFactor(), lead.y);
    follower->setPosition(leader->getPositionX() + leader->width, leader->getPositionY());
    // The leader has left the screen completely: it goes round to the right of the other tile.
    if (follower->getPositionX() < 0.f) {
        leader->trailing = 1;
        follower->trailing = 0;
        leader->setPosition(follower->getPositionX() + leader->width, follower->getPositionY());
    } else if (leader->getPositionX() > 0.f) {
        // Pushed back, the strip moves right and would open a gap at the left edge: the follower
        // goes round to the left of the leader and leads.
        follower->trailing = 0;
        leader->trailing = 1;
        follower->setPosition(leader->getPositionX() - follower->width, leader->getPositionY());
    }
}

void GameBgMgr::moveBg(float scaledSeconds, int row, int n) {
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
        rowLead[row] = (lead + 1) % n;
    } else if (leader->getPositionX() > 0.f) {
        // Pushed back: the last layer goes round to the left so the left edge stays covered.
        const int last = (lead + n - 1) % n;
        ring[last]->setPosition(leader->getPositionX() - ring[last]->width, 0.f);
        rowLead[row] = last;
    }
}

// One tile of a scrolling strip: the background's parallax pieces and, as their base, the bridge
// segments. Two tiles (or a ring of two to four) leap-frog each other as they leave the screen;
// GameBgMgr moves the scenery tiles and BridgeMgr the segments, each with its own rules.
#pragma once

#include "JLib/JLayer.h"

class FlowingLayer : public JLayer {
public:
    static FlowingLayer* create();

    // In a pair: 0 for the tile that leads, 1 for the one that follows. In a ring: the tile's index.
    int trailing = 0;
    float width = 0.f; // points: where the next tile follows
    float speed = 0.f; // points per second at speed factor 1

protected:
    FlowingLayer() = default;
    ~FlowingLayer() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
};

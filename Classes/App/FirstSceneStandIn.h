// The scene the launch sequence runs first until the title scene exists; the title scene replaces
// it there and this file goes away. It does what the title does for the rest of the frame: it
// records the title's scene type, preloads the game's sounds and starts the title's track, and shows
// a preview of the title art so a player starting the game sees it running.
#pragma once

#include "engine/Scene.h"

class FirstSceneStandIn : public engine::Scene {
public:
    static engine::Scene* scene();
    bool init() override;
};

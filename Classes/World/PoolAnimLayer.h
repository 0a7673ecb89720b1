// An animated pooled picture: an effect (sparkle, burst, the magnet, star and dash effects on the
// hero), a special item or a monster. SpriteMgr lends it, plays its state 0 and moves it with its
// owner; a one-shot effect hides itself when its animation ends. Free while not visible.
#pragma once

#include "JLib/JAnimLayer.h"

class PoolAnimLayer : public JAnimLayer {
public:
    // A hidden, free layer of pool `poolType` with `typeCount` states still to be added.
    static PoolAnimLayer* create(int poolType, int typeCount, bool loop, bool playOnce, bool offscreenHide);

    bool isFree() const { return !isVisible(); }

    int poolType = 0;
    JLayer* owner = nullptr; // not owned; none when free
    bool loop = false;       // state 0 loops while lent
    bool playOnce = false;   // state 0 plays once, then the layer hides itself

protected:
    PoolAnimLayer() = default;
    ~PoolAnimLayer() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using JAnimLayer::init;
    bool init(int type, int typeCount, bool loopWhenLent, bool once, bool hideOffscreen);
};

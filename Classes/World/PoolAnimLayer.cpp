#include "World/PoolAnimLayer.h"

PoolAnimLayer* PoolAnimLayer::create(int poolType, int typeCount, bool loop, bool playOnce,
                                     bool offscreenHide) {
    return engine::makeAutoreleased<PoolAnimLayer>(poolType, typeCount, loop, playOnce, offscreenHide);
}

bool PoolAnimLayer::init(int type, int typeCount, bool loopWhenLent, bool once, bool hideOffscreen) {
    if (!JAnimLayer::init(typeCount, 0, hideOffscreen))
        return false;
    poolType = type;
    loop = loopWhenLent;
    playOnce = once;
    return true;
}

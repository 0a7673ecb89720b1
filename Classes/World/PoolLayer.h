// A plain pooled picture (a coin): one sprite at the layer's origin, lent by SpriteMgr to an item
// near the screen and following it until the item lets go. Free while hidden; built once per run.
#pragma once

#include "JLib/JLayer.h"

#include <string>

class JSprite;

class PoolLayer : public JLayer {
public:
    // A hidden, free layer of pool `poolType` showing the sprite frame `frameName`.
    static PoolLayer* create(int poolType, const std::string& frameName);

    bool isFree() const { return !isVisible(); }
    JSprite* getSprite() const { return sprite; }

    int poolType = 0;
    JLayer* owner = nullptr; // not owned; none when free

protected:
    PoolLayer() = default;
    ~PoolLayer() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using JLayer::init;
    bool init(int type, const std::string& frameName);

private:
    JSprite* sprite = nullptr; // child
};

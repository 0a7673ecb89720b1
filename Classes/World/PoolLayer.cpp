#include "World/PoolLayer.h"

#include "JLib/JSprite.h"

using namespace engine;

PoolLayer* PoolLayer::create(int poolType, const std::string& frameName) {
    return makeAutoreleased<PoolLayer>(poolType, frameName);
}

bool PoolLayer::init(int type, const std::string& frameName) {
    if (!JLayer::init())
        return false;
    poolType = type;
    // A frame missing from the atlases is logged by the frame cache; the layer still lends (and
    // shows nothing), so the items that borrow it behave the same.
    sprite = JSprite::create(frameName, 0, true);
    if (sprite != nullptr) {
        sprite->setAnchorPoint(Vec2(0.f, 0.f));
        sprite->setPosition(0.f, 0.f);
        addChild(sprite);
    }
    setVisible(false);
    return true;
}

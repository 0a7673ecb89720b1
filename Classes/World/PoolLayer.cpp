/*
 * Builds a coin picture as a hidden layer with one sprite child, anchored at its lower left
 * corner, so the layer's position is that corner of the picture.
 */
#include "World/PoolLayer.h"

#include "World/FramePicture.h"

#include "JLib/JSprite.h"

using namespace engine;

PoolLayer* PoolLayer::create(int poolType, const std::string& frameName) {
    return makeAutoreleased<PoolLayer>(poolType, frameName);
}

bool PoolLayer::init(int type, const std::string& frameName) {
    if (!JLayer::init())
        return false;
    poolType = type;
    sprite = FramePicture::create(frameName);
    sprite->setAnchorPoint(Vec2(0.f, 0.f));
    sprite->setPosition(0.f, 0.f);
    addChild(sprite);
    setVisible(false);
    return true;
}

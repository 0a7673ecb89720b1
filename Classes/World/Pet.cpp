#include "World/Pet.h"

#include "engine/Selectors.h"

using namespace engine;

Pet* Pet::Create(int pet) {
    return makeAutoreleased<Pet>(pet);
}

bool Pet::init(int pet) {
    if (!JAnimLayer::init(1, 0, false))
        return false;
    petNumber = pet;
    bodyWidth = 49.f;
    bodyHeight = 24.f;
    actPoint = Vec2(120.f, 160.f);
    setAnchorPoint(Vec2(0.5f, 0.f));
    return true;
}

void Pet::tick(float dtSeconds) {
    (void)dtSeconds;
}

void Pet::tickForAct(float dtSeconds) {
    (void)dtSeconds;
    if (petState == kFollowing)
        actReady = true;
}

void Pet::checkActable() {}

void Pet::readyReborn() {}

void Pet::functionCalled(Node* node, void* data) {
    (void)node;
    (void)data;
}

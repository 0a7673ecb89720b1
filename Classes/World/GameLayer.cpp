/*
 * Lets a timed sequence play a sound effect once, reading its number from the call-back's data
 * pointer.
 */
#include "World/GameLayer.h"

#include "App/GameSoundMgr.h"

#include "engine/Selectors.h"

GameLayer* GameLayer::create() {
    return engine::makeAutoreleased<GameLayer>();
}

void GameLayer::playGameSound(engine::Node* node, void* data) {
    (void)node;
    GameSoundMgr::getInstance()->playGameSound(engine::dataToCode(data), false);
}

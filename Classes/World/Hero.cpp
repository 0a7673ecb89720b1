#include "World/Hero.h"

#include "JLib/JSprite.h"

#include "engine/Selectors.h"

using namespace engine;

Hero* Hero::Create(BridgeMgr* bridges, GameBgMgr* background, int character) {
    return makeAutoreleased<Hero>(bridges, background, character);
}

bool Hero::init(BridgeMgr* bridges, GameBgMgr* background, int character) {
    if (!JAnimLayer::init(kStateCount, 0, false))
        return false;
    bridgeMgr = bridges;
    bgMgr = background;
    heroNumber = character;
    bodyWidth = 36.f;
    bodyHeight = 56.f;
    contactSize = Size(38.f, 53.f);
    setAnchorPoint(Vec2(0.5f, 0.f));
    setPosition(80.f, 80.f);
    homeX = getPositionX();
    return true;
}

void Hero::tick(float dtSeconds) {
    checkPowerMgr(dtSeconds);
}

void Hero::heroRun() {}
void Hero::heroJump(bool allowDoubleJump) {
    (void)allowDoubleJump;
}
void Hero::heroSlide() {}

void Hero::landOnBlock() {
    vy = 0.f;
    setPositionY(landY);
}

void Hero::setHighestBlockHeight(float y) {
    if (y > landY)
        landY = y;
}

bool Hero::isVerticalWithPoints(Vec2 p, Vec2 q) {
    const float dx2 = (p.x - q.x) * (p.x - q.x);
    const float dy2 = (p.y - q.y) * (p.y - q.y);
    if (dx2 < 4.f && dy2 < 4.f)
        return false;
    return dy2 >= dx2;
}

void Hero::checkContactWithBridgeLayer(BridgeLayer* segment, bool landingPass) {
    (void)segment;
    (void)landingPass;
}

void Hero::checkHeroPos(float dtSeconds) {
    (void)dtSeconds;
}
void Hero::checkPowerMgr(float dtSeconds) {
    checkHeroPos(dtSeconds);
}
void Hero::reduceLifeBy(float amount) {
    (void)amount;
}
void Hero::setNeuroLamp(int lamp) {
    neuroLamp = lamp;
}

Vec2 Hero::getMagnetPos() const {
    return Vec2(getPositionX(), getPositionY() + contactSize.height * 0.4f);
}

float Hero::getPetPosY() const {
    return getPositionY() + getScaleY() * 53.f + 20.f;
}

void Hero::showPlus() {}

Rect Hero::getRectInNodeSpace(const Node* layer) const {
    return rectOnFeet(layer, contactSize);
}

void Hero::makeInvisible() {
    GameCharacter::makeInvisible();
    animEnabled = false;
}

void Hero::makeVisible() {
    GameCharacter::makeVisible();
    animEnabled = true;
}

void Hero::functionCalled(Node* node, void* data) {
    (void)node;
    if (dataToCode(data) == kCodeVulnerableAgain)
        vulnerable = true;
}

bool Hero::isShieldShown() const {
    return shieldEffect != nullptr && shieldEffect->isVisible();
}

/*
 * Keeps the shared state of touchable things: refresh rearms an object at its home position,
 * isContact tests its body, and gotHit accepts one collection until the next refresh.
 */
#include "World/GameObject.h"

#include "Run/StageMgr.h"
#include "World/SpriteMgr.h"

using namespace engine;

GameObject::~GameObject() {
    const StageMgr* stage = StageMgr::existingInstance();
    if (stage == nullptr)
        return;
    // Either pool may have lent this object a picture, so both must drop it as an owner.
    for (SpriteMgr* pool : {stage->effectPool, stage->feverEffectPool})
        if (pool != nullptr)
            pool->forgetOwner(this);
}

void GameObject::Create(float x, float y, float w, float h) {
    homePos = Vec2(x, y);
    setPosition(homePos);
    bodyWidth = w;
    bodyHeight = h;
}

bool GameObject::gotHit() {
    if (hit)
        return false;
    hit = true;
    active = false;
    poolSpriteLinked = false;
    return true;
}

bool GameObject::refresh() {
    active = true;
    setPosition(homePos);
    hit = false;
    poolSprite = nullptr;
    return true;
}

Rect GameObject::getBodyRect() const {
    return Rect(getPositionX(), getPositionY(), bodyWidth, bodyHeight);
}

// Zero width or height ends the test early.
bool GameObject::isContact(const Rect& rect) const {
    const Rect body = getBodyRect();
    return body.size.width > 0.f && body.size.height > 0.f && rect.intersectsRect(body);
}

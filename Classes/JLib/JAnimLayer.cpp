/*
 * Each state pairs a child sprite with its animation; replaceAnim stops the sprites, picks the new
 * state's one and runs the animation on it. What follows a one-shot is built into that action as a
 * call at its end: the next queue entry, hiding or removal. callNextState marks an entry used and
 * plays it through replaceAnim, so the two drive each other along the queue. States must be added
 * before they are played, and entries queued before the one-shot that should lead into them.
 */
#include "JLib/JAnimLayer.h"

#include "App/GameCommon.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animate.h"
#include "engine/Log.h"
#include "engine/Selectors.h"

using namespace engine;

JAnimLayer* JAnimLayer::create(int typeCount, int artScale, bool offscreenHide) {
    JAnimLayer* layer = makeAutoreleased<JAnimLayer>();
    if (layer && !layer->init(typeCount, artScale, offscreenHide))
        return nullptr;
    return layer;
}

bool JAnimLayer::init(int count, int artScale, bool hideOffscreen) {
    animEnabled = true;
    flipX = false;
    offscreenHide = hideOffscreen;
    typeCount = count;
    curState = kNoState;
    spriteTypes.clear();
    animQueue.clear();
    animations.clear();
    baseScaleX = baseScaleY = 1.f;
    if (GameCommon::getInstance()->isHd && artScale == 1) {
        // Scale first, base second: the setters multiply by the base, so with the base already at
        // 2 the node would end up at 4. As it stands the node is at 2 and getScaleX gives 1.
        setScale(2.f);
        baseScaleX = baseScaleY = 2.f;
    }
    return true;
}

JAnimLayer::~JAnimLayer() {
    // A sprite's action may end in a call on this layer, so it must not outlive the layer.
    for (const RefPtr<SpriteType>& type : spriteTypes)
        if (type->sprite)
            type->sprite->stopAllActions();
}

void JAnimLayer::addSpriteType(const std::string& format, Vec2 anchor, int typeId, bool animated,
                               int frameCount, float delaySeconds, int firstIndex, bool reverse, int zOrder) {
    JAnimation* anim = JAnimation::animationWithFormat(format, frameCount, delaySeconds, firstIndex, reverse);
    // SpriteType has only a plain pointer to the Animation, so the JAnimation has to be held here
    // for as long as the state exists.
    animations.emplace_back(anim);
    JSprite* sprite = JSprite::create(anim->getFirstFrameName(), 0, true);
    if (!sprite) {
        logOnce("animlayer:" + anim->getFirstFrameName(),
                "animation frame missing: %s (state %d shows a placeholder)",
                anim->getFirstFrameName().c_str(), typeId);
        sprite = JSprite::createPlaceholder();
    }
    sprite->setAnchorPoint(anchor);
    addChild(sprite, zOrder);
    SpriteType* type = SpriteType::create();
    type->typeId = typeId;
    type->animated = animated;
    type->frameDelaySeconds = anim->getAnimation()->getDelayPerUnit();
    type->sprite = sprite;
    type->animation = anim->getAnimation();
    spriteTypes.emplace_back(type);
}

SpriteType* JAnimLayer::getSpriteType(int id) const {
    // Only the first typeCount states are searched: with a count of 2, a third added state is not
    // found. A negative count is taken as 0, and of two states with the same id the first wins.
    const size_t n = std::min(spriteTypes.size(), static_cast<size_t>(typeCount > 0 ? typeCount : 0));
    for (size_t i = 0; i < n; ++i)
        if (spriteTypes[i]->typeId == id)
            return spriteTypes[i].get();
    return nullptr;
}

JSprite* JAnimLayer::getSpriteForType(int id) const {
    SpriteType* type = getSpriteType(id);
    return type ? type->sprite : nullptr;
}

JSprite* JAnimLayer::getCurSprite() const {
    return curState == kNoState ? nullptr : getSpriteForType(curState);
}

bool JAnimLayer::replaceAnim(int state, AnimLoop loopFlag, AnimForce forceFlag, AnimHide hideFlag,
                             AnimRemove removeFlag, AnimSwitch switchFlag, AnimRestore restoreFlag,
                             float delaySeconds) {
    const bool loop = loopFlag == AnimLoop::Forever, force = forceFlag == AnimForce::Always;
    const bool hideWhenDone = hideFlag == AnimHide::WhenDone,
               removeWhenDone = removeFlag == AnimRemove::WhenDone;
    const bool switchNow = switchFlag == AnimSwitch::Now,
               restoreOriginalFrame = restoreFlag == AnimRestore::OriginalFrame;
    // Nothing is changed until all three checks have passed, so a false return leaves the old
    // state playing.
    if (!force && state == curState)
        return false;
    if (!animEnabled)
        return false;
    SpriteType* type = getSpriteType(state);
    if (!type) {
        logOnce("animlayer-state:" + std::to_string(state), "animated layer has no state %d", state);
        return false;
    }
    curState = state;
    setVisible(true);
    for (const RefPtr<SpriteType>& t : spriteTypes) {
        // This also drops the call at the end of an unfinished one-shot, which could otherwise
        // advance the queue or hide the layer under the new state.
        t->sprite->stopAllActions();
        if (switchNow)
            t->sprite->setVisible(false);
    }
    JSprite* sprite = type->sprite;
    if (switchNow)
        sprite->setVisible(true);

    // A state that is not animated runs no action, so nothing here moves the queue on or acts on
    // the hide and remove flags after it.
    if (type->animated && type->animation) {
        Animation* animation = type->animation;
        animation->setRestoreOriginalFrame(restoreOriginalFrame);
        // Written into the state's own Animation, so later plays with kKeepDelay use this delay
        // too.
        if (delaySeconds != kKeepDelay)
            animation->setDelayPerUnit(delaySeconds);
        Action* action = nullptr;
        // The first match wins. A loop has no end, so waiting entries stay queued and the hide and
        // remove flags have no effect. A one-shot goes on to waiting entries before it hides or
        // removes, and hiding wins over removal when both are asked for.
        if (loop) {
            action = RepeatForever::create(Animate::create(animation));
        } else if (getAnimObjectsCnt() > 0) {
            action = Sequence::create(Animate::create(animation),
                                      CallFunc::create(this, &JAnimLayer::callNextState));
        } else if (hideWhenDone) {
            // Cleared already at the start, so asking for the same state again is accepted without
            // AnimForce::Always.
            curState = kNoState;
            action = Sequence::create(Animate::create(animation),
                                      CallFunc::create(this, &JAnimLayer::makeInvisible));
        } else if (removeWhenDone) {
            action = Sequence::create(Animate::create(animation),
                                      CallFunc::create(static_cast<JLayer*>(this), &JLayer::removeClean));
        } else {
            action = Animate::create(animation);
        }
        sprite->runAction(action);
    }
    // Runs on the layer, so stopping the sprites' actions does not cancel it, while makeInvisible
    // does.
    if (!switchNow)
        runAction(
            Sequence::create(DelayTime::create(0.f), CallFunc::create(this, &JAnimLayer::setVisibility)));
    return true;
}

void JAnimLayer::stopAnimation() {
    if (JSprite* sprite = getCurSprite())
        sprite->stopAllActions();
}

// Starts nothing by itself. replaceAnim checks the queue when a one-shot starts, so an entry added
// while one that found the queue empty is playing waits for flushPreload or a later one-shot.
void JAnimLayer::preloadAnim(int state, AnimLoop loop, AnimQueue clearFirst, AnimRestore restoreOriginalFrame,
                             AnimHide hideWhenDone, int callbackCode, float delaySeconds, AnimCall callOnly) {
    if (clearFirst == AnimQueue::ClearFirst)
        animQueue.clear();
    AnimObject* entry = AnimObject::create();
    entry->state = state;
    entry->loop = loop == AnimLoop::Forever;
    entry->used = false;
    entry->callOnly = callOnly == AnimCall::CodeOnly;
    entry->restoreOriginalFrame = restoreOriginalFrame == AnimRestore::OriginalFrame;
    entry->hideWhenDone = hideWhenDone == AnimHide::WhenDone;
    entry->callbackCode = callbackCode;
    entry->delaySeconds = delaySeconds;
    animQueue.emplace_back(entry);
}

void JAnimLayer::callNextState() {
    // A call-only entry moves straight on; loop instead of recursing so a long run of them is safe.
    for (;;) {
        AnimObject* entry = nullptr;
        // Used entries stay in the queue and are passed over, so this finds the oldest one still
        // waiting.
        for (const RefPtr<AnimObject>& e : animQueue)
            if (!e->used) {
                entry = e.get();
                break;
            }
        if (!entry)
            return;
        RefPtr<AnimObject> keep(entry); // functionCalled may clear the queue
        entry->used = true;
        // The code goes out before the entry's state starts. With a code-only entry of code 5
        // ahead of an entry for state 2, one call delivers 5, comes round again and starts state
        // 2.
        if (entry->callbackCode != -1)
            functionCalled(nullptr, codeToData(entry->callbackCode));
        if (entry->callOnly)
            continue;
        // Forced, so an entry that names the current state plays again. This entry no longer
        // counts as waiting, so its hide flag takes effect only when no unused entry is behind it.
        replaceAnim(entry->state, entry->loop ? AnimLoop::Forever : AnimLoop::Once, AnimForce::Always,
                    entry->hideWhenDone ? AnimHide::WhenDone : AnimHide::Keep, AnimRemove::Keep,
                    AnimSwitch::Now,
                    entry->restoreOriginalFrame ? AnimRestore::OriginalFrame : AnimRestore::LastFrame,
                    entry->delaySeconds);
        return;
    }
}

int JAnimLayer::getAnimObjectsCnt() const {
    int n = 0;
    for (const RefPtr<AnimObject>& e : animQueue)
        if (!e->used)
            ++n;
    return n;
}

void JAnimLayer::setVisibility() {
    for (const RefPtr<SpriteType>& t : spriteTypes) {
        const bool current = t->typeId == curState;
        if (current && !t->sprite->isVisible())
            t->sprite->setVisible(true);
        else if (!current && t->sprite->isVisible())
            t->sprite->setVisible(false);
    }
}

void JAnimLayer::setFlipX(bool flag) {
    if (flag == flipX)
        return;
    flipX = flag;
    for (const RefPtr<SpriteType>& t : spriteTypes)
        t->sprite->setFlipX(flag);
}

void JAnimLayer::setFlipY(bool flag) {
    if (flag == flipY)
        return;
    flipY = flag;
    for (const RefPtr<SpriteType>& t : spriteTypes)
        t->sprite->setFlipY(flag);
}

void JAnimLayer::setOpacity(float value) {
    // Fractions are cut off and negative values become 0. Values above 255 wrap: 256 gives 0 and
    // 300 gives 44.
    const auto whole = value > 0.f ? static_cast<unsigned long long>(value) : 0ull;
    for (const RefPtr<SpriteType>& t : spriteTypes)
        t->sprite->setOpacity(static_cast<uint8_t>(whole & 0xffu));
}

void JAnimLayer::fadeOutSprite(Node*, void* data) {
    const float seconds = static_cast<float>(dataToCode(data));
    // Only the sprites change: curState and the layer's own visibility stay as they were.
    for (const RefPtr<SpriteType>& t : spriteTypes)
        t->sprite->runAction(Sequence::create(FadeOut::create(seconds), Hide::create()));
}

void JAnimLayer::setScaleX(float scaleX) {
    // With a base of 2, setting 1.5 stores 3 in the node, and getScaleX divides it back to 1.5.
    JLayer::setScaleX(scaleX * baseScaleX);
}

void JAnimLayer::setScaleY(float scaleY) {
    JLayer::setScaleY(scaleY * baseScaleY);
}

void JAnimLayer::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
}

float JAnimLayer::getScaleX() const {
    return baseScaleX != 0.f ? JLayer::getScaleX() / baseScaleX : JLayer::getScaleX();
}

float JAnimLayer::getScaleY() const {
    return baseScaleY != 0.f ? JLayer::getScaleY() / baseScaleY : JLayer::getScaleY();
}

void JAnimLayer::setVisible(bool visible) {
    if (!offscreenHide) {
        JLayer::setVisible(visible);
        return;
    }
    if (!visible)
        makeInvisible();
    // Showing again is the owner's move: the layer reappears when it is positioned on screen.
}

bool JAnimLayer::isVisible() const {
    if (!offscreenHide)
        return JLayer::isVisible();
    // Hidden means parked at exactly the point makeInvisible uses; at any other position the layer
    // counts as visible, whatever the node's own flag says.
    return !(getPosition() == Vec2(kOffscreenPoints, kOffscreenPoints));
}

void JAnimLayer::makeInvisible() {
    animQueue.clear();
    // A move still running on the layer would carry it away from the parking place. The sprites'
    // own actions are not stopped here.
    stopAllActions();
    if (offscreenHide) {
        setPosition(kOffscreenPoints, kOffscreenPoints);
        return;
    }
    // The sprites are hidden as well as the layer, so setVisible(true) alone does not bring the
    // picture back; replaceAnim shows a sprite again.
    for (const RefPtr<SpriteType>& t : spriteTypes)
        t->sprite->setVisible(false);
    JLayer::setVisible(false);
}

void JAnimLayer::pauseScheduleAction() {
    JLayer::pauseScheduleAction();
    // The frame animation runs on the sprite, not on the layer, so it is paused separately.
    if (JSprite* sprite = getCurSprite())
        sprite->pauseSchedulerAndActions();
}

void JAnimLayer::resumeScheduleAction() {
    JLayer::resumeScheduleAction();
    if (JSprite* sprite = getCurSprite())
        sprite->resumeSchedulerAndActions();
}

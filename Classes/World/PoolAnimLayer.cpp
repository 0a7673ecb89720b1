/*
 * Plays pooled pictures by counting time instead of running engine actions. replaceAnim picks a
 * state and shows its first frame, tick turns the played time into a frame, and finishPlaying
 * settles what follows a one-shot: a queued loop, hiding, or resting on a frame. playingState
 * links them: while it is kNoState, tick does nothing.
 */
#include "World/PoolAnimLayer.h"

#include "engine/Animation.h"

#include <cmath>

using namespace engine;

PoolAnimLayer* PoolAnimLayer::create(int poolType, int typeCount, bool loop, bool playOnce,
                                     bool offscreenHide) {
    return makeAutoreleased<PoolAnimLayer>(poolType, typeCount, loop, playOnce, offscreenHide);
}

bool PoolAnimLayer::init(int type, int typeCount, bool loopWhenLent, bool once, bool hideOffscreen) {
    if (!JAnimLayer::init(typeCount, 0, hideOffscreen))
        return false;
    poolType = type;
    loop = loopWhenLent;
    playOnce = once;
    return true;
}

bool PoolAnimLayer::replaceAnim(int state, AnimLoop loopFlag, AnimForce force, AnimHide hideWhenDone,
                                AnimRemove removeWhenDone, AnimSwitch switchNow,
                                AnimRestore restoreOriginalFrame, float delaySeconds) {
    if (switchNow != AnimSwitch::Now || removeWhenDone == AnimRemove::WhenDone || getAnimObjectsCnt() > 0) {
        // The layer's own actions take over here, so tick must stop stepping frames.
        playingState = kNoState;
        return JAnimLayer::replaceAnim(state, loopFlag, force, hideWhenDone, removeWhenDone, switchNow,
                                       restoreOriginalFrame, delaySeconds);
    }
    if (force == AnimForce::IfNewState && state == curState)
        return false;
    SpriteType* type = getSpriteType(state);
    if (!animEnabled || type == nullptr)
        return false;
    curState = state;
    setVisible(true);
    // Only the new state's sprite may show, and an action left by an earlier fallback must not go
    // on changing frames.
    for (const RefPtr<SpriteType>& t : spriteTypes) {
        t->sprite->stopAllActions();
        t->sprite->setVisible(false);
    }
    type->sprite->setVisible(true);
    // Cleared before the early return below, so a still picture leaves nothing for tick to step.
    playingState = kNoState;
    loopAfterwards = kNoState;
    if (!type->animated || type->animation == nullptr || type->animation->getFrames().empty())
        return true;
    // The delay is stored in the state's animation and remains for later plays that pass
    // kKeepDelay.
    if (delaySeconds != kKeepDelay)
        type->animation->setDelayPerUnit(delaySeconds);
    playingState = state;
    playingLoops = loopFlag == AnimLoop::Forever;
    hideAtEnd = !playingLoops && hideWhenDone == AnimHide::WhenDone;
    restoreAtEnd = restoreOriginalFrame == AnimRestore::OriginalFrame;
    // Forgetting the state lets the same one-shot be started again with IfNewState.
    if (hideAtEnd)
        curState = kNoState;
    playedSeconds = 0.f;
    // No frame has this index, so showFrame cannot skip the first one.
    shownFrame = -1;
    showFrame(0);
    return true;
}

void PoolAnimLayer::wakeUp() {
    if (replaceAnim(1, AnimLoop::Once, AnimForce::Always, AnimHide::Keep, AnimRemove::Keep, AnimSwitch::Now,
                    AnimRestore::OriginalFrame, kKeepDelay))
        loopAfterwards = 2;
}

// Needs a valid playingState, from which it takes the sprite and the frames.
void PoolAnimLayer::showFrame(int index) {
    if (index == shownFrame)
        return;
    SpriteType* type = getSpriteType(playingState);
    shownFrame = index;
    type->sprite->setDisplayFrame(type->animation->getFrames()[static_cast<size_t>(index)].spriteFrame.get());
}

void PoolAnimLayer::tick(float dtSeconds) {
    if (playingState == kNoState)
        return;
    const Animation* animation = getSpriteType(playingState)->animation;
    const std::vector<AnimationFrame>& frames = animation->getFrames();
    const float unitSeconds = animation->getDelayPerUnit();
    const float total = animation->getTotalDelayUnits() * unitSeconds;
    playedSeconds += dtSeconds;
    if (!playingLoops && playedSeconds >= total) {
        finishPlaying();
        return;
    }
    // A loop of zero length skips fmod, whose result would be NaN.
    float at = playingLoops && total > 0.f ? std::fmod(playedSeconds, total) : playedSeconds;
    int index = 0;
    // Takes off whole frame lengths until the rest fits. With one-unit frames of 0.06 s, 0.2 s
    // passes three of them and shows index 3. The bound leaves the last frame showing if rounding
    // overshoots.
    for (; index + 1 < static_cast<int>(frames.size()); ++index) {
        const float length = frames[static_cast<size_t>(index)].delayUnits * unitSeconds;
        if (at < length)
            break;
        at -= length;
    }
    showFrame(index);
}

void PoolAnimLayer::finishPlaying() {
    // The closing frame is shown first, since showFrame needs playingState, which is cleared
    // below.
    if (restoreAtEnd)
        showFrame(0);
    else
        showFrame(static_cast<int>(getSpriteType(playingState)->animation->getFrames().size()) - 1);
    // Copied because the field is cleared before the next state starts. A queued loop takes
    // precedence over hiding.
    const int next = loopAfterwards;
    playingState = kNoState;
    loopAfterwards = kNoState;
    if (next != kNoState)
        replaceAnim(next, AnimLoop::Forever, AnimForce::Always, AnimHide::Keep, AnimRemove::Keep,
                    AnimSwitch::Now, AnimRestore::OriginalFrame, kKeepDelay);
    else if (hideAtEnd)
        makeInvisible();
}

void PoolAnimLayer::makeInvisible() {
    // Stops the stepping and drops a queued loop, so a hidden layer cannot start playing again
    // from tick.
    playingState = kNoState;
    loopAfterwards = kNoState;
    JAnimLayer::makeInvisible();
}

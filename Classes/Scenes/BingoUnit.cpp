/*
 * Shows one icon of a bingo cell in three animated states: starting, passing and stopping. play
 * runs a state's frames once and sets a timed report beside them; functionCalled then hides the
 * icon, unless it has stopped, and tells the delegate, which decides what spins next. readyGame
 * puts the icon back to its still first picture.
 */
#include "Scenes/BingoUnit.h"

#include "Scenes/BingoUnitDelegate.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Selectors.h"
#include "engine/SpriteFrameCache.h"

#include <cstdio>

namespace {

// Frames of each state in the icon's strip (numbered from 1): start 1-3, passing 4-8, stop 9-11.
constexpr int kFrames[3] = {3, 5, 3};
// Each entry is the previous one plus that state's frame count (1 + 3 = 4, 4 + 5 = 9), so change
// both tables together.
constexpr int kFirstFrame[3] = {1, 4, 9};
// The tag of the action that reports the end of a state.
constexpr int kReportTag = 0xb1;

} // namespace

int BingoUnit::frameCount(int state) {
    return state >= 0 && state < 3 ? kFrames[state] : 0;
}

BingoUnit* BingoUnit::Create(int kind, BingoUnitDelegate* delegate) {
    BingoUnit* unit = engine::makeAutoreleased<BingoUnit>();
    if (!unit || !unit->init(3, 0, false))
        return nullptr;
    unit->kind = kind;
    unit->delegate = delegate;
    char format[48];
    // The doubled percent sign survives this call as the frame number's place: kind 1 gives
    // "bingo_icon02_%02d.png".
    std::snprintf(format, sizeof format, "bingo_icon%02d_%%02d.png", kind + 1);
    for (int state = 0; state < 3; ++state)
        unit->addSpriteType(format, engine::Vec2(0.5f, 0.5f), state, true, kFrames[state], kFrameSeconds,
                            kFirstFrame[state], false, 0);
    return unit;
}

void BingoUnit::readyGame() {
    // A report left from an earlier spin would hide the icon again.
    stopActionByTag(kReportTag);
    for (int state = 0; state < 3; ++state)
        if (JSprite* sprite = getSpriteForType(state)) {
            sprite->stopAllActions();
            sprite->setVisible(state == kStartSpin);
        }
    char first[48];
    std::snprintf(first, sizeof first, "bingo_icon%02d_%02d.png", kind + 1, kFirstFrame[kStartSpin]);
    // If the frame is not in the cache, the sprite keeps the picture it has.
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(first))
        getSpriteForType(kStartSpin)->setDisplayFrame(frame);
    setVisible(true);
}

void BingoUnit::play(int state, float frameSeconds) {
    replaceAnim(state, AnimLoop::Once, AnimForce::Always, AnimHide::Keep, AnimRemove::Keep, AnimSwitch::Now,
                AnimRestore::LastFrame, frameSeconds);
    // The report follows the last frame; the cell's pace is the sum of these waits.
    stopActionByTag(kReportTag);
    // The wait is worked out from the frame count, not taken from the animation: a pass at 0.08 s
    // lasts 5 x 0.08 = 0.4 s. The state travels in the callback's data pointer.
    engine::Action* report = engine::Sequence::create(
        engine::DelayTime::create(frameSeconds * static_cast<float>(kFrames[state])),
        engine::CallFuncND::create(this, &BingoUnit::functionCalled, engine::codeToData(state)));
    // The tag lets the next play or readyGame cancel this report without touching other actions.
    report->setTag(kReportTag);
    runAction(report);
}

void BingoUnit::startRotate() {
    play(kStartSpin, kStartFrameSeconds);
}

void BingoUnit::midRotate(float frameSeconds) {
    play(kPassSpin, frameSeconds);
}

void BingoUnit::endRotate() {
    play(kStop, kStopFrameSeconds);
}

void BingoUnit::functionCalled(engine::Node*, void* data) {
    const int code = engine::dataToCode(data);
    // Hidden before the delegate hears of it, so the cell is clear for the common icon. A stopped
    // icon stays visible as the cell's result.
    if (code == kStartSpin || code == kPassSpin)
        setVisible(false);
    if (!delegate)
        return;
    if (code == kStartSpin)
        delegate->startRotateFin();
    else if (code == kPassSpin)
        delegate->midRotateFin();
    else if (code == kStop)
        delegate->endRotateFin();
}

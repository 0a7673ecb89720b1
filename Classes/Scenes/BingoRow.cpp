/*
 * Runs one cell's spin as a chain of callbacks. An icon reports the end of its animation, the
 * common icon flashes, and checkRowRotateEnd moves to the next icon in `order`, until the step
 * count reaches stopSteps and that icon plays its stop. shuffleUnit must come before startGame,
 * since it sets the order and resets the counters.
 */
#include "Scenes/BingoRow.h"

#include "App/GameRandom.h"
#include "App/GameSoundMgr.h"
#include "JLib/JAnimLayer.h"
#include "JLib/JSprite.h"
#include "Scenes/BingoUnit.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr float kCommonIconSeconds = 0.04f;

} // namespace

int BingoRow::stopStepsFor(int cellIndex) {
    // Cells on the same diagonal share a number: 1 and 3 take 16 steps, 2, 4 and 6 take 22. An
    // index out of range gets the last cell's 40.
    static constexpr int kStopSteps[kCells] = {10, 16, 22, 16, 22, 30, 22, 30, 40};
    return cellIndex >= 0 && cellIndex < kCells ? kStopSteps[cellIndex] : kStopSteps[kCells - 1];
}

BingoRow* BingoRow::Create(int cellIndex) {
    return engine::makeAutoreleased<BingoRow>(cellIndex);
}

bool BingoRow::init(int index) {
    if (!JLayer::init())
        return false;
    cellIndex = index;
    stopSteps = stopStepsFor(index);
    for (int i = 0; i < kUnits; ++i) {
        units[i] = BingoUnit::Create(kUnitItems[i], this);
        if (!units[i])
            return false;
        units[i]->setVisible(false);
        addChild(units[i]);
    }
    commonIcon = JSprite::create("bingo_icon_common.png", 0, true);
    if (!commonIcon) {
        engine::logOnce("bingo-common", "bingo picture missing: bingo_icon_common.png");
        commonIcon = JSprite::createPlaceholder();
    }
    commonIcon->setVisible(false);
    addChild(commonIcon, 1);
    shine = JAnimLayer::create(1, 0, false);
    if (shine) {
        shine->addSpriteType("bingo_icon_sel_%02d.png", engine::Vec2(0.5f, 0.5f), 0, true, 3, 0.1f, 1, false,
                             0);
        shine->setVisible(false);
        addChild(shine, 2);
    }
    return true;
}

void BingoRow::shuffleUnit() {
    // Each place draws until it finds an icon not placed yet.
    for (int place = 0; place < kUnits; ++place) {
        int candidate = 0;
        do {
            // Only the places already filled are searched, so the first draw is accepted at once.
            candidate = GameRandom::below(kUnits);
        } while (std::find(order.begin(), order.begin() + place, candidate) != order.begin() + place);
        order[place] = candidate;
    }
    // Stopping the actions also drops a pending report, which would otherwise advance the new
    // round.
    for (BingoUnit* unit : units) {
        unit->stopAllActions();
        unit->setVisible(false);
    }
    commonIcon->stopAllActions();
    commonIcon->setVisible(false);
    if (shine)
        shine->makeInvisible();
    stopped = false;
    steps = 0;
    pos = 0;
    // The shuffle already decides the outcome: cell 0 stops after 10 steps on order[10 % 4] =
    // order[2]. Until then `result` holds only the first icon's item.
    result = units[order[0]]->getKind();
    units[order[0]]->readyGame();
}

void BingoRow::startGame() {
    pos = 0;
    units[order[0]]->startRotate();
}

// Fills the gap between two icons for 0.04 s; the step is counted only after the flash.
void BingoRow::flashCommonIcon() {
    commonIcon->stopAllActions();
    commonIcon->runAction(engine::Sequence::create(
        engine::Show::create(), engine::DelayTime::create(kCommonIconSeconds), engine::Hide::create(),
        engine::CallFunc::create(this, &BingoRow::checkRowRotateEnd)));
}

void BingoRow::startRotateFin() {
    flashCommonIcon();
}

void BingoRow::midRotateFin() {
    flashCommonIcon();
}

void BingoRow::checkRowRotateEnd() {
    pos = (pos + 1) % kUnits;
    ++steps;
    // Only the last cell sounds its steps; it has the most, so the sound lasts as long as the
    // board spins.
    if (cellIndex == kCells - 1)
        GameSoundMgr::getInstance()->playGameSound(kStepSound);
    BingoUnit* unit = units[order[pos]];
    // Steps rise by one, so the equality cannot be skipped.
    if (steps == stopSteps) {
        unit->endRotate();
        return;
    }
    // From 0.08 s a frame down to 0.02 s: the spin speeds up.
    const float frameSeconds = 0.08f - 0.01f * static_cast<float>(std::min(steps / 2, 6));
    // Whole division changes the pace every second step: 0.08 s at step 1, 0.07 s at steps 2 and
    // 3, 0.02 s from step 12.
    unit->midRotate(frameSeconds);
}

void BingoRow::endRotateFin() {
    stopped = true;
    result = units[order[pos]]->getKind();
}

int BingoRow::getShownItem() const {
    return units[order[pos]]->getKind();
}

// Loops until the next shuffleUnit hides it.
void BingoRow::showShine() {
    if (shine)
        shine->replaceAnim(0, AnimLoop::Forever, AnimForce::Always, AnimHide::Keep, AnimRemove::Keep,
                           AnimSwitch::Now, AnimRestore::OriginalFrame, JAnimLayer::kKeepDelay);
}

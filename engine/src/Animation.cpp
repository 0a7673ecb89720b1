/*
 * Builds a list of sprite frames, each with its own delay in units, plus the seconds per unit and
 * a loop count. Frames given at creation go through the same adding step as later ones, so null
 * frames are dropped in both cases.
 */
#include "engine/Animation.h"

namespace engine {

Animation* Animation::create() {
    return makeAutoreleased<Animation>();
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnitSeconds, unsigned loops) {
    return makeAutoreleased<Animation>(frames, delayPerUnitSeconds, loops);
}

bool Animation::init() {
    return true;
}

// Appends without clearing, so `frames_` can end up shorter than `frames` when some are null.
bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnitSeconds, unsigned loops) {
    delayPerUnitSeconds_ = delayPerUnitSeconds;
    loops_ = loops;
    frames_.reserve(frames.size());
    for (SpriteFrame* frame : frames)
        addSpriteFrame(frame);
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame)
        return;
    frames_.push_back(AnimationFrame{RefPtr<SpriteFrame>(frame), delayUnits});
}

// The sum is in units, not seconds: delays of 1, 2 and 1 give 4, and no frames give 0.
float Animation::getTotalDelayUnits() const {
    float total = 0.f;
    for (const AnimationFrame& f : frames_)
        total += f.delayUnits;
    return total;
}

} // namespace engine

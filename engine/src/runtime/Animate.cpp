/*
 * Plays an Animation on a node by turning the progress t into a loop number and a frame index.
 * startWithTarget reads the timing and fills splitTimes_, which update searches; stop puts the
 * earlier picture back if the animation asks for that.
 */
#include "engine/Animate.h"

#include "engine/Log.h"
#include "engine/Node.h"

#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation) {
    auto* action = new Animate();
    if (!action->init(animation)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool Animate::init(Animation* animation) {
    if (!animation) {
        log("Animate: no animation given");
        return false;
    }
    animation_.reset(animation);
    const unsigned loops = animation->getLoops() > 1 ? animation->getLoops() : 1;
    setDuration(animation->getDurationSeconds() * static_cast<float>(loops));
    return true;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Timing is read now, so a delay changed since creation applies to this play.
    loops_ = animation_->getLoops() > 1 ? animation_->getLoops() : 1;
    setDuration(animation_->getDurationSeconds() * static_cast<float>(loops_));
    restoreOriginal_ = animation_->getRestoreOriginalFrame();
    originalFrame_.reset(restoreOriginal_ ? target->getDisplayFrame() : nullptr);
    const auto& frames = animation_->getFrames();
    splitTimes_.resize(frames.size());
    const float total = animation_->getTotalDelayUnits();
    float sum = 0.f;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Each entry is the end of its frame as a share of one loop: delays 1, 2, 1 give 0.25,
        // 0.75, 1. If the total is zero, the frames share the loop evenly.
        sum += frames[i].delayUnits;
        splitTimes_[i] =
            total > 0.f ? sum / total : static_cast<float>(i + 1) / static_cast<float>(frames.size());
    }
    // Matches no frame index, so the update below is not skipped as unchanged.
    lastFrame_ = -1;
    lastLoop_ = 0;
    // The first frame shows from the moment the animation starts, not from its first step.
    update(0.f);
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!target_ || frames.empty())
        return;
    // With 2 loops and t = 0.625, loopPos is 1.25: loop 1, within 0.25. A frame's end belongs to
    // the next frame, so ends 0.25, 0.75, 1 give index 1.
    float loopPos = t * static_cast<float>(loops_);
    unsigned loop = static_cast<unsigned>(std::floor(loopPos));
    float within = loopPos - static_cast<float>(loop);
    // Without this, t = 1 would wrap round to the first frame of a loop past the last.
    if (t >= 1.f || loop >= loops_) {
        loop = loops_ - 1;
        within = 1.f;
    }
    size_t index = frames.size() - 1;
    for (size_t i = 0; i < splitTimes_.size(); ++i) {
        if (within < splitTimes_[i]) {
            index = i;
            break;
        }
    }
    if (static_cast<int>(index) == lastFrame_ && loop == lastLoop_)
        return;
    lastFrame_ = static_cast<int>(index);
    lastLoop_ = loop;
    if (SpriteFrame* frame = frames[index].spriteFrame.get())
        target_->setDisplayFrame(frame);
}

void Animate::stop() {
    if (restoreOriginal_ && target_ && originalFrame_)
        target_->setDisplayFrame(originalFrame_.get());
    originalFrame_ = nullptr;
    ActionInterval::stop();
}

} // namespace engine

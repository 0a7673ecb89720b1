// A frame animation: an ordered list of sprite frames, each shown for a number of delay units, and
// the length of one unit in seconds. Built by the game's animation helpers from frame-cache frames
// and played by the Animate action, which reads the frames, the timing, the loop count and whether
// to put the sprite's original picture back at the end.
#pragma once

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

#include <vector>

namespace engine {

struct AnimationFrame {
    RefPtr<SpriteFrame> spriteFrame;
    float delayUnits = 1.f; // how many `delayPerUnitSeconds` this frame stays on screen
};

class Animation : public Ref {
public:
    static Animation* create();
    // Every frame gets one delay unit. Null entries are skipped.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnitSeconds = 0.f, unsigned loops = 1);
    bool init();
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnitSeconds, unsigned loops);

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1.f);
    const std::vector<AnimationFrame>& getFrames() const { return frames_; }
    size_t getFrameCount() const { return frames_.size(); }

    // Seconds per delay unit; may change between plays (the new value is used from the next play).
    float getDelayPerUnit() const { return delayPerUnitSeconds_; }
    void setDelayPerUnit(float seconds) { delayPerUnitSeconds_ = seconds; }
    float getTotalDelayUnits() const;
    // Length of one loop in seconds.
    float getDurationSeconds() const { return getTotalDelayUnits() * delayPerUnitSeconds_; }

    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }

    // How many times Animate plays the frames (0 or 1 mean once).
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }

protected:
    Animation() = default;
    ~Animation() override = default;
    template <class T, class... Args> friend T* makeAutoreleased(Args&&...);

private:
    std::vector<AnimationFrame> frames_;
    float delayPerUnitSeconds_ = 0.f;
    bool restoreOriginalFrame_ = false;
    unsigned loops_ = 1;
};

} // namespace engine

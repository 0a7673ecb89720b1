// Plays a frame animation on a node (a sprite): each frame is shown for its delay units times the
// animation's seconds per unit, for the animation's loop count. The timing is read when the action
// starts, so changing the animation's delay affects later plays. With restore-original-frame the
// node gets back the frame it showed before, when the action ends or is stopped.
#pragma once

#include "engine/Action.h"
#include "engine/Animation.h"

#include <vector>

namespace engine {

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animation* getAnimation() const { return animation_.get(); }

protected:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    std::vector<float> splitTimes_; // end of each frame as a fraction of one loop
    unsigned loops_ = 1;
    bool restoreOriginal_ = false;
    int lastFrame_ = -1;
    unsigned lastLoop_ = 0;
};

} // namespace engine

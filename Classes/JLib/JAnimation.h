// A frame animation built from a printf-style frame-name format ("hero_run_%02d.png") and a count,
// optionally in reverse order, remembering the first frame's name so a sprite can start on it.
// Made by animated layers for each of their states.
#pragma once

#include "engine/Animation.h"
#include "engine/Ref.h"

#include <string>

class JAnimation : public engine::Ref {
public:
    static JAnimation* animationWithFormat(const std::string& format, int frameCount, float delaySeconds,
                                           int firstIndex, bool reverse);
    bool initAnimation(const std::string& format, int frameCount, float delaySeconds, bool reverse);

    const std::string& getFirstFrameName() const { return firstFrameName; }
    engine::Animation* getAnimation() const { return animation.get(); }
    // Frames that were named but not in the frame cache (logged once each).
    int getMissingFrames() const { return missingFrames; }

    int firstIndex = 0;

    bool init() { return true; }

protected:
    JAnimation() = default;
    ~JAnimation() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

private:
    engine::RefPtr<engine::Animation> animation;
    std::string firstFrameName;
    int missingFrames = 0;
};

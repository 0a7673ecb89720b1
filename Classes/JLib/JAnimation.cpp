#include "JLib/JAnimation.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

#include <cstdio>
#include <vector>

using namespace engine;

namespace {

// Frame names are short; a longer result is cut, as any name the atlases could hold fits.
std::string frameName(const std::string& format, int index) {
    char buffer[100];
    std::snprintf(buffer, sizeof buffer, format.c_str(), index);
    return buffer;
}

} // namespace

JAnimation* JAnimation::animationWithFormat(const std::string& format, int frameCount, float delaySeconds,
                                            int firstIndex, bool reverse) {
    JAnimation* anim = makeAutoreleased<JAnimation>();
    anim->firstIndex = firstIndex;
    anim->initAnimation(format, frameCount, delaySeconds, reverse);
    return anim;
}

bool JAnimation::initAnimation(const std::string& format, int frameCount, float delaySeconds, bool reverse) {
    firstFrameName = frameName(format, firstIndex);
    std::vector<SpriteFrame*> frames;
    frames.reserve(frameCount > 0 ? static_cast<size_t>(frameCount) : 0);
    missingFrames = 0;
    for (int i = 0; i < frameCount; ++i) {
        const int n = reverse ? frameCount - 1 - i : i;
        const std::string name = frameName(format, firstIndex + n);
        SpriteFrame* frame = SpriteFrameCache::getInstance().spriteFrameByName(name);
        if (!frame) {
            // The animation plays the frames that exist; the gap is logged once per name.
            ++missingFrames;
            logOnce("janimation:" + name, "animation frame missing: %s", name.c_str());
        }
        frames.push_back(frame);
    }
    animation.reset(Animation::createWithSpriteFrames(frames, delaySeconds, 1));
    return true;
}

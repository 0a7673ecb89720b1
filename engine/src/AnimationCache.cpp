/*
 * Keeps animations under string names in one process-wide map, so code can fetch them later by
 * name; an unknown name is logged and gives null.
 */
#include "engine/AnimationCache.h"

#include "engine/Log.h"

namespace engine {

AnimationCache& AnimationCache::getInstance() {
    static AnimationCache cache;
    return cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    // A null animation is ignored, so an entry already under that name stays.
    if (animation)
        animations_[name] = RefPtr<Animation>(animation);
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    if (it != animations_.end())
        return it->second.get();
    logOnce("animation-missing:" + name, "animations: no animation named \"%s\"", name.c_str());
    return nullptr;
}

void AnimationCache::removeAnimation(const std::string& name) {
    animations_.erase(name);
}

} // namespace engine

// The shared store of named frame animations, for animations built once and played by many
// sprites. Whoever builds an animation adds it; Animate users look it up by name.
#pragma once

#include "engine/Animation.h"
#include "engine/Ref.h"

#include <map>
#include <string>

namespace engine {

class AnimationCache {
public:
    static AnimationCache& getInstance();

    // Keeps a reference; a second add under the same name replaces the first.
    void addAnimation(Animation* animation, const std::string& name);
    // nullptr (logged once) when there is none.
    Animation* getAnimation(const std::string& name) const;
    Animation* animationByName(const std::string& name) const { return getAnimation(name); }
    void removeAnimation(const std::string& name);
    void removeAllAnimations() { animations_.clear(); }
    size_t getAnimationCount() const { return animations_.size(); }

private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>> animations_;
};

} // namespace engine

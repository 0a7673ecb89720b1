// The shared store of named sprite frames. Scenes fill it from atlas frame lists when they load
// and empty it of those frames when they leave; sprites and animations look frames up by name.
// A frame name that is not there is logged once and answers nullptr.
#pragma once

#include "engine/FrameList.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Adds the frames of a frame list. The texture is the one the list names (beside the list),
    // else the list's name with ".pvr.ccz", else with ".png". Loading a list again is a no-op.
    // Returns false (logged once) when the list cannot be read.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    // The same with the texture given by the caller (an asset path).
    bool addSpriteFramesWithFile(const std::string& plistPath, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plistPath, Texture2D* texture);
    // Adds already parsed frames on `texture`, remembered under `listKey` for removal.
    void addSpriteFrames(const FrameList& list, Texture2D* texture, const std::string& listKey);

    // Removes the frames a list added (frames since replaced by another list stay).
    void removeSpriteFramesFromFile(const std::string& plistPath);
    // Drops every frame that only the cache still holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    SpriteFrame* getSpriteFrameByName(const std::string& name) const { return spriteFrameByName(name); }
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    // The name `frame` is stored under ("" when it is not in the cache); a look through every frame,
    // for tools and the state dump, not for the frame loop.
    std::string nameOfFrame(const SpriteFrame* frame) const;
    size_t getSpriteFrameCount() const { return frames_.size(); }
    bool isPlistLoaded(const std::string& plistPath) const { return loadedLists_.count(plistPath) != 0; }

    // The texture a frame list would use when none is given (see addSpriteFramesWithFile).
    static std::string textureFileFor(const std::string& plistPath, const FrameList& list);

private:
    SpriteFrameCache();

    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string list; // the frame list that added it, "" when added by hand
    };
    void put(SpriteFrame* frame, const std::string& name, const std::string& listKey);

    std::map<std::string, Entry> frames_;
    std::set<std::string> loadedLists_;
};

} // namespace engine

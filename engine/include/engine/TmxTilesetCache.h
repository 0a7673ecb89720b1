// External .tsx tile sets already read during one load. A chapter's segment maps all name the same
// tile set; whoever loads a batch of maps (the bridge manager building a run) keeps one cache for
// the batch and passes it to every map it reads, so the shared file is parsed once, not once per map.
// Entries are keyed by the tile set's path below the resource root and are never refreshed: keep a
// cache only as long as the batch and the resource root and search paths it was filled under.
#pragma once

#include "engine/TmxMap.h"

#include <string>
#include <unordered_map>

namespace engine {

class TmxTilesetCache {
public:
    // The tile set read from `path`, or nullptr when it has not been read through this cache.
    const TmxTileset* find(const std::string& path) const;
    // Keeps a successfully read tile set (its firstGid is the referring map's business, not kept).
    void store(const std::string& path, const TmxTileset& tileset);
    size_t size() const { return tilesets_.size(); }
    void clear() { tilesets_.clear(); }

private:
    std::unordered_map<std::string, TmxTileset> tilesets_;
};

} // namespace engine

/*
 * Remembers tilesets by path, with firstGid cleared to 0 so that a cached copy carries no single
 * map's numbering.
 */
#include "engine/TmxTilesetCache.h"

namespace engine {

const TmxTileset* TmxTilesetCache::find(const std::string& path) const {
    auto it = tilesets_.find(path);
    return it == tilesets_.end() ? nullptr : &it->second;
}

void TmxTilesetCache::store(const std::string& path, const TmxTileset& tileset) {
    TmxTileset& kept = tilesets_[path];
    kept = tileset;
    kept.firstGid = 0;
}

} // namespace engine

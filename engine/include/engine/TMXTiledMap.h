// A tile map on screen: one child layer node per tile layer of a TMX map, drawn from the tile
// sets' pictures. Bridges and backgrounds build one per segment while a run loads; reading tiles
// and properties goes straight to the parsed map, and drawing submits quads prepared at load, so a
// frame allocates nothing. Tile coordinates: column from the left, row 0 at the top, as Tiled has it.
// A map that fails to load is logged with the reader's message and gives an empty map node.
#pragma once

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/TmxMap.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

class TMXLayer : public Node {
public:
    const std::string& getLayerName() const { return info_->name; }
    const TmxLayer& getLayerInfo() const { return *info_; }
    // Size in tiles.
    Size getLayerSize() const {
        return Size(static_cast<float>(info_->widthTiles), static_cast<float>(info_->heightTiles));
    }
    // The tile's global id (flip bits removed), 0 for an empty cell or one outside the layer.
    uint32_t tileGIDAt(int column, int row) const { return info_->gidAt(column, row); }
    uint32_t tileGIDAt(const Vec2& tileCoord) const {
        return tileGIDAt(static_cast<int>(tileCoord.x), static_cast<int>(tileCoord.y));
    }
    // The bottom-left corner of a tile in the layer's space (points).
    Vec2 positionAt(int column, int row) const;

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }
    size_t getTileQuadCount() const { return quads_.size(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float displayedOpacity) override;

protected:
    friend class TMXTiledMap;
    TMXLayer() = default;
    ~TMXLayer() override;
    template <class T, class... Args> friend T* makeAutoreleased(Args&&...);
    bool init() override { return Node::init(); }

private:
    struct TileQuad {
        Texture2D* texture = nullptr; // owned by the map's texture list
        Vec2 cornersPoints[4];
        Vec2 uvs[4];
    };
    void build(const TmxMap& map, const TmxLayer& layer,
               const std::vector<RefPtr<Texture2D>>& tilesetTextures, float tileWidthPoints,
               float tileHeightPoints);

    const TmxLayer* info_ = nullptr; // owned by the map node's parsed map
    std::vector<TileQuad> quads_;
    BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
};

class TMXTiledMap : public Node {
public:
    // A map of the game's assets (through FileUtils and its search paths); a batch of maps that
    // share tile sets passes one cache to all of them (see TmxTilesetCache).
    static TMXTiledMap* create(const std::string& tmxFile, TmxTilesetCache* cache = nullptr);
    // A map already parsed.
    static TMXTiledMap* createWithMap(TmxMap map);

    bool isLoaded() const { return loaded_; }
    const std::string& getLoadError() const { return error_; }
    const TmxMap& getMapInfo() const { return *map_; }
    Size getMapSize() const { return map_->getMapSize(); }
    // Tile size in points (the map's pixels are design points).
    Size getTileSize() const { return map_->getTileSize(); }
    const Value& getProperties() const { return map_->getProperties(); }
    const Value& getProperty(const std::string& name) const { return map_->getProperty(name); }
    const Value& propertiesForGID(uint32_t gid) const { return map_->getPropertiesForGid(gid); }

    TMXLayer* layerNamed(const std::string& name) const;
    const std::vector<TMXLayer*>& getTileLayers() const { return layers_; }

protected:
    TMXTiledMap() = default;
    ~TMXTiledMap() override;
    template <class T, class... Args> friend T* makeAutoreleased(Args&&...);
    bool init() override { return Node::init(); }

private:
    void buildLayers();

    std::unique_ptr<TmxMap> map_ = std::make_unique<TmxMap>();
    bool loaded_ = false;
    std::string error_;
    std::vector<RefPtr<Texture2D>> tilesetTextures_; // one per tile set, same order
    std::vector<TMXLayer*> layers_;                  // children, in file order
};

} // namespace engine

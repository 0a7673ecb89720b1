// A tile map as the Tiled editor saves it (TMX, orthogonal): map and tile sizes, map properties,
// tile sets (embedded or external .tsx) and tile layers decoded to global tile ids. The run world
// reads its bridge lists, segments and backgrounds through it once, while a run is being built;
// after that every lookup is an array index or a hash read. Object groups and image layers are
// skipped; a map the reader cannot represent faithfully is an error that names the feature.
#pragma once

#include "engine/Types.h"
#include "engine/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// The flip bits Tiled keeps in the top four bits of a stored gid, shifted down to one byte.
enum TmxFlip : uint8_t {
    TmxFlipHorizontal = 0x8,
    TmxFlipVertical = 0x4,
    TmxFlipDiagonal = 0x2,
    TmxRotatedHex120 = 0x1,
};

struct TmxTileset {
    uint32_t firstGid = 0;
    std::string name;
    std::string sourceFile; // the .tsx it came from, relative to the root; "" when embedded
    int tileWidthPixels = 0;
    int tileHeightPixels = 0;
    int spacingPixels = 0;
    int marginPixels = 0;
    int columns = 0;
    // Tiles it defines: grid tiles of its image, or the listed tiles of an image collection;
    // -1 when the image is missing and the file does not say.
    int tileCount = -1;
    std::string imageSource;  // relative to the root; "" for an image collection
    int imageWidthPixels = 0; // from the file, else from the PNG header, else 0
    int imageHeightPixels = 0;
    bool imageCollection = false; // every tile has its own picture (or picture rectangle)
    Value properties;
    std::map<uint32_t, Value> tileProperties; // local tile id -> its properties (a dict)
    std::vector<uint32_t> collectionIds;      // sorted tile ids of an image collection

    bool definesLocalId(uint32_t localId) const;
};

struct TmxLayer {
    std::string name;
    int widthTiles = 0;
    int heightTiles = 0;
    bool visible = true;
    float opacity = 1.f;
    Value properties;
    std::vector<uint32_t> gids; // row-major from the top row; 0 is an empty cell; flip bits removed
    std::vector<uint8_t> flips; // TmxFlip bits in the same layout; empty when no tile is flipped

    // Row 0 is the top row, as Tiled numbers them. Cells outside the layer read as empty.
    uint32_t gidAt(int column, int row) const {
        if (column < 0 || row < 0 || column >= widthTiles || row >= heightTiles)
            return 0;
        return gids[static_cast<size_t>(row) * static_cast<size_t>(widthTiles) + static_cast<size_t>(column)];
    }
    uint8_t flipsAt(int column, int row) const {
        if (flips.empty() || column < 0 || row < 0 || column >= widthTiles || row >= heightTiles)
            return 0;
        return flips[static_cast<size_t>(row) * static_cast<size_t>(widthTiles) +
                     static_cast<size_t>(column)];
    }
    int nonEmptyCount() const;
};

struct TmxResult;
struct TmxTilesetResult;
class TmxTilesetCache;

class TmxMap {
public:
    // Reads a file below the root the map is resolved in; false when it is missing or refused.
    using FileReader = std::function<bool(const std::string& relPath, std::vector<uint8_t>& out)>;

    int getWidthTiles() const { return widthTiles_; }
    int getHeightTiles() const { return heightTiles_; }
    Size getMapSize() const {
        return Size(static_cast<float>(widthTiles_), static_cast<float>(heightTiles_));
    }
    int getTileWidthPixels() const { return tileWidthPixels_; }
    int getTileHeightPixels() const { return tileHeightPixels_; }
    Size getTileSize() const {
        return Size(static_cast<float>(tileWidthPixels_), static_cast<float>(tileHeightPixels_));
    }
    const std::string& getSourceFile() const { return sourceFile_; }

    const Value& getProperties() const { return properties_; }
    const Value& getProperty(const std::string& name) const { return properties_.get(name); }

    const std::vector<TmxTileset>& getTilesets() const { return tilesets_; }
    const std::vector<TmxLayer>& getLayers() const { return layers_; }
    // The first tile layer with that name (layers inside groups included), or nullptr.
    const TmxLayer* getLayer(const std::string& name) const;

    // The tile's properties (a dict; an empty one for an empty cell or a tile without any).
    const Value& getPropertiesForGid(uint32_t gid) const;
    const TmxTileset* getTilesetForGid(uint32_t gid) const;

    // What the reader passed over, so a level designer's tool can say so.
    int getSkippedObjectGroups() const { return skippedObjectGroups_; }
    int getSkippedImageLayers() const { return skippedImageLayers_; }

    // Parses a map whose own path (for resolving its references) is `relPath`. With a cache, an
    // external tile set already read through it is taken from there, and one read now is kept.
    static TmxResult parse(const std::string& xml, const std::string& relPath, const FileReader& reader,
                           TmxTilesetCache* cache = nullptr);
    // A map of the game's assets, through FileUtils (search paths apply to the map itself).
    static TmxResult loadFile(const std::string& relPath, TmxTilesetCache* cache = nullptr);
    // A map below an arbitrary folder (tools and tests reading files outside the game's assets).
    static TmxResult loadFromRoot(const std::string& rootDir, const std::string& relPath,
                                  TmxTilesetCache* cache = nullptr);
    // A lone .tsx tile set below a folder, as a level designer checks one.
    static TmxTilesetResult loadTilesetFromRoot(const std::string& rootDir, const std::string& relPath);

private:
    friend class TmxParser;
    int widthTiles_ = 0;
    int heightTiles_ = 0;
    int tileWidthPixels_ = 0;
    int tileHeightPixels_ = 0;
    std::string sourceFile_;
    Value properties_ = Value::makeDict();
    std::vector<TmxTileset> tilesets_; // ascending firstGid
    std::vector<TmxLayer> layers_;
    std::unordered_map<uint32_t, Value> gidProperties_;
    int skippedObjectGroups_ = 0;
    int skippedImageLayers_ = 0;
};

struct TmxResult {
    TmxMap map;        // an empty map on error
    std::string error; // "" on success, else "<file>: what is wrong"
    bool ok() const { return error.empty(); }
};

struct TmxTilesetResult {
    TmxTileset tileset;
    std::string error;
    bool ok() const { return error.empty(); }
};

} // namespace engine

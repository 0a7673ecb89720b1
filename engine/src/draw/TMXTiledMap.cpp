/*
 * Turns a loaded tile map into a node with one child layer per map layer, each drawn as textured
 * quads. The map node gets one texture per tileset, then each layer works out the corners and
 * texture coordinates of its filled cells once. Drawing only transforms those stored quads, skips
 * the ones off screen and hands the rest to the renderer. Layers keep a pointer into the map
 * node's own data, so the map must be in place before they are built and must not be replaced
 * while they live.
 */
#include "engine/TMXTiledMap.h"

#include "engine/AffineTransform.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

TMXLayer::~TMXLayer() = default;

// Gives the bottom left corner of a cell. Map rows count down from the top while y grows upwards,
// so with 10 rows of 32 points row 0 lies at y = 288 and row 9 at 0. Needs build to have set
// info_.
Vec2 TMXLayer::positionAt(int column, int row) const {
    const Size tile = getContentSize();
    const float tw = info_->widthTiles > 0 ? tile.width / static_cast<float>(info_->widthTiles) : 0.f;
    const float th = info_->heightTiles > 0 ? tile.height / static_cast<float>(info_->heightTiles) : 0.f;
    return Vec2(static_cast<float>(column) * tw, static_cast<float>(info_->heightTiles - 1 - row) * th);
}

void TMXLayer::build(const TmxMap& map, const TmxLayer& layer, const std::vector<RefPtr<Texture2D>>& textures,
                     float tw, float th) {
    // Only the address is kept, so the layer data must outlive this node.
    info_ = &layer;
    setContentSize(
        Size(tw * static_cast<float>(layer.widthTiles), th * static_cast<float>(layer.heightTiles)));
    setVisible(layer.visible);
    // Adding 0.5 rounds to the nearest step: an opacity of 0.5 gives 128, not 127.
    setOpacity(static_cast<uint8_t>(std::clamp(layer.opacity, 0.f, 1.f) * 255.f + 0.5f));
    const auto& tilesets = map.getTilesets();
    quads_.clear();
    // Quads are stored in drawing order, top row first, so a tall tile covers the row above it.
    for (int row = 0; row < layer.heightTiles; ++row) {
        for (int col = 0; col < layer.widthTiles; ++col) {
            const uint32_t gid = layer.gidAt(col, row);
            if (gid == 0)
                continue;
            const TmxTileset* ts = map.getTilesetForGid(gid);
            // Cells whose gid belongs to no tileset, or whose tileset keeps separate images, get
            // no quad. The check on columns also guards the division below.
            if (!ts || ts->imageCollection || ts->columns <= 0 || ts->tileWidthPixels <= 0)
                continue;
            // Works because ts points into the tilesets vector, and textures holds one entry per
            // tileset in the same order.
            const size_t tsIndex = static_cast<size_t>(ts - tilesets.data());
            Texture2D* texture = tsIndex < textures.size() ? textures[tsIndex].get() : nullptr;
            if (!texture)
                continue;
            // With firstGid 1 and 8 columns, gid 20 becomes local 19, which is column 3 of row 2.
            // A margin of 1, tiles of 32 and spacing of 2 then put its left edge at 1 + 3 * 34 =
            // 103 pixels.
            const uint32_t local = gid - ts->firstGid;
            const int tcol = static_cast<int>(local % static_cast<uint32_t>(ts->columns));
            const int trow = static_cast<int>(local / static_cast<uint32_t>(ts->columns));
            // The tile's rectangle in the image (map pixels), then in texture coordinates; an hd
            // picture is twice as large, which the texture's point size absorbs.
            const float sx =
                static_cast<float>(ts->marginPixels + tcol * (ts->tileWidthPixels + ts->spacingPixels));
            const float sy =
                static_cast<float>(ts->marginPixels + trow * (ts->tileHeightPixels + ts->spacingPixels));
            const Size texPoints = texture->getContentSize();
            // The image size declared in the map comes first, because sx and sy are in the same
            // pixels; the texture's own size is used only when none is declared.
            const float imgW =
                ts->imageWidthPixels > 0 ? static_cast<float>(ts->imageWidthPixels) : texPoints.width;
            const float imgH =
                ts->imageHeightPixels > 0 ? static_cast<float>(ts->imageHeightPixels) : texPoints.height;
            if (imgW <= 0.f || imgH <= 0.f)
                continue;
            float u0 = sx / imgW, v0 = sy / imgH;
            float u1 = (sx + static_cast<float>(ts->tileWidthPixels)) / imgW;
            float v1 = (sy + static_cast<float>(ts->tileHeightPixels)) / imgH;

            TileQuad q;
            q.texture = texture;
            // An empty flips list means that no cell in the layer is flipped.
            const uint8_t flips =
                layer.flips.empty() ? 0 : layer.flips[static_cast<size_t>(row * layer.widthTiles + col)];
            // Tiles taller than the grid stand on the cell's bottom edge, as Tiled draws them; a
            // diagonally flipped (turned) tile swaps its width and height there too.
            const bool turned = (flips & TmxFlipDiagonal) != 0;
            const float x0 = static_cast<float>(col) * tw;
            const float y0 = static_cast<float>(layer.heightTiles - 1 - row) * th;
            // The size comes from the tileset, not the grid: a 32 by 48 tile on a 32 grid reaches
            // 16 into the row above.
            const float x1 = x0 + static_cast<float>(turned ? ts->tileHeightPixels : ts->tileWidthPixels);
            const float y1 = y0 + static_cast<float>(turned ? ts->tileWidthPixels : ts->tileHeightPixels);
            q.cornersPoints[BottomLeft] = {x0, y0};
            q.cornersPoints[BottomRight] = {x1, y0};
            q.cornersPoints[TopRight] = {x1, y1};
            q.cornersPoints[TopLeft] = {x0, y1};
            // Only the texture coordinates move, the corners stay upright. Diagonal must come
            // first: followed by horizontal, it puts the image's top left at the quad's top right,
            // a clockwise quarter turn. The other order would turn it the opposite way.
            Vec2 tl{u0, v0}, tr{u1, v0}, br{u1, v1}, bl{u0, v1};
            if (flips & TmxFlipDiagonal)
                std::swap(tr, bl); // transpose, then the horizontal and vertical flips below
            if (flips & TmxFlipHorizontal) {
                std::swap(tl, tr);
                std::swap(bl, br);
            }
            if (flips & TmxFlipVertical) {
                std::swap(tl, bl);
                std::swap(tr, br);
            }
            q.uvs[TopLeft] = tl;
            q.uvs[TopRight] = tr;
            q.uvs[BottomRight] = br;
            q.uvs[BottomLeft] = bl;
            quads_.push_back(q);
        }
    }
    // The whole layer draws with one blend function, taken from the first tileset's texture.
    blend_ = textures.empty() || !textures.front() ? BlendFunc::alphaNonPremultiplied()
                                                   : Renderer::defaultBlendFor(textures.front().get());
}

namespace {

// The renderer's shown area seen from the layer's own space (the box around it when the layer is
// turned), so whole runs of off-screen tiles are skipped without being transformed. False when
// nothing is culled or the transform cannot be inverted.
bool shownAreaInLayer(const Renderer& renderer, const AffineTransform& nodeToWorld, Rect& out) {
    if (!renderer.isCulling())
        return false;
    const Rect shown = renderer.getCullRectPoints();
    const float det = nodeToWorld.a * nodeToWorld.d - nodeToWorld.b * nodeToWorld.c;
    // A huge shown area is treated as no culling. A zero determinant means the layer is squashed
    // flat and has no inverse, and the finite check also catches NaN.
    if (shown.size.width > 1e6f || shown.size.height > 1e6f || det == 0.f || !std::isfinite(det))
        return false;
    out = nodeToWorld.inverted().apply(shown);
    return true;
}

} // namespace

void TMXLayer::draw(Renderer& renderer, const AffineTransform& nodeToWorld, float displayedOpacity) {
    if (quads_.empty() || displayedOpacity <= 0.f)
        return;
    const Color3B tint = getDisplayedColor();
    const Color4B color(tint.r, tint.g, tint.b,
                        static_cast<uint8_t>(std::min(displayedOpacity, 1.f) * 255.f + 0.5f));
    Rect shown;
    const bool cull = shownAreaInLayer(renderer, nodeToWorld, shown);
    size_t skipped = 0;
    Vec2 corners[4];
    // The test runs in layer space, before any corner is transformed. A tile that only touches the
    // edge of the area is still drawn.
    for (const TileQuad& q : quads_) {
        // A tile's corners are an upright box in the layer: bottom left to top right.
        if (cull && (q.cornersPoints[TopRight].x < shown.getMinX() ||
                     q.cornersPoints[BottomLeft].x > shown.getMaxX() ||
                     q.cornersPoints[TopRight].y < shown.getMinY() ||
                     q.cornersPoints[BottomLeft].y > shown.getMaxY())) {
            ++skipped;
            continue;
        }
        for (int i = 0; i < 4; ++i)
            corners[i] = nodeToWorld.apply(q.cornersPoints[i]);
        renderer.drawTexturedQuad(q.texture, corners, q.uvs, color, blend_);
    }
    renderer.countCulled(skipped);
}

TMXTiledMap::~TMXTiledMap() = default;

// A failed load still returns a node, without layers and with the reason in error_, so callers
// must check for the error and not for null.
TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile, TmxTilesetCache* cache) {
    TMXTiledMap* node = makeAutoreleased<TMXTiledMap>();
    TmxResult result = TmxMap::loadFile(tmxFile, cache);
    if (!result.ok()) {
        logOnce("tmx:" + tmxFile, "tile map not loaded: %s", result.error.c_str());
        node->error_ = result.error;
        return node;
    }
    *node->map_ = std::move(result.map);
    node->loaded_ = true;
    // Must follow the move into map_, since the layers point at the data held there.
    node->buildLayers();
    return node;
}

TMXTiledMap* TMXTiledMap::createWithMap(TmxMap map) {
    TMXTiledMap* node = makeAutoreleased<TMXTiledMap>();
    *node->map_ = std::move(map);
    node->loaded_ = true;
    node->buildLayers();
    return node;
}

TMXLayer* TMXTiledMap::layerNamed(const std::string& name) const {
    for (TMXLayer* layer : layers_)
        if (layer->getLayerName() == name)
            return layer;
    return nullptr;
}

void TMXTiledMap::buildLayers() {
    const float tw = static_cast<float>(map_->getTileWidthPixels());
    const float th = static_cast<float>(map_->getTileHeightPixels());
    setContentSize(Size(tw * static_cast<float>(map_->getWidthTiles()),
                        th * static_cast<float>(map_->getHeightTiles())));
    tilesetTextures_.clear();
    for (const TmxTileset& ts : map_->getTilesets()) {
        Texture2D* texture = nullptr;
        if (!ts.imageSource.empty()) {
            texture = TextureCache::getInstance().addImage(ts.imageSource);
            if (!texture)
                texture = TextureCache::getInstance().getPlaceholderTexture();
        }
        // Tilesets without an image get a null entry, which keeps the indexes in step with the
        // tileset list.
        tilesetTextures_.emplace_back(texture);
    }
    int z = 0;
    for (const TmxLayer& info : map_->getLayers()) {
        TMXLayer* layer = makeAutoreleased<TMXLayer>();
        layer->build(*map_, info, tilesetTextures_, tw, th);
        // Rising z keeps the map's order, with later layers on top.
        addChild(layer, z++);
        layers_.push_back(layer);
    }
}

} // namespace engine

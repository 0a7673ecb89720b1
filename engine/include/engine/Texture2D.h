// A decoded picture the renderer can draw: its size and alpha kind, and its RGBA8 pixels on the CPU
// side until the renderer has uploaded them. A texture that can make its pixels again (re-reading
// its asset file, or a regenerating function such as a glyph page's) lets them go once the GPU has
// a copy and makes them again when asked (a re-upload after a lost context, a pixel read). Created
// by the texture cache (from asset files) or by whoever rasterises a picture itself (labels); drawn
// by sprites through the renderer, which owns the GPU handle slot.
#pragma once

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Implemented by a renderer so a texture that dies can hand its GPU name back. Textures keep only a
// weak link, so a renderer that goes away first leaves nothing dangling.
class TextureHandleOwner {
public:
    virtual ~TextureHandleOwner() = default;
    virtual void releaseTextureHandle(uint32_t handle) = 0;
};

class Texture2D : public Ref {
public:
    // Autoreleased texture holding `image`; nullptr when the image is empty.
    // `contentScale` maps pixels to points (2 for "hd" art); <= 0 takes the default below.
    static Texture2D* createWithImage(Image image, const std::string& sourcePath = "",
                                      float contentScale = 0.f);
    bool init(Image image, const std::string& sourcePath, float contentScale);

    // Replaces the pixels (a reload, or a label redrawn) and bumps the generation so the renderer
    // uploads again. Keeps the old pixels and returns false when `image` is empty. A texture with a
    // source file takes the new pixels to be that file's content (they are what a reload reads).
    bool replaceImage(Image image);

    int getPixelsWide() const { return widthPixels_; }
    int getPixelsHigh() const { return heightPixels_; }
    Size getContentSizeInPixels() const {
        return {static_cast<float>(widthPixels_), static_cast<float>(heightPixels_)};
    }
    // Size in points: pixels divided by the content scale the texture was made with.
    Size getContentSize() const { return getContentSizeInPixels() / contentScale_; }
    float getContentScale() const { return contentScale_; }

    // Tightly packed rows, top row first, 4 bytes per pixel (R, G, B, A). Pixels that were let go
    // are made again first (see restorePixels), so readers always get the full picture.
    const std::vector<uint8_t>& getPixelsRGBA8() const { return getImage().rgba; }
    const Image& getImage() const;
    // True when the colour channels are already multiplied by alpha (PVR atlases). PNG pictures are
    // straight alpha: the renderer either blends them with src-alpha or premultiplies on upload.
    bool hasPremultipliedAlpha() const { return premultipliedAlpha_; }

    // The CPU copy of the pixels. `hasPixelsInMemory()` says whether it is there now;
    // `canRestorePixels()` whether it can be made again once let go: from the source file, or from
    // the function set with `setPixelSource` (pictures made in memory that can be drawn again).
    bool hasPixelsInMemory() const { return !image_.empty(); }
    bool canRestorePixels() const { return !path_.empty() || static_cast<bool>(pixelSource_); }
    void setPixelSource(std::function<Image()> source) { pixelSource_ = std::move(source); }
    // Lets the CPU copy go when it can be made again (the renderer calls this once the GPU holds the
    // pixels); returns whether it did. Pictures that cannot be made again keep their pixels.
    bool dropPixels();
    // Makes the CPU copy again when it was let go. When the file no longer decodes to a picture of
    // this size (or the source fails), the error is logged with the file name and the texture shows
    // opaque magenta at its own size, like a missing picture; returns false then.
    bool restorePixels() const;
    // Whether a texture made from now on keeps its pixels after loading until a renderer has
    // uploaded them (the default). A host that never draws (a simulation with the null renderer)
    // turns this off: textures that can restore their pixels then keep only their size and kind.
    static void setKeepPixelsUntilUploaded(bool keep);
    static bool getKeepPixelsUntilUploaded();
    // The asset path the pixels came from ("" for pictures made in memory); reloads read it again.
    const std::string& getPath() const { return path_; }

    // Every pixel is white and only alpha varies (glyph pages): a renderer may store luminance and
    // alpha alone, half the bytes, and samples the same colours.
    bool isWhiteWithAlpha() const { return whiteWithAlpha_; }
    void setWhiteWithAlpha(bool white) { whiteWithAlpha_ = white; }

    // The stand-in shown for a missing picture (see TextureCache).
    bool isPlaceholder() const { return placeholder_; }
    void setPlaceholder(bool placeholder) { placeholder_ = placeholder; }

    // Smooth (linear) or pixelated (nearest) sampling; tile maps ask for nearest.
    bool isAntiAliased() const { return antiAliased_; }
    void setAntiAliasTexParameters() { antiAliased_ = true; }
    void setAliasTexParameters() { antiAliased_ = false; }

    // Renderer-owned slot. `getGeneration()` changes whenever the pixels change; a renderer uploads
    // when it has no handle or the generation it uploaded differs. After a context loss the
    // renderer (or the cache's reload) calls `invalidateRendererHandle()`: the old name is gone with
    // the context, so it is forgotten, not released.
    uint32_t getGeneration() const { return generation_; }
    uint32_t getRendererHandle() const { return rendererHandle_; }
    uint32_t getUploadedGeneration() const { return uploadedGeneration_; }
    void setRendererHandle(uint32_t handle, uint32_t uploadedGeneration,
                           std::weak_ptr<TextureHandleOwner> owner);
    void invalidateRendererHandle();

    // The launch sequence states that PVR atlases carry premultiplied alpha (their packer wrote
    // them that way); legacy PVR headers have no flag to say so.
    static void setPVRImagesHavePremultipliedAlpha(bool premultiplied);
    static bool getPVRImagesHavePremultipliedAlpha();
    // Pixels per point for textures created without an explicit scale: the director's content
    // scale factor (2 on "hd" screens) unless a tool or test overrides it (<= 0 clears the override).
    static void setDefaultContentScale(float scale);
    static float getDefaultContentScale();

protected:
    Texture2D() = default;
    ~Texture2D() override;
    template <class T, class... Args> friend T* makeAutoreleased(Args&&...);

private:
    // Pixels when in memory (mutable: a const reader may need them made again).
    mutable Image image_;
    int widthPixels_ = 0;
    int heightPixels_ = 0;
    bool premultipliedAlpha_ = false;
    std::function<Image()> pixelSource_;
    std::string path_;
    float contentScale_ = 1.f;
    bool placeholder_ = false;
    bool whiteWithAlpha_ = false;
    bool antiAliased_ = true;
    uint32_t generation_ = 1;
    uint32_t rendererHandle_ = 0;
    uint32_t uploadedGeneration_ = 0;
    std::weak_ptr<TextureHandleOwner> handleOwner_;
};

} // namespace engine

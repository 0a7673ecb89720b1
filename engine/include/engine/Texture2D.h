// A decoded picture the renderer can draw: RGBA8 pixels kept on the CPU side, so the renderer can
// upload lazily and upload again after the GL context was lost. Created by the texture cache (from
// asset files) or by whoever rasterises a picture itself (labels); drawn by sprites through the
// renderer, which owns the GPU handle slot.
#pragma once

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Types.h"

#include <cstdint>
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
    // uploads again. Keeps the old pixels and returns false when `image` is empty.
    bool replaceImage(Image image);

    int getPixelsWide() const { return image_.widthPixels; }
    int getPixelsHigh() const { return image_.heightPixels; }
    Size getContentSizeInPixels() const {
        return {static_cast<float>(image_.widthPixels), static_cast<float>(image_.heightPixels)};
    }
    // Size in points: pixels divided by the content scale the texture was made with.
    Size getContentSize() const { return getContentSizeInPixels() / contentScale_; }
    float getContentScale() const { return contentScale_; }

    // Tightly packed rows, top row first, 4 bytes per pixel (R, G, B, A).
    const std::vector<uint8_t>& getPixelsRGBA8() const { return image_.rgba; }
    const Image& getImage() const { return image_; }
    // True when the colour channels are already multiplied by alpha (PVR atlases). PNG pictures are
    // straight alpha: the renderer either blends them with src-alpha or premultiplies on upload.
    bool hasPremultipliedAlpha() const { return image_.premultipliedAlpha; }
    // The asset path the pixels came from ("" for pictures made in memory); reloads read it again.
    const std::string& getPath() const { return path_; }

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
    Image image_;
    std::string path_;
    float contentScale_ = 1.f;
    bool placeholder_ = false;
    bool antiAliased_ = true;
    uint32_t generation_ = 1;
    uint32_t rendererHandle_ = 0;
    uint32_t uploadedGeneration_ = 0;
    std::weak_ptr<TextureHandleOwner> handleOwner_;
};

} // namespace engine

// The shared store of textures loaded from asset files, keyed by the asset path the game names.
// Scenes load atlases through it (directly or via the sprite-frame cache); the host calls
// `reloadAllTextures()` after the GL context was lost. A missing or undecodable picture is logged
// once with its path and answered with a visible magenta placeholder, so the game goes on.
#pragma once

#include "engine/Ref.h"
#include "engine/Texture2D.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class TextureCache {
public:
    static TextureCache& getInstance();

    // The texture for `relPath` (loaded through FileUtils on first use). Never nullptr: a missing or
    // broken file gives the placeholder (check `isPlaceholder()`), which is not cached, so a file
    // that appears later still loads.
    Texture2D* addImage(const std::string& relPath);
    // Reads those of `relPaths` that are not cached yet and decodes them side by side on up to
    // kMaxDecodeThreads threads (the caller's included), then caches them in the order given, as
    // addImage would; it returns when all are in, so loading a scene's atlases takes about as long
    // as its largest one. Files that are missing or do not decode are left for addImage to report.
    // Returns how many textures it added.
    size_t preloadImages(const std::vector<std::string>& relPaths);
    static constexpr size_t kMaxDecodeThreads = 4;
    // Starts decoding `relPath` on a helper thread now, as it will resolve under `searchPaths` (the
    // ones the game is about to set), so a picture needed right after a slow step (the host opening
    // its GL surface) is ready when asked for. The file is read here; addImage of the same file
    // waits for the decode and adopts it. A picture asked for under other search paths is decoded
    // again as usual. Without threads it does nothing.
    void decodeAhead(const std::string& relPath, const std::vector<std::string>& searchPaths);
    // Adopts an already decoded picture under `key` (replacing what was there).
    Texture2D* addImage(Image image, const std::string& key);
    // The cached texture, or nullptr; loads nothing.
    Texture2D* getTextureForKey(const std::string& key) const;
    bool hasTexture(const std::string& key) const { return getTextureForKey(key) != nullptr; }

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops every texture that only the cache still holds.
    void removeUnusedTextures();
    void removeAllTextures();

    // Decodes every cached texture again from its file and forgets the renderer handles, which died
    // with the old context. A file that no longer decodes keeps the pixels already in memory.
    // Returns how many textures were read back from their files.
    size_t reloadAllTextures();

    // The shared stand-in for missing pictures: 16 x 16 opaque magenta.
    Texture2D* getPlaceholderTexture();

    size_t getTextureCount() const { return textures_.size(); }
    std::vector<std::string> getKeys() const;

    // Pixels per point for textures loaded from now on; <= 0 (the default) follows Texture2D's
    // default, which is the director's content scale factor.
    void setContentScale(float scale) { contentScale_ = scale; }

private:
    TextureCache();
    ~TextureCache();
    bool decodeFile(const std::string& relPath, Image& out) const;
    // The picture decoded ahead for `relPath` if it is the file relPath resolves to now.
    bool takeDecodedAhead(const std::string& relPath, Image& out);
    void joinDecodesAhead();

    struct DecodeAhead;
    std::vector<std::unique_ptr<DecodeAhead>> decodesAhead_;

    std::map<std::string, RefPtr<Texture2D>> textures_;
    RefPtr<Texture2D> placeholder_;
    float contentScale_ = 0.f;
};

} // namespace engine

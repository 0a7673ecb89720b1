#include "engine/Texture2D.h"

#include "engine/Director.h"

#include <utility>

namespace engine {

namespace {
// Launch-time settings of the texture system, set once by the launch sequence and the director.
struct TextureDefaults {
    bool pvrPremultiplied = false;
    float contentScaleOverride = 0.f;
};
TextureDefaults& defaults() {
    static TextureDefaults d;
    return d;
}
} // namespace

Texture2D* Texture2D::createWithImage(Image image, const std::string& sourcePath, float contentScale) {
    return makeAutoreleased<Texture2D>(std::move(image), sourcePath, contentScale);
}

bool Texture2D::init(Image image, const std::string& sourcePath, float contentScale) {
    if (image.empty() || image.widthPixels <= 0 || image.heightPixels <= 0)
        return false;
    image_ = std::move(image);
    path_ = sourcePath;
    contentScale_ = contentScale > 0.f ? contentScale : getDefaultContentScale();
    return true;
}

Texture2D::~Texture2D() {
    if (rendererHandle_ == 0)
        return;
    if (auto owner = handleOwner_.lock())
        owner->releaseTextureHandle(rendererHandle_);
}

bool Texture2D::replaceImage(Image image) {
    if (image.empty() || image.widthPixels <= 0 || image.heightPixels <= 0)
        return false;
    image_ = std::move(image);
    ++generation_;
    return true;
}

void Texture2D::setRendererHandle(uint32_t handle, uint32_t uploadedGeneration,
                                  std::weak_ptr<TextureHandleOwner> owner) {
    rendererHandle_ = handle;
    uploadedGeneration_ = uploadedGeneration;
    handleOwner_ = std::move(owner);
}

void Texture2D::invalidateRendererHandle() {
    rendererHandle_ = 0;
    uploadedGeneration_ = 0;
    handleOwner_.reset();
}

void Texture2D::setPVRImagesHavePremultipliedAlpha(bool premultiplied) {
    defaults().pvrPremultiplied = premultiplied;
}
bool Texture2D::getPVRImagesHavePremultipliedAlpha() {
    return defaults().pvrPremultiplied;
}
void Texture2D::setDefaultContentScale(float scale) {
    defaults().contentScaleOverride = scale > 0.f ? scale : 0.f;
}
float Texture2D::getDefaultContentScale() {
    const float scale = defaults().contentScaleOverride > 0.f
                            ? defaults().contentScaleOverride
                            : Director::getInstance().getContentScaleFactor();
    return scale > 0.f ? scale : 1.f;
}

} // namespace engine

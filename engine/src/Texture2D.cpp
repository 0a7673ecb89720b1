/*
 * Holds a decoded picture, its size and scale, and the renderer's handle for it. The pixels can be
 * dropped to save memory and are made again on demand from a source function or the file path,
 * with the recorded size and alpha flag as the reference. A generation counter tells a replaced
 * picture from the one that was uploaded. Launch-time defaults, shared by all textures, supply the
 * content scale and the PVR alpha rule.
 */
#include "engine/Texture2D.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <utility>

namespace engine {

namespace {
// Launch-time settings of the texture system, set once by the launch sequence and the director.
struct TextureDefaults {
    bool pvrPremultiplied = false;
    // Zero means no override, and the Director's factor applies.
    float contentScaleOverride = 0.f;
    bool keepPixelsUntilUploaded = true;
};
TextureDefaults& defaults() {
    static TextureDefaults d;
    return d;
}
} // namespace

Texture2D* Texture2D::createWithImage(Image image, const std::string& sourcePath, float contentScale) {
    return makeAutoreleased<Texture2D>(std::move(image), sourcePath, contentScale);
}

// Refuses an image without pixels or with a size of zero or less, so a texture that exists has a
// real size. A contentScale of zero or less selects the default.
bool Texture2D::init(Image image, const std::string& sourcePath, float contentScale) {
    if (image.empty() || image.widthPixels <= 0 || image.heightPixels <= 0)
        return false;
    image_ = std::move(image);
    widthPixels_ = image_.widthPixels;
    heightPixels_ = image_.heightPixels;
    premultipliedAlpha_ = image_.premultipliedAlpha;
    path_ = sourcePath;
    contentScale_ = contentScale > 0.f ? contentScale : getDefaultContentScale();
    // Has no effect on a texture whose pixels could not be made again, because dropPixels refuses
    // those.
    if (!defaults().keepPixelsUntilUploaded)
        dropPixels();
    return true;
}

// The owner is held weakly: if the renderer went first, the lock fails and there is nobody left to
// give the handle to.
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
    widthPixels_ = image_.widthPixels;
    heightPixels_ = image_.heightPixels;
    premultipliedAlpha_ = image_.premultipliedAlpha;
    // Moves past the value stored with the handle, which marks the uploaded copy as out of date.
    // The path and the content scale stay.
    ++generation_;
    return true;
}

// Const, yet it may read and decode a file when the pixels were dropped.
const Image& Texture2D::getImage() const {
    if (image_.empty())
        restorePixels();
    return image_;
}

bool Texture2D::dropPixels() {
    if (!canRestorePixels() || image_.empty())
        return false;
    // swap, not clear: the buffer itself must go back to the system.
    std::vector<uint8_t>().swap(image_.rgba);
    return true;
}

// Fills image_ on every path. False says that magenta of the recorded size stands in for the
// picture.
bool Texture2D::restorePixels() const {
    if (!image_.empty())
        return true;
    Image made;
    std::string error;
    if (pixelSource_) {
        made = pixelSource_();
        if (made.empty())
            error = "its source made no picture";
    } else if (path_.empty()) {
        error = "it has no source";
    } else if (!FileUtils::getInstance().isFileExist(path_)) {
        error = "the file is missing";
    } else {
        const std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(path_);
        ImageDecodeOptions options;
        options.pvrHavePremultipliedAlpha = getPVRImagesHavePremultipliedAlpha();
        ImageDecoder::decode(bytes.data(), bytes.size(), made, error, options);
    }
    // The recorded size must still hold: a 64 x 64 texture whose file is now 128 x 64 gets magenta
    // instead.
    if (error.empty() && (made.widthPixels != widthPixels_ || made.heightPixels != heightPixels_))
        error = "it is now " + std::to_string(made.widthPixels) + " x " + std::to_string(made.heightPixels) +
                " pixels, not " + std::to_string(widthPixels_) + " x " + std::to_string(heightPixels_);
    if (!error.empty()) {
        const std::string name = path_.empty() ? std::string("(made in memory)") : path_;
        logOnce("texture-restore:" + name,
                "texture: cannot make the pixels of \"%s\" again (%s); showing magenta", name.c_str(),
                error.c_str());
        made = Image::solid(widthPixels_, heightPixels_, 255, 0, 255, 255);
    }
    // The flag recorded with the picture wins over what this decode reported, so a restore does
    // not change how the texture is blended.
    made.premultipliedAlpha = premultipliedAlpha_;
    image_ = std::move(made);
    return error.empty();
}

void Texture2D::setRendererHandle(uint32_t handle, uint32_t uploadedGeneration,
                                  std::weak_ptr<TextureHandleOwner> owner) {
    rendererHandle_ = handle;
    uploadedGeneration_ = uploadedGeneration;
    handleOwner_ = std::move(owner);
}

// Forgets the handle without releasing it, for handles that are already gone on the renderer's
// side. The destructor then has nothing to release.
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
void Texture2D::setKeepPixelsUntilUploaded(bool keep) {
    defaults().keepPixelsUntilUploaded = keep;
}
bool Texture2D::getKeepPixelsUntilUploaded() {
    return defaults().keepPixelsUntilUploaded;
}
void Texture2D::setDefaultContentScale(float scale) {
    defaults().contentScaleOverride = scale > 0.f ? scale : 0.f;
}
// Falls back from the override to the Director's factor and then to 1, so the result is above zero
// and SpriteFrame can divide by it.
float Texture2D::getDefaultContentScale() {
    const float scale = defaults().contentScaleOverride > 0.f
                            ? defaults().contentScaleOverride
                            : Director::getInstance().getContentScaleFactor();
    return scale > 0.f ? scale : 1.f;
}

} // namespace engine

/*
 * Loads image files into textures and keeps each under a string key, so repeated requests share
 * one object. A request by path looks in the map first, then takes an image decoded ahead on a
 * helper thread, then decodes the file itself, and falls back to a placeholder picture. Helper
 * threads only decode; file reads, texture creation and map changes stay on the calling thread. No
 * lock guards the map or the job list, so calls must come from one thread.
 */
#include "engine/TextureCache.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace engine {

namespace {
// A browser build without threads cannot start one (and may not catch the failure).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kCanStartThreads = false;
#else
constexpr bool kCanStartThreads = true;
#endif
} // namespace

// A memory warning drops the textures nobody draws any more.
TextureCache::TextureCache() {
    Director::getInstance().addPurgeHandler([this] { removeUnusedTextures(); });
}

// One file being decoded on its own thread. The helper writes image and decoded, so nothing else
// may read them until helper has been joined.
struct TextureCache::DecodeAhead {
    std::string relPath;
    std::string fullPath; // the file read
    Image image;
    bool decoded = false;
    std::thread helper;
};

// Destroying a std::thread that is still joinable terminates the program, so the jobs are joined
// first.
TextureCache::~TextureCache() {
    joinDecodesAhead();
}

void TextureCache::joinDecodesAhead() {
    for (auto& job : decodesAhead_)
        if (job->helper.joinable())
            job->helper.join();
    decodesAhead_.clear();
}

// Starts decoding a file that addImage will ask for later. The first directory holding the file
// wins, and the bare relPath is tried last.
void TextureCache::decodeAhead(const std::string& relPath, const std::vector<std::string>& searchPaths) {
    if (!kCanStartThreads || getTextureForKey(relPath))
        return;
    FileUtils& files = FileUtils::getInstance();
    std::string found;
    for (const std::string& dir : searchPaths)
        if (files.isFileExist(dir + "/" + relPath) && found.empty())
            found = dir + "/" + relPath;
    if (found.empty() && files.isFileExist(relPath))
        found = relPath;
    if (found.empty())
        return; // addImage reports it
    auto job = std::make_unique<DecodeAhead>();
    job->relPath = relPath;
    // Kept so that takeDecodedAhead can tell whether relPath still leads to the same file when the
    // image is claimed.
    job->fullPath = files.fullPathForFilename(found);
    std::vector<uint8_t> bytes = files.getDataFromFile(found);
    ImageDecodeOptions options;
    // Read here and copied into the thread, so the helper never touches the shared setting.
    options.pvrHavePremultipliedAlpha = Texture2D::getPVRImagesHavePremultipliedAlpha();
    // The job lives on the heap, so this pointer stays good when the unique_ptr moves into the
    // list.
    DecodeAhead* target = job.get();
    try {
        job->helper = std::thread([target, bytes = std::move(bytes), options] {
            std::string error;
            target->decoded = ImageDecoder::decode(bytes.data(), bytes.size(), target->image, error, options);
        });
    } catch (const std::system_error&) {
        return; // no thread to be had: addImage decodes it
    }
    decodesAhead_.push_back(std::move(job));
}

// Claims the job for relPath, waiting for its decode if it is still running. The job leaves the
// list whatever the outcome; on false the caller decodes the file itself.
bool TextureCache::takeDecodedAhead(const std::string& relPath, Image& out) {
    auto it = std::find_if(decodesAhead_.begin(), decodesAhead_.end(),
                           [&relPath](const auto& job) { return job->relPath == relPath; });
    if (it == decodesAhead_.end())
        return false;
    std::unique_ptr<DecodeAhead> job = std::move(*it);
    decodesAhead_.erase(it);
    job->helper.join();
    // If the name now resolves to another file than the one decoded, the image is discarded.
    if (!job->decoded || job->fullPath != FileUtils::getInstance().fullPathForFilename(relPath))
        return false;
    out = std::move(job->image);
    return true;
}

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

bool TextureCache::decodeFile(const std::string& relPath, Image& out) const {
    if (!FileUtils::getInstance().isFileExist(relPath)) {
        logOnce("texture-missing:" + relPath, "texture: missing image \"%s\", showing a placeholder",
                relPath.c_str());
        return false;
    }
    const std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(relPath);
    std::string error;
    ImageDecodeOptions options;
    options.pvrHavePremultipliedAlpha = Texture2D::getPVRImagesHavePremultipliedAlpha();
    if (!ImageDecoder::decode(bytes.data(), bytes.size(), out, error, options)) {
        logOnce("texture-bad:" + relPath, "texture: cannot decode \"%s\": %s", relPath.c_str(),
                error.c_str());
        return false;
    }
    return true;
}

Texture2D* TextureCache::addImage(const std::string& relPath) {
    if (Texture2D* cached = getTextureForKey(relPath))
        return cached;
    Image image;
    // The order matters: decodeFile runs only when no usable image was decoded ahead. A
    // placeholder returned here is not stored under relPath, so a later call tries the file again.
    if (!takeDecodedAhead(relPath, image) && !decodeFile(relPath, image))
        return getPlaceholderTexture();
    Texture2D* texture = Texture2D::createWithImage(std::move(image), relPath, contentScale_);
    if (!texture)
        return getPlaceholderTexture();
    textures_[relPath] = RefPtr<Texture2D>(texture);
    return texture;
}

// Returns how many textures were added; paths that are repeated, already cached, missing or
// undecodable are not counted.
size_t TextureCache::preloadImages(const std::vector<std::string>& relPaths) {
    struct Job {
        std::string path;
        std::vector<uint8_t> bytes;
        Image image;
        bool decoded = false;
    };
    // Files are read here, on the caller's thread; only the decoding, which touches nothing shared,
    // runs on the helpers.
    std::vector<Job> jobs;
    FileUtils& files = FileUtils::getInstance();
    for (const std::string& path : relPaths) {
        const bool queued =
            std::any_of(jobs.begin(), jobs.end(), [&path](const Job& job) { return job.path == path; });
        if (queued || getTextureForKey(path) || !files.isFileExist(path))
            continue;
        jobs.push_back({path, files.getDataFromFile(path), Image(), false});
    }
    ImageDecodeOptions options;
    options.pvrHavePremultipliedAlpha = Texture2D::getPVRImagesHavePremultipliedAlpha();
    // Each increment hands out a different index, so no two threads work on the same job. With 3
    // jobs the threads draw 0, 1 and 2, and any later number ends that thread's loop.
    std::atomic<size_t> nextJob{0};
    auto decodeJobs = [&jobs, &nextJob, options] {
        for (size_t i = nextJob++; i < jobs.size(); i = nextJob++) {
            std::string error;
            jobs[i].decoded = ImageDecoder::decode(jobs[i].bytes.data(), jobs[i].bytes.size(), jobs[i].image,
                                                   error, options);
            // Frees the file's bytes at once instead of holding them all until the last decode
            // ends.
            jobs[i].bytes = std::vector<uint8_t>();
        }
    };
    std::vector<std::thread> helpers;
    // The count includes the caller's thread: 10 jobs with a limit of 4 start 3 helpers.
    const size_t wanted = kCanStartThreads ? std::min(jobs.size(), kMaxDecodeThreads) : 1;
    try {
        while (helpers.size() + 1 < wanted)
            helpers.emplace_back(decodeJobs);
    } catch (const std::system_error&) {
        // No more threads to be had: the caller's thread does the rest.
    }
    decodeJobs();
    // The helpers refer to jobs and nextJob on this stack frame, so they must end before the
    // results are read or the function returns.
    for (std::thread& helper : helpers)
        helper.join();
    size_t added = 0;
    for (Job& job : jobs) {
        if (!job.decoded)
            continue;
        if (Texture2D* texture = Texture2D::createWithImage(std::move(job.image), job.path, contentScale_)) {
            textures_[job.path] = RefPtr<Texture2D>(texture);
            ++added;
        }
    }
    return added;
}

// Stores a ready image under key, replacing what was there. The path is left empty because there
// is no file to reread, and failure gives null, not the placeholder.
Texture2D* TextureCache::addImage(Image image, const std::string& key) {
    Texture2D* texture = Texture2D::createWithImage(std::move(image), "", contentScale_);
    if (!texture)
        return nullptr;
    textures_[key] = RefPtr<Texture2D>(texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

// Walks the whole map, since one texture may be stored under several keys.
void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture)
        return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    textures_.erase(key);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means that only the map's own reference is left.
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

// Pending decodes are waited for and dropped too; the placeholder stays.
void TextureCache::removeAllTextures() {
    joinDecodesAhead();
    textures_.clear();
}

// Refreshes the textures in place, so pointers held elsewhere stay valid. Every renderer handle is
// dropped, but only textures with a path are read from file again and counted.
size_t TextureCache::reloadAllTextures() {
    size_t reloaded = 0;
    for (auto& entry : textures_) {
        Texture2D* texture = entry.second.get();
        texture->invalidateRendererHandle();
        if (texture->getPath().empty())
            continue;
        Image image;
        if (decodeFile(texture->getPath(), image) && texture->replaceImage(std::move(image)))
            ++reloaded;
    }
    if (placeholder_)
        placeholder_->invalidateRendererHandle();
    return reloaded;
}

// Made on first use and held outside the map, so removing textures never drops it.
Texture2D* TextureCache::getPlaceholderTexture() {
    if (!placeholder_) {
        placeholder_.reset(Texture2D::createWithImage(Image::solid(16, 16, 255, 0, 255, 255), "", 1.f));
        placeholder_->setPlaceholder(true);
    }
    return placeholder_.get();
}

std::vector<std::string> TextureCache::getKeys() const {
    std::vector<std::string> keys;
    keys.reserve(textures_.size());
    for (const auto& entry : textures_)
        keys.push_back(entry.first);
    return keys;
}

} // namespace engine

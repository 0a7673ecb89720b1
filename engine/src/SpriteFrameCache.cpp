/*
 * Keeps sprite frames by name, filled from frame lists on disk or one at a time by the caller. A
 * list is parsed, its texture is fetched through TextureCache, and each descriptor becomes one
 * frame stored under its name and its aliases. Two tables have to agree: frames_ records which
 * list an entry came from, and loadedLists_ lets a repeated add return at once.
 */
#include "engine/SpriteFrameCache.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {
// A dot before the last slash belongs to a folder name: "ui/frames.plist" gives "ui/frames", while
// "ui.v2/frames" comes back unchanged.
std::string withoutExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

// The log key of a warning includes its text, so different warnings about one list are each
// reported, and a repeated one is not.
FrameList readList(const std::string& plistPath) {
    FrameList list = FrameListReader::parseFile(plistPath);
    if (!list.ok())
        logOnce("framelist:" + plistPath, "sprite frames: %s", list.error.c_str());
    for (const std::string& w : list.warnings)
        logOnce("framelist:" + plistPath + ":" + w, "sprite frames: %s: %s", plistPath.c_str(), w.c_str());
    return list;
}
} // namespace

// A memory warning drops unused frames first, so the textures only they held can go too.
SpriteFrameCache::SpriteFrameCache() {
    Director::getInstance().addPurgeHandler([this] {
        removeUnusedSpriteFrames();
        TextureCache::getInstance().removeUnusedTextures();
    });
}

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

// Tries the texture named in the list's metadata, then a file with the list's own base name. The
// path returned need not exist; addImage then reports it and supplies the placeholder.
std::string SpriteFrameCache::textureFileFor(const std::string& plistPath, const FrameList& list) {
    FileUtils& files = FileUtils::getInstance();
    std::string named;
    if (list.metadata.textureFileNameFromMetadata) {
        // The name comes from the file, so it is resolved beside the list and may not leave the root.
        named = FileUtils::resolveRelative(plistPath, list.metadata.textureFileName);
        if (named.empty())
            logOnce("framelist-texture-refused:" + plistPath,
                    "sprite frames: %s names the texture \"%s\", outside the resource folder; not loaded",
                    plistPath.c_str(), list.metadata.textureFileName.c_str());
        else if (files.isFileExist(named))
            return named;
    }
    const std::string base = withoutExtension(plistPath);
    // The order is a preference: with both "ui/a.pvr.ccz" and "ui/a.png" present, the first is
    // taken.
    for (const char* ext : {".pvr.ccz", ".png"})
        if (files.isFileExist(base + ext))
            return base + ext;
    // Nothing beside the list either: report the texture the list names, not a guess at one.
    return named.empty() ? base + ".png" : named;
}

// False means the list itself could not be read. A missing texture still gives true, since
// addImage answers with its placeholder and the frames are made on that.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    if (isPlistLoaded(plistPath))
        return true;
    FrameList list = readList(plistPath);
    if (!list.ok())
        return false;
    Texture2D* texture = TextureCache::getInstance().addImage(textureFileFor(plistPath, list));
    addSpriteFrames(list, texture, plistPath);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath, const std::string& textureFile) {
    if (isPlistLoaded(plistPath))
        return true;
    FrameList list = readList(plistPath);
    if (!list.ok())
        return false;
    addSpriteFrames(list, TextureCache::getInstance().addImage(textureFile), plistPath);
    return true;
}

// The loaded check comes before the texture is looked at, so a second call with another texture
// changes nothing until the list is removed.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath, Texture2D* texture) {
    if (isPlistLoaded(plistPath))
        return true;
    FrameList list = readList(plistPath);
    if (!list.ok())
        return false;
    addSpriteFrames(list, texture, plistPath);
    return true;
}

void SpriteFrameCache::addSpriteFrames(const FrameList& list, Texture2D* texture,
                                       const std::string& listKey) {
    // Marked even if the list turns out to hold no frames, so a later add does not parse it again.
    loadedLists_.insert(listKey);
    for (const FrameDescriptor& f : list.frames) {
        SpriteFrame* frame = SpriteFrame::createWithTextureInPixels(texture, f.rectPixels, f.rotated,
                                                                    f.offsetPixels, f.sourceSizePixels);
        if (!frame)
            continue;
        put(frame, f.name, listKey);
        // Aliases share the same frame object; they are further names for it, not copies.
        for (const std::string& alias : f.aliases)
            put(frame, alias, listKey);
    }
}

// A name already present is taken over: the entry gets the new frame and the new list key, so
// removing the earlier list no longer touches it.
void SpriteFrameCache::put(SpriteFrame* frame, const std::string& name, const std::string& listKey) {
    Entry& e = frames_[name];
    e.frame.reset(frame);
    e.list = listKey;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistPath) {
    if (loadedLists_.erase(plistPath) == 0)
        return;
    // Compares the list recorded last for each name, which leaves names that another list has
    // since taken over.
    for (auto it = frames_.begin(); it != frames_.end();)
        it = it->second.list == plistPath ? frames_.erase(it) : std::next(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A frame under several names (aliases) holds one reference per name.
    std::map<const SpriteFrame*, unsigned> names;
    for (const auto& entry : frames_)
        ++names[entry.second.frame.get()];
    for (auto it = frames_.begin(); it != frames_.end();) {
        const SpriteFrame* f = it->second.frame.get();
        it = f->getReferenceCount() == names[f] ? frames_.erase(it) : std::next(it);
    }
    // A list with no frame left counts as unloaded, so adding it again reads it again.
    std::set<std::string> stillUsed;
    for (const auto& entry : frames_)
        stillUsed.insert(entry.second.list);
    for (auto it = loadedLists_.begin(); it != loadedLists_.end();)
        it = stillUsed.count(*it) ? std::next(it) : loadedLists_.erase(it);
}

// The list the name came from stays in loadedLists_, so adding that list again returns early and
// does not bring the name back.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    loadedLists_.clear();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame)
        put(frame, name, "");
}

// Walks all entries. For a frame with aliases the answer is the first name met in the order of
// frames_.
std::string SpriteFrameCache::nameOfFrame(const SpriteFrame* frame) const {
    if (frame)
        for (const auto& [name, entry] : frames_)
            if (entry.frame.get() == frame)
                return name;
    return std::string();
}

// Lends the pointer without adding a reference. An unknown name gives null and one log line,
// however often it is asked for.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it != frames_.end())
        return it->second.frame.get();
    logOnce("spriteframe-missing:" + name, "sprite frames: no frame named \"%s\"", name.c_str());
    return nullptr;
}

} // namespace engine

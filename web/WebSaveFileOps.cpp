#include "WebSaveFileOps.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <emscripten.h>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace web {
namespace {

// The record is a short text of keys and numbers; anything bigger is not one.
constexpr size_t kMaxRecordBytes = 4u * 1024 * 1024;
constexpr const char* kRecordKey = "varnetide-save";
constexpr const char* kAsideMark = ".corrupt-";

// clang-format off
EM_JS(int, storeItem, (const char* key, const char* text, int length), {
    try {
        localStorage.setItem(UTF8ToString(key), UTF8ToString(text, length));
        return 1;
    } catch (e) {
        console.error("varnetide: could not keep " + UTF8ToString(key) + " in localStorage: " + e);
        return 0;
    }
});
// 1 when the key holds something, 0 when not, -1 when localStorage cannot be read.
EM_JS(int, hasItem, (const char* key), {
    try {
        return localStorage.getItem(UTF8ToString(key)) !== null ? 1 : 0;
    } catch (e) {
        return -1;
    }
});
EM_JS(void, removeItem, (const char* key), {
    try { localStorage.removeItem(UTF8ToString(key)); } catch (e) {}
});
// A line under the canvas that stays: what happened to the saved game.
EM_JS(void, showRecordNotice, (const char* text), {
    const box = document.getElementById("notice");
    if (!box) return;
    const line = document.createElement("div");
    line.textContent = UTF8ToString(text);
    box.appendChild(line);
    box.style.display = "block";
});
// clang-format on

bool readRecord(const std::string& path, std::vector<uint8_t>& bytes) {
    std::string why;
    if (engine::FileUtils::readRegularFile(path, kMaxRecordBytes, bytes, &why))
        return true;
    engine::log("web: cannot read the save %s to keep it: %s", path.c_str(), why.c_str());
    return false;
}

bool store(const std::string& key, const std::vector<uint8_t>& bytes) {
    return storeItem(key.c_str(), reinterpret_cast<const char*>(bytes.data()),
                     static_cast<int>(bytes.size())) != 0;
}

} // namespace

std::string WebSaveFileOps::storageKey(const std::string& path) const {
    if (path.compare(0, recordPath_.size(), recordPath_) != 0)
        return std::string();
    return kRecordKey + path.substr(recordPath_.size());
}

int WebSaveFileOps::rename(const char* from, const char* to) {
    if (!keepInBrowser_ || recordPath_ != to)
        return SettingsFileOps::rename(from, to);
    // The new record goes to the browser before it replaces the old one here, so the page's copy
    // and the browser's are always the same record.
    std::vector<uint8_t> bytes;
    if (!readRecord(from, bytes))
        return -1; // errno from the read
    if (!store(kRecordKey, bytes)) {
        errno = ENOSPC;
        return -1;
    }
    const int status = SettingsFileOps::rename(from, to);
    if (status == 0) {
        ++persists_;
        keepRecordsPutAside();
    }
    return status;
}

void WebSaveFileOps::keepRecordsPutAside() {
    if (!keepInBrowser_)
        return;
    const size_t slash = recordPath_.rfind('/');
    const std::string folder = recordPath_.substr(0, slash);
    const std::string asidePrefix = recordPath_.substr(slash + 1) + kAsideMark;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    bool keptOne = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, asidePrefix.size(), asidePrefix) != 0)
            continue;
        const std::string path = folder + "/" + name;
        const std::string key = storageKey(path);
        if (hasItem(key.c_str()) != 0)
            continue; // kept by an earlier session (the loader put it back), or storage is unreadable
        std::vector<uint8_t> bytes;
        if (!readRecord(path, bytes))
            continue;
        if (!store(key, bytes)) {
            engine::log("web: the saved game put aside as %s could not be kept in this browser",
                        path.c_str());
            continue;
        }
        keptOne = true;
        ++keptAside_;
        engine::log("web: the saved game put aside as %s is kept in localStorage as %s", path.c_str(),
                    key.c_str());
        const std::string notice =
            "Your saved game could not be read as it was. A copy is kept in this browser's "
            "storage as \"" +
            key + "\".";
        showRecordNotice(notice.c_str());
    }
    closedir(dir);
    // A record rejected whole was moved away from its name: the browser's copy goes the same way.
    struct stat st {};
    if (keptOne && ::stat(recordPath_.c_str(), &st) != 0)
        removeItem(kRecordKey);
}

} // namespace web

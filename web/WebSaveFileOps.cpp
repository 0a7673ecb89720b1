/*
 * After a successful rename onto the record's path, reads the file back and stores its text in
 * localStorage; if that fails, it is logged and the rename's own result still stands.
 */
#include "WebSaveFileOps.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <emscripten.h>

#include <vector>

namespace web {
namespace {

// The record is a short text of keys and numbers; anything bigger is not one.
constexpr size_t kMaxRecordBytes = 4u * 1024 * 1024;

// clang-format off
EM_JS(int, storeRecord, (const char* text, int length), {
    try {
        localStorage.setItem("varnetide-save", UTF8ToString(text, length));
        return 1;
    } catch (e) {
        console.error("varnetide: could not keep the save in localStorage: " + e);
        return 0;
    }
});
// clang-format on

} // namespace

int WebSaveFileOps::rename(const char* from, const char* to) {
    const int status = SettingsFileOps::rename(from, to);
    // Failed renames and those to other paths are not copied.
    if (status == 0 && recordPath_ == to)
        persist();
    return status;
}

void WebSaveFileOps::persist() {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!engine::FileUtils::readRegularFile(recordPath_, kMaxRecordBytes, bytes, &why)) {
        engine::log("web: cannot read the save %s to keep it: %s", recordPath_.c_str(), why.c_str());
        return;
    }
    // Counts only the copies localStorage accepted; setItem throws when its quota is full, which
    // storeRecord() turns into 0.
    if (storeRecord(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())))
        ++persists_;
}

} // namespace web

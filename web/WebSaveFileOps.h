// The settings store's file calls in the browser: the record lives in the page's in-memory file
// system, and every flush that puts a new record in place copies it into the page's localStorage
// first, so it is kept before the next frame even if the tab then closes. A record the store puts
// aside ("settings.txt.corrupt-N", a rejected or corrected record) is kept in localStorage under a
// key of its own, as the desktop keeps the file, and the page says so. A browser that refuses to
// store (its quota) fails the flush with ENOSPC, so the player is told like on any full disk.
// Installed by the web host; the page's loader (web/pre.js) puts the stored records back before
// launch. A page playing on a record of its own (web/ScriptPolicy.h) keeps nothing in the browser.
#pragma once

#include "engine/SettingsFileOps.h"

#include <string>

namespace web {

class WebSaveFileOps : public engine::SettingsFileOps {
public:
    // `recordPath` is the record in the page's file system; `keepInBrowser` false keeps every save
    // in the page's memory only.
    WebSaveFileOps(std::string recordPath, bool keepInBrowser)
        : recordPath_(std::move(recordPath)), keepInBrowser_(keepInBrowser) {}

    int rename(const char* from, const char* to) override;

    // Copies every record put aside beside the record into localStorage under its own key
    // ("varnetide-save.corrupt-N"), unless that key is already there, and says so on the page; a
    // record moved aside whole also leaves the main key, as it leaves its file. Called after each
    // kept save and once the store has read the record.
    void keepRecordsPutAside();

    // Flushes persisted so far and records kept aside (for the dump).
    int getPersistCount() const { return persists_; }
    int getKeptAsideCount() const { return keptAside_; }
    bool keepsInBrowser() const { return keepInBrowser_; }

    // The localStorage key of the record file `path` ("varnetide-save" for the record itself).
    std::string storageKey(const std::string& path) const;

private:
    std::string recordPath_;
    bool keepInBrowser_ = true;
    int persists_ = 0;
    int keptAside_ = 0;
};

} // namespace web

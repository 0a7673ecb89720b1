// The settings store's file calls in the browser: the record lives in the page's in-memory file
// system, and every finished flush (the rename that puts the new record in place) copies it into
// the page's localStorage at once, so it is kept before the next frame even if the tab then closes.
// Installed by the web host; the page's pre-run code puts the stored record back before launch.
#pragma once

#include "engine/SettingsFileOps.h"

#include <string>

namespace web {

class WebSaveFileOps : public engine::SettingsFileOps {
public:
    explicit WebSaveFileOps(std::string recordPath) : recordPath_(std::move(recordPath)) {}

    int rename(const char* from, const char* to) override;

    // Flushes persisted so far (for the dump).
    int getPersistCount() const { return persists_; }

private:
    void persist();

    std::string recordPath_;
    int persists_ = 0;
};

} // namespace web

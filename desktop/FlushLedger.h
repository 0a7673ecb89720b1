// --flush-ledger FILE: the save store's file calls pass through here, and every time the store is
// about to put a new record in place (the rename of its temporary file) one line goes to FILE,
// made durable first: "flush <FNV-1a 64 of the record, 16 hex digits> batch=<0|1>", batch=1 when
// an InfoMgr::Batch was open. The kill test then checks that the record left by a kill is one the
// game flushed and that no flush happened inside a batch. It can also call a hook at each point of
// a save's write where a kill is worth aiming at (after each change inside a batch, halfway through
// writing the temporary file, before and after its rename): the host's --stall-writes holds the game
// there for a moment and says so, so a kill can land inside the write.
#pragma once

#include "Progress/InfoMgr.h"

#include "engine/SettingsFileOps.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace desktop {

class FlushLedger final : public engine::SettingsFileOps, public InfoMgr::BatchWatcher {
public:
    // False when `path` cannot be opened for appending.
    bool open(const std::string& path);
    ~FlushLedger() override;
    // The points: "batch", "half-written", "before-rename", "renamed". None by default; with none
    // the writes go through whole, as the store makes them.
    void setWindowHook(std::function<void(const char* point)> hook) { windowHook = std::move(hook); }
    // The host's hook: each point is announced with a "session: window <point>" line, then the game
    // is held there for `milliseconds` of wall time, so a kill that follows the line lands inside.
    void holdAtKillPoints(int milliseconds);
    void changedInBatch() override;

    static uint64_t fnv1a(const std::string& bytes);

    int open(const char* path, int flags, mode_t mode) override;
    ssize_t write(int fd, const void* data, size_t size) override;
    int close(int fd) override;
    int rename(const char* from, const char* to) override;

private:
    void window(const char* point) const;

    int ledgerFd = -1;
    std::function<void(const char*)> windowHook;
    int halvedFd = -1;                          // the file whose write was cut in two (once per file)
    std::map<int, std::string> openPaths;       // fd -> path while open
    std::map<std::string, std::string> written; // path -> bytes written since it was opened
};

} // namespace desktop

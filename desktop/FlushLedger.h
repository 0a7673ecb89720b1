// --flush-ledger FILE: the save store's file calls pass through here, and every time the store is
// about to put a new record in place (the rename of its temporary file) one line goes to FILE,
// made durable first: "flush <FNV-1a 64 of the record, 16 hex digits> batch=<0|1>", batch=1 when
// an InfoMgr::Batch was open. The kill test then checks that the record left by a kill is one the
// game flushed and that no flush happened inside a batch.
#pragma once

#include "engine/SettingsFileOps.h"

#include <cstdint>
#include <map>
#include <string>

namespace desktop {

class FlushLedger final : public engine::SettingsFileOps {
public:
    // False when `path` cannot be opened for appending.
    bool open(const std::string& path);
    ~FlushLedger() override;

    static uint64_t fnv1a(const std::string& bytes);

    int open(const char* path, int flags, mode_t mode) override;
    ssize_t write(int fd, const void* data, size_t size) override;
    int close(int fd) override;
    int rename(const char* from, const char* to) override;

private:
    int ledgerFd = -1;
    std::map<int, std::string> openPaths;       // fd -> path while open
    std::map<std::string, std::string> written; // path -> bytes written since it was opened
};

} // namespace desktop

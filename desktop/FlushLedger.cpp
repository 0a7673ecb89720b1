#include "FlushLedger.h"

#include "Progress/InfoMgr.h"

#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace desktop {

bool FlushLedger::open(const std::string& path) {
    ledgerFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    return ledgerFd >= 0;
}

FlushLedger::~FlushLedger() {
    if (ledgerFd >= 0)
        ::close(ledgerFd);
}

uint64_t FlushLedger::fnv1a(const std::string& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

int FlushLedger::open(const char* path, int flags, mode_t mode) {
    const int fd = posix().open(path, flags, mode);
    if (fd >= 0 && (flags & O_WRONLY)) {
        openPaths[fd] = path;
        written[path].clear();
    }
    return fd;
}

ssize_t FlushLedger::write(int fd, const void* data, size_t size) {
    const ssize_t n = posix().write(fd, data, size);
    auto it = openPaths.find(fd);
    if (n > 0 && it != openPaths.end())
        written[it->second].append(static_cast<const char*>(data), static_cast<size_t>(n));
    return n;
}

int FlushLedger::close(int fd) {
    openPaths.erase(fd);
    return posix().close(fd);
}

int FlushLedger::rename(const char* from, const char* to) {
    auto it = written.find(from);
    if (ledgerFd >= 0 && it != written.end()) {
        char line[80];
        const int len = std::snprintf(line, sizeof line, "flush %016" PRIx64 " batch=%d\n", fnv1a(it->second),
                                      InfoMgr::getInstance()->isInBatch() ? 1 : 0);
        // The line is durable before the record it names can be: a kill in between leaves a
        // line for a record that never landed, never a record without its line.
        if (len > 0 && ::write(ledgerFd, line, static_cast<size_t>(len)) == len)
            ::fsync(ledgerFd);
        written.erase(it);
    }
    return posix().rename(from, to);
}

} // namespace desktop

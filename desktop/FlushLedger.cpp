#include "FlushLedger.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <thread>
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

void FlushLedger::window(const char* point) const {
    if (windowHook)
        windowHook(point);
}

void FlushLedger::holdAtKillPoints(int milliseconds) {
    const auto hold = std::chrono::milliseconds(milliseconds);
    setWindowHook([hold](const char* point) {
        // The kill tool reads the line as it comes.
        std::fprintf(stderr, "session: window %s\n", point);
        std::fflush(stderr);
        std::this_thread::sleep_for(hold);
    });
}

void FlushLedger::changedInBatch() {
    window("batch");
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
    auto it = openPaths.find(fd);
    // A kill here leaves a temporary file with half a record in it: the store writes the rest on
    // the call that follows a short write, as it must for any write.
    const bool halve = windowHook && it != openPaths.end() && size > 1 && fd != halvedFd;
    const ssize_t n = posix().write(fd, data, halve ? size / 2 : size);
    if (halve && n > 0) {
        halvedFd = fd; // once per file
        window("half-written");
    }
    if (n > 0 && it != openPaths.end())
        written[it->second].append(static_cast<const char*>(data), static_cast<size_t>(n));
    return n;
}

int FlushLedger::close(int fd) {
    openPaths.erase(fd);
    if (fd == halvedFd)
        halvedFd = -1;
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
    window("before-rename");
    const int result = posix().rename(from, to);
    if (result == 0)
        window("renamed");
    return result;
}

} // namespace desktop

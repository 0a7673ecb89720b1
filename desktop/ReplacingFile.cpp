/*
 * Writes to a temporary file, closes it, then renames it over the target. The order matters:
 * readers of the final name see the old file or the complete new one.
 */
#include "ReplacingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace desktop {
namespace {

bool writeAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        // A signal interrupted the call before any byte went out, so the same write is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // write may take fewer bytes than asked: after 4096 of 10000, the loop goes on with the
        // remaining 5904.
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool ReplacingFile::write(const std::string& path, const void* data, size_t size, std::string& error) {
    const std::string tmp = temporaryName(path);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + tmp + ": " + std::strerror(errno);
        return false;
    }
    const bool written = writeAll(fd, static_cast<const char*>(data), size);
    // Saved before close, which may overwrite errno; the message below picks the error of the step
    // that failed.
    const int writeErrno = errno;
    // close() reports what a delayed write could not store (a full disk on some file systems).
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        error = "cannot write " + tmp + ": " + std::strerror(written ? errno : writeErrno);
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot move " + tmp + " to " + path + ": " + std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace desktop

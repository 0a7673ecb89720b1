#include "engine/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace engine {

FolderLock::~FolderLock() {
    release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void FolderLock::release() {
    if (fd_ >= 0) {
        // Leave no stale id behind a clean exit (a killed game leaves its id; the next one takes over).
        const int truncated = ::ftruncate(fd_, 0);
        (void)truncated;
        ::close(fd_); // closing the last descriptor drops the flock
    }
    fd_ = -1;
}

bool FolderLock::acquire(const std::string& dir, std::string& error) {
    release();
    notWritable_ = false;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = dir + (dir.empty() || dir.back() == '/' ? "" : "/") + fileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        notWritable_ = errno == EACCES || errno == EROFS || errno == EPERM;
        error = "cannot lock the save folder " + dir + " (" + std::strerror(errno) + ")";
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        char pid[32] = {};
        ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
        ::close(fd);
        std::string holder = n > 0 ? std::string(pid, static_cast<size_t>(n)) : std::string();
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' '))
            holder.pop_back();
        if (err == EWOULDBLOCK)
            error = "the save folder " + dir + " is in use by another game (pid " +
                    (holder.empty() ? std::string("unknown") : holder) + ")";
        else
            error = "cannot lock the save folder " + dir + " (" + std::strerror(err) + ")";
        return false;
    }
    // Ours now: leave our process id for the next one to name.
    const std::string self = std::to_string(::getpid()) + "\n";
    // The lock holds even if the id cannot be written; only the next message loses the pid.
    const bool wrote = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, self.data(), self.size(), 0) >= 0;
    (void)wrote;
    fd_ = fd;
    return true;
}

} // namespace engine

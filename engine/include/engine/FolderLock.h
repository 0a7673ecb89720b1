// An exclusive lock on a folder for as long as the object lives: a lock file inside it, held with
// flock() and holding the owner's process id. The desktop host takes one on the save folder, so a
// second game on the same record refuses to start instead of racing the first one's flushes.
#pragma once

#include <string>

namespace engine {

class FolderLock {
public:
    // The lock file every holder of a folder agrees on.
    static constexpr const char* fileName = "settings.lock";

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;

    // Creates `dir` if needed and locks it. False with `error` set to one line for the player when
    // another process holds it (naming the folder and that process's id) or it cannot be locked.
    bool acquire(const std::string& dir, std::string& error);
    bool held() const { return fd_ >= 0; }
    // After a failed acquire: the folder cannot be written at all (read-only, no permission), so
    // no other game can write it either; a host may still read the record there without saving.
    bool folderNotWritable() const { return notWritable_; }
    void release();

private:
    int fd_ = -1;
    bool notWritable_ = false;
};

} // namespace engine

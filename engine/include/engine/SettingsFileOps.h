// The few file-system calls the settings store makes, behind one small interface, so tests can make
// a read fail the way a sick disk does and can check the order of a flush (write, sync the file,
// rename, sync the folder). The store uses the plain POSIX calls unless a test installs its own.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace engine {

class SettingsFileOps {
public:
    virtual ~SettingsFileOps() = default;

    // Each mirrors the POSIX call of the same name: a failure returns -1 and sets errno.
    virtual int open(const char* path, int flags, mode_t mode);
    virtual int fstat(int fd, struct stat* st);
    virtual ssize_t read(int fd, void* buffer, size_t size);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int link(const char* from, const char* to);
    virtual int unlink(const char* path);
    virtual int lstat(const char* path, struct stat* st);

    // The calls the store makes when no test has installed others.
    static SettingsFileOps& posix();
};

} // namespace engine

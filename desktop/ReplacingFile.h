// Writes one whole file for the host's screenshots and dumps: the bytes go into a temporary file
// beside the final name, which is renamed over it only once every byte is written and closed. A
// write that fails (a full disk, a missing folder) keeps the earlier file and removes its own.
#pragma once

#include <cstddef>
#include <string>

namespace desktop {

class ReplacingFile {
public:
    // The temporary file's name beside `path`.
    static std::string temporaryName(const std::string& path) { return path + ".tmp"; }
    // False with `error` naming the file and the system's reason; nothing is left behind then.
    static bool write(const std::string& path, const void* data, size_t size, std::string& error);
};

} // namespace desktop

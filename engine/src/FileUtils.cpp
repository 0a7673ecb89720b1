/*
 * Finds asset files under a resource root and reads them into memory up to a size limit. A
 * relative path must hold no ".." segment and no leading slash; it is then tried in each search
 * path in order and last in the root itself, and the first regular file wins. Lookups depend on
 * root_ and searchPaths_ and cache nothing, so a change to either shows in the next lookup.
 * Failures come back as an empty string, empty bytes or false.
 */
#include "engine/FileUtils.h"

#include "engine/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

bool isRegularFile(const std::string& path) {
    // stat follows symbolic links, so a link to a regular file counts as one.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string joinPath(const std::string& dir, const std::string& rel) {
    if (dir.empty())
        return rel;
    if (dir.back() == '/')
        return dir + rel;
    return dir + "/" + rel;
}

} // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    root_ = dir.empty() ? "." : dir;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& p : paths) {
        if (p.empty()) // the root itself is always tried last anyway
            continue;
        if (!isSafeRelativePath(p)) {
            log("FileUtils: search path \"%s\" refused (absolute or contains \"..\")", p.c_str());
            continue;
        }
        searchPaths_.push_back(p);
    }
}

bool FileUtils::isSafeRelativePath(const std::string& relPath) {
    if (relPath.empty() || relPath[0] == '/' || relPath[0] == '\\')
        return false;
    size_t start = 0;
    // Compares whole segments between slashes of either kind: "a/../b" is refused at its second
    // segment, while "a..b" passes.
    while (start <= relPath.size()) {
        size_t end = relPath.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = relPath.size();
        if (relPath.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    // An embedded NUL would end the path early at c_str(), so the file opened would not be the one
    // named by the checked string.
    return relPath.find('\0') == std::string::npos;
}

std::string FileUtils::findPath(const std::string& relPath) const {
    if (!isSafeRelativePath(relPath))
        return "";
    // With root "res" and search path "hd", "ui/a.png" is tried as "res/hd/ui/a.png" and then as
    // "res/ui/a.png".
    for (const auto& sp : searchPaths_) {
        std::string candidate = joinPath(joinPath(root_, sp), relPath);
        if (isRegularFile(candidate))
            return candidate;
    }
    std::string candidate = joinPath(root_, relPath);
    return isRegularFile(candidate) ? candidate : "";
}

std::string FileUtils::fullPathForFilename(const std::string& relPath) const {
    if (!isSafeRelativePath(relPath)) {
        logOnce("refused:" + relPath, "asset path refused (empty, absolute or with \"..\"): \"%s\"",
                relPath.c_str());
        return "";
    }
    std::string found = findPath(relPath);
    if (found.empty())
        logOnce("missing:" + relPath, "asset not found: %s (resource root %s)", relPath.c_str(),
                root_.c_str());
    return found;
}

bool FileUtils::isFileExist(const std::string& relPath) const {
    // Goes to findPath directly, so probing for an optional file logs nothing.
    return !findPath(relPath).empty();
}

// An empty result can mean a refused, missing or unreadable asset, or a file of zero bytes.
std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& relPath) const {
    std::vector<uint8_t> bytes;
    std::string full = fullPathForFilename(relPath);
    if (full.empty())
        return bytes;
    if (!readAbsolute(full, bytes)) {
        logOnce("unreadable:" + relPath, "asset could not be read: %s", full.c_str());
        bytes.clear();
    }
    return bytes;
}

std::string FileUtils::getStringFromFile(const std::string& relPath) const {
    std::vector<uint8_t> bytes = getDataFromFile(relPath);
    return std::string(bytes.begin(), bytes.end());
}

bool FileUtils::readAbsolute(const std::string& path, std::vector<uint8_t>& out) {
    return readRegularFile(path, maxAssetBytes, out);
}

bool FileUtils::readRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                                std::string* why) {
    out.clear();
    auto fail = [&](std::string reason) {
        out.clear();
        if (why)
            *why = std::move(reason);
        return false;
    };
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer, so the type check below
    // gets to run; it makes no difference to regular files.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(std::string("cannot be opened (") + std::strerror(errno) + ")");
    struct stat st {};
    std::string problem;
    // Asking the open descriptor examines the very file that will be read, even if the path is
    // renamed or replaced meanwhile.
    if (::fstat(fd, &st) != 0)
        problem = std::string("cannot be examined (") + std::strerror(errno) + ")";
    else if (!S_ISREG(st.st_mode))
        problem = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
    else if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        problem = "is larger than " + std::to_string(maxBytes) + " bytes";
    else
        out.reserve(static_cast<size_t>(st.st_size));
    uint8_t buffer[64 * 1024];
    // The size from fstat only reserves memory; reading goes on to end of file, and the limit is
    // tested again before each insert because the file may grow. If a problem was found above, the
    // loop is skipped but the descriptor is still closed below.
    while (problem.empty()) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            problem = std::string("cannot be read (") + std::strerror(errno) + ")";
            break;
        }
        if (n == 0)
            break;
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            problem = "grew past " + std::to_string(maxBytes) + " bytes while being read";
            break;
        }
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    if (!problem.empty())
        return fail(problem);
    return true;
}

bool FileUtils::readUnderRoot(const std::string& rootDir, const std::string& relPath,
                              std::vector<uint8_t>& out) {
    out.clear();
    if (!isSafeRelativePath(relPath))
        return false;
    // Uses the given root alone: root_ and the search paths play no part here.
    return readAbsolute(joinPath(rootDir.empty() ? "." : rootDir, relPath), out);
}

// Joins ref to the folder of baseFile and folds "." and ".." away. From "maps/town/a.tmx",
// "../tiles/t.png" drops "town" and gives "maps/tiles/t.png"; from "a.tmx" the same ref has no
// folder to drop and gives "".
std::string FileUtils::resolveRelative(const std::string& baseFile, const std::string& ref) {
    if (ref.empty() || ref[0] == '/' || ref[0] == '\\')
        return "";
    std::vector<std::string> parts;
    auto append = [&parts](const std::string& text, size_t endPos) {
        size_t start = 0;
        while (start < endPos) {
            size_t end = text.find_first_of("/\\", start);
            if (end == std::string::npos || end > endPos)
                end = endPos;
            std::string part = text.substr(start, end - start);
            if (part == "..") {
                if (parts.empty())
                    return false; // would climb above the root
                parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            start = end + 1;
        }
        return true;
    };
    size_t slash = baseFile.find_last_of("/\\");
    if (slash != std::string::npos && !append(baseFile, slash))
        return "";
    if (!append(ref, ref.size()))
        return "";
    std::string joined;
    for (const auto& p : parts) {
        if (!joined.empty())
            joined += '/';
        joined += p;
    }
    return joined;
}

} // namespace engine

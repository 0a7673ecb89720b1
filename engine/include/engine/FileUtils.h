// Finds and reads asset files below one resource root, through an ordered list of search paths
// (the launch sequence sets the single search path "hd" on high-resolution screens).
// Paths come from the game and from asset contents, so absolute paths and ".." components are
// refused: nothing can reach outside the root. A missing or refused file is logged once and reads
// as empty. Driven by whoever loads assets; set up by the host before the first scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    // The folder every asset path is relative to (the desktop's --assets, build/assets by default).
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return root_; }

    // Sub-folders of the root tried in order before the root itself ("hd" on large screens).
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // True when `relPath` is a safe relative asset path (not empty, not absolute, no ".." part).
    static bool isSafeRelativePath(const std::string& relPath);

    // The absolute path of the first existing match, or "" (logged once) when there is none
    // or the path is refused.
    std::string fullPathForFilename(const std::string& relPath) const;
    bool isFileExist(const std::string& relPath) const;

    // Whole-file reads; empty on failure (logged once with the path).
    std::vector<uint8_t> getDataFromFile(const std::string& relPath) const;
    std::string getStringFromFile(const std::string& relPath) const;

    // Reads a file given by an absolute or working-directory path, bypassing the root
    // (tools and the host's own files only; never for paths taken from asset contents).
    static bool readAbsolute(const std::string& path, std::vector<uint8_t>& out);

    // The largest asset file read (the label font, the biggest one, is about 20 MB).
    static constexpr size_t maxAssetBytes = 256u * 1024 * 1024;
    // Reads `path` only if it is a regular file of at most `maxBytes`: a FIFO cannot block the read
    // and a device or an endless file cannot exhaust memory. False with `why` (one phrase, e.g.
    // "is not a regular file") when it is refused or cannot be read.
    static bool readRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                                std::string* why = nullptr);

    // Reads `relPath` below an explicit root folder, with the same refusal of absolute paths and
    // "..": lets tools and tests read a folder of assets that is not the game's resource root.
    // Returns false (nothing logged) when the path is refused or the file cannot be read.
    static bool readUnderRoot(const std::string& rootDir, const std::string& relPath,
                              std::vector<uint8_t>& out);

    // Joins a folder and a relative path the way asset references inside files are resolved
    // ("maps/a.tmx" + "../tiles/t.tsx" -> "tiles/t.tsx"); returns "" when the result would leave
    // the root.
    static std::string resolveRelative(const std::string& baseFile, const std::string& ref);

private:
    FileUtils() = default;
    std::string findPath(const std::string& relPath) const;
    std::string root_ = ".";
    std::vector<std::string> searchPaths_;
};

} // namespace engine

// Reads XML property lists (the frame lists of sprite-sheet packers, language packs, collision data).
// A malformed document never crashes: it gives an error naming the line and an empty dictionary.
#pragma once

#include "engine/Value.h"

#include <string>

namespace engine {

struct PlistResult {
    Value root;        // the top-level value; an empty dict on error
    std::string error; // "" on success, else "line N: what is wrong"
    bool ok() const { return error.empty(); }
};

class PlistReader {
public:
    static PlistResult parse(const std::string& xml);
    // Reads an asset through FileUtils; a missing file is an error too ("file not found: PATH").
    static PlistResult parseFile(const std::string& relPath);
    // The common case for the game: the top-level dictionary, or an empty one (error logged once).
    static Value dictionaryWithContentsOfFile(const std::string& relPath);
};

} // namespace engine

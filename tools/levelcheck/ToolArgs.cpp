/*
 * Strict parsing of numeric arguments and plain file output, with failure told by the return
 * value.
 */
#include "ToolArgs.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace levelcheck {

bool readLong(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Refuses text with no digits, trailing characters ("5x") and values out of range.
    if (end == text || *end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool readFloat(const char* text, float low, float high, float& out) {
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused.
    if (end == text || *end != '\0' || !(value >= low && value <= high))
        return false;
    out = value;
    return true;
}

bool writeReport(const char* tool, const std::string& path, const std::string& text) {
    // Replaces an existing file.
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
        return false;
    }
    return true;
}

} // namespace levelcheck

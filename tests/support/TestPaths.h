// Where tests find the source tree, the build tree, the build's programs, the built assets and
// ../shared/real-data.
#pragma once

#include <string>

namespace testpaths {

inline std::string source(const std::string& rel = "") {
    return std::string(VARNETIDE_SOURCE_DIR) + "/" + rel;
}
inline std::string binary(const std::string& rel = "") {
    return std::string(VARNETIDE_BINARY_DIR) + "/" + rel;
}
inline std::string assets(const std::string& rel = "") {
    return std::string(VARNETIDE_ASSETS_DIR) + "/" + rel;
}
inline std::string realData(const std::string& rel = "") {
    return std::string(VARNETIDE_SHARED_DIR) + "/real-data/" + rel;
}
// A program of this build to start (tools/artgen/artgen...): in a cross build, a script that starts
// it under the emulator (VARNETIDE_PROGRAMS_DIR in cmake/Varnetide.cmake).
inline std::string program(const std::string& rel) {
    return std::string(VARNETIDE_PROGRAMS_DIR) + "/" + rel;
}
inline std::string desktopExe() {
    return VARNETIDE_EXE;
}

} // namespace testpaths

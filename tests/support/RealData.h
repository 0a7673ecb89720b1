// Tests that read the third-party files in ../shared/real-data/ (Tiled maps, property lists,
// sprite sheets), which a clone of this repository alone does not have. Without the folder such a
// test skips with one line naming it; under CI (CI=true) the same line fails it, so CI never
// passes without the real data.
#pragma once

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace testpaths {

// "" when ../shared/real-data/<rel> is a folder, else the line that says it is missing.
inline std::string missingRealData(const std::string& rel) {
    const std::string path = realData(rel);
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return std::string();
    return "real data missing: " + path + " (the shared real-data folder beside the repository)";
}

inline bool underCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

} // namespace testpaths

// First statement of a test body (or fixture SetUp) that reads ../shared/real-data/<rel>.
#define REQUIRE_REAL_DATA(rel)                                                                               \
    do {                                                                                                     \
        const std::string missingRealDataLine = testpaths::missingRealData(rel);                             \
        if (!missingRealDataLine.empty()) {                                                                  \
            if (testpaths::underCi())                                                                        \
                FAIL() << missingRealDataLine;                                                               \
            GTEST_SKIP() << missingRealDataLine;                                                             \
        }                                                                                                    \
    } while (0)

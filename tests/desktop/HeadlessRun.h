// Runs the desktop executable headless with a script, the way a newcomer or CI would, and collects
// its exit status, its output and the files it wrote. Shared by the desktop session and golden tests.
#pragma once

#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace headless {

struct Result {
    int exitStatus = -1;
    std::string output; // stdout and stderr together
};

inline std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A dump the session wrote, parsed; a discarded value (is_discarded()) when it is missing or not JSON.
inline nlohmann::json readJson(const std::string& path) {
    return nlohmann::json::parse(readFile(path), nullptr, false);
}

// Runs the executable with exactly `args` (and `environment`, "NAME=value ..." in front), its
// output going to a file in `dir`.
inline Result launch(const testsupport::TempDir& dir, const std::string& environment,
                     const std::string& args) {
    const std::string out = dir.file("output.txt");
    const std::string cmd =
        environment + " '" + testpaths::desktopExe() + "' " + args + " > '" + out + "' 2>&1";
    Result r;
    int status = std::system(cmd.c_str());
    r.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.output = readFile(out);
    return r;
}

// True when the host found no GL context and plays on the null renderer (no screenshots): a test
// that needs pictures skips there, as the golden screenshots do.
inline bool screenshotsOff(const Result& r) {
    return r.output.find("screenshots are off") != std::string::npos;
}

// `scriptLines` are written to a script file in `dir`; `args` are extra command-line options.
inline Result run(const testsupport::TempDir& dir, const std::vector<std::string>& scriptLines,
                  const std::string& args, const std::string& videoDriver = "offscreen") {
    std::ofstream(dir.file("script.txt")) << [&] {
        std::string text;
        for (const auto& l : scriptLines)
            text += l + "\n";
        return text;
    }();
    return launch(dir, "SDL_VIDEODRIVER=" + videoDriver + " SDL_AUDIODRIVER=dummy",
                  "--headless --mute --save-dir '" + dir.file("save") + "' --script '" +
                      dir.file("script.txt") + "' " + args);
}

} // namespace headless

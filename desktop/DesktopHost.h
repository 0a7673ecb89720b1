// The desktop host: plays the part of the Android activity and its GL renderer. It opens the window
// (or the offscreen surface when headless), hands the surface size to the game's native
// initialisation, runs the frame loop (real frame time with a window, fixed 1/60 s steps headless),
// maps mouse, touch and keys onto the director, turns minimise / focus loss into the background
// callbacks, answers the host operations, and plays input scripts with screenshots and state dumps.
// main() builds one from the command line and runs it; tests run it in-process.
#pragma once

#include "CommandLine.h"
#include "Script.h"

#include <memory>
#include <string>

namespace desktop {

// Exit statuses of a run.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;   // could not start, or a screenshot / dump could not be written
constexpr int kExitBadScript = 2; // a malformed script line (its number is printed)
// A bad command line, no display for a window, or no runtime assets: one line says which.
constexpr int kExitBadSetup = 2;

class DesktopHost {
public:
    explicit DesktopHost(DesktopOptions options);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Runs to the end (window closed, quit, --seconds, or the script's end when headless).
    int run();

    // Parses argv and runs; prints usage and errors to stderr.
    static int runMain(int argc, const char* const* argv);

    // The headless frame step.
    static constexpr double kFixedStepSeconds = 1.0 / 60.0;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace desktop

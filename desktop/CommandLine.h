// The desktop host's command line: window size and full screen, run length, seed, language, build flavour,
// folders, sound, input script, stand-in store answer and headless mode. Parsed once by the host at start; a
// bad option stops the program before anything opens.
#pragma once

#include <optional>
#include <string>

namespace desktop {

enum class StoreAnswer { Ask, Accept, Decline };

struct DesktopOptions {
    int windowWidthPixels = 960;
    int windowHeightPixels = 640;
    bool windowGiven = false;             // --window was on the command line
    bool fullscreen = false;              // start in borderless full screen (a window only)
    std::optional<double> seconds;        // stop after this much game time; a window runs until closed
    std::optional<long> seed;             // random seed of the launch; the time when absent
    std::optional<int> language;          // engine language number for the language pack
    bool headband = false;                // answer isBTVersion with true
    std::string saveDir;                  // settings folder; the platform default when empty
    std::string assetsDir;                // resource root; the build's asset folder when empty
    bool mute = false;                    // silent audio backend
    std::string recordAudioPath;          // --record-audio FILE.wav: what the mixer plays, in game time
    std::string scriptPath;               // scripted input
    StoreAnswer store = StoreAnswer::Ask; // stand-in store; headless runs decline unless told
    bool headless = false;
    bool demo = false;                // the engine demo scene instead of the game
    std::string demoPage = "sprites"; // which demo page (--demo-page NAME implies --demo)
    bool help = false;
    std::string startRun;      // "CHAPTER[,CHARACTER[,PET]]": enter a run at launch (checked by the parser)
    bool autoplay = false;     // the autoplay controller plays the run
    bool nullRenderer = false; // --renderer null: simulate without drawing (no window, no screenshots)
    bool noCull = false;       // --no-cull: hand off-screen quads to the GPU too (to compare frames)
    std::string recordPath;    // --record FILE: every input passed to the game, as a script
    std::string flushLedger;   // --flush-ledger FILE: one line per save flush (the kill test reads it)
    bool autoplaySession = false;    // --autoplay-session: a player goes through the menus and plays runs
    std::string sessionGoal;         // --session-goal NAME: the session player heads for that moment
    int stallWritesMilliseconds = 0; // --stall-writes MS: hold each save write's kill points this long
};

// Parses argv. False with `error` set on an unknown option or a bad value.
bool parseCommandLine(int argc, const char* const* argv, DesktopOptions& out, std::string& error);
// The usage text printed for --help and after an error.
std::string usageText();

} // namespace desktop

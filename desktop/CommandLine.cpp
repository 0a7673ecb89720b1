/*
 * Turns the program's arguments into a DesktopOptions and builds the usage text that the host
 * prints for --help and after an error. parseCommandLine walks the arguments once, left to right,
 * and passes values to small parsers that leave their outputs alone unless the whole text is
 * valid. The first bad option ends the walk with a message in `error`, when `out` may be partly
 * filled, so a caller must not use it after a false return. A check that concerns two options
 * waits until the walk is over, so their order does not matter.
 */
#include "CommandLine.h"

#include "engine/RealText.h"

#include "DemoScene.h"

#include "RunOptions.h"
#include "SessionPlayer.h"

#include "engine/Language.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace desktop {
namespace {

// Whole decimal numbers only, with an optional sign: "-5" gives -5, while "12abc" is refused
// because strtol stops at the 'a'.
bool parseLong(const std::string& text, long& out) {
    // Without this an empty text would pass as 0, since strtol then leaves `end` on the
    // terminating null.
    if (text.empty())
        return false;
    // strtol sets errno on overflow but does not clear it on success, so a stale error from an
    // earlier call would refuse a good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    out = v;
    return true;
}

// The longest session --seconds asks for: a day of game time. A headless day at 1/60 s is five
// million frames; anything longer is a typing slip that would otherwise run without end.
constexpr double kMaxSessionSeconds = 24.0 * 60 * 60;

// Takes 0 to 86400, both ends included, with fractions. One leading plus is cut off before
// parseReal sees the text, so "+1.5" is read as "1.5". The isfinite test is what stops NaN, which
// would slip through both range comparisons.
bool parseSeconds(const std::string& text, double& out) {
    if (text.empty())
        return false;
    double v = 0;
    if (!engine::parseReal(text[0] == '+' ? std::string_view(text).substr(1) : std::string_view(text), v) ||
        !std::isfinite(v) || v < 0.0 || v > kMaxSessionSeconds)
        return false;
    out = v;
    return true;
}

// "WxH" with each side between 16 and 8192 pixels.
bool parseWindow(const std::string& text, int& w, int& h) {
    // Splits at the first x: "960x640" gives "960" and "640". "960x" fails in parseLong on the
    // empty right side, and "1x2x3" on the leftover "2x3".
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    long lw = 0, lh = 0;
    if (!parseLong(text.substr(0, x), lw) || !parseLong(text.substr(x + 1), lh))
        return false;
    // The range is checked while the numbers are still long, so the casts below cannot cut
    // anything off.
    if (lw < 16 || lh < 16 || lw > 8192 || lh > 8192)
        return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

// "sprites, widgets, ..., empty": every name --demo-page takes.
std::string demoPageNames() {
    // Each page name brings its own trailing separator, so the empty page's name can follow
    // directly, even if the list had no pages.
    std::string names;
    for (const DemoPage& p : demoPages())
        names += p.name + ", ";
    return names + kEmptyDemoPage;
}

} // namespace

// The limits and defaults here are typed by hand: 960x640 repeats DesktopOptions, 86400 repeats
// kMaxSessionSeconds and 1..1000 repeats the --stall-writes check. Change them together. Only the
// demo page names are filled in from the code.
std::string usageText() {
    return "usage: varnetide [options]\n"
           "  --window WxH       surface size in pixels (default 960x640); the game keeps it for the\n"
           "                     whole session, a resized or full-screen window shows it scaled to fit\n"
           "  --fullscreen       start in borderless full screen (F11 or Alt+Enter toggles it); without\n"
           "                     --window the surface is the display's size\n"
           "  --seconds S        stop after S seconds of game time (at most 86400)\n"
           "  --seed N           random seed of the launch\n"
           "  --language N       language number (0 English, 1 Chinese, 7 Korean, 8 Japanese) or name\n"
           "  --headband         run as the headband build\n"
           "  --save-dir DIR     folder of the settings store\n"
           "  --assets DIR       asset folder\n"
           "  --mute             no sound\n"
           "  --record-audio FILE.wav  write what the mixer plays to FILE.wav (44.1 kHz, 16-bit)\n"
           "                     instead of the speakers, in step with the game's time\n"
           "  --script FILE      scripted input: lines 'at SECONDS COMMAND'\n"
           "  --store accept|decline  answer of the stand-in store\n"
           "  --headless         no window; render offscreen at a fixed 1/60 s step\n"
           "  --demo             the engine demo scene instead of the game\n"
           "  --demo-page NAME   one page of the demo: " +
           demoPageNames() +
           "\n"
           "  --start-run C[,H[,P]]  enter a run of chapter C (character H, pet P) at launch\n"
           "  --autoplay         the autoplay controller plays the run\n"
           "  --record FILE      write every input the game gets to FILE as a script (steps at 1/60 s)\n"
           "  --flush-ledger FILE append a line per save flush (record hash, open batch) to FILE\n"
           "  --autoplay-session a seeded player goes through the menus, shops and runs by itself\n"
           "  --session-goal bingo|purchase|store|result|offer  the player heads for that write\n"
           "                     (implies --autoplay-session)\n"
           "  --stall-writes MS  hold the game MS wall milliseconds at each kill point of a save write\n"
           "                     (for the kill test; 1..1000)\n"
           "  --renderer gl|null simulate without drawing with null (headless, no screenshots)\n"
           "  --no-cull          draw off-screen quads too (the frames must not change)\n"
           "  keys in a run: Space or Up jump, Down or Shift slide, P pause, Escape back\n"
           "  gamepad: A jumps, B, LB or down slides, Start pauses, Back is back; in the menus the\n"
           "           d-pad or stick moves the highlight and A taps it\n";
}

bool parseCommandLine(int argc, const char* const* argv, DesktopOptions& out, std::string& error) {
    // Starts at 1 because argv[0] is the program's name. When an option is repeated, the later
    // value replaces the earlier one.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Fetches the option's value and moves `i` past it, so the loop does not read the value as
        // an option. The next argument is taken whatever it looks like, which is what lets "--seed
        // -5" work.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--fullscreen") {
            out.fullscreen = true;
        } else if (arg == "--headband") {
            out.headband = true;
        } else if (arg == "--mute") {
            out.mute = true;
        } else if (arg == "--demo") {
            out.demo = true;
        } else if (arg == "--demo-page") {
            if (!value(out.demoPage))
                return false;
            // The empty page is compared by name on its own, apart from the search through the
            // page list.
            if (out.demoPage != kEmptyDemoPage && !findDemoPage(out.demoPage)) {
                error = "unknown demo page '" + out.demoPage + "' (pages: " + demoPageNames() + ")";
                return false;
            }
            out.demo = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad option later on the line still gives an error
            // instead of the help.
            out.help = true;
        } else if (arg == "--window") {
            if (!value(v))
                return false;
            if (!parseWindow(v, out.windowWidthPixels, out.windowHeightPixels)) {
                error = "--window wants WxH (16..8192 pixels each), got '" + v + "'";
                return false;
            }
            // Lets the host tell an asked-for 960x640 from the default: a full-screen launch
            // without --window takes the display's size.
            out.windowGiven = true;
        } else if (arg == "--seconds") {
            double s = 0;
            if (!value(v))
                return false;
            if (!parseSeconds(v, s)) {
                error = "--seconds wants a number of seconds from 0 to 86400 (a day), got '" + v + "'";
                return false;
            }
            // The optional is filled only after the check, and 0 is a real value: the host then
            // stops after its first frame.
            out.seconds = s;
        } else if (arg == "--seed") {
            long n = 0;
            if (!value(v))
                return false;
            if (!parseLong(v, n)) {
                error = "--seed wants a whole number, got '" + v + "'";
                return false;
            }
            out.seed = n;
        } else if (arg == "--language") {
            if (!value(v))
                return false;
            // A negative code means that the text was not recognised.
            const int code = engine::parseLanguageArgument(v);
            if (code < 0) {
                error = "--language wants a language number 0..8 or a name such as ko, got '" + v + "'";
                return false;
            }
            out.language = code;
        } else if (arg == "--save-dir") {
            if (!value(out.saveDir))
                return false;
        } else if (arg == "--assets") {
            if (!value(out.assetsDir))
                return false;
        } else if (arg == "--record-audio") {
            if (!value(out.recordAudioPath))
                return false;
        } else if (arg == "--script") {
            if (!value(out.scriptPath))
                return false;
        } else if (arg == "--start-run") {
            // `run` is filled only to check the text and is then dropped. The options keep the
            // text itself, and parseStartRun writes the error message.
            StartRun run;
            if (!value(out.startRun))
                return false;
            if (!parseStartRun(out.startRun, run, error))
                return false;
        } else if (arg == "--autoplay") {
            out.autoplay = true;
        } else if (arg == "--record") {
            if (!value(out.recordPath))
                return false;
        } else if (arg == "--flush-ledger") {
            if (!value(out.flushLedger))
                return false;
        } else if (arg == "--autoplay-session") {
            // The session player needs the runs played too, so this switches on the autoplay
            // controller as --autoplay does.
            out.autoplaySession = true;
            out.autoplay = true;
        } else if (arg == "--session-goal") {
            SessionPlayer::Goal goal;
            if (!value(out.sessionGoal))
                return false;
            // A text that parses to Goal::None is refused as well, because this option exists to
            // name a goal.
            if (!SessionPlayer::parseGoal(out.sessionGoal, goal) || goal == SessionPlayer::Goal::None) {
                error = "--session-goal wants bingo, purchase, store, result or offer, got '" +
                        out.sessionGoal + "'";
                return false;
            }
            out.autoplaySession = true;
            out.autoplay = true;
        } else if (arg == "--stall-writes") {
            if (!value(v))
                return false;
            char* end = nullptr;
            // Needs no errno check, unlike parseLong: on overflow strtol returns the largest or
            // smallest long, and both lie outside 1..1000.
            const long ms = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || ms < 1 || ms > 1000) {
                error = "--stall-writes wants milliseconds 1..1000, got '" + v + "'";
                return false;
            }
            out.stallWritesMilliseconds = static_cast<int>(ms);
        } else if (arg == "--no-cull") {
            out.noCull = true;
        } else if (arg == "--renderer") {
            if (!value(v))
                return false;
            if (v != "gl" && v != "null") {
                error = "--renderer wants gl or null, got '" + v + "'";
                return false;
            }
            // The null renderer draws nothing to show, so it brings headless mode with it.
            out.nullRenderer = v == "null";
            if (out.nullRenderer)
                out.headless = true;
        } else if (arg == "--store") {
            if (!value(v))
                return false;
            // Without this option the answer stays Ask, which the host turns into Decline for a
            // headless run.
            if (v == "accept")
                out.store = StoreAnswer::Accept;
            else if (v == "decline")
                out.store = StoreAnswer::Decline;
            else {
                error = "--store wants accept or decline, got '" + v + "'";
                return false;
            }
        } else {
            // Arguments are compared whole and there are no positional ones, so "--seed=5" or a
            // bare file name ends up here.
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    // Checked after the loop so that the pair is refused in either order.
    if (out.mute && !out.recordAudioPath.empty()) {
        error = "--record-audio records the game's sound, which --mute turns off";
        return false;
    }
    return true;
}

} // namespace desktop

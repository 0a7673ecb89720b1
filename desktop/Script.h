// Scripted input for headless and windowed sessions: one command per line, "at SECONDS COMMAND",
// with taps and drags in design points (origin bottom left), the back key, background/foreground,
// the run's play keys ("key jump|slide|pause down|up"), the gamepad's buttons ("pad BUTTON down|up"),
// a tap on a button found by its picture ("press PICTURE [N]", the N-th reachable one, so a script
// needs no positions that move with the screen's width), screenshots, state dumps and quit. The host
// parses the file before the first frame and plays each command when the game clock reaches its time.
// Blank lines and lines starting with '#' are skipped; any other malformed line stops the run with
// its line number.
#pragma once

#include <string>
#include <vector>

namespace desktop {

struct ScriptCommand {
    enum class Type {
        Tap,
        Down,
        Move,
        Up,
        Press,
        Back,
        Background,
        Foreground,
        Key,
        Pad,
        Screenshot,
        Dump,
        Quit
    };
    enum class PlayKey { Jump, Slide, Pause };
    // A gamepad's buttons by where they sit (south is A on most pads, east is B); the stick's four
    // directions arrive as the d-pad's.
    enum class PadButton {
        South,
        East,
        West,
        North,
        LeftShoulder,
        RightShoulder,
        Up,
        Down,
        Left,
        Right,
        Start,
        Back
    };
    static constexpr int kPadButtonCount = 12;
    Type type = Type::Quit;
    double atSeconds = 0.0;
    float xPoints = 0.f;
    float yPoints = 0.f;
    PlayKey key = PlayKey::Jump;      // key commands
    PadButton pad = PadButton::South; // pad commands
    bool pressed = false;             // key and pad commands: down (true) or up
    std::string path;                 // screenshot / dump target; press: the button's picture
    int index = 1;                    // press: which of the reachable buttons with that picture (from 1)
    int line = 0;                     // 1-based line in the script
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Parses a whole script. Commands come back ordered by time (lines with the same time keep their
// order). False with `error` on the first malformed line.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, ScriptError& error);

// The script line for a command at `atSeconds` (touches, keys, back, background, foreground, quit),
// written so that parsing it gives the same time and the same point back.
std::string formatScriptLine(const ScriptCommand& cmd);
const char* playKeyName(ScriptCommand::PlayKey key);
// "south", "east", ..., "start", "back": the names a pad command takes.
const char* padButtonName(ScriptCommand::PadButton button);

// Plays commands in order as game time passes.
class ScriptPlayer {
public:
    void load(std::vector<ScriptCommand> commands) {
        commands_ = std::move(commands);
        next_ = 0;
    }
    // The next command due at `nowSeconds`, or nullptr when none is due yet.
    const ScriptCommand* nextDue(double nowSeconds);
    bool finished() const { return next_ >= commands_.size(); }
    bool empty() const { return commands_.empty(); }

private:
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
};

} // namespace desktop

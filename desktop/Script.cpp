/*
 * Reads a text script of timed commands, writes commands back as script lines, and hands them out
 * as their time comes. Parsing splits each line into words, checks them against the command table
 * and sorts the result by time; the player relies on that order because it looks only at the next
 * command. The same table and name functions serve reading and writing, so a command or key
 * renamed there changes in both directions.
 */
#include "Script.h"

#include "engine/RealText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace desktop {
namespace {

// Accepts one leading plus sign, which is cut off before parsing, and refuses infinities and NaN.
// On failure out keeps its old value, which lets the press count fall back on its preset 1.
bool toNumber(const std::string& text, double& out) {
    if (text.empty())
        return false;
    double v = 0;
    if (!engine::parseReal(text[0] == '+' ? std::string_view(text).substr(1) : std::string_view(text), v) ||
        !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    // The strict comparison asks for at least one character before the suffix, so a bare ".png" is
    // refused as a file name.
    return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

struct CommandForm {
    const char* name;
    ScriptCommand::Type type;
    enum Args { None, Point, KeyState, PadState, PngPath, JsonPath, Picture } args;
};

// Each row ties a word to a type and to the shape of its arguments. A new command needs a row here
// to be read, and to be written under its own name.
constexpr CommandForm kCommands[] = {
    {"tap", ScriptCommand::Type::Tap, CommandForm::Point},
    {"down", ScriptCommand::Type::Down, CommandForm::Point},
    {"move", ScriptCommand::Type::Move, CommandForm::Point},
    {"up", ScriptCommand::Type::Up, CommandForm::Point},
    {"press", ScriptCommand::Type::Press, CommandForm::Picture},
    {"back", ScriptCommand::Type::Back, CommandForm::None},
    {"background", ScriptCommand::Type::Background, CommandForm::None},
    {"foreground", ScriptCommand::Type::Foreground, CommandForm::None},
    {"key", ScriptCommand::Type::Key, CommandForm::KeyState},
    {"pad", ScriptCommand::Type::Pad, CommandForm::PadState},
    {"screenshot", ScriptCommand::Type::Screenshot, CommandForm::PngPath},
    {"dump", ScriptCommand::Type::Dump, CommandForm::JsonPath},
    {"quit", ScriptCommand::Type::Quit, CommandForm::None},
};

// Fills cmd from the words of one line. On failure cmd may be partly filled, so the caller must
// drop it.
bool parseLine(const std::vector<std::string>& words, ScriptCommand& cmd, std::string& error) {
    if (words.size() < 3 || words[0] != "at") {
        error = "expected 'at SECONDS COMMAND'";
        return false;
    }
    if (!toNumber(words[1], cmd.atSeconds) || cmd.atSeconds < 0.0) {
        error = "bad time '" + words[1] + "'";
        return false;
    }
    const CommandForm* form = nullptr;
    for (const CommandForm& s : kCommands)
        if (words[2] == s.name)
            form = &s;
    if (!form) {
        error = "unknown command '" + words[2] + "'";
        return false;
    }
    cmd.type = form->type;
    // Counts the words after the command: "at 1.5 tap 10 20" has five words and so two arguments.
    // Each case tests this count before it touches words[3] or words[4].
    const size_t argc = words.size() - 3;
    switch (form->args) {
    case CommandForm::None:
        if (argc != 0) {
            error = words[2] + " takes no arguments";
            return false;
        }
        return true;
    case CommandForm::Point: {
        double x = 0, y = 0;
        if (argc != 2 || !toNumber(words[3], x) || !toNumber(words[4], y)) {
            error = words[2] + " wants X Y in design points";
            return false;
        }
        cmd.xPoints = static_cast<float>(x);
        cmd.yPoints = static_cast<float>(y);
        return true;
    }
    case CommandForm::KeyState: {
        // With a wrong argument count no name can match, so named stays false and the test below
        // stops before reading words[4].
        bool named = false;
        for (auto k :
             {ScriptCommand::PlayKey::Jump, ScriptCommand::PlayKey::Slide, ScriptCommand::PlayKey::Pause})
            if (argc == 2 && words[3] == playKeyName(k)) {
                cmd.key = k;
                named = true;
            }
        if (!named || (words[4] != "down" && words[4] != "up")) {
            error = "key wants jump|slide|pause and down|up";
            return false;
        }
        cmd.pressed = words[4] == "down";
        return true;
    }
    case CommandForm::Picture: {
        double n = 1;
        // The count must be a whole number from 1, so 0 and 2.5 are refused; left out, it is 1.
        // The picture is a single word, since lines are split at white space.
        if (argc < 1 || argc > 2 || (argc == 2 && (!toNumber(words[4], n) || n < 1 || n != std::floor(n)))) {
            error = "press wants PICTURE and an optional count N from 1";
            return false;
        }
        cmd.path = words[3];
        cmd.index = static_cast<int>(n);
        return true;
    }
    case CommandForm::PadState: {
        bool named = false;
        // Walks the buttons by number, so their values must run from 0 without gaps up to
        // kPadButtonCount. The words up and down name both buttons and states: "pad up down"
        // presses the up button.
        for (int i = 0; i < ScriptCommand::kPadButtonCount; ++i) {
            const auto b = static_cast<ScriptCommand::PadButton>(i);
            if (argc == 2 && words[3] == padButtonName(b)) {
                cmd.pad = b;
                named = true;
            }
        }
        if (!named || (words[4] != "down" && words[4] != "up")) {
            // This list is written by hand and has to follow the names in padButtonName.
            error =
                "pad wants south|east|west|north|leftshoulder|rightshoulder|up|down|left|right|start|back "
                "and down|up";
            return false;
        }
        cmd.pressed = words[4] == "down";
        return true;
    }
    case CommandForm::PngPath:
    case CommandForm::JsonPath: {
        const char* suffix = form->args == CommandForm::PngPath ? ".png" : ".json";
        if (argc != 1 || !endsWith(words[3], suffix)) {
            error = words[2] + " wants one FILE" + suffix;
            return false;
        }
        cmd.path = words[3];
        return true;
    }
    }
    return false;
}

} // namespace

// All or nothing: the first bad line empties out and fills error with its number and message.
bool parseScript(const std::string& text, std::vector<ScriptCommand>& out, ScriptError& error) {
    out.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Counted before blank lines and comments are skipped, so reported numbers match the lines
        // of the text.
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        // A NUL would silently end the number or word it sits in; a text script never has one.
        if (raw.find('\0') != std::string::npos) {
            error.line = lineNo;
            error.message = "the line holds a NUL byte";
            out.clear();
            return false;
        }
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // A comment takes a whole line. A # after a command is an ordinary word and counts as an
        // argument.
        if (w.empty() || w[0][0] == '#')
            continue;
        ScriptCommand cmd;
        cmd.line = lineNo;
        std::string message;
        if (!parseLine(w, cmd, message)) {
            error.line = lineNo;
            error.message = message;
            out.clear();
            return false;
        }
        out.push_back(std::move(cmd));
    }
    // Times count from one common start, so lines may stand in any order. The sort must be stable:
    // a down and an up at the same second have to keep their order in the text.
    std::stable_sort(out.begin(), out.end(), [](const ScriptCommand& a, const ScriptCommand& b) {
        return a.atSeconds < b.atSeconds;
    });
    return true;
}

const char* playKeyName(ScriptCommand::PlayKey key) {
    switch (key) {
    case ScriptCommand::PlayKey::Jump:
        return "jump";
    case ScriptCommand::PlayKey::Slide:
        return "slide";
    case ScriptCommand::PlayKey::Pause:
        // Pause leaves the switch for the last return, so the function gives a name for any value.
        break;
    }
    return "pause";
}

const char* padButtonName(ScriptCommand::PadButton button) {
    using B = ScriptCommand::PadButton;
    switch (button) {
    case B::South:
        return "south";
    case B::East:
        return "east";
    case B::West:
        return "west";
    case B::North:
        return "north";
    case B::LeftShoulder:
        return "leftshoulder";
    case B::RightShoulder:
        return "rightshoulder";
    case B::Up:
        return "up";
    case B::Down:
        return "down";
    case B::Left:
        return "left";
    case B::Right:
        return "right";
    case B::Start:
        return "start";
    case B::Back:
        break;
    }
    return "back";
}

// Writes a line that parseScript can read back, such as "at 1.500000000 tap 10 20".
std::string formatScriptLine(const ScriptCommand& cmd) {
    // Nine decimals of seconds stay well inside the player's slack and far from the next frame;
    // nine significant digits give a float back exactly.
    char at[64];
    // Rounding to nine decimals shifts a time by at most 0.0000000005 s, half of the slack in
    // nextDue. One sixtieth of a second becomes 0.016666667, slightly late, yet still falls due on
    // its frame.
    std::snprintf(at, sizeof at, "at %.9f ", cmd.atSeconds);
    std::string line = at;
    for (const CommandForm& form : kCommands) {
        if (form.type != cmd.type)
            continue;
        line += form.name;
        char args[96] = "";
        if (form.args == CommandForm::Point)
            std::snprintf(args, sizeof args, " %.9g %.9g", static_cast<double>(cmd.xPoints),
                          static_cast<double>(cmd.yPoints));
        else if (form.args == CommandForm::KeyState)
            std::snprintf(args, sizeof args, " %s %s", playKeyName(cmd.key), cmd.pressed ? "down" : "up");
        else if (form.args == CommandForm::PadState)
            std::snprintf(args, sizeof args, " %s %s", padButtonName(cmd.pad), cmd.pressed ? "down" : "up");
        else if (form.args == CommandForm::Picture)
            std::snprintf(args, sizeof args, " %d", cmd.index);
        // The path goes in before args, which puts a picture's count after its name: "press NAME
        // 2". The count is written even when it is 1.
        if (form.args == CommandForm::PngPath || form.args == CommandForm::JsonPath ||
            form.args == CommandForm::Picture)
            line += " " + cmd.path;
        return line + args;
    }
    return line + "quit";
}

// Hands out at most one command per call and moves past it, so a caller repeats the call until it
// gets null. After a long frame the overdue commands come out one by one in time order. The
// pointer leads into the player's own list.
const ScriptCommand* ScriptPlayer::nextDue(double nowSeconds) {
    // A small slack so a command at exactly a frame boundary is not held back by rounding.
    if (next_ < commands_.size() && commands_[next_].atSeconds <= nowSeconds + 1e-9)
        return &commands_[next_++];
    return nullptr;
}

} // namespace desktop

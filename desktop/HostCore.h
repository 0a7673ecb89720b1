// What the desktop host and the browser host share: the launch's run options (seed, engine demo, a
// run entered at once, the autoplay controller), the scripted finger and the play keys, the script's
// commands, the gamepad (play buttons in a run, a highlight over the buttons in the menus), where the
// launch frame sits in a window that changed size, the frame's step and draw, background and
// foreground, screenshots and the state dump.
// Each host owns one core, hands it the parts it made (renderer, host calls, overlay) and its own
// input, and answers through HostCore::Host for what only it knows: where a result goes, what a
// return to the foreground does to its surface, and where inputs are recorded.
#pragma once

#include "FramePlacement.h"
#include "PadHighlight.h"
#include "Script.h"

#include "engine/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Renderer;
}

namespace desktop {

class DesktopHostCalls;
class DesktopOverlay;
class RunDriver;
class StateDump;

// How a launch starts: the same on every host (command line options, page address parameters).
struct HostRunOptions {
    std::optional<long> seed;         // random seed of the launch; the time when absent
    bool demo = false;                // the engine demo scene instead of the game
    std::string demoPage = "sprites"; // the demo's page
    std::string startRun;             // "CHAPTER[,CHARACTER[,PET]]": enter a run at launch
    bool autoplay = false;            // the autoplay controller plays the runs
    bool headband = false;            // the host answers isBTVersion with true (for the dump)
};

// A host's gamepads as polled this frame, all of them together: each button held on any pad, and
// the left stick that leans furthest (-1..1 each way, y growing downwards as pads report it).
struct PadState {
    bool held[ScriptCommand::kPadButtonCount] = {};
    float stickX = 0.f;
    float stickY = 0.f;
};

class HostCore {
public:
    class Host {
    public:
        virtual ~Host() = default;
        // A screenshot (PNG bytes) or a dump a script asked for, to keep under `path`. False when
        // it could not be kept (the host logs why).
        virtual bool writeScreenshot(const std::string& path, const std::vector<uint8_t>& png) = 0;
        virtual bool writeDump(const std::string& path, const StateDump& dump) = 0;
        // The game has its run driver and is about to launch (the desktop's session player joins).
        virtual void gameLaunching() {}
        // Before every step: inputs of the host's own (the session player's), through runCommand.
        virtual void beforeStep() {}
        // Back from the background, before the game hears of it (a surface to recreate, a clock).
        virtual void returningToForeground() {}
        // Every input handed to the game, as a script command at the host's time.
        virtual void inputHanded(const ScriptCommand& /*cmd*/) {}
        // The host's own fields in a dump.
        virtual void addToDump(StateDump& /*dump*/) {}
        // A script's quit command.
        virtual void quitting() {}
    };

    // `logName` starts the core's log lines ("desktop", "web").
    HostCore(Host& host, HostRunOptions options, std::string logName);
    ~HostCore();
    HostCore(const HostCore&) = delete;
    HostCore& operator=(const HostCore&) = delete;

    // The host's parts; they stay until the host tears the game down.
    void attach(engine::Renderer& renderer, DesktopHostCalls& calls, DesktopOverlay& overlay);
    void loadScript(std::vector<ScriptCommand> commands);

    // Before the host opens its surface: work the launch can start early (the title's loading
    // picture decodes meanwhile). The demo needs none.
    void prepareLaunch(int widthPixels, int heightPixels);
    // Starts the game (or the engine demo) on a surface this size, then enters the run asked for.
    void launch(int widthPixels, int heightPixels);

    // One frame: the scripted finger lifts, the host's own inputs come, the director steps by
    // `dtSeconds` and draws, then the script's commands due by then play (screenshots see the frame).
    void frame(double dtSeconds);
    void runCommand(const ScriptCommand& cmd);

    // Input of the host's own. phase: 0 down, 1 move, 2 up; `windowPixels` from the window's top
    // left, mapped through the frame's placement.
    void sendTouch(int phase, int id, engine::Vec2 windowPixels);
    void pressKey(ScriptCommand::PlayKey key, bool down);
    // A gamepad button went down or up (a host's pad, a script). In a run that is being played:
    // south jumps, east, the left shoulder or down slides while held, start pauses. Elsewhere the
    // directions move the highlight over the buttons and south taps it. Back is the back key
    // everywhere. Recorded as a pad command.
    void pressPad(ScriptCommand::PadButton button, bool down);
    // The host's pads as polled before this frame: each change since the last poll is a pressPad,
    // the stick's four ways pressing the d-pad's (once it leans past half way, until it is back
    // under a third).
    void updatePads(const PadState& state);
    // The window now has this many pixels; the game keeps its launch frame, shown scaled to fit.
    void setWindowSize(int widthPixels, int heightPixels);
    const FramePlacement& placement() const { return placement_; }
    void pressBack();
    void enterBackground();
    void enterForeground();
    // The GL objects were made again (a recreated surface, a restored context): every texture
    // and glyph goes up again.
    void surfaceRecreated(int widthPixels, int heightPixels);
    void quit() { quit_ = true; }

    bool screenshot(const std::string& path);
    bool dump(const std::string& path);

    double seconds() const { return hostSeconds_; }
    uint64_t frames() const { return frames_; }
    bool inBackground() const { return inBackground_; }
    bool quitAsked() const { return quit_; }
    bool writeFailed() const { return writeFailed_; }
    bool demoMode() const { return demoMode_; }
    bool tapPending() const { return tapUpPending_; }
    bool scriptFinished() const { return script_.finished(); }
    bool scriptEmpty() const { return script_.empty(); }
    RunDriver* runDriver() const { return runDriver_.get(); }
    const HostRunOptions& options() const { return options_; }

    // Frame pixels (origin top left) and design points.
    engine::Vec2 designToViewPixels(engine::Vec2 designPoints) const;
    engine::Vec2 viewPixelsToDesign(engine::Vec2 viewPixels) const;
    // The pad's highlight (shown() false when there is none).
    const PadHighlight& padHighlight() const { return highlight_; }

private:
    void playDueCommands();
    void finishPendingTap();
    void pressButton(const ScriptCommand& cmd);
    void handed(ScriptCommand::Type type, engine::Vec2 designPoints = engine::Vec2());
    // A touch in frame pixels; `record` false for the pad's own taps (the pad command is recorded).
    void touchFrame(int phase, int id, engine::Vec2 framePixels, bool record);
    void backKey();
    bool runIsBeingPlayed() const;
    void padInRun(ScriptCommand::PadButton button, bool down);
    void padInMenus(ScriptCommand::PadButton button); // a press
    // The scripted finger taps here for the pad (lifting on the next frame), unrecorded.
    void padTap(engine::Vec2 designPoints);
    // After each step: the highlight follows its button (or goes with it) and the overlay shows it.
    void followHighlight();

    Host& host_;
    HostRunOptions options_;
    std::string logName_;
    engine::Renderer* renderer_ = nullptr;
    DesktopHostCalls* calls_ = nullptr;
    DesktopOverlay* overlay_ = nullptr;
    ScriptPlayer script_;
    std::unique_ptr<RunDriver> runDriver_;
    bool demoMode_ = false;
    bool inBackground_ = false;
    bool quit_ = false;
    bool writeFailed_ = false;
    double hostSeconds_ = 0.0; // host clock: game time headless and scripted, real time otherwise
    uint64_t frames_ = 0;
    // A scripted tap lifts its finger on the frame after it went down.
    bool tapUpPending_ = false;
    bool tapUpRecorded_ = true;
    engine::Vec2 tapUpPoints_;
    FramePlacement placement_;
    PadHighlight highlight_;
    bool padHeld_[ScriptCommand::kPadButtonCount] = {};    // as handed to the game
    bool polledHeld_[ScriptCommand::kPadButtonCount] = {}; // the host's last poll, stick as d-pad
    bool stickWays_[4] = {};                               // up, down, left, right
    // Frames after a pad press in which the highlight is checked against what lies over it.
    static constexpr int kFramesOfFullRefresh = 90;
    int framesOfFullRefresh_ = 0;
    bool padJumping_ = false; // the pad's jump went down in a run
    bool padSliding_ = false;
};

} // namespace desktop

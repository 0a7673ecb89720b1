// The browser host: plays the part of the Android activity on a web page. It creates the WebGL
// context on the page's canvas, sizes the canvas to the page and the device pixel ratio, hands the
// size to the game's native initialisation, and lets the browser's animation frames drive
// Director::step through emscripten_set_main_loop (no Asyncify). Mouse and touch become touches,
// Escape and Backspace the back key, gamepads (the Gamepad API, polled each frame) the pad's
// buttons, a hidden page the background. The launch options (a run
// entered at once, autoplay), the script's commands and the frame's step are the desktop host's
// (desktop::HostCore); a script's screenshots and dumps are sent back to the page's server when
// web/ScriptPolicy.h allows it.
// main() builds the one host and starts it; the browser keeps it until the tab closes.
#pragma once

#include <memory>
#include <string>

namespace web {

struct WebOptions {
    std::string script;    // script text (the page's "script" parameter), empty for none
    long long seed = -1;   // the "seed" parameter, -1 for none
    int language = -1;     // the "language" parameter, -1 for the browser's own
    std::string demoPage;  // the "demo" parameter: the engine demo's page instead of the game
    std::string startRun;  // the "start-run" parameter, "CHAPTER[,CHARACTER[,PET]]": a run at launch
    bool autoplay = false; // the "autoplay" parameter: the autoplay controller plays the runs
};

class WebHost {
public:
    explicit WebHost(WebOptions options);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Sets everything up and hands the frames to the browser; returns at once. False when the page
    // cannot run the game (no WebGL, a malformed script): the reason is logged and on the page.
    bool start();

    // One animation frame (called by the main loop).
    void frame();

    // A script's fixed step, the desktop's headless one, so a script gives the same state on both.
    static constexpr double kFixedStepSeconds = 1.0 / 60.0;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace web

// The desktop's window and GL ES 2 context on SDL2, and its input turned into plain events the host
// maps onto the director (touches, the back key, background and foreground, resizing and the full
// screen key), with the game controllers plugged in polled as one pad. The desktop host owns one; headless
// runs make the same window on SDL's "offscreen" driver, which renders through EGL on Mesa's software
// rasteriser with no display. On X11 it presents through GLX, EGL where GLX fails.
#pragma once

#include <memory>
#include <string>

namespace engine {

struct WindowEvent {
    enum class Type {
        Quit,
        PointerDown, // mouse button or finger, window pixels with y down
        PointerMove,
        PointerUp,
        Back,      // Escape, Backspace, the Android back key
        FocusLost, // the window lost keyboard focus
        FocusGained,
        Minimized,
        Restored,
        Resized,          // width/height hold the new drawable size in pixels
        KeyYes,           // Y or Enter: answers a confirm overlay
        KeyNo,            // N: answers a confirm overlay
        Key,              // one of the play keys went down or up (`key`, `pressed`)
        ToggleFullscreen, // F11 or Alt+Enter
    };
    // The keys a game may play with besides the pointer.
    enum class PlayKey { Space, Up, Down, Shift, P };
    Type type = Type::Quit;
    int pointerId = 0; // 0 for the mouse, 1 + finger index for touches
    float xPixels = 0.f;
    float yPixels = 0.f;
    int widthPixels = 0;
    int heightPixels = 0;
    PlayKey key = PlayKey::Space;
    bool pressed = false;
};

// Every game controller plugged in, as one pad: a button is held when it is held on any of them, and
// the left stick is the one leaning furthest. Buttons by position (south is A on most pads).
struct GamepadState {
    enum Button {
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
        Back,
        kButtons
    };
    bool held[kButtons] = {};
    float stickX = 0.f; // -1 left .. 1 right
    float stickY = 0.f; // -1 up .. 1 down
    int connected = 0;
};

class SdlWindow {
public:
    struct Options {
        int widthPixels = 960;
        int heightPixels = 640;
        bool headless = false;   // the offscreen driver, no visible window
        bool fullscreen = false; // borderless full screen on the desktop's display (not headless)
        bool vsync = true;
        std::string title = "Varnetide";
    };

    // The video driver SDL would open a window on now ("x11", "wayland", ...), or "" when it finds
    // none; "offscreen" without SDL_VIDEODRIVER, DISPLAY or WAYLAND_DISPLAY set. "offscreen" and "dummy" mean
    // there is no display to show a window on. A display it finds stays connected for create().
    static std::string probeVideoDriver();
    static bool isDisplayDriver(const std::string& driver) {
        return !driver.empty() && driver != "offscreen" && driver != "dummy";
    }

    // Opens the window and makes its GLES 2 context current. nullptr (with `error`) when SDL or GL
    // cannot be started, e.g. no display or no EGL.
    static std::unique_ptr<SdlWindow> create(const Options& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Next pending event; false when there is none.
    bool pollEvent(WindowEvent& out);
    void swapBuffers();
    int getDrawableWidthPixels() const;
    int getDrawableHeightPixels() const;
    bool isHeadless() const { return options_.headless; }

    // Borderless full screen over the display, or back to the window it was. Headless: nothing.
    void setFullscreen(bool on);
    bool isFullscreen() const;

    // The controllers' buttons and stick now. Headless windows open no controllers.
    void readGamepads(GamepadState& out) const;

    // Throws the GL context away and makes a new one, as Android does with the surface when the app
    // returns; the caller must rebuild every GL object afterwards.
    bool recreateContext(std::string& error);

    // The video driver and how frames reach it: "x11 through GLX", "offscreen through EGL", ...
    std::string describePresentPath() const;

    // Monotonic time for the host's frame clock (the only clock the game sees is the director's dt).
    static double nowSeconds();
    // A GL entry point of the current context's library by name (for extensions), or nullptr.
    static void* glProcAddress(const char* name);

private:
    SdlWindow() = default;
    static bool isX11();
    bool openOn(bool forceEgl, std::string& error);
    void closeWindow();
    bool makeContext(std::string& error);
    static bool glLibraryHeld_; // the process's own reference to the GL library
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Options options_;
};

} // namespace engine

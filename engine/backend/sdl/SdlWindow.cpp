#include "sdl/SdlWindow.h"

#include "engine/Log.h"

#include <SDL.h>

#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace engine {

bool SdlWindow::glLibraryHeld_ = false;

struct SdlWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool mouseDown = false;
    bool controllersUp = false; // the game controller subsystem started
    // Controllers plugged in, opened as they arrive (SDL announces those already there at start).
    static constexpr int kMaxControllers = 4;
    SDL_GameController* controllers[kMaxControllers] = {};

    void openController(int deviceIndex);
    void closeController(SDL_JoystickID instance);
};

void SdlWindow::Impl::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex))
        return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* c : controllers)
        if (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id)
            return;
    for (SDL_GameController*& slot : controllers) {
        if (slot)
            continue;
        slot = SDL_GameControllerOpen(deviceIndex);
        if (slot)
            log("desktop: gamepad connected: %s",
                SDL_GameControllerName(slot) ? SDL_GameControllerName(slot) : "?");
        else
            log("desktop: a gamepad could not be opened: %s", SDL_GetError());
        return;
    }
    log("desktop: more than %d gamepads; the new one is not used", kMaxControllers);
}

void SdlWindow::Impl::closeController(SDL_JoystickID instance) {
    for (SDL_GameController*& c : controllers) {
        if (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == instance) {
            log("desktop: gamepad disconnected: %s",
                SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
            SDL_GameControllerClose(c);
            c = nullptr;
        }
    }
}

std::string SdlWindow::probeVideoDriver() {
    // Without a driver asked for and no X or Wayland display named, SDL would only find its
    // offscreen one (after the Wayland client prints its own complaint about the missing display).
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return "offscreen";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::string();
    const char* name = SDL_GetCurrentVideoDriver();
    std::string driver = name ? name : "";
    // A display found is kept for the window that follows: connecting to it again would cost the
    // launch as much once more (and an X server that resets when its last client leaves may refuse
    // the second connection for a moment).
    if (!isDisplayDriver(driver))
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return driver;
}

std::unique_ptr<SdlWindow> SdlWindow::create(const Options& options, std::string& error) {
    // Headless always renders offscreen; only the GL-less "dummy" driver may be asked for instead
    // (it makes the host fall back to drawing nothing, which is how that path is tested).
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (options.headless && !(driver && std::string(driver) == "dummy"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Touches arrive as finger events; the mouse copies SDL would make of them are not wanted.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->options_ = options;
    w->impl_ = std::make_unique<Impl>();
    // On X11 a window presents through GLX, which hands Mesa's frames to the server in shared memory
    // (its EGL sends each back buffer through the X socket: twice the time a frame for a software
    // renderer). SDL picks GLX for a GLES context when the server offers GLX's ES profile; where GLX
    // still fails, the window is made again on EGL. Wayland and the offscreen driver use EGL anyway.
    if (!w->openOn(/*forceEgl=*/false, error)) {
        if (!isX11())
            return nullptr;
        const std::string glxError = error;
        w->closeWindow();
        if (!w->openOn(/*forceEgl=*/true, error)) {
            error = glxError + "; on EGL: " + error;
            return nullptr;
        }
    }
    // Pads are for a player at a window; a headless run plays only its script.
    if (!options.headless) {
        w->impl_->controllersUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!w->impl_->controllersUp)
            log("desktop: no gamepads (%s)", SDL_GetError());
    }
    return w;
}

bool SdlWindow::isX11() {
    const char* name = SDL_GetCurrentVideoDriver();
    return name && std::string(name) == "x11";
}

// Loads the GL library for this kind of context (SDL chooses GLX or EGL when it loads it, from the
// attributes set then), opens the window and makes the context current.
bool SdlWindow::openOn(bool forceEgl, std::string& error) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, forceEgl ? "1" : "0");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // 2D quads drawn in order need no depth or stencil buffer (SDL asks for a 16-bit depth buffer
    // unless told otherwise): a window-sized buffer less.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // One reference to the GL library held for the whole process, so closing the last window does
    // not unload the driver (see the destructor); given back only to switch from GLX to EGL.
    if (!glLibraryHeld_ && SDL_GL_LoadLibrary(nullptr) == 0)
        glLibraryHeld_ = true;
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options_.headless)
        flags |= SDL_WINDOW_HIDDEN;
    else
        flags |= SDL_WINDOW_RESIZABLE |
                 (options_.fullscreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
    impl_->window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options_.widthPixels, options_.heightPixels, flags);
    if (!impl_->window) {
        error = std::string("SDL window: ") + SDL_GetError();
        return false;
    }
    return makeContext(error);
}

void SdlWindow::closeWindow() {
    if (impl_->context)
        SDL_GL_DeleteContext(impl_->context);
    impl_->context = nullptr;
    if (impl_->window)
        SDL_DestroyWindow(impl_->window);
    impl_->window = nullptr;
    if (glLibraryHeld_) {
        SDL_GL_UnloadLibrary();
        glLibraryHeld_ = false;
    }
}

std::string SdlWindow::describePresentPath() const {
    // A context made through GLX is GLX's current one; SDL loads the GLX library only for it.
    using GetCurrentContext = void* (*)();
    auto glxCurrent = reinterpret_cast<GetCurrentContext>(dlsym(RTLD_DEFAULT, "glXGetCurrentContext"));
    const bool glx = isX11() && glxCurrent && glxCurrent();
    const char* driver = SDL_GetCurrentVideoDriver();
    return std::string(driver ? driver : "?") + (glx ? " through GLX" : " through EGL");
}

bool SdlWindow::makeContext(std::string& error) {
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) {
        error = std::string("GLES 2 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    // Headless runs go as fast as the machine allows; a window follows the display.
    SDL_GL_SetSwapInterval(options_.headless || !options_.vsync ? 0 : 1);
    return true;
}

SdlWindow::~SdlWindow() {
    if (!impl_)
        return;
    for (SDL_GameController*& c : impl_->controllers) {
        if (c)
            SDL_GameControllerClose(c);
        c = nullptr;
    }
    if (impl_->controllersUp)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (impl_->context)
        SDL_GL_DeleteContext(impl_->context);
    if (impl_->window)
        SDL_DestroyWindow(impl_->window);
    // The video subsystem (and with it the GL driver) stays loaded until the process ends: quitting
    // it unloads the driver, which makes the next window slow to open and leaves the driver's own
    // allocations looking leaked.
}

bool SdlWindow::recreateContext(std::string& error) {
    if (impl_->context)
        SDL_GL_DeleteContext(impl_->context);
    impl_->context = nullptr;
    return makeContext(error);
}

void SdlWindow::setFullscreen(bool on) {
    if (options_.headless || on == isFullscreen())
        return;
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log("desktop: could not %s full screen: %s", on ? "enter" : "leave", SDL_GetError());
}

bool SdlWindow::isFullscreen() const {
    return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlWindow::readGamepads(GamepadState& out) const {
    out = GamepadState{};
    static constexpr SDL_GameControllerButton kButtons[GamepadState::kButtons] = {
        SDL_CONTROLLER_BUTTON_A,
        SDL_CONTROLLER_BUTTON_B,
        SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,
        SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
        SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_DPAD_UP,
        SDL_CONTROLLER_BUTTON_DPAD_DOWN,
        SDL_CONTROLLER_BUTTON_DPAD_LEFT,
        SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
        SDL_CONTROLLER_BUTTON_START,
        SDL_CONTROLLER_BUTTON_BACK};
    float furthest = 0.f;
    for (SDL_GameController* c : impl_->controllers) {
        if (!c)
            continue;
        ++out.connected;
        for (int b = 0; b < GamepadState::kButtons; ++b)
            out.held[b] = out.held[b] || SDL_GameControllerGetButton(c, kButtons[b]) != 0;
        const float x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX) / 32767.f;
        const float y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY) / 32767.f;
        if (x * x + y * y > furthest) {
            furthest = x * x + y * y;
            out.stickX = x;
            out.stickY = y;
        }
    }
}

void SdlWindow::swapBuffers() {
    SDL_GL_SwapWindow(impl_->window);
}

int SdlWindow::getDrawableWidthPixels() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int SdlWindow::getDrawableHeightPixels() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

void* SdlWindow::glProcAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

double SdlWindow::nowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

namespace {

bool playKeyOf(SDL_Keycode code, WindowEvent::PlayKey& out) {
    using K = WindowEvent::PlayKey;
    switch (code) {
    case SDLK_SPACE:
        out = K::Space;
        return true;
    case SDLK_UP:
        out = K::Up;
        return true;
    case SDLK_DOWN:
        out = K::Down;
        return true;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        out = K::Shift;
        return true;
    case SDLK_p:
        out = K::P;
        return true;
    default:
        return false;
    }
}

} // namespace

bool SdlWindow::pollEvent(WindowEvent& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        out = WindowEvent{};
        switch (e.type) {
        case SDL_QUIT:
            out.type = WindowEvent::Type::Quit;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                continue;
            impl_->mouseDown = e.type == SDL_MOUSEBUTTONDOWN;
            out.type = impl_->mouseDown ? WindowEvent::Type::PointerDown : WindowEvent::Type::PointerUp;
            out.xPixels = static_cast<float>(e.button.x);
            out.yPixels = static_cast<float>(e.button.y);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !impl_->mouseDown)
                continue;
            out.type = WindowEvent::Type::PointerMove;
            out.xPixels = static_cast<float>(e.motion.x);
            out.yPixels = static_cast<float>(e.motion.y);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            out.type = e.type == SDL_FINGERDOWN ? WindowEvent::Type::PointerDown
                       : e.type == SDL_FINGERUP ? WindowEvent::Type::PointerUp
                                                : WindowEvent::Type::PointerMove;
            out.pointerId = 1 + static_cast<int>(e.tfinger.fingerId & 0xffff);
            out.xPixels = e.tfinger.x * static_cast<float>(getDrawableWidthPixels());
            out.yPixels = e.tfinger.y * static_cast<float>(getDrawableHeightPixels());
            return true;
        case SDL_KEYUP:
            if (playKeyOf(e.key.keysym.sym, out.key)) {
                out.type = WindowEvent::Type::Key;
                out.pressed = false;
                return true;
            }
            continue;
        case SDL_CONTROLLERDEVICEADDED:
            impl_->openController(e.cdevice.which);
            continue;
        case SDL_CONTROLLERDEVICEREMOVED:
            impl_->closeController(e.cdevice.which);
            continue;
        case SDL_KEYDOWN:
            if (e.key.repeat)
                continue;
            if (e.key.keysym.sym == SDLK_F11 ||
                ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                 (e.key.keysym.mod & KMOD_ALT))) {
                out.type = WindowEvent::Type::ToggleFullscreen;
                return true;
            }
            if (playKeyOf(e.key.keysym.sym, out.key)) {
                out.type = WindowEvent::Type::Key;
                out.pressed = true;
                return true;
            }
            switch (e.key.keysym.sym) {
            case SDLK_ESCAPE:
            case SDLK_BACKSPACE:
            case SDLK_AC_BACK:
                out.type = WindowEvent::Type::Back;
                return true;
            case SDLK_y:
            case SDLK_RETURN:
                out.type = WindowEvent::Type::KeyYes;
                return true;
            case SDLK_n:
                out.type = WindowEvent::Type::KeyNo;
                return true;
            default:
                continue;
            }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                out.type = WindowEvent::Type::FocusLost;
                return true;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                out.type = WindowEvent::Type::FocusGained;
                return true;
            case SDL_WINDOWEVENT_MINIMIZED:
                out.type = WindowEvent::Type::Minimized;
                return true;
            case SDL_WINDOWEVENT_RESTORED:
                out.type = WindowEvent::Type::Restored;
                return true;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                out.type = WindowEvent::Type::Resized;
                out.widthPixels = getDrawableWidthPixels();
                out.heightPixels = getDrawableHeightPixels();
                return true;
            default:
                continue;
            }
        default:
            continue;
        }
    }
    return false;
}

} // namespace engine

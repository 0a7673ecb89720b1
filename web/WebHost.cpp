#include "WebHost.h"

#include "ArtSet.h"
#include "ScriptPolicy.h"
#include "WebAudioBackend.h"
#include "WebSaveFileOps.h"

#include "DesktopHostCalls.h"
#include "DesktopOverlay.h"
#include "HostCore.h"
#include "RunOptions.h"
#include "Script.h"
#include "StateDump.h"

#include "App/JNIFunctions.h"
#include "Launch/AppDelegate.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Language.h"
#include "engine/Log.h"
#include "engine/SceneRenderer.h"
#include "engine/SettingsStore.h"
#include "gles2/Gles2Renderer.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace web {
namespace {

// Where the page's file system holds the runtime assets and the player's record.
constexpr const char* kAssetsFolder = "/assets";
constexpr const char* kSaveFolder = "/save";
// The longest real frame time handed to the game at once (a tab throttled in the background, a
// stall), so the world does not jump.
constexpr double kMaxRealStepSeconds = 0.1;
// Size of the slot arrays, indexes 0 to 7: seven fingers can be held at once beside the mouse.
constexpr int kMaxPointers = 8;
constexpr const char* kCanvas = "#canvas";

// clang-format off
// Sends a script's screenshot or dump back to the server that served the page (the test's server
// keeps it under its results folder; a plain file server refuses it, which is only logged).
EM_JS(void, sendResult, (const char* name, const uint8_t* bytes, int length), {
    const file = UTF8ToString(name);
    const body = HEAPU8.slice(bytes, bytes + length);
    fetch("results/" + encodeURIComponent(file), {method: "PUT", body: body})
        .catch(function(e) { console.error("varnetide: could not send " + file + ": " + e); });
});
// The scripted session has quit (a test that is sent nothing back watches for it).
EM_JS(void, markQuit, (), { Module.varnetideQuit = true; });
EM_JS(int, askConfirm, (const char* text), { return window.confirm(UTF8ToString(text)) ? 1 : 0; });
EM_JS(void, showPageMessage, (const char* text), {
    const box = document.getElementById("status");
    if (box) { box.textContent = UTF8ToString(text); box.style.display = "block"; }
});
EM_JS(void, markFirstFrame, (), {
    if (!Module.firstFrameMs) {
        Module.firstFrameMs = performance.now();
        console.log("varnetide: first frame at " + Module.firstFrameMs.toFixed(0) + " ms");
        const box = document.getElementById("status");
        if (box) box.style.display = "none";
    }
});
// clang-format on

std::string baseName(const std::string& path) {
    // "out/shots/a.png" gives "a.png"; a name without a slash comes back unchanged.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The play keys: Space or Up jump, Down or Shift slide, P pauses.
bool playKeyOf(const char* code, desktop::ScriptCommand::PlayKey& key) {
    using K = desktop::ScriptCommand::PlayKey;
    // The browser's code string names the key's position, not its letter, so the keys stay in
    // place on other keyboard layouts. key is written only on a match.
    if (!std::strcmp(code, "Space") || !std::strcmp(code, "ArrowUp"))
        key = K::Jump;
    else if (!std::strcmp(code, "ArrowDown") || !std::strcmp(code, "ShiftLeft") ||
             !std::strcmp(code, "ShiftRight"))
        key = K::Slide;
    else if (!std::strcmp(code, "KeyP"))
        key = K::Pause;
    else
        return false;
    return true;
}

desktop::HostRunOptions runOptionsOf(const WebOptions& o) {
    desktop::HostRunOptions r;
    // A negative seed means none was given and leaves the default of HostRunOptions in place; 0 is
    // a seed like any other.
    if (o.seed >= 0)
        r.seed = static_cast<long>(o.seed);
    r.demo = !o.demoPage.empty();
    r.demoPage = o.demoPage.empty() ? "main" : o.demoPage;
    r.startRun = o.startRun;
    r.autoplay = o.autoplay;
    return r;
}

} // namespace

using desktop::DesktopHostCalls;
using desktop::DesktopOverlay;
using desktop::HostCore;
using desktop::ScriptCommand;
using desktop::StateDump;

struct WebHost::Impl final : HostCore::Host {
    WebOptions options;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::unique_ptr<engine::Gles2Renderer> renderer;
    engine::SceneRenderer sceneRenderer;
    std::unique_ptr<DesktopHostCalls> hostCalls;
    std::unique_ptr<DesktopOverlay> overlay;
    std::unique_ptr<WebSaveFileOps> saveOps;
    HostCore core;
    bool scripted = false;
    bool sendsResults = false; // ScriptPolicy::sendsResults
    bool asideChecked = false; // the records put aside at load have been kept
    bool contextLost = false;
    bool ended = false;
    bool padWithoutMappingLogged = false;
    // Time of the previous frame() in milliseconds; negative means there is none to measure from,
    // and the next step is then the fixed one.
    double lastNowMs = -1.0;
    // Size of the canvas's drawing buffer in real pixels, not page units. Zero width marks that
    // fitCanvas() has not run yet.
    int widthPixels = 0;
    int heightPixels = 0;
    // Browser touch identifiers are arbitrary numbers: each held finger gets a slot 1..7 (slot 0
    // is the mouse and the scripted finger).
    long touchIds[kMaxPointers] = {};
    // Entry 0 tells whether the left mouse button is held; the others tell which entries of
    // touchIds are valid.
    bool touchUsed[kMaxPointers] = {};

    // options is declared before core and so is initialised first; runOptionsOf() would otherwise
    // read an unbuilt object. core gets *this while later members are still unset.
    explicit Impl(WebOptions o) : options(std::move(o)), core(*this, runOptionsOf(options), "web") {}

    bool start();
    void frame();
    bool createContext();
    void fitCanvas();
    void installCallbacks();
    void pollGamepads();
    engine::Vec2 cssToPixels(double x, double y) const;
    int slotForTouch(long identifier, bool create);
    void answerStoreOnPage();

    // HostCore::Host: results go back to the page's server.
    bool writeScreenshot(const std::string& path, const std::vector<uint8_t>& png) override;
    bool writeDump(const std::string& path, const StateDump& dump) override;
    void returningToForeground() override;
    void addToDump(StateDump& dump) override;
    void quitting() override;
};

WebHost::WebHost(WebOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
// Defined here because unique_ptr can delete Impl only where the type is complete; the header
// merely declares it.
WebHost::~WebHost() = default;

bool WebHost::start() {
    return impl_->start();
}

void WebHost::frame() {
    impl_->frame();
}

bool WebHost::Impl::createContext() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE; // the game draws opaque frames; an opaque canvas composites faster
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    // WebGL 1 is the browser's form of OpenGL ES 2.0, the interface Gles2Renderer is named for and
    // draws through.
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    context = emscripten_webgl_create_context(kCanvas, &attrs);
    // Failures come back as zero or a negative code, so testing for zero alone would let errors
    // through as handles.
    if (context <= 0)
        return false;
    emscripten_webgl_make_context_current(context);
    return true;
}

// The canvas's drawing buffer follows its size on the page times the device pixel ratio, so one
// design point covers as many real pixels as the screen has.
void WebHost::Impl::fitCanvas() {
    const CanvasPixels canvas = canvasPixels();
    const int w = canvas.width, h = canvas.height;
    // This runs every frame in place of a resize event. The early return matters: setting a
    // canvas's size clears its contents, even when the size is the same.
    if (w == widthPixels && h == heightPixels)
        return;
    // The first call comes from start(), before the core is launched. It only sizes the canvas,
    // and core.launch() receives the same numbers afterwards.
    const bool first = widthPixels == 0;
    widthPixels = w;
    heightPixels = h;
    emscripten_set_canvas_element_size(kCanvas, w, h);
    if (first)
        return;
    // A resize keeps the art set chosen at launch and fits the design area again by its policy.
    engine::Director& director = engine::Director::getInstance();
    const auto g =
        AppDelegate::computeLaunchGeometry(engine::Size(static_cast<float>(w), static_cast<float>(h)));
    director.setFrameSize(engine::Size(static_cast<float>(w), static_cast<float>(h)));
    director.setDesignResolutionSize(g.designSizePoints.width, g.designSizePoints.height,
                                     g.policy == AppDelegate::FitPolicy::NoBorder
                                         ? engine::ResolutionPolicy::NoBorder
                                         : engine::ResolutionPolicy::FixedHeight);
}

bool WebHost::Impl::start() {
    if (!options.script.empty()) {
        std::vector<ScriptCommand> commands;
        desktop::ScriptError error;
        if (!desktop::parseScript(options.script, commands, error)) {
            const std::string why = "script line " + std::to_string(error.line) + ": " + error.message;
            engine::log("web: %s", why.c_str());
            showPageMessage(why.c_str());
            return false;
        }
        core.loadScript(std::move(commands));
        scripted = true;
        sendsResults = ScriptPolicy::sendsResults();
        if (!sendsResults)
            engine::log("web: this page was not served from the loopback address: its script plays on a "
                        "record of its own and sends nothing back");
    }
    engine::FileUtils::getInstance().setResourceRoot(kAssetsFolder);
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    saveOps = std::make_unique<WebSaveFileOps>(std::string(kSaveFolder) + "/settings.txt",
                                               ScriptPolicy::usesStoredRecord());
    store.setFileOps(saveOps.get());
    store.setLocation(kSaveFolder);
    if (options.language >= 0)
        engine::setLanguageOverride(options.language);
    // A scripted page (a test) plays silently, through the engine's silent backend.
    if (scripted)
        engine::AudioEngine::getInstance().setBackend(nullptr);
    else
        engine::AudioEngine::getInstance().setBackend(std::make_unique<WebAudioBackend>());

    // Nobody answers a dialog in a scripted session: the store declines, as headless desktops do.
    hostCalls = std::make_unique<DesktopHostCalls>(false, scripted ? desktop::StoreAnswer::Decline
                                                                   : desktop::StoreAnswer::Ask);
    JNIFunctions::setHostCalls(hostCalls.get());

    fitCanvas();
    if (!createContext()) {
        showPageMessage("This browser cannot open WebGL, which the game draws with.");
        return false;
    }
    renderer = std::make_unique<engine::Gles2Renderer>();
    std::string error;
    if (!renderer->init(error)) {
        engine::log("web: %s", error.c_str());
        showPageMessage(error.c_str());
        return false;
    }
    engine::log("renderer: %s", renderer->describeContext().c_str());
    sceneRenderer.setRenderer(renderer.get());
    overlay = std::make_unique<DesktopOverlay>(*hostCalls);
    core.attach(*renderer, *hostCalls, *overlay);
    sceneRenderer.setOverlay([this](engine::Renderer& r) { overlay->draw(r); });
    engine::Director::getInstance().setSceneDrawer(&sceneRenderer);
    core.launch(widthPixels, heightPixels);
    installCallbacks();
    return true;
}

void WebHost::Impl::frame() {
    if (ended)
        return;
    fitCanvas();
    double dt = kFixedStepSeconds;
    const double nowMs = emscripten_get_now();
    if (!scripted && lastNowMs >= 0.0)
        dt = std::min((nowMs - lastNowMs) / 1000.0, kMaxRealStepSeconds);
    lastNowMs = nowMs;
    if (core.inBackground() || contextLost)
        return;
    pollGamepads();
    core.frame(dt);
    markFirstFrame();
    // The store has read the record by the end of the first frame: a record it put aside whole
    // (no save follows) is kept now.
    if (!asideChecked) {
        asideChecked = true;
        saveOps->keepRecordsPutAside();
    }
    answerStoreOnPage();
    if (engine::Director::getInstance().isEnded()) {
        engine::log("web: the game ended");
        showPageMessage("The game has ended. Reload the page to play again.");
        core.quit();
    }
    if (core.quitAsked()) {
        ended = true;
        emscripten_cancel_main_loop();
    }
}

// Every connected pad on the browser's standard mapping, as one pad (a scripted page plays only its
// script). Browsers report a pad only after one of its buttons has been pressed on the page.
void WebHost::Impl::pollGamepads() {
    if (scripted || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    // The standard mapping's button numbers for south, east, west, north, the shoulders, the d-pad's
    // up, down, left and right, start and back (select), in the script's order.
    static constexpr int kStandardButtons[ScriptCommand::kPadButtonCount] = {0,  1,  2,  3,  4, 5,
                                                                             12, 13, 14, 15, 9, 8};
    desktop::PadState state;
    float furthest = 0.f;
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent pad;
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected)
            continue;
        if (std::strcmp(pad.mapping, "standard") != 0) {
            if (!padWithoutMappingLogged)
                engine::log("web: gamepad '%s' has no standard mapping; it is not used", pad.id);
            padWithoutMappingLogged = true;
            continue;
        }
        for (int b = 0; b < ScriptCommand::kPadButtonCount; ++b)
            state.held[b] = state.held[b] ||
                            (kStandardButtons[b] < pad.numButtons && pad.digitalButton[kStandardButtons[b]]);
        if (pad.numAxes >= 2) {
            const float x = static_cast<float>(pad.axis[0]), y = static_cast<float>(pad.axis[1]);
            if (x * x + y * y > furthest) {
                furthest = x * x + y * y;
                state.stickX = x;
                state.stickY = y;
            }
        }
    }
    core.updatePads(state);
}

// The stand-in store asks on the page itself: the browser's confirm box answers it.
void WebHost::Impl::answerStoreOnPage() {
    const auto pending = hostCalls->getPendingPurchase();
    if (!pending || scripted)
        return;
    const std::string text = "Stand-in store: buy item " + std::to_string(*pending) + "?";
    hostCalls->answerPurchase(askConfirm(text.c_str()) != 0);
}

engine::Vec2 WebHost::Impl::cssToPixels(double x, double y) const {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    // Page units to buffer pixels: on a canvas 800 units wide with a 1600 pixel buffer, x = 100
    // becomes 200. A size of zero falls back to a scale of 1 and avoids the division.
    const double sx = cssWidth > 0 ? widthPixels / cssWidth : 1.0;
    const double sy = cssHeight > 0 ? heightPixels / cssHeight : 1.0;
    return engine::Vec2(static_cast<float>(x * sx), static_cast<float>(y * sy));
}

bool WebHost::Impl::writeScreenshot(const std::string& path, const std::vector<uint8_t>& png) {
    if (!sendsResults)
        return true;
    sendResult(baseName(path).c_str(), png.data(), static_cast<int>(png.size()));
    return true;
}

bool WebHost::Impl::writeDump(const std::string& path, const StateDump& dump) {
    if (!sendsResults)
        return true;
    const std::string text = dump.toJson();
    sendResult(baseName(path).c_str(), reinterpret_cast<const uint8_t*>(text.data()),
               static_cast<int>(text.size()));
    return true;
}

void WebHost::Impl::addToDump(StateDump& dump) {
    dump.set("web", "savesKept", static_cast<long long>(saveOps->getPersistCount()));
    dump.set("web", "storedRecord", saveOps->keepsInBrowser());
    dump.set("web", "recordsKeptAside", static_cast<long long>(saveOps->getKeptAsideCount()));
    // The page's own clock: two dumps give the frames drawn per real second.
    dump.set("web", "pageMilliseconds", emscripten_get_now());
}

void WebHost::Impl::quitting() {
    markQuit();
    if (!sendsResults)
        return;
    const char done[] = "quit";
    sendResult("quit", reinterpret_cast<const uint8_t*>(done), 4);
}

// With lastNowMs negative, the first frame after the return takes the fixed step.
void WebHost::Impl::returningToForeground() {
    lastNowMs = -1.0; // the time away is not game time
}

// Looks for a held finger first and hands out the lowest free slot only when create is set. With
// slot 1 taken, a new identifier 42 gets slot 2. Returns -1 for an unknown finger or when slots 1
// to 7 are full.
int WebHost::Impl::slotForTouch(long identifier, bool create) {
    for (int i = 1; i < kMaxPointers; ++i)
        if (touchUsed[i] && touchIds[i] == identifier)
            return i;
    if (!create)
        return -1;
    for (int i = 1; i < kMaxPointers; ++i)
        if (!touchUsed[i]) {
            touchUsed[i] = true;
            touchIds[i] = identifier;
            return i;
        }
    return -1;
}

void WebHost::Impl::installCallbacks() {
    auto onGamepad = [](int type, const EmscriptenGamepadEvent* e, void*) -> EM_BOOL {
        engine::log("web: gamepad %s: %s",
                    type == EMSCRIPTEN_EVENT_GAMEPADCONNECTED ? "connected" : "disconnected", e->id);
        return EM_TRUE;
    };
    emscripten_set_gamepadconnected_callback(this, EM_TRUE, onGamepad);
    emscripten_set_gamepaddisconnected_callback(this, EM_TRUE, onGamepad);
    auto onMouse = [](int type, const EmscriptenMouseEvent* e, void* user) -> EM_BOOL {
        auto* self = static_cast<Impl*>(user);
        if (self->scripted || e->button != 0)
            return EM_FALSE;
        const engine::Vec2 at = self->cssToPixels(e->targetX, e->targetY);
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            self->touchUsed[0] = true;
            self->core.sendTouch(0, 0, at);
        } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            if (self->touchUsed[0])
                self->core.sendTouch(1, 0, at);
        } else if (self->touchUsed[0]) {
            self->touchUsed[0] = false;
            self->core.sendTouch(2, 0, at);
        }
        return EM_TRUE;
    };
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);

    auto onTouch = [](int type, const EmscriptenTouchEvent* e, void* user) -> EM_BOOL {
        auto* self = static_cast<Impl*>(user);
        if (self->scripted)
            return EM_TRUE;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged)
                continue;
            const bool begins = type == EMSCRIPTEN_EVENT_TOUCHSTART;
            const int slot = self->slotForTouch(t.identifier, begins);
            if (slot < 0)
                continue;
            const engine::Vec2 at = self->cssToPixels(t.targetX, t.targetY);
            if (begins) {
                self->core.sendTouch(0, slot, at);
            } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                self->core.sendTouch(1, slot, at);
            } else {
                self->touchUsed[slot] = false;
                self->core.sendTouch(2, slot, at);
            }
        }
        return EM_TRUE; // no mouse events made up from the touches, no page scrolling
    };
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);

    auto onKey = [](int type, const EmscriptenKeyboardEvent* e, void* user) -> EM_BOOL {
        auto* self = static_cast<Impl*>(user);
        const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
        if (!std::strcmp(e->code, "Escape") || !std::strcmp(e->code, "Backspace")) {
            if (down && !e->repeat)
                self->core.pressBack();
            return EM_TRUE;
        }
        if (self->overlay->takesInput() && down) {
            if (!std::strcmp(e->code, "Enter") || !std::strcmp(e->code, "KeyY"))
                self->overlay->answer(true);
            else if (!std::strcmp(e->code, "KeyN"))
                self->overlay->answer(false);
            return EM_TRUE;
        }
        ScriptCommand::PlayKey key = ScriptCommand::PlayKey::Jump;
        if (!playKeyOf(e->code, key) || !self->core.runDriver() || e->repeat)
            return EM_FALSE;
        self->core.pressKey(key, down);
        return EM_TRUE;
    };
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);

    auto onVisibility = [](int, const EmscriptenVisibilityChangeEvent* e, void* user) -> EM_BOOL {
        auto* self = static_cast<Impl*>(user);
        if (self->scripted)
            return EM_FALSE; // a script sends the page away itself
        if (e->hidden)
            self->core.enterBackground();
        else
            self->core.enterForeground();
        return EM_FALSE;
    };
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibility);

    // A lost context (the GPU process restarted, too many pages with WebGL) comes back through the
    // renderer's own recovery path, as a recreated Android surface does.
    auto onLost = [](int, const void*, void* user) -> EM_BOOL {
        auto* self = static_cast<Impl*>(user);
        engine::log("web: the WebGL context was lost");
        self->contextLost = true;
        return EM_TRUE; // lets the browser restore it
    };
    auto onRestored = [](int, const void*, void* user) -> EM_BOOL {
        auto* self = static_cast<Impl*>(user);
        engine::log("web: the WebGL context was restored");
        emscripten_webgl_make_context_current(self->context);
        self->renderer->onContextRecreated();
        self->core.surfaceRecreated(self->widthPixels, self->heightPixels);
        self->contextLost = false;
        return EM_TRUE;
    };
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, onLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE, onRestored);
}

} // namespace web

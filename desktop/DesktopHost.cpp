#include "DesktopHost.h"

#include "DeferredAudioBackend.h"
#include "DesktopHostCalls.h"
#include "DesktopOverlay.h"
#include "FlushLedger.h"
#include "HostCore.h"
#include "ProcessMemory.h"
#include "ReplacingFile.h"
#include "RunOptions.h"
#include "SessionPlayer.h"
#include "StateDump.h"

#include "App/GameCommon.h"
#include "App/JNIFunctions.h"
#include "Launch/AppDelegate.h"
#include "Progress/InfoMgr.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FolderLock.h"
#include "engine/Image.h"
#include "engine/Language.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/SceneRenderer.h"
#include "engine/SettingsStore.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "gles2/Gles2Renderer.h"
#include "null/NullRenderer.h"
#include "sdl/SdlAudioRecorder.h"
#include "sdl/SdlMixerAudioBackend.h"
#include "sdl/SdlWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace desktop {
namespace {

// The longest real frame time handed to the game at once, so a stall (a debugger, a slow disk)
// does not make the world jump.
constexpr double kMaxRealStepSeconds = 0.1;
// Headless runs without --seconds and without a script stop after this much game time.
constexpr double kDefaultHeadlessSeconds = 5.0;

std::string executableDir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return ".";
    std::string path(buf, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// A script is text typed or recorded by a person; anything bigger is not one.
constexpr size_t kMaxScriptBytes = 64u * 1024 * 1024;

bool readTextFile(const std::string& path, std::string& out, std::string& why) {
    std::vector<uint8_t> bytes;
    if (!engine::FileUtils::readRegularFile(path, kMaxScriptBytes, bytes, &why))
        return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

ScriptCommand::PlayKey playKeyOf(engine::WindowEvent::PlayKey key) {
    using K = engine::WindowEvent::PlayKey;
    switch (key) {
    case K::Space:
    case K::Up:
        return ScriptCommand::PlayKey::Jump;
    case K::Down:
    case K::Shift:
        return ScriptCommand::PlayKey::Slide;
    case K::P:
        break;
    }
    return ScriptCommand::PlayKey::Pause;
}

} // namespace

struct DesktopHost::Impl final : HostCore::Host {
    DesktopOptions options;
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::Renderer> renderer;
    engine::Gles2Renderer* gles2 = nullptr; // == renderer when GL is up
    engine::SceneRenderer sceneRenderer;
    std::unique_ptr<DesktopHostCalls> hostCalls;
    engine::FolderLock saveLock; // held for the whole session: one game per save folder
    std::unique_ptr<DesktopOverlay> overlay;
    HostCore core;
    FlushLedger flushLedger; // --flush-ledger: the store's file calls, with a line per flush
    std::ofstream recording; // --record: every input handed to the game, as script lines
    std::unique_ptr<SessionPlayer> sessionPlayer;
    engine::SdlAudioRecorder audioRecorder; // --record-audio
    bool audioRecordFailed = false;
    // What the drawn frames handed to the GPU: the most quads in one frame and their sum.
    size_t maxQuads = 0;
    uint64_t quadsTotal = 0;
    bool firstFrameLogged = false;

    explicit Impl(DesktopOptions o) : options(std::move(o)), core(*this, runOptionsOf(options), "desktop") {}

    static HostRunOptions runOptionsOf(const DesktopOptions& o) {
        HostRunOptions r;
        r.seed = o.seed;
        r.demo = o.demo;
        r.demoPage = o.demoPage;
        r.startRun = o.startRun;
        r.autoplay = o.autoplay;
        r.headband = o.headband;
        return r;
    }

    int run();
    bool checkSetup() const;
    std::string assetsFolder() const;
    static std::string programCacheFile();
    bool loadScript(int& status);
    void setUpEngine();
    bool lockSaveFolder();
    bool openSurface();
    void frame(double dtSeconds);
    void handleWindowEvents();
    void pollGamepads();
    // The window is now this size: the launch frame is drawn scaled into it and touches map back.
    void placeFrame(int widthPixels, int heightPixels);
    bool openRecording();
    void tearDown();
    void reportAtExit() const;

    // HostCore::Host
    bool writeScreenshot(const std::string& path, const std::vector<uint8_t>& png) override;
    bool writeDump(const std::string& path, const StateDump& dump) override;
    void gameLaunching() override;
    void beforeStep() override;
    void returningToForeground() override;
    void inputHanded(const ScriptCommand& cmd) override;
};

DesktopHost::DesktopHost(DesktopOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
DesktopHost::~DesktopHost() = default;

int DesktopHost::run() {
    return impl_->run();
}

int DesktopHost::runMain(int argc, const char* const* argv) {
    DesktopOptions options;
    std::string error;
    if (!parseCommandLine(argc, argv, options, error)) {
        std::cerr << "varnetide: " << error << "\n" << usageText();
        return kExitBadScript;
    }
    if (options.help) {
        std::cout << usageText();
        return kExitOk;
    }
    DesktopHost host(std::move(options));
    return host.run();
}

bool DesktopHost::Impl::loadScript(int& status) {
    if (options.scriptPath.empty())
        return true;
    std::string text, why;
    if (!readTextFile(options.scriptPath, text, why)) {
        std::cerr << "varnetide: script " << options.scriptPath << " " << why << "\n";
        status = kExitFailure;
        return false;
    }
    std::vector<ScriptCommand> commands;
    ScriptError error;
    if (!parseScript(text, commands, error)) {
        std::cerr << "varnetide: " << options.scriptPath << ":" << error.line << ": " << error.message
                  << "\n";
        status = kExitBadScript;
        return false;
    }
    core.loadScript(std::move(commands));
    return true;
}

void DesktopHost::Impl::setUpEngine() {
    engine::FileUtils::getInstance().setResourceRoot(assetsFolder());
    if (!options.flushLedger.empty()) {
        if (flushLedger.open(options.flushLedger))
            engine::SettingsStore::getInstance().setFileOps(&flushLedger);
        else
            engine::log("desktop: --flush-ledger %s cannot be opened; flushes go unrecorded",
                        options.flushLedger.c_str());
    }
    if (options.stallWritesMilliseconds > 0) {
        flushLedger.holdAtKillPoints(options.stallWritesMilliseconds); // the kill test's aim
        engine::SettingsStore::getInstance().setFileOps(&flushLedger);
        InfoMgr::getInstance()->setBatchWatcher(&flushLedger);
    }
    if (!options.saveDir.empty())
        engine::SettingsStore::getInstance().setLocation(options.saveDir, /*loadNow=*/false);
    if (options.language)
        engine::setLanguageOverride(*options.language);
    if (!options.recordAudioPath.empty())
        engine::SdlAudioRecorder::routeOutputToNowhere();
    else if (options.headless && !std::getenv("SDL_AUDIODRIVER"))
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (options.mute) {
        engine::AudioEngine::getInstance().setBackend(nullptr); // the silent backend
    } else if (!options.recordAudioPath.empty()) {
        // Recording follows the mixer from the game's first frame on, so it opens at once.
        auto mixer = std::make_unique<engine::SdlMixerAudioBackend>();
        if (!audioRecorder.attach(*mixer))
            audioRecordFailed = true;
        engine::AudioEngine::getInstance().setBackend(std::move(mixer));
    } else {
        // The mixer library and the audio device open when the first sound is needed (the title
        // preloads its sounds seconds after the launch), not before the first frame.
        engine::AudioEngine::getInstance().setBackend(std::make_unique<DeferredAudioBackend>(
            [] { return std::make_unique<engine::SdlMixerAudioBackend>(); }));
    }

    StoreAnswer answer = options.store;
    if (answer == StoreAnswer::Ask && options.headless)
        answer = StoreAnswer::Decline; // nobody can answer a dialog headless
    hostCalls = std::make_unique<DesktopHostCalls>(options.headband, answer);
    JNIFunctions::setHostCalls(hostCalls.get());
}

bool DesktopHost::Impl::lockSaveFolder() {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    std::string error;
    if (!saveLock.acquire(store.getLocation(), error)) {
        std::cerr << "varnetide: " << error << "\n";
        if (!saveLock.folderNotWritable())
            return false;
        // Nobody can write there, so there is no flush to race: play on the record without saving,
        // as with a record that cannot be read.
        store.setLocation(store.getLocation());
        store.disableSaving("the save folder " + store.getLocation() +
                            " cannot be written; progress is not saved this session");
    } else {
        // Read the record only under the lock, so the first game's half-finished flush is never seen.
        store.setLocation(store.getLocation());
    }
    if (store.isSavingDisabled())
        std::cerr << "varnetide: " << store.savingProblem() << "\n";
    // The notice itself is the host core's: it stays up while saving fails.
    return true;
}

bool DesktopHost::Impl::openSurface() {
    std::string error = "--renderer null";
    if (!options.nullRenderer) {
        engine::SdlWindow::Options wo;
        wo.widthPixels = options.windowWidthPixels;
        wo.heightPixels = options.windowHeightPixels;
        wo.headless = options.headless;
        wo.fullscreen = options.fullscreen && !options.headless;
        window = engine::SdlWindow::create(wo, error);
        // Launched full screen without a size asked for, the game's surface is the display.
        if (window && wo.fullscreen && !options.windowGiven && window->getDrawableWidthPixels() > 0 &&
            window->getDrawableHeightPixels() > 0) {
            options.windowWidthPixels = window->getDrawableWidthPixels();
            options.windowHeightPixels = window->getDrawableHeightPixels();
        }
        if (window) {
            auto gl = std::make_unique<engine::Gles2Renderer>();
            const std::string programFile = programCacheFile();
            if (!programFile.empty())
                gl->setProgramCache(
                    engine::Gles2ProgramCache(programFile, &engine::SdlWindow::glProcAddress));
            if (gl->init(error)) {
                engine::log("renderer: %s, %s%s", gl->describeContext().c_str(),
                            window->describePresentPath().c_str(),
                            gl->isProgramFromCache() ? ", shaders from the program cache" : "");
                gles2 = gl.get();
                renderer = std::move(gl);
            } else {
                window.reset();
            }
        }
    }
    if (!renderer) {
        if (!options.headless) {
            std::cerr << "varnetide: cannot open the window: " << error << "\n";
            return false;
        }
        engine::log("headless: no GL (%s); drawing with the null renderer, screenshots are off",
                    error.c_str());
        auto null = std::make_unique<engine::NullRenderer>();
        null->setRecording(false);
        renderer = std::move(null);
    }
    renderer->setCulling(!options.noCull);
    sceneRenderer.setRenderer(renderer.get());
    // Only the GL renderer reads texture pixels (to upload them): under the null one a texture that
    // can re-read its file keeps just its size.
    engine::Texture2D::setKeepPixelsUntilUploaded(gles2 != nullptr);
    overlay = std::make_unique<DesktopOverlay>(*hostCalls);
    core.attach(*renderer, *hostCalls, *overlay);
    sceneRenderer.setOverlay([this](engine::Renderer& r) { overlay->draw(r); });
    // --renderer null simulates only: nothing walks the scene to draw it.
    engine::Director::getInstance().setSceneDrawer(options.nullRenderer ? nullptr : &sceneRenderer);
    return true;
}

void DesktopHost::Impl::gameLaunching() {
    if (options.autoplaySession) {
        SessionPlayer::Goal goal = SessionPlayer::Goal::None;
        SessionPlayer::parseGoal(options.sessionGoal, goal); // checked by the parser
        sessionPlayer = std::make_unique<SessionPlayer>(
            options.seed ? static_cast<unsigned long>(*options.seed) : 1ul, goal, core.runDriver());
    }
}

// Before anything opens: a window needs a display, and the game needs its runtime assets.
bool DesktopHost::Impl::checkSetup() const {
    if (!options.headless) {
        const std::string driver = engine::SdlWindow::probeVideoDriver();
        if (!engine::SdlWindow::isDisplayDriver(driver)) {
            std::cerr << "varnetide: no display to open a window on"
                      << (driver.empty() ? std::string() : " (SDL video driver '" + driver + "')")
                      << "; run with --headless\n";
            return false;
        }
    }
    const std::string assets = assetsFolder();
    const std::string named =
        options.assetsDir.empty() ? "the asset folder beside the program, " + assets : "--assets " + assets;
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec)) {
        std::cerr << "varnetide: " << named << ": no such folder\n";
        return false;
    }
    // Every build of the runtime assets has its pictures and the label font.
    if (!std::filesystem::is_directory(assets + "/image", ec) ||
        !std::filesystem::is_directory(assets + "/fonts", ec)) {
        std::cerr << "varnetide: " << named << " holds no runtime assets (no image/ and fonts/); "
                  << "point --assets at the build's assets folder\n";
        return false;
    }
    return true;
}

// The linked shader program is kept with the user's caches ($XDG_CACHE_HOME/varnetide, else
// ~/.cache/varnetide): loading it is faster than compiling the shaders at every launch.
std::string DesktopHost::Impl::programCacheFile() {
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    if (cacheHome && cacheHome[0] == '/') // a relative one is invalid and ignored
        return std::string(cacheHome) + "/varnetide/gl-program.bin";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.cache/varnetide/gl-program.bin";
    return std::string();
}

std::string DesktopHost::Impl::assetsFolder() const {
    return options.assetsDir.empty() ? executableDir() + "/assets" : options.assetsDir;
}

int DesktopHost::Impl::run() {
    int status = kExitOk;
    if (!checkSetup())
        return kExitBadSetup;
    if (!loadScript(status))
        return status;
    if (!openRecording())
        return kExitFailure;
    if (!options.recordAudioPath.empty()) {
        std::string why;
        if (!audioRecorder.open(options.recordAudioPath, why)) {
            std::cerr << "varnetide: --record-audio " << options.recordAudioPath << ": " << why << "\n";
            return kExitFailure;
        }
    }
    setUpEngine();
    if (!lockSaveFolder()) {
        tearDown();
        return kExitBadScript;
    }
    core.prepareLaunch(options.windowWidthPixels, options.windowHeightPixels);
    if (!openSurface()) {
        tearDown();
        return kExitFailure;
    }
    core.launch(options.windowWidthPixels, options.windowHeightPixels);
    if (window && !options.headless)
        placeFrame(window->getDrawableWidthPixels(), window->getDrawableHeightPixels());

    const double limit = options.seconds                            ? *options.seconds
                         : (options.headless && core.scriptEmpty()) ? kDefaultHeadlessSeconds
                                                                    : -1.0;
    const auto started = std::chrono::steady_clock::now();
    double last = engine::SdlWindow::nowSeconds();
    while (!core.quitAsked()) {
        double dt = kFixedStepSeconds;
        if (!options.headless) {
            const double now = engine::SdlWindow::nowSeconds();
            // A recorded window session steps at the fixed step (paced below), so its replay is exact.
            if (!recording.is_open())
                dt = std::min(now - last, kMaxRealStepSeconds);
            last = now;
        }
        frame(dt);
        // The game ended itself (the title's exit): the app goes, as the Android host finishes.
        if (engine::Director::getInstance().isEnded()) {
            engine::log("desktop: the game ended");
            break;
        }
        if (limit >= 0.0 && core.seconds() + 1e-9 >= limit)
            break;
        if (options.headless && limit < 0.0 && core.scriptFinished() && !core.tapPending())
            break;
        if (!options.headless) {
            // Keep to about 60 frames a second when the display does not pace the swaps.
            const double spent = engine::SdlWindow::nowSeconds() - last;
            if (spent < kFixedStepSeconds)
                std::this_thread::sleep_for(std::chrono::duration<double>(kFixedStepSeconds - spent));
        }
    }
    if (options.headless) {
        const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        engine::log("headless: %llu frames, %.2f s of game time in %.2f s (%.0f frames/s)",
                    static_cast<unsigned long long>(core.frames()), core.seconds(), real,
                    real > 0 ? core.frames() / real : 0.0);
    }
    reportAtExit();
    tearDown();
    if (audioRecordFailed) {
        std::cerr << "varnetide: --record-audio " << options.recordAudioPath
                  << ": the sound was not recorded\n";
        return kExitFailure;
    }
    if (sessionPlayer && sessionPlayer->problemCount() > 0) {
        std::cerr << "varnetide: the save checks found " << sessionPlayer->problemCount() << " problem(s)\n";
        return kExitFailure;
    }
    return core.writeFailed() ? kExitFailure : kExitOk;
}

void DesktopHost::Impl::frame(double dt) {
    handleWindowEvents();
    pollGamepads();
    core.frame(dt);
    audioRecorder.advanceTo(core.seconds());
    if (renderer && !options.nullRenderer) {
        const size_t quads = renderer->getLastFrameStats().quads;
        maxQuads = std::max(maxQuads, quads);
        quadsTotal += quads;
    }
    if (window)
        window->swapBuffers();
    // Nothing shows a headless frame, so nothing would make the driver draw it: wait for it here,
    // which keeps memory flat and makes the session's frames/s count the drawing too.
    if (options.headless && gles2)
        gles2->waitForDrawing();
    if (!firstFrameLogged) {
        firstFrameLogged = true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // On the system's monotonic clock, so a program that started this one can tell how long the
        // launch took to the first picture (bench/first_frame_bench.cpp).
        engine::log("desktop: first frame shown at %.6f s (monotonic time)",
                    static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9);
    }
}

// The session's own peak memory (the benchmarks read it from here: a parent that forks and waits
// would see its own high-water mark in the child's) and the quads its frames handed over.
void DesktopHost::Impl::reportAtExit() const {
    engine::log("desktop: peak memory %.1f MB (VmHWM)",
                static_cast<double>(ProcessMemory::peakResidentKiB()) / 1024.0);
    if (core.frames() > 0 && !options.nullRenderer)
        engine::log("desktop: quads per frame: %zu at most, %.0f on average", maxQuads,
                    static_cast<double>(quadsTotal) / static_cast<double>(core.frames()));
}

void DesktopHost::Impl::beforeStep() {
    if (sessionPlayer) {
        for (const ScriptCommand& cmd : sessionPlayer->decide(core.seconds()))
            core.runCommand(cmd);
    }
}

bool DesktopHost::Impl::openRecording() {
    if (options.recordPath.empty())
        return true;
    recording.open(options.recordPath, std::ios::trunc);
    if (!recording) {
        std::cerr << "varnetide: --record " << options.recordPath << ": cannot write the file\n";
        return false;
    }
    recording << "# recorded by varnetide --record; replay with --script and the same seed and options\n";
    return true;
}

void DesktopHost::Impl::inputHanded(const ScriptCommand& cmd) {
    if (recording.is_open())
        recording << formatScriptLine(cmd) << '\n';
}

void DesktopHost::Impl::handleWindowEvents() {
    if (!window)
        return;
    using T = engine::WindowEvent::Type;
    engine::WindowEvent e;
    while (window->pollEvent(e)) {
        switch (e.type) {
        case T::Quit:
            core.quit();
            break;
        case T::PointerDown:
            core.sendTouch(0, e.pointerId, engine::Vec2(e.xPixels, e.yPixels));
            break;
        case T::PointerMove:
            core.sendTouch(1, e.pointerId, engine::Vec2(e.xPixels, e.yPixels));
            break;
        case T::PointerUp:
            core.sendTouch(2, e.pointerId, engine::Vec2(e.xPixels, e.yPixels));
            break;
        case T::Back:
            core.pressBack();
            break;
        case T::KeyYes:
        case T::KeyNo:
            if (overlay->takesInput())
                overlay->answer(e.type == T::KeyYes);
            break;
        case T::FocusLost:
        case T::Minimized:
            core.enterBackground();
            break;
        case T::FocusGained:
        case T::Restored:
            core.enterForeground();
            break;
        case T::Resized:
            placeFrame(e.widthPixels, e.heightPixels);
            break;
        case T::ToggleFullscreen:
            window->setFullscreen(!window->isFullscreen());
            break;
        case T::Key:
            core.pressKey(playKeyOf(e.key), e.pressed);
            break;
        }
    }
}

void DesktopHost::Impl::pollGamepads() {
    if (!window || options.headless)
        return;
    static_assert(engine::GamepadState::kButtons == ScriptCommand::kPadButtonCount,
                  "the window's pad buttons are the script's, in the same order");
    engine::GamepadState pads;
    window->readGamepads(pads);
    PadState state;
    for (int i = 0; i < ScriptCommand::kPadButtonCount; ++i)
        state.held[i] = pads.held[i];
    state.stickX = pads.stickX;
    state.stickY = pads.stickY;
    core.updatePads(state);
}

void DesktopHost::Impl::placeFrame(int w, int h) {
    core.setWindowSize(w, h);
    const FramePlacement& placement = core.placement();
    if (placement.isIdentity())
        sceneRenderer.clearPresentation();
    else
        sceneRenderer.setPresentation(w, h, placement.frameRectBottomLeft());
}

// Android throws the GL surface away while the app is away; do the same so the recovery path
// (shaders, textures, glyph atlases uploaded again) runs on every return.
void DesktopHost::Impl::returningToForeground() {
    if (window && gles2) {
        gles2->releaseGlObjects();
        std::string error;
        if (window->recreateContext(error))
            gles2->onContextRecreated();
        else
            engine::log("desktop: could not recreate the GL context: %s", error.c_str());
    }
    core.surfaceRecreated(options.windowWidthPixels, options.windowHeightPixels);
}

bool DesktopHost::Impl::writeScreenshot(const std::string& path, const std::vector<uint8_t>& png) {
    std::string error;
    if (ReplacingFile::write(path, png.data(), png.size(), error))
        return true;
    engine::log("desktop: could not write screenshot %s (%s)", path.c_str(), error.c_str());
    return false;
}

bool DesktopHost::Impl::writeDump(const std::string& path, const StateDump& d) {
    std::string error;
    if (d.writeFile(path, error))
        return true;
    engine::log("desktop: %s", error.c_str());
    return false;
}

void DesktopHost::Impl::tearDown() {
    // The session's end is part of the recording: the replay stops on the same frame.
    ScriptCommand end;
    end.type = ScriptCommand::Type::Quit;
    end.atSeconds = core.seconds();
    inputHanded(end);
    if (recording.is_open()) {
        recording.flush();
        if (!recording)
            engine::log("desktop: could not finish the recording %s", options.recordPath.c_str());
        recording.close();
    }
    // The button list reads the overlay, which goes with this host.
    StateDump::clearSection("buttons");
    engine::Director& director = engine::Director::getInstance();
    director.setSceneDrawer(nullptr);
    // Scenes go while the GL context is still there, so their textures hand their names back.
    director.reset();
    engine::AutoreleasePool::getInstance().drain();
    JNIFunctions::setHostCalls(nullptr);
    sceneRenderer.setRenderer(nullptr);
    gles2 = nullptr;
    renderer.reset();
    window.reset();
    if (!options.recordAudioPath.empty() && !audioRecorder.close())
        audioRecordFailed = true;
    engine::AudioEngine::getInstance().setBackend(nullptr);
    if (!options.flushLedger.empty() || options.stallWritesMilliseconds > 0)
        engine::SettingsStore::getInstance().setFileOps(nullptr);
    if (options.stallWritesMilliseconds > 0)
        InfoMgr::getInstance()->setBatchWatcher(nullptr);
}

} // namespace desktop

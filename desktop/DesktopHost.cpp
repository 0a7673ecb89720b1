#include "DesktopHost.h"

#include "BridgeDump.h"
#include "ButtonList.h"
#include "DemoScene.h"
#include "DesktopHostCalls.h"
#include "DesktopOverlay.h"
#include "FlushLedger.h"
#include "RunFields.h"
#include "RunOptions.h"
#include "SessionPlayer.h"
#include "StateDump.h"

#include "App/AppDelegate.h"
#include "App/GameCommon.h"
#include "App/JNIFunctions.h"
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
#include "engine/TextureCache.h"
#include "gles2/Gles2Renderer.h"
#include "null/NullRenderer.h"
#include "sdl/SdlMixerAudioBackend.h"
#include "sdl/SdlWindow.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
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
// How long the notice that progress is not being saved stays on screen.
constexpr double kSavingNoticeSeconds = 8.0;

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

bool writeBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f)
        return false;
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f.flush());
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

RunKey runKeyOf(ScriptCommand::PlayKey key) {
    switch (key) {
    case ScriptCommand::PlayKey::Jump:
        return RunKey::Jump;
    case ScriptCommand::PlayKey::Slide:
        return RunKey::Slide;
    case ScriptCommand::PlayKey::Pause:
        break;
    }
    return RunKey::Pause;
}

} // namespace

struct DesktopHost::Impl {
    DesktopOptions options;
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::Renderer> renderer;
    engine::Gles2Renderer* gles2 = nullptr; // == renderer when GL is up
    engine::SceneRenderer sceneRenderer;
    std::unique_ptr<DesktopHostCalls> hostCalls;
    engine::FolderLock saveLock; // held for the whole session: one game per save folder
    std::unique_ptr<DesktopOverlay> overlay;
    ScriptPlayer script;
    FlushLedger flushLedger; // --flush-ledger: the store's file calls, with a line per flush
    std::ofstream recording; // --record: every input handed to the game, as script lines
    std::unique_ptr<SessionPlayer> sessionPlayer;
    std::unique_ptr<RunDriver> runDriver;
    bool demoMode = false;
    bool inBackground = false;
    bool quit = false;
    bool writeFailed = false;
    double hostSeconds = 0.0; // host clock: game time headless, real time with a window
    uint64_t frames = 0;
    // A scripted tap lifts its finger on the frame after it went down.
    bool tapUpPending = false;
    engine::Vec2 tapUpPoints;
    bool pointerDown[8] = {};

    explicit Impl(DesktopOptions o) : options(std::move(o)) {}

    int run();
    bool checkSetup() const;
    std::string assetsFolder() const;
    bool loadScript(int& status);
    void setUpEngine();
    bool lockSaveFolder();
    bool openSurface();
    void launch();
    void frame(double dtSeconds);
    void drawAndPresent();
    void playDueCommands();
    void runCommand(const ScriptCommand& cmd);
    void handleWindowEvents();
    void enterBackground();
    void enterForeground();
    void sendTouch(int phase, int id, engine::Vec2 viewPixels);
    void pressKey(ScriptCommand::PlayKey key, bool down);
    void pressBack();
    void record(ScriptCommand::Type type, engine::Vec2 designPoints = engine::Vec2());
    bool openRecording();
    engine::Vec2 viewPixelsToDesign(engine::Vec2 viewPixels) const;
    void finishPendingTap();
    engine::Vec2 designToViewPixels(engine::Vec2 designPoints) const;
    bool screenshot(const std::string& path);
    bool dump(const std::string& path);
    void tearDown();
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
    script.load(std::move(commands));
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
    if (options.headless && !std::getenv("SDL_AUDIODRIVER"))
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (options.mute)
        engine::AudioEngine::getInstance().setBackend(nullptr); // the silent backend
    else
        engine::AudioEngine::getInstance().setBackend(std::make_unique<engine::SdlMixerAudioBackend>());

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
        return false;
    }
    // Read the record only under the lock, so the first game's half-finished flush is never seen.
    store.setLocation(store.getLocation());
    if (store.isSavingDisabled()) {
        std::cerr << "varnetide: " << store.savingProblem() << "\n";
        hostCalls->showNotice(store.savingProblem(), kSavingNoticeSeconds);
    }
    return true;
}

bool DesktopHost::Impl::openSurface() {
    std::string error = "--renderer null";
    if (!options.nullRenderer) {
        engine::SdlWindow::Options wo;
        wo.widthPixels = options.windowWidthPixels;
        wo.heightPixels = options.windowHeightPixels;
        wo.headless = options.headless;
        window = engine::SdlWindow::create(wo, error);
        if (window) {
            auto gl = std::make_unique<engine::Gles2Renderer>();
            if (gl->init(error)) {
                engine::log("renderer: %s", gl->describeContext().c_str());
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
    sceneRenderer.setRenderer(renderer.get());
    overlay = std::make_unique<DesktopOverlay>(*hostCalls);
    sceneRenderer.setOverlay([this](engine::Renderer& r) { overlay->draw(r); });
    // --renderer null simulates only: nothing walks the scene to draw it.
    engine::Director::getInstance().setSceneDrawer(options.nullRenderer ? nullptr : &sceneRenderer);
    return true;
}

void DesktopHost::Impl::launch() {
    engine::Director& director = engine::Director::getInstance();
    const int w = options.windowWidthPixels, h = options.windowHeightPixels;
    if (options.seed)
        AppDelegate::setLaunchSeed(*options.seed);
    registerButtonList(overlay.get());
    registerBridgeDump();
    if (!options.demo) {
        registerGameRunFields();
        registerRunSceneFields();
        runDriver = std::make_unique<RunDriver>(options.autoplay);
        if (options.autoplaySession) {
            SessionPlayer::Goal goal = SessionPlayer::Goal::None;
            SessionPlayer::parseGoal(options.sessionGoal, goal); // checked by the parser
            sessionPlayer = std::make_unique<SessionPlayer>(
                options.seed ? static_cast<unsigned long>(*options.seed) : 1ul, goal, runDriver.get());
        }
        AppDelegate::nativeInit(w, h);
        if (director.getRunningScene()) {
            StartRun choice;
            std::string error;
            if (!options.startRun.empty() && parseStartRun(options.startRun, choice, error))
                enterRun(choice);
            return;
        }
        engine::log("desktop: the game started no scene; showing the engine demo");
    }
    demoMode = true;
    // The demo fits the window the way the game's launch does.
    const auto g =
        AppDelegate::computeLaunchGeometry(engine::Size(static_cast<float>(w), static_cast<float>(h)));
    director.setFrameSize(engine::Size(static_cast<float>(w), static_cast<float>(h)));
    director.setContentScaleFactor(g.contentScale);
    director.setDesignResolutionSize(g.designSizePoints.width, g.designSizePoints.height,
                                     g.policy == AppDelegate::FitPolicy::NoBorder
                                         ? engine::ResolutionPolicy::NoBorder
                                         : engine::ResolutionPolicy::FixedHeight);
    if (options.seed)
        srand48(*options.seed);
    director.runWithScene(createDemoScene(options.demoPage));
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
    setUpEngine();
    if (!lockSaveFolder()) {
        tearDown();
        return kExitBadScript;
    }
    if (!openSurface()) {
        tearDown();
        return kExitFailure;
    }
    launch();

    const double limit = options.seconds                        ? *options.seconds
                         : (options.headless && script.empty()) ? kDefaultHeadlessSeconds
                                                                : -1.0;
    const auto started = std::chrono::steady_clock::now();
    double last = engine::SdlWindow::nowSeconds();
    while (!quit) {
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
        if (limit >= 0.0 && hostSeconds + 1e-9 >= limit)
            break;
        if (options.headless && limit < 0.0 && script.finished() && !tapUpPending)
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
                    static_cast<unsigned long long>(frames), hostSeconds, real,
                    real > 0 ? frames / real : 0.0);
    }
    tearDown();
    if (sessionPlayer && sessionPlayer->problemCount() > 0) {
        std::cerr << "varnetide: the save checks found " << sessionPlayer->problemCount() << " problem(s)\n";
        return kExitFailure;
    }
    return writeFailed ? kExitFailure : kExitOk;
}

void DesktopHost::Impl::frame(double dt) {
    handleWindowEvents();
    engine::Director& director = engine::Director::getInstance();
    finishPendingTap();
    if (sessionPlayer) {
        for (const ScriptCommand& cmd : sessionPlayer->decide(hostSeconds))
            runCommand(cmd);
    }
    if (runDriver)
        runDriver->beforeStep();
    director.step(static_cast<float>(dt));
    hostSeconds += dt;
    ++frames;
    hostCalls->tick(dt);
    director.drawFrame();
    // Commands due now see the frame just drawn (screenshots) and reach the game before the next step.
    playDueCommands();
    if (window)
        window->swapBuffers();
    // Nothing shows a headless frame, so nothing would make the driver draw it: wait for it here,
    // which keeps memory flat and makes the session's frames/s count the drawing too.
    if (options.headless && gles2)
        gles2->waitForDrawing();
}

void DesktopHost::Impl::playDueCommands() {
    while (const ScriptCommand* cmd = script.nextDue(hostSeconds)) {
        runCommand(*cmd);
        if (quit)
            return;
    }
}

engine::Vec2 DesktopHost::Impl::designToViewPixels(engine::Vec2 p) const {
    const engine::Director& director = engine::Director::getInstance();
    const engine::Rect vp = director.getViewportPixels();
    const float scale = director.getDesignScale();
    const float yUp = vp.origin.y + p.y * scale;
    return engine::Vec2(vp.origin.x + p.x * scale, director.getFrameSize().height - yUp);
}

engine::Vec2 DesktopHost::Impl::viewPixelsToDesign(engine::Vec2 view) const {
    const engine::Director& director = engine::Director::getInstance();
    const engine::Rect vp = director.getViewportPixels();
    const float scale = director.getDesignScale();
    if (scale <= 0.f)
        return engine::Vec2();
    const float yUp = director.getFrameSize().height - view.y;
    return engine::Vec2((view.x - vp.origin.x) / scale, (yUp - vp.origin.y) / scale);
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

void DesktopHost::Impl::record(ScriptCommand::Type type, engine::Vec2 at) {
    if (!recording.is_open())
        return;
    ScriptCommand cmd;
    cmd.type = type;
    cmd.atSeconds = hostSeconds;
    cmd.xPoints = at.x;
    cmd.yPoints = at.y;
    recording << formatScriptLine(cmd) << '\n';
}

void DesktopHost::Impl::pressKey(ScriptCommand::PlayKey key, bool down) {
    if (recording.is_open()) {
        ScriptCommand cmd;
        cmd.type = ScriptCommand::Type::Key;
        cmd.atSeconds = hostSeconds;
        cmd.key = key;
        cmd.pressed = down;
        recording << formatScriptLine(cmd) << '\n';
    }
    if (runDriver)
        runDriver->key(runKeyOf(key), down);
}

void DesktopHost::Impl::pressBack() {
    record(ScriptCommand::Type::Back);
    if (overlay->takesInput())
        overlay->answer(false);
    else
        engine::Director::getInstance().handleKeyBack();
}

// phase: 0 down, 1 move, 2 up.
void DesktopHost::Impl::sendTouch(int phase, int id, engine::Vec2 view) {
    // The script's finger is one finger: every pointer is recorded as it.
    record(phase == 0   ? ScriptCommand::Type::Down
           : phase == 1 ? ScriptCommand::Type::Move
                        : ScriptCommand::Type::Up,
           viewPixelsToDesign(view));
    if (overlay->takesInput()) {
        if (phase == 0)
            overlay->pointerDown(engine::Director::getInstance().convertToGL(view));
        return;
    }
    engine::Director& director = engine::Director::getInstance();
    const int ids[1] = {id};
    const float xs[1] = {view.x};
    const float ys[1] = {view.y};
    if (id >= 0 && id < 8) {
        if (phase == 0)
            pointerDown[id] = true;
        else if (phase == 2)
            pointerDown[id] = false;
    }
    switch (phase) {
    case 0:
        director.handleTouchesBegin(1, ids, xs, ys);
        break;
    case 1:
        director.handleTouchesMove(1, ids, xs, ys);
        break;
    default:
        director.handleTouchesEnd(1, ids, xs, ys);
        break;
    }
}

void DesktopHost::Impl::finishPendingTap() {
    if (!tapUpPending)
        return;
    tapUpPending = false;
    sendTouch(2, 0, designToViewPixels(tapUpPoints));
}

void DesktopHost::Impl::runCommand(const ScriptCommand& cmd) {
    using T = ScriptCommand::Type;
    const engine::Vec2 at(cmd.xPoints, cmd.yPoints);
    // The scripted finger is one finger: a tap still waiting to lift does so before it is used again
    // (two taps due in the same frame are two taps, not one touch begun twice).
    if (cmd.type == T::Tap || cmd.type == T::Down || cmd.type == T::Move || cmd.type == T::Up)
        finishPendingTap();
    switch (cmd.type) {
    case T::Tap:
        sendTouch(0, 0, designToViewPixels(at));
        tapUpPending = true;
        tapUpPoints = at;
        break;
    case T::Down:
        sendTouch(0, 0, designToViewPixels(at));
        break;
    case T::Move:
        sendTouch(1, 0, designToViewPixels(at));
        break;
    case T::Up:
        sendTouch(2, 0, designToViewPixels(at));
        break;
    case T::Back:
        pressBack();
        break;
    case T::Key:
        pressKey(cmd.key, cmd.pressed);
        break;
    case T::Background:
        enterBackground();
        break;
    case T::Foreground:
        enterForeground();
        break;
    case T::Screenshot:
        if (!screenshot(cmd.path))
            writeFailed = true;
        break;
    case T::Dump:
        if (!dump(cmd.path))
            writeFailed = true;
        break;
    case T::Quit:
        quit = true;
        break;
    }
}

void DesktopHost::Impl::handleWindowEvents() {
    if (!window)
        return;
    using T = engine::WindowEvent::Type;
    engine::WindowEvent e;
    while (window->pollEvent(e)) {
        switch (e.type) {
        case T::Quit:
            quit = true;
            break;
        case T::PointerDown:
            sendTouch(0, e.pointerId, engine::Vec2(e.xPixels, e.yPixels));
            break;
        case T::PointerMove:
            sendTouch(1, e.pointerId, engine::Vec2(e.xPixels, e.yPixels));
            break;
        case T::PointerUp:
            sendTouch(2, e.pointerId, engine::Vec2(e.xPixels, e.yPixels));
            break;
        case T::Back:
            pressBack();
            break;
        case T::KeyYes:
        case T::KeyNo:
            if (overlay->takesInput())
                overlay->answer(e.type == T::KeyYes);
            break;
        case T::FocusLost:
        case T::Minimized:
            enterBackground();
            break;
        case T::FocusGained:
        case T::Restored:
            enterForeground();
            break;
        case T::Resized:
            break;
        case T::Key:
            pressKey(playKeyOf(e.key), e.pressed);
            break;
        }
    }
}

void DesktopHost::Impl::enterBackground() {
    if (inBackground)
        return;
    inBackground = true;
    record(ScriptCommand::Type::Background);
    engine::log("desktop: entering the background");
    AppDelegate::applicationDidEnterBackground();
}

void DesktopHost::Impl::enterForeground() {
    if (!inBackground)
        return;
    inBackground = false;
    record(ScriptCommand::Type::Foreground);
    engine::log("desktop: returning to the foreground");
    // Android throws the GL surface away while the app is away; do the same so the recovery path
    // (shaders, textures, glyph atlases uploaded again) runs on every return.
    if (window && gles2) {
        gles2->releaseGlObjects();
        std::string error;
        if (window->recreateContext(error))
            gles2->onContextRecreated();
        else
            engine::log("desktop: could not recreate the GL context: %s", error.c_str());
    }
    if (demoMode)
        engine::TextureCache::getInstance().reloadAllTextures();
    else
        AppDelegate::nativeInit(options.windowWidthPixels, options.windowHeightPixels);
    AppDelegate::applicationWillEnterForeground();
}

bool DesktopHost::Impl::screenshot(const std::string& path) {
    if (!renderer->canReadPixels()) {
        engine::logOnce("desktop-no-screenshots", "headless: screenshots are off (no GL); skipping %s",
                        path.c_str());
        return true;
    }
    engine::Image image;
    if (!renderer->readPixels(image.rgba, image.widthPixels, image.heightPixels)) {
        engine::log("desktop: could not read the frame for %s", path.c_str());
        return false;
    }
    if (!writeBinaryFile(path, engine::ImageDecoder::encodePng(image))) {
        engine::log("desktop: could not write screenshot %s", path.c_str());
        return false;
    }
    engine::log("desktop: screenshot %s", path.c_str());
    return true;
}

bool DesktopHost::Impl::dump(const std::string& path) {
    StateDump d;
    d.setSceneType(GameCommon::getInstance()->getCurSceneType());
    const auto& c = hostCalls->getCounters();
    d.set("host", "frames", static_cast<long long>(frames));
    d.set("host", "seconds", hostSeconds);
    d.set("host", "headband", options.headband);
    d.set("host", "inBackground", inBackground);
    d.set("host", "adLoads", static_cast<long long>(c.adLoads));
    d.set("host", "adShows", static_cast<long long>(c.adShows));
    d.set("host", "adHides", static_cast<long long>(c.adHides));
    d.set("host", "kakaoLinks", static_cast<long long>(c.kakaoLinks));
    d.set("host", "purchasesAsked", static_cast<long long>(c.purchasesAsked));
    d.set("host", "purchasesAccepted", static_cast<long long>(c.purchasesAccepted));
    d.set("host", "purchasesDeclined", static_cast<long long>(c.purchasesDeclined));
    d.set("host", "screenshots", renderer->canReadPixels());
    d.set("demo", "active", demoMode);
    if (demoMode) {
        d.set("demo", "page", DemoState::get().page);
        d.set("demo", "taps", static_cast<long long>(DemoState::get().taps));
        d.set("demo", "sceneIndex", static_cast<long long>(DemoState::get().sceneIndex));
    }
    std::string error;
    if (!d.writeFile(path, error)) {
        engine::log("desktop: %s", error.c_str());
        return false;
    }
    engine::log("desktop: dump %s", path.c_str());
    return true;
}

void DesktopHost::Impl::tearDown() {
    // The session's end is part of the recording: the replay stops on the same frame.
    record(ScriptCommand::Type::Quit);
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
    engine::AudioEngine::getInstance().setBackend(nullptr);
    if (!options.flushLedger.empty() || options.stallWritesMilliseconds > 0)
        engine::SettingsStore::getInstance().setFileOps(nullptr);
    if (options.stallWritesMilliseconds > 0)
        InfoMgr::getInstance()->setBatchWatcher(nullptr);
}

} // namespace desktop

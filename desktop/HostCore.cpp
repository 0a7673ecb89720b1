/*
 * Runs the game, or a demo scene when asked for or when the game starts none, and feeds it input
 * from a window, a gamepad and a timed script. One frame lifts a waiting tap, steps the scenes,
 * draws them and only then plays the script commands that are due. Touches meet in one function
 * working in frame pixels, which hands presses to the store box while that is open; input is also
 * reported to the host as script commands. The renderer, calls and overlay are reached through
 * pointers, so they have to be attached before launch and outlive the frames.
 */
#include "HostCore.h"

#include "BridgeDump.h"
#include "ButtonList.h"
#include "DemoScene.h"
#include "DesktopHostCalls.h"
#include "DesktopOverlay.h"
#include "LayoutList.h"
#include "RunFields.h"
#include "RunOptions.h"
#include "SceneDump.h"
#include "StateDump.h"

#include "App/GameCommon.h"
#include "Launch/AppDelegate.h"

#include "Scenes/GameScene.h"

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SettingsStore.h"
#include "engine/TextureCache.h"

#include <cstdlib>

namespace desktop {
namespace {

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

HostCore::HostCore(Host& host, HostRunOptions options, std::string logName)
    : host_(host), options_(std::move(options)), logName_(std::move(logName)) {}

HostCore::~HostCore() = default;

void HostCore::attach(engine::Renderer& renderer, DesktopHostCalls& calls, DesktopOverlay& overlay) {
    renderer_ = &renderer;
    calls_ = &calls;
    overlay_ = &overlay;
}

void HostCore::loadScript(std::vector<ScriptCommand> commands) {
    script_.load(std::move(commands));
}

void HostCore::prepareLaunch(int w, int h) {
    if (!options_.demo)
        AppDelegate::prepareLaunch(w, h);
}

// Ends in one of three states: the game at its first scene, the game sent into the run that
// options_.startRun describes, or the demo. The demo is reached by option, or as the fallback when
// nativeInit leaves the director with no running scene.
void HostCore::launch(int w, int h) {
    engine::Director& director = engine::Director::getInstance();
    placement_.setFrameSize(w, h);
    // The seed is set before nativeInit so that it is in place when the game starts up.
    if (options_.seed)
        AppDelegate::setLaunchSeed(*options_.seed);
    registerButtonList(overlay_);
    registerLayoutList();
    registerBridgeDump();
    if (!options_.demo) {
        registerGameRunFields();
        registerRunSceneFields();
        registerSceneDump();
        runDriver_ = std::make_unique<RunDriver>(options_.autoplay);
        host_.gameLaunching();
        AppDelegate::nativeInit(w, h);
        if (director.getRunningScene()) {
            StartRun choice;
            std::string error;
            if (options_.startRun.empty())
                return;
            if (parseStartRun(options_.startRun, choice, error))
                enterRun(choice);
            else
                engine::log("%s: %s; starting at the title", logName_.c_str(), error.c_str());
            return;
        }
        engine::log("%s: the game started no scene; showing the engine demo", logName_.c_str());
    }
    demoMode_ = true;
    // The demo fits the surface the way the game's launch does.
    const auto g =
        AppDelegate::computeLaunchGeometry(engine::Size(static_cast<float>(w), static_cast<float>(h)));
    director.setFrameSize(engine::Size(static_cast<float>(w), static_cast<float>(h)));
    director.setContentScaleFactor(g.contentScale);
    director.setDesignResolutionSize(g.designSizePoints.width, g.designSizePoints.height,
                                     g.policy == AppDelegate::FitPolicy::NoBorder
                                         ? engine::ResolutionPolicy::NoBorder
                                         : engine::ResolutionPolicy::FixedHeight);
    if (options_.seed)
        srand48(*options_.seed);
    director.runWithScene(createDemoScene(options_.demoPage));
}

// A tap still down is lifted first, ahead of the step. Host time is the sum of the dt values
// handed in, not a clock reading, so script commands fall due on the same frame whenever the
// frames are given the same dt.
void HostCore::frame(double dt) {
    engine::Director& director = engine::Director::getInstance();
    finishPendingTap();
    host_.beforeStep();
    if (runDriver_)
        runDriver_->beforeStep();
    director.step(static_cast<float>(dt));
    hostSeconds_ += dt;
    ++frames_;
    calls_->tick(dt);
    // Shown while saving fails, gone after the next good flush.
    calls_->setSavingNotice(engine::SettingsStore::getInstance().savingProblem());
    // Comes after the step and before the draw, so the highlight is drawn where the step has left
    // its button.
    followHighlight();
    director.drawFrame();
    // Commands due now see the frame just drawn (screenshots) and reach the game before the next step.
    playDueCommands();
}

void HostCore::playDueCommands() {
    while (const ScriptCommand* cmd = script_.nextDue(hostSeconds_)) {
        runCommand(*cmd);
        if (quit_)
            return;
    }
}

// Design points count y upwards and view pixels downwards, hence the flip by the frame height.
// With a frame 720 pixels high, a scale of 2 and a viewport origin of 0,0, the design point (100,
// 50) has yUp 100 and becomes the view pixel (200, 620).
engine::Vec2 HostCore::designToViewPixels(engine::Vec2 p) const {
    const engine::Director& director = engine::Director::getInstance();
    const engine::Rect vp = director.getViewportPixels();
    const float scale = director.getDesignScale();
    const float yUp = vp.origin.y + p.y * scale;
    return engine::Vec2(vp.origin.x + p.x * scale, director.getFrameSize().height - yUp);
}

engine::Vec2 HostCore::viewPixelsToDesign(engine::Vec2 view) const {
    const engine::Director& director = engine::Director::getInstance();
    const engine::Rect vp = director.getViewportPixels();
    const float scale = director.getDesignScale();
    if (scale <= 0.f)
        return engine::Vec2();
    const float yUp = director.getFrameSize().height - view.y;
    return engine::Vec2((view.x - vp.origin.x) / scale, (yUp - vp.origin.y) / scale);
}

// Reports a touch, Back or app switch to the host as the script command that would cause it,
// stamped with host time. Acting on the game is left to the callers.
void HostCore::handed(ScriptCommand::Type type, engine::Vec2 at) {
    ScriptCommand cmd;
    cmd.type = type;
    cmd.atSeconds = hostSeconds_;
    cmd.xPoints = at.x;
    cmd.yPoints = at.y;
    host_.inputHanded(cmd);
}

void HostCore::pressKey(ScriptCommand::PlayKey key, bool down) {
    ScriptCommand cmd;
    cmd.type = ScriptCommand::Type::Key;
    cmd.atSeconds = hostSeconds_;
    cmd.key = key;
    cmd.pressed = down;
    host_.inputHanded(cmd);
    if (runDriver_)
        runDriver_->key(runKeyOf(key), down);
}

void HostCore::pressBack() {
    handed(ScriptCommand::Type::Back);
    backKey();
}

// Kept apart from pressBack so that the gamepad's Back, already reported as a pad command, is not
// reported a second time. With the store box open, Back declines the purchase and the game does
// not see the key.
void HostCore::backKey() {
    if (overlay_->takesInput())
        overlay_->answer(false);
    else
        engine::Director::getInstance().handleKeyBack();
}

void HostCore::sendTouch(int phase, int id, engine::Vec2 windowPixels) {
    touchFrame(phase, id, placement_.windowToFrame(windowPixels), true);
}

// Phase 0 begins a touch, 1 moves it and any other value ends it. record is false for taps made
// from a gamepad press, since that press has itself been reported.
void HostCore::touchFrame(int phase, int id, engine::Vec2 view, bool record) {
    // The script's finger is one finger: every pointer is handed on as it.
    if (record)
        handed(phase == 0   ? ScriptCommand::Type::Down
               : phase == 1 ? ScriptCommand::Type::Move
                            : ScriptCommand::Type::Up,
               viewPixelsToDesign(view));
    engine::Director& director = engine::Director::getInstance();
    // The report above is made first, so touches on the store box are reported too. While it is
    // open only the beginning of a touch counts; moves and lifts stop here and do not reach the
    // scenes.
    if (overlay_->takesInput()) {
        if (phase == 0)
            overlay_->pointerDown(director.convertToGL(view));
        return;
    }
    const int ids[1] = {id};
    const float xs[1] = {view.x};
    const float ys[1] = {view.y};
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

// The flag drops before the lift is sent, so a nested call made while the lift is handled finds
// nothing to do. The spot is kept in design points and converted again here, so the lift stays on
// it even if the viewport has changed since the touch began.
void HostCore::finishPendingTap() {
    if (!tapUpPending_)
        return;
    tapUpPending_ = false;
    touchFrame(2, 0, designToViewPixels(tapUpPoints_), tapUpRecorded_);
}

void HostCore::runCommand(const ScriptCommand& cmd) {
    using T = ScriptCommand::Type;
    const engine::Vec2 at(cmd.xPoints, cmd.yPoints);
    // The scripted finger is one finger: a tap still waiting to lift does so before it is used again
    // (two taps due in the same frame are two taps, not one touch begun twice).
    if (cmd.type == T::Tap || cmd.type == T::Down || cmd.type == T::Move || cmd.type == T::Up ||
        cmd.type == T::Press || cmd.type == T::Pad)
        finishPendingTap();
    switch (cmd.type) {
    case T::Press:
        pressButton(cmd);
        break;
    case T::Tap:
        touchFrame(0, 0, designToViewPixels(at), true);
        tapUpPending_ = true;
        tapUpRecorded_ = true;
        tapUpPoints_ = at;
        break;
    case T::Down:
        touchFrame(0, 0, designToViewPixels(at), true);
        break;
    case T::Move:
        touchFrame(1, 0, designToViewPixels(at), true);
        break;
    case T::Up:
        touchFrame(2, 0, designToViewPixels(at), true);
        break;
    case T::Back:
        pressBack();
        break;
    case T::Key:
        pressKey(cmd.key, cmd.pressed);
        break;
    case T::Pad:
        pressPad(cmd.pad, cmd.pressed);
        break;
    case T::Background:
        enterBackground();
        break;
    case T::Foreground:
        enterForeground();
        break;
    case T::Screenshot:
        if (!screenshot(cmd.path))
            writeFailed_ = true;
        break;
    case T::Dump:
        if (!dump(cmd.path))
            writeFailed_ = true;
        break;
    case T::Quit:
        quit_ = true;
        host_.quitting();
        break;
    }
}

// A tap at the centre of the cmd.index-th reachable button showing cmd.path, as listed in the dump.
void HostCore::pressButton(const ScriptCommand& cmd) {
    int seen = 0;
    // The tests run left to right, so seen counts only reachable buttons with the right picture.
    // For cmd.index 2 the first match makes seen 1 and is passed over, the second makes it 2 and
    // is pressed; an index of 0 or 1 takes the first.
    for (const nlohmann::json& b : listButtons(engine::Director::getInstance().getRunningScene(), overlay_)) {
        if (!b.value("reachable", false) || b.value("picture", std::string()) != cmd.path ||
            ++seen < cmd.index)
            continue;
        const engine::Vec2 at(b["tapX"].get<float>(), b["tapY"].get<float>());
        touchFrame(0, 0, designToViewPixels(at), true);
        tapUpPending_ = true;
        tapUpRecorded_ = true;
        tapUpPoints_ = at;
        return;
    }
    engine::log("%s: script line %d: no reachable button '%s' (#%d) to press", logName_.c_str(), cmd.line,
                cmd.path.c_str(), cmd.index);
    writeFailed_ = true;
}

void HostCore::setWindowSize(int w, int h) {
    placement_.setWindowSize(w, h);
}

// The countdown counts as play, so a jump or slide can be pressed before running starts. An open
// store box does not, which turns pad presses over to the menu handling.
bool HostCore::runIsBeingPlayed() const {
    const GameScene* scene = currentRunScene();
    if (!scene || overlay_->takesInput())
        return false;
    const GameScene::Phase phase = scene->getPhase();
    return phase == GameScene::Phase::Countdown || phase == GameScene::Phase::Running;
}

// Acts on changes only: a repeated press or release returns before it is reported. padHeld_ has to
// be updated before padInRun is called, which reads it to see which slide buttons are still down.
void HostCore::pressPad(ScriptCommand::PadButton button, bool down) {
    const int index = static_cast<int>(button);
    if (padHeld_[index] == down)
        return;
    padHeld_[index] = down;
    // What a press sets off (a popup opening over the highlight, a scene fading in) is watched
    // closely for a while; after that the highlight only follows its button.
    framesOfFullRefresh_ = kFramesOfFullRefresh;
    ScriptCommand cmd;
    cmd.type = ScriptCommand::Type::Pad;
    cmd.atSeconds = hostSeconds_;
    cmd.pad = button;
    cmd.pressed = down;
    host_.inputHanded(cmd);
    if (button == ScriptCommand::PadButton::Back) {
        if (down)
            backKey();
        return;
    }
    if (!down)
        padInRun(button, false); // a slide or jump held into a pause or a death lets go too
    else if (runIsBeingPlayed())
        padInRun(button, true);
    else
        padInMenus(button);
}

// Turns pad changes into run keys and remembers what it has sent. Releases arrive here whatever is
// on screen, so a South pressed in a menu comes back as a release with padJumping_ false and sends
// nothing.
void HostCore::padInRun(ScriptCommand::PadButton button, bool down) {
    using B = ScriptCommand::PadButton;
    if (!runDriver_)
        return;
    if (button == B::South && down != padJumping_) {
        padJumping_ = down;
        runDriver_->key(RunKey::Jump, down);
    } else if (button == B::Start && down) {
        runDriver_->key(RunKey::Pause, true);
    }
    // Any of the three slide buttons holds the slide; it lets go with the last of them.
    const bool slide = padHeld_[static_cast<int>(B::East)] || padHeld_[static_cast<int>(B::LeftShoulder)] ||
                       padHeld_[static_cast<int>(B::Down)];
    // Only a change of a slide button may alter the slide; otherwise a Down still held from a menu
    // would start one when South is pressed. With East and Down both held, letting go of East
    // leaves slide true and sends nothing, and letting go of Down then ends it.
    const bool slideButton = button == B::East || button == B::LeftShoulder || button == B::Down;
    if (slideButton && slide != padSliding_) {
        padSliding_ = slide;
        runDriver_->key(RunKey::Slide, slide);
    }
}

// Only presses come here. The highlight is refreshed first so that a move or a tap works on the
// scene as it is now. South taps the centre of the highlighted button; with no highlight it taps
// the middle of the title screen, and elsewhere only brings the highlight out.
void HostCore::padInMenus(ScriptCommand::PadButton button) {
    using B = ScriptCommand::PadButton;
    using D = PadHighlight::Direction;
    highlight_.refresh(engine::Director::getInstance().getRunningScene(), overlay_);
    switch (button) {
    case B::Up:
        highlight_.move(D::Up);
        break;
    case B::Down:
        highlight_.move(D::Down);
        break;
    case B::Left:
        highlight_.move(D::Left);
        break;
    case B::Right:
        highlight_.move(D::Right);
        break;
    case B::South:
        if (highlight_.shown()) {
            const engine::Rect& r = highlight_.current().rect;
            padTap(engine::Vec2(r.getMidX(), r.getMidY()));
        } else if (GameCommon::getInstance()->getCurSceneType() == 0 && !demoMode_) {
            // The title starts the game on a touch anywhere, not on a button.
            const engine::Director& director = engine::Director::getInstance();
            padTap(director.getVisibleOrigin() + engine::Vec2(director.getVisibleSize().width * 0.5f,
                                                              director.getVisibleSize().height * 0.5f));
        } else {
            highlight_.showIfHidden(); // the first press shows where the highlight is
        }
        break;
    default:
        break;
    }
    if (highlight_.shown())
        overlay_->showHighlight(highlight_.current().rect);
}

void HostCore::padTap(engine::Vec2 designPoints) {
    // The earlier tap must be lifted before tapUpPoints_ is overwritten, or its lift would land at
    // the new point.
    finishPendingTap();
    tapUpPoints_ = designPoints;
    touchFrame(0, 0, designToViewPixels(designPoints), false);
    tapUpPending_ = true;
    tapUpRecorded_ = false;
}

// A run being played clears the highlight, since the pad then steers the run. The early return
// means framesOfFullRefresh_ counts down only while a highlight is shown.
void HostCore::followHighlight() {
    if (!highlight_.shown())
        return;
    const engine::Node* scene = engine::Director::getInstance().getRunningScene();
    if (runIsBeingPlayed())
        highlight_.clear();
    else if (framesOfFullRefresh_ > 0)
        highlight_.refresh(scene, overlay_);
    else
        highlight_.follow(scene, overlay_);
    if (framesOfFullRefresh_ > 0)
        --framesOfFullRefresh_;
    if (highlight_.shown())
        overlay_->showHighlight(highlight_.current().rect);
    else
        overlay_->hideHighlight();
}

// Turns the pad's polled state into press and release events. A stick way pressed at 0.6 stays
// held at 0.4 and lets go at 0.3, while the same 0.4 reached from rest presses nothing. Positive
// stickY means down.
void HostCore::updatePads(const PadState& state) {
    using B = ScriptCommand::PadButton;
    // The stick leans past half its travel to press a way and comes back under a third to let go,
    // so a stick resting near the line does not chatter.
    auto lean = [](float value, bool held) { return held ? value > 0.33f : value > 0.5f; };
    stickWays_[0] = lean(-state.stickY, stickWays_[0]);
    stickWays_[1] = lean(state.stickY, stickWays_[1]);
    stickWays_[2] = lean(-state.stickX, stickWays_[2]);
    stickWays_[3] = lean(state.stickX, stickWays_[3]);
    bool held[ScriptCommand::kPadButtonCount];
    for (int i = 0; i < ScriptCommand::kPadButtonCount; ++i)
        held[i] = state.held[i];
    const B ways[4] = {B::Up, B::Down, B::Left, B::Right};
    for (int w = 0; w < 4; ++w)
        held[static_cast<int>(ways[w])] = held[static_cast<int>(ways[w])] || stickWays_[w];
    for (int i = 0; i < ScriptCommand::kPadButtonCount; ++i) {
        // Compared with the previous poll and not with padHeld_, which scripted pad commands
        // change as well: an idle pad does not let go of a button the script is holding.
        if (held[i] == polledHeld_[i])
            continue;
        polledHeld_[i] = held[i];
        pressPad(static_cast<B>(i), held[i]);
    }
}

// A second call while already in the background does nothing, so the game is told once for each
// trip. The switch is reported to the host before the game handles it.
void HostCore::enterBackground() {
    if (inBackground_)
        return;
    inBackground_ = true;
    handed(ScriptCommand::Type::Background);
    engine::log("%s: entering the background", logName_.c_str());
    AppDelegate::applicationDidEnterBackground();
}

void HostCore::enterForeground() {
    if (!inBackground_)
        return;
    inBackground_ = false;
    handed(ScriptCommand::Type::Foreground);
    engine::log("%s: returning to the foreground", logName_.c_str());
    host_.returningToForeground();
    AppDelegate::applicationWillEnterForeground();
}

// The demo only has its textures loaded again; the game goes back through nativeInit, the same
// entry used at launch.
void HostCore::surfaceRecreated(int w, int h) {
    if (demoMode_)
        engine::TextureCache::getInstance().reloadAllTextures();
    else
        AppDelegate::nativeInit(w, h);
}

// When the renderer cannot read pixels the request is skipped and still counts as success, so a
// headless script is not marked as failed for it.
bool HostCore::screenshot(const std::string& path) {
    if (!renderer_->canReadPixels()) {
        engine::logOnce("desktop-no-screenshots", "headless: screenshots are off (no GL); skipping %s",
                        path.c_str());
        return true;
    }
    engine::Image image;
    if (!renderer_->readPixels(image.rgba, image.widthPixels, image.heightPixels)) {
        engine::log("%s: could not read the frame for %s", logName_.c_str(), path.c_str());
        return false;
    }
    if (!host_.writeScreenshot(path, engine::ImageDecoder::encodePng(image)))
        return false;
    engine::log("%s: screenshot %s", logName_.c_str(), path.c_str());
    return true;
}

// Gathers the state at the moment of the call and lets the host add its own fields last, just
// before the write. A false result makes runCommand set writeFailed_.
bool HostCore::dump(const std::string& path) {
    StateDump d;
    d.setSceneType(GameCommon::getInstance()->getCurSceneType());
    const auto& c = calls_->getCounters();
    d.set("host", "frames", static_cast<long long>(frames_));
    d.set("host", "seconds", hostSeconds_);
    d.set("host", "headband", options_.headband);
    d.set("host", "inBackground", inBackground_);
    d.set("host", "adLoads", static_cast<long long>(c.adLoads));
    d.set("host", "adShows", static_cast<long long>(c.adShows));
    d.set("host", "adHides", static_cast<long long>(c.adHides));
    d.set("host", "kakaoLinks", static_cast<long long>(c.kakaoLinks));
    d.set("host", "purchasesAsked", static_cast<long long>(c.purchasesAsked));
    d.set("host", "purchasesAccepted", static_cast<long long>(c.purchasesAccepted));
    d.set("host", "purchasesDeclined", static_cast<long long>(c.purchasesDeclined));
    d.set("host", "screenshots", renderer_->canReadPixels());
    // The notice on screen while progress is not being kept ("" when saving works).
    d.set("host", "savingNotice", calls_->getSavingNotice());
    // An empty string stands for no highlight; current() is asked for only while one is shown.
    d.set("pad", "highlight", highlight_.shown() ? buttonPicture(highlight_.current()) : std::string());
    d.set("demo", "active", demoMode_);
    if (demoMode_) {
        d.set("demo", "page", DemoState::get().page);
        d.set("demo", "taps", static_cast<long long>(DemoState::get().taps));
        d.set("demo", "sceneIndex", static_cast<long long>(DemoState::get().sceneIndex));
    }
    host_.addToDump(d);
    if (!host_.writeDump(path, d))
        return false;
    engine::log("%s: dump %s", logName_.c_str(), path.c_str());
    return true;
}

} // namespace desktop

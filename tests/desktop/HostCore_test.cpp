// The core both hosts drive, in-process on the engine demo with the null renderer and a host that
// keeps what it is handed: a script's commands reach the game and the host once each, in order
// (a tap lifts on the next frame), a dump carries the core's fields and the host's own, a host that
// cannot keep a result marks the session failed, nothing plays after a quit, a window resized
// mid-session still takes a tap at the design point under it, and the pads' stick presses the
// d-pad's ways with some give.
#include "DemoScene.h"
#include "DesktopHostCalls.h"
#include "DesktopOverlay.h"
#include "HostCore.h"
#include "StateDump.h"

#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/SettingsFileOps.h"
#include "engine/SettingsStore.h"
#include "null/NullRenderer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <vector>

namespace {

using desktop::HostCore;
using desktop::ScriptCommand;

struct KeepingHost final : HostCore::Host {
    bool keepDumps = true;
    std::vector<ScriptCommand::Type> handed;
    std::vector<ScriptCommand> commands;
    std::map<std::string, nlohmann::json> dumps;
    int screenshots = 0;
    int quits = 0;
    int returns = 0;

    bool writeScreenshot(const std::string&, const std::vector<uint8_t>&) override {
        ++screenshots;
        return true;
    }
    bool writeDump(const std::string& path, const desktop::StateDump& dump) override {
        if (keepDumps)
            dumps[path] = dump.document();
        return keepDumps;
    }
    void inputHanded(const ScriptCommand& cmd) override {
        handed.push_back(cmd.type);
        commands.push_back(cmd);
    }
    void addToDump(desktop::StateDump& dump) override { dump.set("keeper", "mark", true); }
    void returningToForeground() override { ++returns; }
    void quitting() override { ++quits; }
};

class HostCoreTest : public ::testing::Test {
protected:
    void TearDown() override {
        desktop::StateDump::clearSection("buttons");
        engine::Director::getInstance().reset();
        engine::AutoreleasePool::getInstance().drain();
    }

    // Launches the demo on 960 x 640 with `script` and steps fixed frames until the script quits.
    void play(const std::string& script) {
        std::vector<ScriptCommand> commands;
        desktop::ScriptError error;
        ASSERT_TRUE(desktop::parseScript(script, commands, error)) << error.message;
        core.attach(renderer, calls, overlay);
        core.loadScript(std::move(commands));
        core.launch(960, 640);
        for (int frame = 0; frame < 600 && !core.quitAsked(); ++frame)
            core.frame(kStepSeconds);
        ASSERT_TRUE(core.quitAsked());
    }

    static constexpr double kStepSeconds = 1.0 / 60.0;
    static desktop::HostRunOptions demoOptions() {
        desktop::HostRunOptions o;
        o.demo = true;
        return o;
    }

    KeepingHost host;
    engine::NullRenderer renderer;
    desktop::DesktopHostCalls calls{false, desktop::StoreAnswer::Decline};
    desktop::DesktopOverlay overlay{calls};
    HostCore core{host, demoOptions(), "test"};
};

// The demo's TAP button on 960 x 640 (design 480 x 320).
constexpr const char* kTapButton = "170 36";

TEST_F(HostCoreTest, ScriptCommandsReachTheGameAndTheHostOnceInOrder) {
    using T = ScriptCommand::Type;
    play(std::string("at 0.1 tap ") + kTapButton +
         "\nat 0.2 key jump down\nat 0.3 back\nat 0.4 background\nat 0.5 foreground\n"
         "at 0.6 dump d.json\nat 0.6 screenshot s.png\nat 0.7 quit\nat 0.7 tap 1 1\nat 0.8 dump late.json\n");
    EXPECT_EQ(host.handed, (std::vector<T>{T::Down, T::Up, T::Key, T::Back, T::Background, T::Foreground}));
    EXPECT_EQ(host.returns, 1);
    EXPECT_EQ(host.quits, 1);
    EXPECT_EQ(host.dumps.count("late.json"), 0u) << "nothing plays after the quit";
    EXPECT_EQ(host.screenshots, 0) << "the null renderer takes none";
    EXPECT_FALSE(core.writeFailed());
    ASSERT_EQ(host.dumps.count("d.json"), 1u);
    const nlohmann::json& d = host.dumps["d.json"];
    EXPECT_EQ(d["demo"]["taps"], 1) << d;
    EXPECT_EQ(d["demo"]["active"], true);
    EXPECT_EQ(d["host"]["inBackground"], false);
    EXPECT_EQ(d["keeper"]["mark"], true) << "the host's own fields";
    EXPECT_NEAR(d["host"]["seconds"].get<double>(), 0.6, kStepSeconds);
    EXPECT_EQ(d["host"]["frames"].get<long long>(),
              static_cast<long long>(d["host"]["seconds"].get<double>() / kStepSeconds + 0.5));
}

TEST_F(HostCoreTest, AResultTheHostCannotKeepFailsTheSession) {
    host.keepDumps = false;
    play("at 0.2 dump d.json\nat 0.3 quit\n");
    EXPECT_TRUE(core.writeFailed());
}

// The window changes size mid-session (dragged, full screen, back): the launch frame is shown
// scaled to fit and centred, and a tap at the window pixel over a design point lands on that point.
TEST_F(HostCoreTest, AResizedWindowMapsATapToTheSameDesignPoint) {
    core.attach(renderer, calls, overlay);
    core.launch(960, 640);
    core.frame(kStepSeconds);
    const engine::Vec2 button(170.f, 36.f); // the demo's TAP button, design points
    const engine::Vec2 framePixels(button.x * 2.f, 640.f - button.y * 2.f);
    struct WindowSize {
        int w, h;
    };
    const WindowSize sizes[] = {{960, 640},  {1920, 1080}, {640, 900}, {480, 320},
                                {3000, 700}, {961, 641},   {960, 640}};
    for (const WindowSize& size : sizes) {
        core.setWindowSize(size.w, size.h);
        const float scale = std::min(size.w / 960.f, size.h / 640.f);
        const engine::Vec2 window((size.w - 960.f * scale) * 0.5f + framePixels.x * scale,
                                  (size.h - 640.f * scale) * 0.5f + framePixels.y * scale);
        const int taps = desktop::DemoState::get().taps;
        host.commands.clear();
        core.sendTouch(0, 0, window);
        core.frame(kStepSeconds);
        core.sendTouch(2, 0, window);
        core.frame(kStepSeconds);
        EXPECT_EQ(desktop::DemoState::get().taps, taps + 1) << size.w << "x" << size.h;
        ASSERT_EQ(host.commands.size(), 2u);
        EXPECT_NEAR(host.commands[0].xPoints, button.x, 0.5f) << size.w << "x" << size.h;
        EXPECT_NEAR(host.commands[0].yPoints, button.y, 0.5f) << size.w << "x" << size.h;
        // The game's frame never changed.
        EXPECT_EQ(engine::Director::getInstance().getFrameSize(), engine::Size(960.f, 640.f));
    }
    // On the full-screen window the unscaled pixel is somewhere else in the game.
    core.setWindowSize(1920, 1080);
    const int taps = desktop::DemoState::get().taps;
    core.sendTouch(0, 0, framePixels);
    core.frame(kStepSeconds);
    core.sendTouch(2, 0, framePixels);
    core.frame(kStepSeconds);
    EXPECT_EQ(desktop::DemoState::get().taps, taps);
    EXPECT_EQ(core.placement().frameRectBottomLeft(), engine::Rect(150.f, 0.f, 1620.f, 1080.f));
}

TEST_F(HostCoreTest, TheStickPressesTheDpadPastHalfWayAndLetsGoUnderAThird) {
    using B = ScriptCommand::PadButton;
    core.attach(renderer, calls, overlay);
    core.launch(960, 640);
    struct Poll {
        float stickX, stickY;
        bool dpadDown;
        std::vector<std::pair<B, bool>> handed; // what reaches the game on this poll
    };
    const Poll polls[] = {
        {0.f, 0.45f, false, {}},                                 // not yet half way
        {0.f, 0.6f, false, {{B::Down, true}}},                   // past it
        {0.f, 0.4f, false, {}},                                  // still above a third: held
        {0.f, 0.4f, true, {}},                                   // the d-pad too: one press
        {0.f, 0.2f, true, {}},                                   // the stick lets go, the d-pad holds
        {0.f, 0.2f, false, {{B::Down, false}}},                  // both let go
        {0.7f, -0.7f, false, {{B::Up, true}, {B::Right, true}}}, // a diagonal presses both ways
        {-0.6f, 0.f, false, {{B::Up, false}, {B::Left, true}, {B::Right, false}}},
        {0.f, 0.f, false, {{B::Left, false}}},
    };
    for (size_t i = 0; i < std::size(polls); ++i) {
        desktop::PadState state;
        state.stickX = polls[i].stickX;
        state.stickY = polls[i].stickY;
        state.held[static_cast<int>(B::Down)] = polls[i].dpadDown;
        host.commands.clear();
        core.updatePads(state);
        std::vector<std::pair<B, bool>> handed;
        for (const ScriptCommand& c : host.commands) {
            EXPECT_EQ(c.type, ScriptCommand::Type::Pad);
            handed.emplace_back(c.pad, c.pressed);
        }
        EXPECT_EQ(handed, polls[i].handed) << "poll " << i;
        core.frame(kStepSeconds);
    }
}

} // namespace

namespace {

// A disk that fills up and empties again: while full, the temporary file cannot be created.
class FillingDisk : public engine::SettingsFileOps {
public:
    int open(const char* path, int flags, mode_t mode) override {
        if (full && (flags & O_CREAT)) {
            errno = ENOSPC;
            return -1;
        }
        return engine::SettingsFileOps::open(path, flags, mode);
    }
    bool full = false;
};

} // namespace

// Every failed save is shown as the launch's notice is, for as long as saving fails, and no longer.
TEST_F(HostCoreTest, TheSavingNoticeStaysWhileSavingFailsAndGoesWhenItWorks) {
    testsupport::TempDir dir;
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    FillingDisk disk;
    store.setFileOps(&disk);
    store.setLocation(dir.path());
    core.attach(renderer, calls, overlay);
    core.launch(960, 640);
    core.frame(kStepSeconds);
    EXPECT_EQ(calls.getSavingNotice(), "");

    disk.full = true;
    store.setIntegerForKey("total_coin_cnt", 11);
    EXPECT_FALSE(store.flush());
    for (int frame = 0; frame < 60 * 30; ++frame)
        core.frame(kStepSeconds);
    EXPECT_NE(calls.getSavingNotice().find("not being saved"), std::string::npos) << calls.getSavingNotice();
    EXPECT_NE(calls.getSavingNotice().find(std::strerror(ENOSPC)), std::string::npos);

    disk.full = false;
    EXPECT_TRUE(store.flush());
    core.frame(kStepSeconds);
    EXPECT_EQ(calls.getSavingNotice(), "");
    store.setFileOps(nullptr);
    store.resetForTests();
}

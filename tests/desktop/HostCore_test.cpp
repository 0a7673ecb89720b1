// The core both hosts drive, in-process on the engine demo with the null renderer and a host that
// keeps what it is handed: a script's commands reach the game and the host once each, in order
// (a tap lifts on the next frame), a dump carries the core's fields and the host's own, a host that
// cannot keep a result marks the session failed, and nothing plays after a quit.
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
    void inputHanded(const ScriptCommand& cmd) override { handed.push_back(cmd.type); }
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

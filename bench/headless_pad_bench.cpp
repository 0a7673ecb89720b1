// A menu frame with the gamepad's highlight up against one without, on the engine demo's menu
// through the hosts' core and the null renderer: time and heap allocations per frame once the
// highlight has settled (it then only follows its button, so it should add no allocation).
#include "DemoScene.h"
#include "DesktopHostCalls.h"
#include "DesktopOverlay.h"
#include "HostCore.h"
#include "StateDump.h"

#include "support/AllocCounter.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "null/NullRenderer.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

struct SilentHost final : desktop::HostCore::Host {
    bool writeScreenshot(const std::string&, const std::vector<uint8_t>&) override { return true; }
    bool writeDump(const std::string&, const desktop::StateDump&) override { return true; }
};

void stepMenu(benchmark::State& state, bool highlight) {
    engine::setLogSink([](const std::string&) {});
    SilentHost host;
    engine::NullRenderer renderer;
    renderer.setRecording(false);
    desktop::DesktopHostCalls calls{false, desktop::StoreAnswer::Decline};
    desktop::DesktopOverlay overlay{calls};
    desktop::HostRunOptions options;
    options.demo = true;
    desktop::HostCore core(host, options, "bench");
    core.attach(renderer, calls, overlay);
    core.launch(960, 640);
    if (highlight) {
        core.pressPad(desktop::ScriptCommand::PadButton::Right, true);
        core.pressPad(desktop::ScriptCommand::PadButton::Right, false);
    }
    for (int i = 0; i < 240; ++i) // past the demo's first actions and the highlight's close watch
        core.frame(kFrameSeconds);
    if (highlight && !core.padHighlight().shown())
        state.SkipWithError("the demo showed no highlight");
    benchsupport::AllocationScope allocations;
    int64_t frames = 0;
    for (auto _ : state) {
        core.frame(kFrameSeconds);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations.count()) / static_cast<double>(frames));
    desktop::StateDump::clearSection("buttons");
    engine::Director::getInstance().reset();
    engine::AutoreleasePool::getInstance().drain();
}

void BM_MenuFrame(benchmark::State& state) {
    stepMenu(state, false);
}
void BM_MenuFrameWithPadHighlight(benchmark::State& state) {
    stepMenu(state, true);
}

} // namespace

BENCHMARK(BM_MenuFrame);
BENCHMARK(BM_MenuFrameWithPadHighlight);

// Real frames per second of a headless session of the first scene at the default 960 x 640 window:
// step, draw through the GL renderer (the software rasteriser on a machine without a GPU) and wait
// for the drawing, as `varnetide --headless` does. One iteration is ten seconds of game time.
#include "DesktopHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr double kSessionSeconds = 10.0;

void BM_HeadlessFirstScene(benchmark::State& state) {
    const std::string saveDir = "/tmp/varnetide-bench-save-" + std::to_string(::getpid());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (auto _ : state) {
        desktop::DesktopOptions options;
        options.headless = true;
        options.mute = true;
        options.seconds = kSessionSeconds;
        options.seed = 1;
        options.saveDir = saveDir;
        options.assetsDir = VARNETIDE_ASSETS_DIR;
        options.windowWidthPixels = static_cast<int>(state.range(0));
        options.windowHeightPixels = static_cast<int>(state.range(1));
        desktop::DesktopHost host(options);
        if (host.run() != desktop::kExitOk) {
            state.SkipWithError("the headless session failed");
            break;
        }
    }
    const double frames = kSessionSeconds / desktop::DesktopHost::kFixedStepSeconds;
    state.counters["frames_per_s"] =
        benchmark::Counter(frames * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_HeadlessFirstScene)
    ->Args({960, 640})
    ->Args({480, 320})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

} // namespace

// Launch to the first frame on screen: the game (`varnetide`, its title's first frame) against the
// smallest SDL2 + GLES 2 program that opens the same window and swaps once
// (bench/reference/minimal_window.cpp), headless (offscreen EGL) and in a window (needs DISPLAY,
// e.g. under xvfb-run). Each round launches both, one after the other; the figures are the ratio
// game / reference per round, its minimum and median, and both programs' median times. Both print
// the moment of their first frame on the monotonic clock; the time counts from just before the
// process is spawned. Goals: at most 1.25 headless, 1.4 in a window.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kRounds = 15;

double monotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string benchDir() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return std::filesystem::path(std::string(self, n > 0 ? static_cast<size_t>(n) : 0))
        .parent_path()
        .string();
}

// Seconds from the spawn to the first frame the program reports, or < 0 when it reports none.
double launchToFirstFrame(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return -1.0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const double started = monotonicSeconds();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t got; (got = read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(got));
    close(out[0]);
    if (spawned != 0)
        return -1.0;
    int status = 0;
    waitpid(pid, &status, 0);
    const char* at = std::strstr(text.c_str(), "first frame shown at ");
    double shown = 0.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !at ||
        std::sscanf(at, "first frame shown at %lf", &shown) != 1)
        return -1.0;
    return shown - started;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void firstFrame(benchmark::State& state, bool headless) {
    if (!headless && !std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY (run under xvfb-run)");
        return;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (headless)
        unsetenv("SDL_VIDEODRIVER");
    const std::string dir = benchDir();
    const std::string save = "/tmp/varnetide-first-frame-bench-" + std::to_string(getpid());
    std::vector<std::string> game = {dir + "/../varnetide", "--mute", "--seconds", "0", "--save-dir", save};
    std::vector<std::string> reference = {dir + "/first_frame_reference"};
    if (headless) {
        game.push_back("--headless");
        reference.push_back("--headless");
    }
    std::vector<double> ratios, gameTimes, referenceTimes;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            std::filesystem::remove_all(save);
            const double r = launchToFirstFrame(reference);
            const double g = launchToFirstFrame(game);
            if (r <= 0.0 || g <= 0.0) {
                state.SkipWithError("a program failed or reported no first frame");
                return;
            }
            ratios.push_back(g / r);
            gameTimes.push_back(g);
            referenceTimes.push_back(r);
        }
    }
    std::filesystem::remove_all(save);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_median"] = median(ratios);
    state.counters["game_ms"] = median(gameTimes) * 1e3;
    state.counters["reference_ms"] = median(referenceTimes) * 1e3;
}

void BM_FirstFrameHeadless(benchmark::State& state) {
    firstFrame(state, true);
}
BENCHMARK(BM_FirstFrameHeadless)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstFrameWindow(benchmark::State& state) {
    firstFrame(state, false);
}
BENCHMARK(BM_FirstFrameWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

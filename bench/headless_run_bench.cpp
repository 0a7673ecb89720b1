// The run's speed and memory: one frame of the heaviest moment (fever with the magnet pulling coins,
// pet arms out) stepped without drawing, with the heap allocations per frame; loading the run scene
// of each chapter (maps, pools, atlases); whole autoplayed headless runs with the null and the GL
// renderer in frames per second; and the peak memory of an autoplayed run of the largest chapter,
// with the quads its frames submit.
#include "DesktopHost.h"

#include "App/GameCommon.h"
#include "Launch/GameSingletons.h"
#include "Play/GameMgr.h"
#include "Progress/InfoMgr.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"
#include "Scenes/GameScene.h"
#include "Scenes/SceneFactory.h"

#include "support/AllocCounter.h"

#include "null/NullRenderer.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr float kFrameSeconds = 1.f / 60.f;
// Chapter 1 has the most segment maps (the largest bridge list).
constexpr int kLargestChapter = 1;

std::string saveDir(const char* what) {
    return "/tmp/varnetide-run-bench-" + std::string(what) + "-" + std::to_string(::getpid());
}

void resetGame() {
    engine::Director::getInstance().reset();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    resetGameSingletons();
}

// The game on a 960 x 640 frame with hd art and a fresh record, as the desktop sets it up.
void setUpGame(const std::string& save) {
    engine::setLogSink([](const std::string&) {});
    resetGame();
    std::filesystem::remove_all(save);
    engine::SettingsStore::getInstance().resetForTests();
    engine::SettingsStore::getInstance().setLocation(save);
    engine::AudioEngine::getInstance().setBackend(nullptr);
    engine::FileUtils::getInstance().setResourceRoot(VARNETIDE_ASSETS_DIR);
    engine::FileUtils::getInstance().setSearchPaths({"hd"});
    engine::Director& director = engine::Director::getInstance();
    director.setFrameSize(engine::Size(960.f, 640.f));
    director.setContentScaleFactor(2.f);
    director.setDesignResolutionSize(480.f, 320.f, engine::ResolutionPolicy::FixedHeight);
    GameCommon* common = GameCommon::getInstance();
    common->setDesignSize(engine::Size(480.f, 320.f));
    common->isHd = true;
    common->firstLoadingDone = true;
    srand48(7);
}

GameScene* runScene() {
    return dynamic_cast<GameScene*>(GameCommon::getInstance()->curSceneLayer);
}

// Enters the run of `chapter` with pet 0 (the one with arms), at once, and counts it down.
bool startRun(int chapter) {
    InfoMgr::getInstance()->setChapterOpen(chapter);
    InfoMgr::getInstance()->setChapterNum(chapter);
    InfoMgr::getInstance()->setPetNum(0);
    GameCommon::getInstance()->loadWithLoadingLayer = true;
    engine::Director::getInstance().runWithScene(SceneFactory::create(SceneType::Game));
    for (int i = 0; i < 60 * 20; ++i) {
        engine::Director::getInstance().step(kFrameSeconds);
        if (runScene() && runScene()->getPhase() == GameScene::Phase::Running)
            return true;
    }
    return false;
}

// Brings a chapter 1 run to its heaviest moment: fever with the magnet pulling the fever coins,
// the hero invincible so the moment lasts. False when the run did not start.
bool reachHeaviestMoment() {
    if (!startRun(kLargestChapter))
        return false;
    StageMgr* stage = StageMgr::getInstance();
    PowerMgr* powers = stage->powerMgr;
    powers->setPowerOn(GameMgr::kPowerInvincible);
    stage->feverGameMovePixel = 4.f * GameMgr::kFeverGaugeMeters;
    runScene()->getGameMgr()->tickForFeverGameVersion(GameMgr::kFeverGaugeTickSeconds);
    for (int i = 0; i < 60 * 5; ++i) // titles, flash, the fever course flowing in
        engine::Director::getInstance().step(kFrameSeconds);
    powers->setPowerPack(2, 0.f); // the magnet pulls the fever coins
    for (int i = 0; i < 30; ++i)
        engine::Director::getInstance().step(kFrameSeconds);
    return true;
}

// One frame of the heaviest moment. `draw` adds the scene walk on the null renderer (transforms,
// culling, batching: everything but the GPU), which is the whole frame the game's CPU pays for;
// without it only the step (timers, actions, the run's tick) is timed.
void runFrameAtHeaviestMoment(benchmark::State& state, bool draw) {
    setUpGame(saveDir(draw ? "frame-walk" : "frame"));
    engine::NullRenderer renderer;
    renderer.setRecording(false);
    engine::SceneRenderer drawer(&renderer);
    engine::Director& director = engine::Director::getInstance();
    if (draw)
        director.setSceneDrawer(&drawer);
    if (!reachHeaviestMoment()) {
        director.setSceneDrawer(nullptr);
        state.SkipWithError("the run did not start");
        return;
    }
    uint64_t allocations = 0;
    uint64_t allocatingFrames = 0;
    size_t quads = 0;
    size_t drawCalls = 0;
    for (auto _ : state) {
        benchsupport::AllocationScope scope;
        director.step(kFrameSeconds);
        if (draw)
            director.drawFrame();
        allocations += scope.count();
        allocatingFrames += scope.count() > 0 ? 1 : 0;
        quads += renderer.getLastFrameStats().quads;
        drawCalls += renderer.getLastFrameStats().drawCalls;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / frames);
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    state.counters["still_fever"] = StageMgr::getInstance()->isFever ? 1 : 0;
    if (draw) {
        state.counters["quads"] = static_cast<double>(quads) / frames;
        state.counters["draw_calls"] = static_cast<double>(drawCalls) / frames;
    }
    director.setSceneDrawer(nullptr);
    resetGame();
}

void BM_RunFrameFeverWithMagnet(benchmark::State& state) {
    runFrameAtHeaviestMoment(state, false);
}
BENCHMARK(BM_RunFrameFeverWithMagnet)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_RunFrameFeverWithMagnetStepAndWalk(benchmark::State& state) {
    runFrameAtHeaviestMoment(state, true);
}
BENCHMARK(BM_RunFrameFeverWithMagnetStepAndWalk)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_LoadRunScene(benchmark::State& state) {
    const int chapter = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        setUpGame(saveDir("load"));
        InfoMgr::getInstance()->setChapterOpen(chapter);
        InfoMgr::getInstance()->setChapterNum(chapter);
        GameCommon::getInstance()->loadWithLoadingLayer = false; // loadResource inside create
        state.ResumeTiming();
        engine::Scene* scene = SceneFactory::create(SceneType::Game);
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        engine::Director::getInstance().runWithScene(scene);
        resetGame();
        state.ResumeTiming();
    }
}
// The atlases decode side by side on helper threads, so the load is timed in wall time (Time);
// CPU counts every thread of the process.
BENCHMARK(BM_LoadRunScene)
    ->DenseRange(0, 5)
    ->Iterations(5)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The way a player gets there: the power-up scene is on screen (its atlases loaded), the start
// button changes scene, the loading layer comes up and one frame later than its first hold the run
// scene loads (the cache purge, then maps, pools and the atlases the power-up scene did not leave).
// Only that frame is timed, in wall time, so work spread over threads would count as it is felt.
void BM_LoadRunSceneFromPowerScene(benchmark::State& state) {
    const int chapter = static_cast<int>(state.range(0));
    engine::Director& director = engine::Director::getInstance();
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        setUpGame(saveDir("load-power"));
        InfoMgr::getInstance()->setChapterOpen(chapter);
        InfoMgr::getInstance()->setChapterNum(chapter);
        InfoMgr::getInstance()->setPetNum(0);
        GameCommon::getInstance()->loadWithLoadingLayer = false;
        director.runWithScene(SceneFactory::create(SceneType::Power));
        for (int i = 0; i < 60; ++i)
            director.step(kFrameSeconds);
        SceneFactory::replaceScene(SceneType::Game);
        double loadSeconds = -1.0;
        for (int i = 0; i < 60 * 10 && loadSeconds < 0.0; ++i) {
            const bool loadedBefore = runScene() && runScene()->getGameMgr();
            const auto wallStart = std::chrono::steady_clock::now();
            const double cpuStart = processCpuSeconds();
            director.step(kFrameSeconds);
            if (!loadedBefore && runScene() && runScene()->getGameMgr()) {
                loadSeconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
                cpuSeconds += processCpuSeconds() - cpuStart;
            }
        }
        if (loadSeconds < 0.0) {
            state.SkipWithError("the run scene did not load");
            break;
        }
        state.SetIterationTime(loadSeconds);
        resetGame();
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1e3 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_LoadRunSceneFromPowerScene)
    ->DenseRange(0, 5)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A whole autoplayed run through the desktop host in-process; one iteration is `seconds` of game.
void headlessRun(benchmark::State& state, bool nullRenderer, double seconds) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::setLogSink([](const std::string&) {});
    const std::string save = saveDir(nullRenderer ? "null" : "gl");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(save);
        resetGame();
        engine::SettingsStore::getInstance().resetForTests();
        state.ResumeTiming();
        desktop::DesktopOptions options;
        options.headless = true;
        options.nullRenderer = nullRenderer;
        options.mute = true;
        options.autoplay = true;
        options.startRun = std::to_string(kLargestChapter);
        options.seconds = seconds;
        options.seed = 7;
        options.saveDir = save;
        options.assetsDir = VARNETIDE_ASSETS_DIR;
        desktop::DesktopHost host(options);
        if (host.run() != desktop::kExitOk) {
            state.SkipWithError("the headless run failed");
            break;
        }
    }
    state.counters["frames_per_s"] = benchmark::Counter(seconds / desktop::DesktopHost::kFixedStepSeconds *
                                                            static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
}

void BM_HeadlessAutoplayNullRenderer(benchmark::State& state) {
    headlessRun(state, true, 150.0);
}
BENCHMARK(BM_HeadlessAutoplayNullRenderer)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HeadlessAutoplayGlRenderer(benchmark::State& state) {
    headlessRun(state, false, 20.0);
}
BENCHMARK(BM_HeadlessAutoplayGlRenderer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What `varnetide` itself reports at exit after an autoplayed run of the largest chapter with hd art
// at 960 x 640: its own peak resident memory (VmHWM: a parent that forks and waits would read its
// own high-water mark in the child's) and the quads its frames handed to the GPU.
struct SessionFigures {
    double peakMegabytes = -1.0;
    double maxQuads = -1.0;
    double meanQuads = -1.0;
};

bool runSession(bool nullRenderer, SessionFigures& out, std::string& error) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string exe = std::filesystem::path(std::string(self, n > 0 ? static_cast<size_t>(n) : 0))
                                .parent_path()
                                .parent_path()
                                .string() +
                            "/varnetide";
    const std::string save = saveDir("rss");
    std::filesystem::remove_all(save);
    const std::string command = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen '" + exe +
                                "' --headless --mute --autoplay --seed 7 --seconds " +
                                (nullRenderer ? "150" : "30") + " --start-run " +
                                std::to_string(kLargestChapter) + " --save-dir '" + save + "' --renderer " +
                                (nullRenderer ? "null" : "gl") + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        error = "cannot start " + exe;
        return false;
    }
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        double peak = 0.0, mean = 0.0;
        unsigned long most = 0;
        if (const char* at = std::strstr(line, "peak memory ");
            at && std::sscanf(at, "peak memory %lf MB", &peak) == 1)
            out.peakMegabytes = peak;
        if (const char* at = std::strstr(line, "quads per frame: ");
            at && std::sscanf(at, "quads per frame: %lu at most, %lf on average", &most, &mean) == 2) {
            out.maxQuads = static_cast<double>(most);
            out.meanQuads = mean;
        }
    }
    const int status = pclose(pipe);
    std::filesystem::remove_all(save);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.peakMegabytes < 0.0) {
        error = "varnetide failed or reported no peak: " + exe;
        return false;
    }
    return true;
}

void peakRss(benchmark::State& state, bool nullRenderer) {
    SessionFigures figures;
    for (auto _ : state) {
        std::string error;
        if (!runSession(nullRenderer, figures, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["peak_rss_MB"] = figures.peakMegabytes;
    if (!nullRenderer) {
        state.counters["max_quads"] = figures.maxQuads;
        state.counters["mean_quads"] = figures.meanQuads;
    }
}

void BM_PeakRssGl960x640(benchmark::State& state) {
    peakRss(state, false);
}
BENCHMARK(BM_PeakRssGl960x640)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeakRssNullRenderer(benchmark::State& state) {
    peakRss(state, true);
}
BENCHMARK(BM_PeakRssNullRenderer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Building a chapter's level as the run scene's loading step does, on the shipped assets: the bridge
// list, every segment and its copies (maps read with their shared tile set, blocks, open sides,
// items of all three variants, clouds), the fever course, and the two picture pools the items
// borrow from. One iteration builds it all once. The goal for the largest chapter is at most 30 ms.
#include "App/GameCommon.h"
#include "Run/StageMgr.h"
#include "World/BridgeLayer.h"
#include "World/BridgeMgr.h"
#include "World/SpriteMgr.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TmxMap.h"

#include "support/AllocCounter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A throw-away save folder, so the run record the bridges read never touches a real one.
struct BenchWorld {
    BenchWorld() {
        std::string pattern = (std::filesystem::temp_directory_path() / "varnetide-bridges-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        saveDir = pattern;
        engine::SettingsStore::getInstance().setLocation(saveDir);
        engine::FileUtils::getInstance().setResourceRoot(VARNETIDE_ASSETS_DIR);
        engine::Director& director = engine::Director::getInstance();
        director.setFrameSize(engine::Size(960.f, 640.f));
        director.setDesignResolutionSize(480.f, 320.f, engine::ResolutionPolicy::FixedHeight);
        GameCommon::getInstance()->setDesignSize(engine::Size(480.f, 320.f));
        director.runWithScene(engine::Scene::create());
        engine::setLogSink([](const std::string& line) {
            if (std::getenv("BRIDGE_BENCH_LOG"))
                std::fprintf(stderr, "%s\n", line.c_str());
        });
    }
    ~BenchWorld() {
        std::error_code ec;
        std::filesystem::remove_all(saveDir, ec);
    }
    std::string saveDir;
};

BenchWorld& world() {
    static BenchWorld w;
    return w;
}

void loadChapterAtlases(int chapter) {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("image/atlas/game_common/game_common_atlas4_01.plist");
    char monsters[96];
    std::snprintf(monsters, sizeof monsters, "image/atlas/chapter%d/ch%d_monsters.plist", chapter, chapter);
    frames.addSpriteFramesWithFile(monsters);
}

// Tiles in the chapter's list and segments, so the report shows which chapter is the largest.
int segmentCount(int chapter) {
    const engine::TmxResult list = engine::TmxMap::loadFile(BridgeMgr::listMapPath(chapter));
    return list.ok() ? list.map.getWidthTiles() : 0;
}

void BM_BuildChapterBridges(benchmark::State& state) {
    world();
    const int chapter = static_cast<int>(state.range(0));
    StageMgr* stage = StageMgr::getInstance();
    stage->curChapter = chapter;
    stage->startStage();
    loadChapterAtlases(chapter);
    int segments = 0;
    int items = 0;
    for (auto _ : state) {
        engine::RefPtr<SpriteMgr> pool(SpriteMgr::Create(false));
        engine::RefPtr<SpriteMgr> feverPool(SpriteMgr::Create(true));
        stage->effectPool = pool.get();
        stage->feverEffectPool = feverPool.get();
        engine::RefPtr<BridgeMgr> bridges(BridgeMgr::Create());
        benchmark::DoNotOptimize(bridges.get());
        state.PauseTiming();
        if (!bridges->hasBridges()) {
            state.SkipWithError("the chapter has nothing to run");
            return;
        }
        segments = bridges->getBridgeLayerCount();
        items = 0;
        for (int i = 0; i < segments; ++i)
            items += static_cast<int>(bridges->getBridgeLayer(i)->items.size());
        stage->effectPool = nullptr;
        stage->feverEffectPool = nullptr;
        bridges = nullptr;
        pool = nullptr;
        feverPool = nullptr;
        engine::AutoreleasePool::getInstance().drain();
        state.ResumeTiming();
    }
    state.counters["list"] = segmentCount(chapter);
    state.counters["segments"] = segments;
    state.counters["items"] = items;
}

BENCHMARK(BM_BuildChapterBridges)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// One frame of the level in play: the segments on screen move, the next one comes in when due,
// items tick and borrow or return their pooled pictures. The frame must allocate nothing.
void BM_FlowChapterFrame(benchmark::State& state) {
    world();
    const int chapter = static_cast<int>(state.range(0));
    StageMgr* stage = StageMgr::getInstance();
    stage->curChapter = chapter;
    stage->startStage();
    loadChapterAtlases(chapter);
    engine::RefPtr<SpriteMgr> pool(SpriteMgr::Create(false));
    engine::RefPtr<SpriteMgr> feverPool(SpriteMgr::Create(true));
    stage->effectPool = pool.get();
    stage->feverEffectPool = feverPool.get();
    engine::RefPtr<BridgeMgr> bridges(BridgeMgr::Create());
    constexpr float kFrameSeconds = 1.f / 60.f;
    // Past the first segment changes, so every copy and pool has been used once.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        bridges->tick(kFrameSeconds, true);
        pool->tick(kFrameSeconds);
    }
    uint64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        benchsupport::AllocationScope scope;
        bridges->tick(kFrameSeconds, true);
        pool->tick(kFrameSeconds);
        allocations += scope.count();
        ++frames;
        // A long run grows the speed every round; start over from the level's speed now and then.
        if (stage->curSpeed > 3.f)
            stage->curSpeed = 1.2f;
    }
    state.counters["allocsPerFrame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.;
    stage->effectPool = nullptr;
    stage->feverEffectPool = nullptr;
}

BENCHMARK(BM_FlowChapterFrame)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

} // namespace

// The run world's picture pools at work, in front of chapter 1's scrolling scenery: two segments of coins,
// special items and monsters flow past a stand-in hero the way the bridges move them, the magnet pulls coins
// in and collects them (sparkles), monsters come in, wake up and pass, and segments retire and come round
// again. Each iteration is one frame: items tick, the pool follows its owners, the director steps. It reports
// the time per frame and the heap allocations after load, which should be none.
#include "Classes/World/StandInHero.h"

#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"
#include "World/CoinItem.h"
#include "World/GameBgMgr.h"
#include "World/Monster.h"
#include "World/SPItem.h"
#include "World/SpriteMgr.h"

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

#include "support/AllocCounter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrameSeconds = 1.f / 60.f;
constexpr float kSegmentWidth = 570.f;
constexpr int kCoinValues[] = {1, 3, 5, 10, 30, 50, 100, 300, 500};

void addFrame(const std::string& name) {
    Texture2D* texture = Texture2D::createWithImage(Image::solid(20, 20, 200, 200, 200, 255), "", 1.f);
    const Rect rect(0.f, 0.f, 20.f, 20.f);
    SpriteFrameCache::getInstance().addSpriteFrame(
        SpriteFrame::createWithTexture(texture, rect, false, Vec2(), rect.size), name);
}

void addFrames(const std::string& format, int count) {
    for (int i = 1; i <= count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, format.c_str(), i);
        addFrame(name);
    }
}

// One segment: 45 coins, 4 special items and 5 monsters, the way a segment map spreads them.
struct Segment {
    JLayer* layer = nullptr;
    std::vector<GameItem*> items;
};

class PoolWorld {
public:
    PoolWorld() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "varnetide-poolbench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        saveDir = pattern;
        SettingsStore::getInstance().setLocation(saveDir);
        setLogSink([](const std::string&) {});
        Director& director = Director::getInstance();
        director.reset();
        director.setFrameSize(Size(960.f, 640.f));
        director.setDesignResolutionSize(480.f, 320.f, ResolutionPolicy::FixedHeight);
        GameCommon::getInstance()->setDesignSize(Size(480.f, 320.f));
        for (const char* effect : {"effect_01_%02d.png", "effect_03_%02d.png", "effect_05_%02d.png",
                                   "effect_06_%02d.png", "effect_07_%02d.png"})
            addFrames(effect, 8);
        for (int item = 1; item <= 6; ++item)
            addFrames("game_item0" + std::to_string(item) + "_%02d.png", 4);
        for (int monster = 1; monster <= 5; ++monster)
            addFrames("ch1_monster" + std::to_string(monster) + "_%02d.png", 12);
        addFrames("game_coin_%02d.png", 9);

        StageMgr* stage = StageMgr::getInstance();
        stage->curChapter = 1;
        stage->startStage();
        scene = Scene::create();
        director.runWithScene(scene);
        // Chapter 1's scenery behind them (its pictures are placeholders here; the maps are absent).
        background = GameBgMgr::Create();
        scene->addChild(background);
        scene->addChild(hero.getHeroLayer());
        stage->hero = &hero;
        powers = PowerMgr::Create();
        scene->addChild(powers);
        stage->setPowerMgr(powers);
        pool = SpriteMgr::Create(false);
        scene->addChild(pool);
        stage->effectPool = pool;
        feverPool = SpriteMgr::Create(true);
        scene->addChild(feverPool);
        stage->feverEffectPool = feverPool;
        for (int s = 0; s < 2; ++s)
            segments[s] = buildSegment(s);
        segments[0].layer->setPosition(0.f, 0.f);
        comeRound(segments[0]);
        segments[1].layer->setPosition(kSegmentWidth, 0.f);
        comeRound(segments[1]);
        director.step(kFrameSeconds);
    }
    ~PoolWorld() {
        Director::getInstance().reset();
        StageMgr::getInstance()->releaseStage();
        setLogSink(nullptr);
        SettingsStore::getInstance().resetForTests();
        std::filesystem::remove_all(saveDir);
    }

    // One frame of the run, as the bridge manager and the run loop do it.
    void frame() {
        StageMgr* stage = StageMgr::getInstance();
        const float scaled = kFrameSeconds * stage->curSpeed;
        ++frames;
        background->tick(kFrameSeconds);
        // The magnet runs in bursts, so coins are pulled in and collected now and then.
        if (frames % 600 == 1)
            powers->setPowerOn(29);
        else if (frames % 600 == 300)
            powers->setPowerOff(29);
        for (Segment& segment : segments) {
            segment.layer->setPositionX(segment.layer->getPositionX() - 200.f * scaled);
            if (segment.layer->getPositionX() < -kSegmentWidth) {
                retire(segment);
                segment.layer->setPositionX(segment.layer->getPositionX() + 2.f * kSegmentWidth);
                comeRound(segment);
            }
            for (GameItem* item : segment.items)
                if (item->active)
                    item->tick(scaled);
        }
        pool->tick(kFrameSeconds);
        Director::getInstance().step(kFrameSeconds);
    }

private:
    Segment buildSegment(int index) {
        Segment segment;
        segment.layer = JLayer::create();
        scene->addChild(segment.layer);
        for (int i = 0; i < 45; ++i) {
            CoinItem* coin = CoinItem::create();
            coin->Create(kCoinValues[(i + index) % 9], 0, 12.f * i, 100.f + 40.f * (i % 4), 19.f, 19.f);
            add(segment, coin);
        }
        // Power items: they borrow their pictures but are never pulled in (a pick-up writes the
        // player record, which is no frame's steady work).
        for (int type = 3; type <= 6; ++type) {
            SPItem* item = SPItem::create();
            item->Create(type, 0, 130.f * (type - 2), 230.f, 34.f, 34.f);
            add(segment, item);
        }
        for (int type = 1; type <= 5; ++type) {
            Monster* monster = Monster::create();
            monster->Create(GameItem::kKindMonster, type, 0, 100.f * type, 76.f);
            add(segment, monster);
        }
        return segment;
    }
    static void add(Segment& segment, GameItem* item) {
        segment.layer->addChild(item);
        segment.items.push_back(item);
    }
    static void retire(Segment& segment) {
        for (GameItem* item : segment.items)
            if (item->active)
                item->hideGameItem();
    }
    static void comeRound(Segment& segment) {
        for (GameItem* item : segment.items)
            item->refresh();
    }

    std::string saveDir;
    Scene* scene = nullptr;
    GameBgMgr* background = nullptr;
    StandInHero hero;
    PowerMgr* powers = nullptr;
    SpriteMgr* pool = nullptr;
    SpriteMgr* feverPool = nullptr;
    std::array<Segment, 2> segments;
    uint64_t frames = 0;
};

void BM_PoolFrames(benchmark::State& state) {
    PoolWorld world;
    for (int i = 0; i < 600; ++i) // every kind of picture has been lent and returned once
        world.frame();
    uint64_t frames = 0;
    benchsupport::AllocationScope allocations;
    for (auto _ : state) {
        world.frame();
        ++frames;
    }
    const double allocated = static_cast<double>(allocations.count()); // before the counters allocate
    state.counters["allocs_after_load"] = allocated;
    state.counters["allocs_per_frame"] = allocated / static_cast<double>(frames ? frames : 1);
    state.counters["coins"] = static_cast<double>(StageMgr::getInstance()->coinCnt);
}
BENCHMARK(BM_PoolFrames)->Iterations(10000)->Unit(benchmark::kMicrosecond);

} // namespace

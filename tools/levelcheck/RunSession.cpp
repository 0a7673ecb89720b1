/*
 * Sets up and clears away the headless game world that a check plays in. prepare comes first and
 * makes the save folder, startRun then builds a new world on an emptied record for each run, and
 * finish removes the folder at the end. The game's managers are singletons shared by all runs, so
 * startRun first resets the director, empties the picture caches and drops the singletons before
 * it builds anything.
 */
#include "RunSession.h"

#include "App/GameCommon.h"
#include "JLib/JSpriteBatchNode.h"
#include "Launch/GameSingletons.h"
#include "Play/GameMgr.h"
#include "Progress/InfoMgr.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"
#include "World/BridgeMgr.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace levelcheck {
namespace {

// The world is built for this window, the phone shape the levels are drawn for.
constexpr float kFramePixelsWide = 960.f;
constexpr float kFramePixelsHigh = 640.f;
constexpr float kDesignHigh = 320.f;
// The character the runs are played with, and its life-saving characteristic.
constexpr int kCharacter = 0;
constexpr int kLifeSavingKind = 1;

// The first is loaded before the chapter's own atlases and the second after them.
const char* const kRunAtlases[] = {"image/atlas/game_common/game_common_atlas4_01",
                                   "image/atlas/power_game_common/power_game_common"};

// Chapter 3 with "wall" gives "image/atlas/chapter3/ch3_wall"; addAtlas puts the file endings on.
std::string chapterAtlas(int chapter, const char* what) {
    char path[96];
    std::snprintf(path, sizeof path, "image/atlas/chapter%d/ch%d_%s", chapter, chapter, what);
    return path;
}

// An atlas that yields no batch is left out without an error, and the run goes on.
void addAtlas(engine::Node* parent, const std::string& base) {
    if (JSpriteBatchNode* batch = JSpriteBatchNode::batchNodeWithFile(base + ".pvr.ccz", base + ".plist"))
        parent->addChild(batch);
}

// A fresh player record in `saveDir` with `chapter` open and chosen.
void freshRecord(const std::string& saveDir, int chapter, int lifeSavingLevel) {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    // The old singletons go before the store is emptied and moved, so the InfoMgr asked for below
    // does not carry over the last run's state.
    dropSingletons();
    store.resetForTests();
    // Only the contents of the folder are removed, since the next record goes into the same place.
    // File errors are ignored.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(saveDir, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    store.setLocation(saveDir);
    InfoMgr::getInstance()->setChapterOpen(chapter);
    InfoMgr::getInstance()->setChapterNum(chapter);
    // A negative level, such as the -1 the level check passes, leaves the characteristic
    // untouched.
    if (lifeSavingLevel >= 0)
        InfoMgr::getInstance()->setCharacteristicLevel(kCharacter, kLifeSavingKind, lifeSavingLevel);
}

} // namespace

void dropSingletons() {
    resetGameSingletons();
}

// Builds one run in a fixed order: atlases, stage, powers, then the world. `out` is written only
// on success; on failure `error` says why and the director is reset again.
bool startRun(int chapter, long seed, const std::string& saveDir, int lifeSavingLevel, RunSession& out,
              std::string& error) {
    engine::Director& director = engine::Director::getInstance();
    director.reset();
    // Pictures left from an earlier run would lend monsters pooled sprites this run's atlases do
    // not have, and the pet's arms aim only at monsters with a picture: start from none.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    freshRecord(saveDir, chapter, lifeSavingLevel);
    director.setFrameSize(engine::Size(kFramePixelsWide, kFramePixelsHigh));
    // Keeps the shape of the window: 320 x 960 / 640 = 480 points wide.
    const float designWide = kDesignHigh * kFramePixelsWide / kFramePixelsHigh;
    director.setDesignResolutionSize(designWide, kDesignHigh, engine::ResolutionPolicy::FixedHeight);
    GameCommon* common = GameCommon::getInstance();
    common->setDesignSize(engine::Size(designWide, kDesignHigh));
    common->setCurSceneType(SceneType::Game);
    // Seeded before the stage and the world are built, so draws from this generator while building
    // repeat for the same seed too.
    srand48(seed);

    RunSession run;
    run.scene = engine::Scene::create();
    director.runWithScene(run.scene);
    director.step(0.f);
    run.stage = StageMgr::getInstance();
    addAtlas(run.scene, kRunAtlases[0]);
    addAtlas(run.scene, chapterAtlas(chapter, "wall"));
    addAtlas(run.scene, chapterAtlas(chapter, "monsters"));
    addAtlas(run.scene, kRunAtlases[1]);
    run.stage->startStage();
    run.stage->checkPurchasedItems();
    run.powers = PowerMgr::Create();
    run.scene->addChild(run.powers);
    // The stage is given its powers before GameMgr is created.
    run.stage->setPowerMgr(run.powers);
    run.world = GameMgr::create();
    run.world->Create(nullptr);
    run.scene->addChild(run.world, 1);
    run.bridges = run.world->getBridgeMgr();
    // The null test must come first, because the other two call into the bridges.
    if (run.bridges == nullptr || !run.bridges->hasBridges() || run.bridges->getOrderCount() == 0) {
        error = "the chapter's bridge list has nothing to run";
        director.reset();
        return false;
    }
    out = run;
    return true;
}

void endRun() {
    engine::Director::getInstance().reset();
}

// Returns the new save folder, or an empty string when it cannot be made, which callers must test
// for.
std::string prepare(const std::string& assetsDir, bool verbose) {
    engine::FileUtils::getInstance().setResourceRoot(assetsDir);
    engine::FileUtils::getInstance().setSearchPaths({});
    // The sink outlives this call, so it holds its own copy of `verbose`.
    engine::setLogSink([verbose](const std::string& line) {
        if (verbose)
            std::fprintf(stderr, "%s\n", line.c_str());
    });
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/levelcheck-XXXXXX";
    const char* saveDir = mkdtemp(pattern);
    if (saveDir == nullptr) {
        std::fprintf(stderr, "levelcheck: cannot make a temporary save folder\n");
        return "";
    }
    return saveDir;
}

// Lets go of the game's state before the save folder is deleted. The log sink is taken off last,
// so lines logged while clearing up still go through it.
void finish(const std::string& saveDir) {
    engine::Director::getInstance().reset();
    dropSingletons();
    engine::SettingsStore::getInstance().resetForTests();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    std::error_code ignored;
    if (!saveDir.empty())
        std::filesystem::remove_all(saveDir, ignored);
    engine::setLogSink(nullptr);
}

} // namespace levelcheck

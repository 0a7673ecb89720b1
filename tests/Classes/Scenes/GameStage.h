// Base of the menu and scene fixtures: the director stage plus a fresh player record in a temporary
// folder, the built assets (atlases, language packs, font) as the resource root, and every game
// singleton, the engine's caches and the settings store put back as at process start around each
// test. MenuTestStage and SceneStage add the frame, the art set and the host they need.
#pragma once

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "Launch/GameSingletons.h"
#include "Progress/AchieveMgr.h"
#include "Progress/GameStringMgr.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Run/CalcMgr.h"
#include "Run/MissionMgr.h"
#include "Run/StageMgr.h"
#include "support/DirectorStage.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace gametest {

class GameStage : public testsupport::DirectorStage {
protected:
    // What every menu and scene test starts from; the art set (search paths) is the part's choice.
    void setUpGame() {
        resetGame();
        store().setLocation(saveDir.path());
        engine::FileUtils::getInstance().setResourceRoot(testpaths::assets());
        captureLog();
    }
    void tearDownGame() {
        resetGame();
        engine::FileUtils::getInstance().setSearchPaths({});
        releaseLog();
    }

    // Every game singleton and the engine's caches; the record on disk and the store stay, as
    // across a restart of the game.
    static void dropSingletons() {
        engine::Director::getInstance().reset();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        resetGameSingletons();
        engine::resetLogOnce();
    }
    // The same and the settings store forgotten too.
    static void resetGame() {
        dropSingletons();
        store().resetForTests();
    }

    static engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }
    static InfoMgr* info() { return InfoMgr::getInstance(); }
    static InfoTable* table() { return InfoTable::getInstance(); }
    static GameCommon* common() { return GameCommon::getInstance(); }

    testsupport::TempDir saveDir;
};

} // namespace gametest

// A fresh player record in a temporary folder for each test, with every game singleton reset, and
// `relaunch()` to start again on the same folder as a new process would.
#pragma once

#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "Launch/GameSingletons.h"
#include "Progress/AchieveMgr.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Run/CalcMgr.h"
#include "Run/MissionMgr.h"
#include "Run/StageMgr.h"
#include "engine/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

class FreshRecordTest : public ::testing::Test {
protected:
    void SetUp() override { relaunch(); }
    void TearDown() override {
        dropSingletons();
        store().resetForTests();
    }

    // Forgets everything in memory and reloads the record from disk.
    void relaunch() {
        dropSingletons();
        store().resetForTests();
        store().setLocation(dir.path());
    }

    // Back to a fresh record: the save folder emptied, then a relaunch.
    void startOver() {
        relaunch();
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove_all(entry.path());
        relaunch();
    }

    static engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }
    static InfoMgr* info() { return InfoMgr::getInstance(); }
    static InfoTable* table() { return InfoTable::getInstance(); }
    static StageMgr* stage() { return StageMgr::getInstance(); }

    testsupport::TempDir dir;

private:
    static void dropSingletons() { resetGameSingletons(); }
};

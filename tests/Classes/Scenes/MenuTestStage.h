// Fixture for the popup and menu scene tests: a clean director with a 480 x 320 point design on a
// 480 x 320 pixel frame, stepped at 1/60 s, touches injected at design points, the built assets
// (atlases, language packs, font) as the resource root, a fresh player record in a temporary folder,
// and a recording audio backend. Every game singleton is reset around each test.
#pragma once

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "Progress/AchieveMgr.h"
#include "Progress/GameStringMgr.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Run/CalcMgr.h"
#include "Run/MissionMgr.h"
#include "Run/StageMgr.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "null/RecordingAudioBackend.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace menutest {

constexpr float kFrameSeconds = 1.f / 60.f;

class MenuTestStage : public ::testing::Test {
protected:
    void SetUp() override {
        resetShared();
        engine::SettingsStore::getInstance().setLocation(saveDir.path());
        engine::FileUtils::getInstance().setResourceRoot(testpaths::assets());
        engine::FileUtils::getInstance().setSearchPaths({});
        auto backend = std::make_unique<engine::RecordingAudioBackend>(false);
        audio = backend.get();
        engine::AudioEngine::getInstance().setBackend(std::move(backend));
        director().setFrameSize(engine::Size(480.f, 320.f));
        director().setDesignResolutionSize(480.f, 320.f, engine::ResolutionPolicy::FixedHeight);
        GameCommon::getInstance()->setDesignSize(engine::Size(480.f, 320.f));
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        scene = engine::Scene::create();
        director().runWithScene(scene);
        step();
    }
    void TearDown() override {
        resetShared();
        engine::setLogSink(nullptr);
        engine::AudioEngine::getInstance().setBackend(nullptr);
    }

    static void resetShared() {
        engine::Director::getInstance().reset();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        MissionMgr::resetForTests();
        CalcMgr::resetForTests();
        StageMgr::resetForTests();
        AchieveMgr::resetForTests();
        InfoTable::resetForTests();
        InfoMgr::releaseInstance();
        GameStringMgr::releaseInstance();
        GameSoundMgr::releaseInstance();
        ExternMgr::releaseInstance();
        GameCommon::releaseInstance();
        engine::SettingsStore::getInstance().resetForTests();
        engine::resetLogOnce();
    }

    // The frames of an atlas of the built assets ("image/atlas/x/x" without the extension).
    static void loadAtlas(const std::string& base) {
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(base + ".plist")) << base;
    }

    static engine::Director& director() { return engine::Director::getInstance(); }
    static void step() { director().step(kFrameSeconds); }
    static void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            step();
    }
    static void stepSeconds(float seconds) { stepFrames(static_cast<int>(seconds / kFrameSeconds + 0.5f)); }

    static void touch(void (engine::Director::*phase)(int, const int[], const float[], const float[]),
                      engine::Vec2 designPoint, int id) {
        const engine::Rect viewport = director().getViewportPixels();
        const float scale = director().getDesignScale();
        const int ids[1] = {id};
        const float xs[1] = {viewport.origin.x + designPoint.x * scale};
        const float ys[1] = {director().getFrameSize().height - (viewport.origin.y + designPoint.y * scale)};
        (director().*phase)(1, ids, xs, ys);
    }
    // A finger down and up at one design point, in one frame.
    static void tap(engine::Vec2 designPoint) {
        touch(&engine::Director::handleTouchesBegin, designPoint, 1);
        touch(&engine::Director::handleTouchesEnd, designPoint, 1);
        step();
    }

    int plays(int effect) const {
        int n = 0;
        for (const engine::AudioCall& call : audio->calls())
            n += call.op == "playEffect" && call.path == GameSoundMgr::effectPath(effect);
        return n;
    }
    bool logged(const std::string& part) const {
        for (const std::string& line : logLines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    static InfoMgr* info() { return InfoMgr::getInstance(); }
    static InfoTable* table() { return InfoTable::getInstance(); }

    testsupport::TempDir saveDir;
    engine::RecordingAudioBackend* audio = nullptr;
    engine::Scene* scene = nullptr;
    std::vector<std::string> logLines;
};

} // namespace menutest

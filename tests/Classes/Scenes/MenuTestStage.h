// Fixture for the popup and menu scene tests: the game stage (fresh record, built assets,
// singletons reset) with a 480 x 320 point design on a 480 x 320 pixel frame (the standard art
// set), one plain running scene to add popups and layers to, a recording audio backend, and taps
// whose finger goes down and up in one frame.
#pragma once

#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "GameStage.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "null/RecordingAudioBackend.h"

#include <memory>
#include <string>

namespace menutest {

using testsupport::kFrameSeconds;

class MenuTestStage : public gametest::GameStage {
protected:
    void SetUp() override {
        setUpGame();
        engine::FileUtils::getInstance().setSearchPaths({});
        auto backend = std::make_unique<engine::RecordingAudioBackend>(false);
        audio = backend.get();
        engine::AudioEngine::getInstance().setBackend(std::move(backend));
        director().setFrameSize(engine::Size(480.f, 320.f));
        director().setDesignResolutionSize(480.f, 320.f, engine::ResolutionPolicy::FixedHeight);
        GameCommon::getInstance()->setDesignSize(engine::Size(480.f, 320.f));
        scene = engine::Scene::create();
        director().runWithScene(scene);
        step();
    }
    void TearDown() override {
        tearDownGame();
        engine::AudioEngine::getInstance().setBackend(nullptr);
    }

    // The frames of an atlas of the built assets ("image/atlas/x/x" without the extension).
    static void loadAtlas(const std::string& base) {
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(base + ".plist")) << base;
    }

    // A finger down and up at one design point, in one frame.
    static void tap(engine::Vec2 designPoint) {
        touchBegin(designPoint);
        touchEnd(designPoint);
        step();
    }

    int plays(int effect) const {
        int n = 0;
        for (const engine::AudioCall& call : audio->calls())
            n += call.op == "playEffect" && call.path == GameSoundMgr::effectPath(effect);
        return n;
    }

    engine::RecordingAudioBackend* audio = nullptr;
    engine::Scene* scene = nullptr;
};

} // namespace menutest

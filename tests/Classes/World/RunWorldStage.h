// Fixture for the run world's tests: a fresh player record, a director with a 480 x 320 point
// design on a 960 x 640 pixel frame running one scene stepped at 1/60 s, a recording audio backend,
// solid sprite frames for every picture the pools and the scenery name, the engine log captured,
// and a stand-in hero registered as the run's hero. Time is only ever stepped, never waited for.
#pragma once

#include "Classes/Progress/ProgressTestFixture.h"
#include "Classes/World/StandInHero.h"

#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"
#include "World/GameItem.h"
#include "World/SpriteMgr.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include "null/RecordingAudioBackend.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class RunWorldStage : public FreshRecordTest {
protected:
    static constexpr float kFrameSeconds = 1.f / 60.f;

    void SetUp() override {
        FreshRecordTest::SetUp();
        resetEngine();
        auto backend = std::make_unique<engine::RecordingAudioBackend>(false);
        audio = backend.get();
        engine::AudioEngine::getInstance().setBackend(std::move(backend));
        director().setFrameSize(engine::Size(960.f, 640.f));
        director().setDesignResolutionSize(480.f, 320.f, engine::ResolutionPolicy::FixedHeight);
        GameCommon::getInstance()->setDesignSize(engine::Size(480.f, 320.f));
        GameCommon::getInstance()->setCurSceneType(SceneType::Game);
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        scene = engine::Scene::create();
        director().runWithScene(scene);
        step();
        stage()->startStage();
        stage()->hero = &hero;
    }
    void TearDown() override {
        resetEngine();
        engine::setLogSink(nullptr);
        engine::AudioEngine::getInstance().setBackend(nullptr);
        FreshRecordTest::TearDown();
    }

    static void resetEngine() {
        engine::Director::getInstance().reset();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::resetLogOnce();
    }

    static engine::Director& director() { return engine::Director::getInstance(); }
    static void step(float seconds = kFrameSeconds) { director().step(seconds); }
    static void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            step();
    }
    static void stepSeconds(float seconds) { stepFrames(static_cast<int>(seconds / kFrameSeconds + 0.5f)); }

    // A solid sprite frame called `name`.
    static void addFrame(const std::string& name, int widthPoints = 20, int heightPoints = 20) {
        engine::Texture2D* texture = engine::Texture2D::createWithImage(
            engine::Image::solid(widthPoints, heightPoints, 200, 200, 200, 255), "", 1.f);
        const engine::Rect rect(0.f, 0.f, static_cast<float>(widthPoints), static_cast<float>(heightPoints));
        engine::SpriteFrameCache::getInstance().addSpriteFrame(
            engine::SpriteFrame::createWithTexture(texture, rect, false, engine::Vec2(), rect.size), name);
    }
    // `count` frames of a "%02d" sequence from 1.
    static void addFrames(const char* format, int count) {
        for (int i = 1; i <= count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, format, i);
            addFrame(name);
        }
    }
    // Every frame the picture pools name, for `chapter`'s monsters.
    static void addPoolFrames(int chapter) {
        const char* effects[] = {"effect_01_%02d.png", "effect_03_%02d.png", "effect_05_%02d.png",
                                 "effect_06_%02d.png", "effect_07_%02d.png"};
        for (const char* format : effects)
            addFrames(format, 8);
        for (int item = 1; item <= 6; ++item) {
            char format[64];
            std::snprintf(format, sizeof format, "game_item%02d_%%02d.png", item);
            addFrames(format, 4);
        }
        for (int monster = 1; monster <= 5; ++monster) {
            char format[64];
            std::snprintf(format, sizeof format, "ch%d_monster%d_%%02d.png", chapter, monster);
            addFrames(format, 12);
        }
        addFrames("game_coin_%02d.png", 9);
    }

    // The run's power manager on the stage, registered in StageMgr as the run scene does it.
    PowerMgr* addPowerMgr() {
        PowerMgr* powers = PowerMgr::Create();
        scene->addChild(powers);
        stage()->setPowerMgr(powers);
        return powers;
    }

    bool logged(const std::string& part) const { return countLogged(part) > 0; }
    int countLogged(const std::string& part) const {
        int n = 0;
        for (const std::string& line : logLines)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // Loops of the effect number `effect` still playing on the recording backend.
    int playingLoops(int effect) const {
        int n = 0;
        for (const auto& entry : audio->playingEffects())
            n += entry.second.path == GameSoundMgr::effectPath(effect) && entry.second.loop ? 1 : 0;
        return n;
    }
    size_t plays(int effect) const {
        size_t n = 0;
        for (const engine::AudioCall& call : audio->calls())
            n += call.op == "playEffect" && call.path == GameSoundMgr::effectPath(effect) ? 1 : 0;
        return n;
    }

    engine::Scene* scene = nullptr;
    engine::RecordingAudioBackend* audio = nullptr;
    StandInHero hero;
    std::vector<std::string> logLines;
};

// The run's world around a segment in chapter `chapter` (1 unless a test says otherwise before
// SetUp): the power manager, the two picture pools with every frame they name, and one segment (a
// plain layer) holding the items under test.
class ItemStage : public RunWorldStage {
protected:
    void SetUp() override {
        RunWorldStage::SetUp();
        stage()->curChapter = chapter;
        scene->addChild(hero.layer.get());
        addPoolFrames(stage()->getCurChapter());
        powers = addPowerMgr();
        effectPool = SpriteMgr::Create(false);
        scene->addChild(effectPool);
        stage()->effectPool = effectPool;
        feverPool = SpriteMgr::Create(true);
        scene->addChild(feverPool);
        stage()->feverEffectPool = feverPool;
        segment = JLayer::create();
        scene->addChild(segment);
    }

    template <class Item> Item* addItem(Item* item) {
        segment->addChild(item);
        item->refresh();
        return item;
    }
    // One frame as the run plays it: the segment ticks its active items with the scaled time, then
    // the pool of the moment follows them.
    void frame(float seconds = kFrameSeconds) {
        const float scaled = seconds * stage()->curSpeed;
        for (engine::Node* child : std::vector<engine::Node*>(segment->getChildren()))
            if (auto* item = dynamic_cast<GameItem*>(child); item != nullptr && item->active)
                item->tick(scaled);
        (stage()->isFever ? feverPool : effectPool)->tick(seconds);
        step(seconds);
    }

    int chapter = 1;
    PowerMgr* powers = nullptr;
    SpriteMgr* effectPool = nullptr;
    SpriteMgr* feverPool = nullptr;
    JLayer* segment = nullptr;
};

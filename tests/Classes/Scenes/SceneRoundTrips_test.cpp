// Hours of play are the same few trips over and over: the power-up scene, a run, the chapter
// list, back to the power-up scene. Whatever the engine keeps between scenes (textures, sprite
// frames, animations, timers, running actions, observers) must stand where it stood after the first
// trips however many trips follow; a cache that gains an entry a trip grows without bound.
#include "JLib/JSceneLayer.h"
#include "Run/StageMgr.h"
#include "SceneStage.h"

#include "engine/ActionManager.h"
#include "engine/AnimationCache.h"
#include "engine/NotificationCenter.h"
#include "engine/Scheduler.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using scenetest::SceneStage;

struct Held {
    std::vector<std::string> textures;
    size_t frames = 0;
    size_t animations = 0;
    size_t timers = 0;
    size_t actions = 0;
    size_t observers = 0;
};

class SceneRoundTrips : public SceneStage {
protected:
    // A change between these scenes goes behind the loading layer, as in the game: it is done once
    // the new scene is on screen with its loading layer gone.
    static void change(int sceneType) {
        SceneFactory::replaceScene(sceneType);
        for (int frame = 0; frame < 60 * 20 && !settledOn(sceneType); ++frame)
            step();
        ASSERT_TRUE(settledOn(sceneType)) << "scene " << sceneType << " did not finish loading";
    }
    static bool settledOn(int sceneType) {
        const JSceneLayer* layer = common()->curSceneLayer;
        return common()->getCurSceneType() == sceneType && layer && !layer->getLoadingLayer() &&
               !dynamic_cast<engine::TransitionScene*>(director().getRunningScene());
    }
    // One trip: into a run of `chapter` for a few seconds of play, out to the chapters, back to the
    // power-up scene.
    static void trip(int chapter) {
        StageMgr::getInstance()->curChapter = chapter;
        change(SceneType::Game);
        ASSERT_FALSE(HasFatalFailure());
        stepSeconds(3.f);
        change(SceneType::Chapter);
        ASSERT_FALSE(HasFatalFailure());
        change(SceneType::Power);
    }
    static Held held() {
        Held h;
        // The loading layer's own pictures (its atlas and a tip picked at random) stay until the
        // next loading; they come with the loading layer, not with the trips.
        for (const std::string& key : engine::TextureCache::getInstance().getKeys())
            if (key.rfind("image/tip/", 0) != 0 && key != "image/atlas/loading.pvr.ccz")
                h.textures.push_back(key);
        h.frames = engine::SpriteFrameCache::getInstance().getSpriteFrameCount();
        h.animations = engine::AnimationCache::getInstance().getAnimationCount();
        h.timers = director().getScheduler().timerCount();
        h.actions = director().getActionManager().numberOfRunningActions();
        h.observers = engine::NotificationCenter::getInstance().observerCount();
        return h;
    }
};

// The trips alternate between two chapters, so what one run leaves behind for the next shows too.
TEST_F(SceneRoundTrips, WhatTheEngineKeepsAfterTwoTripsStaysTheSameAfterFourMore) {
    enter(SceneType::Power);
    const Held before = held();
    for (int chapter : {0, 1}) {
        trip(chapter);
        ASSERT_FALSE(HasFatalFailure()) << "chapter " << chapter;
    }
    const Held first = held();
    for (int more = 0; more < 4; ++more) {
        trip(more % 2);
        ASSERT_FALSE(HasFatalFailure()) << "trip " << more + 3;
    }
    const Held later = held();
    EXPECT_EQ(later.textures, first.textures);
    EXPECT_EQ(later.frames, first.frames);
    EXPECT_EQ(later.animations, first.animations);
    EXPECT_EQ(later.timers, first.timers);
    EXPECT_EQ(later.actions, first.actions);
    EXPECT_EQ(later.observers, first.observers);
    EXPECT_EQ(later.textures, before.textures);
    EXPECT_EQ(later.frames, before.frames);
}

} // namespace

// Fixture for the run scene and the run loop: the scene fixture (fresh save, built hd assets, a
// 960 x 640 frame stepped at 1/60 s, a fake host) plus a run entered the way the game enters it,
// behind the loading layer, and helpers that walk it to the phase a test needs.
#pragma once

#include "SceneStage.h"

#include "Play/GameMgr.h"
#include "Run/PowerMgr.h"
#include "Scenes/GameScene.h"
#include "Scenes/PopupMgr.h"
#include "World/Hero.h"

#include <functional>

namespace runtest {

class RunStage : public scenetest::SceneStage {
protected:
    // Enters the run scene of `chapter` as the power-up scene's start button does.
    void enterRun(int chapter, int character = 0, int pet = 0) {
        info()->setChapterOpen(chapter);
        info()->setChapterNum(chapter);
        if (character > 0)
            info()->setCharacterOpen(character);
        info()->setCharNum(character);
        info()->setPetNum(pet);
        common()->loadWithLoadingLayer = true;
        director().runWithScene(SceneFactory::create(SceneType::Game));
        step();
    }
    // The run scene layer on screen (also while it is still loading).
    static GameScene* run() { return sceneLayer<GameScene>(); }
    static GameMgr* world() { return run()->getGameMgr(); }
    static PowerMgr* powers() { return StageMgr::getInstance()->powerMgr; }
    static StageMgr* stage() { return StageMgr::getInstance(); }

    // Steps until `done` holds, for at most `seconds` of game time; false if it never did.
    static bool stepUntil(const std::function<bool()>& done, float seconds) {
        const int frames = static_cast<int>(seconds / scenetest::kFrameSeconds + 0.5f);
        for (int i = 0; i < frames; ++i) {
            if (done())
                return true;
            step();
        }
        return done();
    }
    bool stepToPhase(GameScene::Phase phase, float seconds) {
        return stepUntil([&] { return run() != nullptr && run()->getPhase() == phase; }, seconds);
    }
    // Through loading, the mission card and the countdown, to the first running frame.
    void startRunning(int chapter, int character = 0, int pet = 0) {
        enterRun(chapter, character, pet);
        ASSERT_TRUE(stepToPhase(GameScene::Phase::Running, 20.f)) << "the run never started";
    }
    // The hero dies on the next frame (life gone).
    void killHero() { stage()->life = 0.f; }
};

} // namespace runtest

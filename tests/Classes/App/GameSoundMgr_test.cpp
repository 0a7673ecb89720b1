/*
 * Runs the game's sound manager against a recording audio backend, so each test checks which calls
 * reach the audio engine, not what is heard. The fixture points the settings store at a temporary
 * directory, installs the backend and releases the game singletons before a fresh manager is
 * taken. Tests then drive the manager directly, or through the app delegate's background and
 * foreground calls, and read the recorded calls and playing state back. Music needs a preload
 * first, while effects play without one, so tests that need music call the preload helper or let
 * the title scene do it.
 */
#include "App/GameSoundMgr.h"

#include "App/GameCommon.h"
#include "Launch/AppDelegate.h"
#include "Progress/InfoMgr.h"
#include "Run/StageMgr.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/SettingsStore.h"
#include "support/TempDir.h"

#include "null/RecordingAudioBackend.h"
#include <gtest/gtest.h>

#include <memory>

namespace {

class GameSoundMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SettingsStore::getInstance().setLocation(saveDir.path());
        // The audio engine takes ownership of the backend; `audio` is a borrowed pointer, valid
        // only until another backend is set.
        auto backend = std::make_unique<engine::RecordingAudioBackend>(false);
        audio = backend.get();
        engine::AudioEngine::getInstance().setBackend(std::move(backend));
        resetSingletons();
        sound = GameSoundMgr::getInstance();
    }
    // The singletons go first, while the recording backend is still installed; only then is the
    // backend dropped, after which `audio` must not be used.
    void TearDown() override {
        resetSingletons();
        engine::AudioEngine::getInstance().setBackend(nullptr);
        engine::SettingsStore::getInstance().resetForTests();
    }
    // Everything here outlives a single test, so it is cleared both before and after each one;
    // otherwise options, scene type or chapter would carry over.
    static void resetSingletons() {
        AppDelegate::releaseInstance();
        engine::Director::getInstance().reset();
        GameSoundMgr::releaseInstance();
        GameCommon::releaseInstance();
        InfoMgr::releaseInstance();
        StageMgr::resetForTests();
    }
    // Preloads, then forgets the preload calls so a test sees only what it causes.
    void preloaded() {
        sound->preloadGameSounds();
        audio->clearCalls();
    }

    testsupport::TempDir saveDir;
    engine::RecordingAudioBackend* audio = nullptr;
    GameSoundMgr* sound = nullptr;
};

TEST_F(GameSoundMgrTest, FileNamesHaveThreeDigitNumbers) {
    EXPECT_EQ(GameSoundMgr::effectPath(7), "sound/gs_007.mp3");
    EXPECT_EQ(GameSoundMgr::effectPath(33), "sound/gs_033.mp3");
    EXPECT_EQ(GameSoundMgr::trackPath(0), "sound/gs_back_000.mp3");
}

// Numbers run from 0, so 34 effects end at gs_033 and 8 tracks end at gs_back_007. The second
// preload must add no calls to these counts.
TEST_F(GameSoundMgrTest, PreloadsEverySoundOnceWithTheStoredOptions) {
    InfoMgr::getInstance()->setOptionOnOff(false, 0); // music off
    // The manager from SetUp existed before the option changed; a new one is taken so that the
    // stored value is what it starts with.
    GameSoundMgr::releaseInstance();
    sound = GameSoundMgr::getInstance();
    audio->clearCalls();

    sound->preloadGameSounds();
    sound->preloadGameSounds();

    EXPECT_EQ(audio->countCalls("preloadEffect"), 34u);
    EXPECT_EQ(audio->countCalls("preloadBackgroundMusic"), 8u);
    EXPECT_TRUE(audio->isPreloaded("sound/gs_033.mp3"));
    EXPECT_TRUE(audio->isPreloaded("sound/gs_back_007.mp3"));
    EXPECT_FALSE(sound->isMusicOn());
    EXPECT_TRUE(sound->isSoundOn());
}

// Switching effects off blocks new plays but keeps the remembered handle, so a loop started
// earlier can still be stopped by its number.
TEST_F(GameSoundMgrTest, WithEffectsOffNothingPlaysAndTheOldHandleStays) {
    sound->playGameSound(3, true);
    unsigned first = sound->getEffectHandle(3);
    ASSERT_NE(first, 0u);
    sound->setSoundOnOff(false);
    audio->clearCalls();

    sound->playGameSound(3);
    EXPECT_EQ(audio->countCalls("playEffect"), 0u);
    EXPECT_EQ(sound->getEffectHandle(3), first);

    sound->stopGameSound(3);
    ASSERT_EQ(audio->countCalls("stopEffect"), 1u);
    EXPECT_EQ(audio->calls().back().handle, first);
    EXPECT_TRUE(audio->playingEffects().empty());
}

// One handle is kept per effect number and each play overwrites it. After two looping plays of
// effect 10, a stop reaches the newer handle and the older loop goes on.
TEST_F(GameSoundMgrTest, StopStopsOnlyTheLastPlayOfThatEffect) {
    sound->playGameSound(10, true);
    EXPECT_TRUE(audio->calls().back().loop);
    unsigned older = sound->getEffectHandle(10);
    sound->playGameSound(10, true);
    unsigned newer = sound->getEffectHandle(10);
    ASSERT_NE(older, newer);
    sound->stopGameSound(10);
    EXPECT_EQ(audio->playingEffects().count(newer), 0u);
    EXPECT_EQ(audio->playingEffects().count(older), 1u);
}

// Valid effect numbers are 0 to 33: 34 and -1 sit just outside either end, and none of the bad
// numbers may cause a backend call.
TEST_F(GameSoundMgrTest, EffectsIgnoreTheVolumeArgumentAndBadNumbers) {
    sound->playGameSound(0, false, 0.1f);
    EXPECT_EQ(audio->countCalls("setEffectsVolume"), 0u);
    EXPECT_FLOAT_EQ(audio->effectsVolume(), 1.f);
    audio->clearCalls();
    sound->playGameSound(34);
    sound->playGameSound(-1);
    sound->stopGameSound(99);
    EXPECT_TRUE(audio->calls().empty());
}

TEST_F(GameSoundMgrTest, SwitchingEffectsOnPlaysTheClick) {
    sound->setSoundOnOff(false);
    audio->clearCalls();
    sound->setSoundOnOff(true);
    ASSERT_EQ(audio->countCalls("playEffect"), 1u);
    EXPECT_EQ(audio->calls().back().path, "sound/gs_000.mp3");
    EXPECT_FALSE(audio->calls().back().loop);
}

// While track 0 plays, a request for track 7 is dropped whole, its volume included: the volume
// stays 0.5. Stopping first is what lets another track start.
TEST_F(GameSoundMgrTest, APlayingTrackIsNeverReplaced) {
    preloaded();
    sound->playBackground(0, 0.5f);
    sound->playBackground(7, 1.f);
    EXPECT_EQ(audio->backgroundMusicPath(), "sound/gs_back_000.mp3");
    EXPECT_EQ(sound->getCurTrack(), 0);
    EXPECT_FLOAT_EQ(audio->backgroundMusicVolume(), 0.5f);

    sound->stopBackground();
    sound->playBackground(7, 1.f);
    EXPECT_EQ(audio->backgroundMusicPath(), "sound/gs_back_007.mp3");
    EXPECT_TRUE(audio->calls().back().loop);
}

TEST_F(GameSoundMgrTest, NoMusicBeforePreloadOrWithMusicOff) {
    sound->playBackground(0);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    preloaded();
    sound->setMusicOnOff(false);
    sound->playBackground(0);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

// Main and the shop-like scenes have fixed tracks, whatever the chapter; the game scene uses the
// chapter as track number, so chapter 3 gives gs_back_003 and chapter 0 gives silence.
TEST_F(GameSoundMgrTest, MusicOnStartsTheTrackOfTheSceneOnScreen) {
    const struct {
        int sceneType;
        int chapter;
        const char* track; // "" when nothing plays
    } cases[] = {
        {SceneType::Main, 3, "sound/gs_back_000.mp3"},
        {SceneType::Power, 3, "sound/gs_back_007.mp3"},
        {SceneType::StarShop, 0, "sound/gs_back_007.mp3"},
        {SceneType::Game, 3, "sound/gs_back_003.mp3"},
        {SceneType::Game, 0, ""},
    };
    preloaded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sceneType * 10 + c.chapter);
        // Music is turned off before the scene changes, so each case starts silent and the later
        // switch to on has to choose the track anew.
        sound->setMusicOnOff(false);
        GameCommon::getInstance()->setCurSceneType(c.sceneType);
        StageMgr::getInstance()->curChapter = c.chapter;
        sound->setMusicOnOff(true);
        EXPECT_EQ(audio->isBackgroundMusicPlaying(), *c.track != '\0');
        if (*c.track) {
            EXPECT_EQ(audio->backgroundMusicPath(), c.track);
        }
    }
}

// Pause and resume depend on the music option alone, and are forwarded even when nothing plays. A
// volume change is taken only while a track is playing.
TEST_F(GameSoundMgrTest, PauseResumeAndVolumeFollowTheMusicOptionAndWhatPlays) {
    const struct {
        bool musicOn;
        bool playing;
        size_t pauses; // calls reaching the audio engine from one pause and one resume
        bool volumeTaken;
    } cases[] = {
        {true, true, 1, true},
        {true, false, 1, false},
        {false, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.musicOn) + std::to_string(c.playing));
        // A new manager per case brings the volume back to 1, which the cases without a playing
        // track expect to read at the end.
        GameSoundMgr::releaseInstance();
        sound = GameSoundMgr::getInstance();
        preloaded();
        sound->setMusicOnOff(c.musicOn);
        // Turning music on can itself start a track, and a playing track is not replaced, so it is
        // stopped before the case sets up its own state.
        sound->stopBackground();
        if (c.playing)
            sound->playBackground(7, 0.8f);
        audio->clearCalls();

        sound->pauseBackground();
        sound->resumeBackground();
        sound->setBGVolume(0.25f);

        EXPECT_EQ(audio->countCalls("pauseBackgroundMusic"), c.pauses);
        EXPECT_EQ(audio->countCalls("resumeBackgroundMusic"), c.pauses);
        EXPECT_EQ(audio->countCalls("setBackgroundMusicVolume"), c.volumeTaken ? 1u : 0u);
        // A playing track takes the new 0.25. With nothing playing the request is ignored and the
        // value stays at its initial 1.
        EXPECT_FLOAT_EQ(sound->getBGVolume(), c.volumeTaken ? 0.25f : c.playing ? 0.8f : 1.f);
    }
}

TEST_F(GameSoundMgrTest, UnloadDropsTheEffectsAndKeepsTheTracks) {
    preloaded();
    sound->unloadGameSounds();
    EXPECT_EQ(audio->countCalls("unloadEffect"), 34u);
    EXPECT_FALSE(audio->isPreloaded("sound/gs_000.mp3"));
    EXPECT_TRUE(audio->isPreloaded("sound/gs_back_000.mp3"));
}

TEST_F(GameSoundMgrTest, BackgroundAndForegroundStopAndRestartTheMusic) {
    // 190 frames at 1/60 s come to about 3.17 s, just past the 3 s intro, so the title's track has
    // started by the assertion.
    AppDelegate::nativeInit(800, 480);
    // The title loads behind its intro picture for 3 s at launch, then preloads and starts its track.
    for (int frame = 0; frame < 190; ++frame)
        engine::Director::getInstance().step(1.f / 60.f);
    ASSERT_EQ(audio->backgroundMusicPath(), "sound/gs_back_000.mp3");
    sound = GameSoundMgr::getInstance();
    // A looping effect is left running so that both kinds of sound are active: music is stopped on
    // entering the background, effects are only paused.
    sound->playGameSound(24, true);

    AppDelegate::applicationDidEnterBackground();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->effectsPaused());

    audio->clearCalls();
    AppDelegate::applicationWillEnterForeground();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->countCalls("playBackgroundMusic"), 1u); // from its beginning, not resumed
    EXPECT_EQ(audio->countCalls("resumeBackgroundMusic"), 0u);
    EXPECT_FALSE(audio->effectsPaused());
}

} // namespace

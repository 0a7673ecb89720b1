/*
 * Drives a recording audio backend, first through the engine singleton and then directly, and
 * checks both its call log and the mixer state it models. The fixture creates three tiny sound
 * files in a temporary folder, points the file lookup there and captures log lines, so that a
 * sound is found or missing by choice. Both the lookup root and the log sink are process-wide,
 * which is why setup comes before any play call. The last test needs no files, because it covers
 * the engine with no backend installed.
 */
#include "engine/AudioEngine.h"

#include "null/RecordingAudioBackend.h"
#include "support/TempDir.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {
class RecordingAudio : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.file("sound"));
        // The content is a single byte, not real audio: these tests need the files to exist, not
        // to decode.
        for (const char* f : {"sound/gs_000.mp3", "sound/gs_001.mp3", "sound/gs_back_000.mp3"})
            std::ofstream(dir.file(f)) << "x";
        FileUtils::getInstance().setResourceRoot(dir.path());
        FileUtils::getInstance().setSearchPaths({});
        // The lambda captures this fixture, so the old sink is kept for TearDown to put back
        // before the fixture and its vector are destroyed.
        previous = setLogSink([this](const std::string& l) { logged.push_back(l); });
        // Messages that are logged once stay silent after their first use in the process, so an
        // earlier test could otherwise swallow the line that a later test counts.
        resetLogOnce();
    }
    void TearDown() override {
        setLogSink(previous);
        // The engine outlives the test. Dropping the backend here keeps a recorder and its state
        // from leaking into the next test.
        AudioEngine::getInstance().setBackend(nullptr);
    }
    testsupport::TempDir dir;
    std::vector<std::string> logged;
    LogSink previous;
};
} // namespace

TEST_F(RecordingAudio, RecordsEveryCallInOrderWithIncreasingHandles) {
    auto owned = std::make_unique<RecordingAudioBackend>();
    // Taken before the move, since ownership then passes to the engine. The pointer is valid only
    // while that backend stays installed.
    RecordingAudioBackend* rec = owned.get();
    AudioEngine::getInstance().setBackend(std::move(owned));
    AudioBackend& audio = AudioEngine::getInstance().backend();

    audio.preloadEffect("sound/gs_000.mp3");
    const unsigned a = audio.playEffect("sound/gs_000.mp3", false);
    const unsigned b = audio.playEffect("sound/gs_001.mp3", true);
    audio.setEffectsVolume(0.5f);
    audio.stopEffect(a);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.setBackgroundMusicVolume(1.0f);
    audio.playBackgroundMusic("sound/gs_back_000.mp3", true);
    audio.stopAllEffects();
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    // Handles appear in the log as results and as arguments, so stopEffect(1) can be matched with
    // the play that returned 1. Volumes are written with two decimals.
    EXPECT_EQ(rec->callNames(), (std::vector<std::string>{
                                    "preloadEffect(sound/gs_000.mp3)",
                                    "playEffect(sound/gs_000.mp3) -> 1",
                                    "playEffect(sound/gs_001.mp3, loop) -> 2",
                                    "setEffectsVolume(0.50)",
                                    "stopEffect(1)",
                                    "pauseAllEffects()",
                                    "resumeAllEffects()",
                                    "setBackgroundMusicVolume(1.00)",
                                    "playBackgroundMusic(sound/gs_back_000.mp3, loop)",
                                    "stopAllEffects()",
                                }));
    // Effect 2 was still looping after stopEffect(1), so it is stopAllEffects that empties the
    // list. Music has its own slot and keeps playing.
    EXPECT_TRUE(rec->playingEffects().empty());
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}

TEST_F(RecordingAudio, KeepsTheStateAMixerWouldHave) {
    RecordingAudioBackend rec;
    const unsigned loop = rec.playEffect("sound/gs_001.mp3", true);
    rec.playEffect("sound/gs_000.mp3", false);
    rec.stopEffect(999); // unknown handles are harmless
    EXPECT_EQ(rec.playingEffects().size(), 2u);
    EXPECT_TRUE(rec.playingEffects().at(loop).loop);
    // Unloading a file also ends the effects playing from it, so the loop disappears without a
    // stop call.
    rec.unloadEffect("sound/gs_001.mp3");
    EXPECT_EQ(rec.playingEffects().count(loop), 0u);
    rec.pauseAllEffects();
    EXPECT_TRUE(rec.effectsPaused());

    rec.playBackgroundMusic("sound/gs_back_000.mp3", true);
    rec.pauseBackgroundMusic();
    EXPECT_TRUE(rec.backgroundMusicPaused());
    EXPECT_TRUE(rec.isBackgroundMusicPlaying()) << "a paused track still holds the music slot";
    rec.resumeBackgroundMusic();
    rec.stopBackgroundMusic();
    EXPECT_FALSE(rec.isBackgroundMusicPlaying());
    // The stored volume is clamped, so a request for 3 leaves 1, while the call log keeps the 3.
    rec.setEffectsVolume(3.f);
    EXPECT_EQ(rec.effectsVolume(), 1.f);
    EXPECT_FLOAT_EQ(rec.calls().back().volume, 3.f) << "the call is recorded as asked";
}

TEST_F(RecordingAudio, MissingFilesAreLoggedOnceAndPlayNothing) {
    RecordingAudioBackend rec;
    EXPECT_EQ(rec.playEffect("sound/gs_099.mp3", false), 0u);
    EXPECT_EQ(rec.playEffect("sound/gs_099.mp3", false), 0u);
    rec.preloadEffect("sound/gs_099.mp3");
    EXPECT_FALSE(rec.isPreloaded("sound/gs_099.mp3"));
    rec.playBackgroundMusic("sound/gs_back_009.mp3", true);
    EXPECT_FALSE(rec.isBackgroundMusicPlaying());
    EXPECT_TRUE(rec.playingEffects().empty());
    // Failed plays are still logged as calls, although both returned handle 0.
    EXPECT_EQ(rec.countCalls("playEffect"), 2u);
    // Each find adds 0 or 1. Two plays and one preload asked for this file, yet a single line may
    // name it.
    size_t mentions = 0;
    for (const std::string& l : logged)
        mentions += l.find("audio: missing sound \"sound/gs_099.mp3\"") != std::string::npos;
    EXPECT_EQ(mentions, 1u);
    // Silent plays use up no handle.
    EXPECT_EQ(rec.playEffect("sound/gs_000.mp3", false), 1u);

    // With the file check off, a name that was not created still gets a handle. It is 1 again
    // because each recorder counts its own handles.
    RecordingAudioBackend lenient(/*requireFiles=*/false);
    EXPECT_EQ(lenient.playEffect("sound/anything.mp3", false), 1u);
}

TEST(AudioEngine, SilentUntilABackendIsInstalled) {
    // Clears the shared engine first, so the result does not depend on which tests ran before. The
    // backend reference is still usable and answers plays with handle 0.
    AudioEngine::getInstance().setBackend(nullptr);
    AudioBackend& audio = AudioEngine::getInstance().backend();
    EXPECT_EQ(audio.playEffect("sound/gs_000.mp3", false), 0u);
    audio.playBackgroundMusic("sound/gs_back_000.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

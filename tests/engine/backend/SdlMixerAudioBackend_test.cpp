/*
 * Plays generated WAV tones through SdlMixerAudioBackend and checks the results with its own
 * queries and with SDL_mixer's volume getters. The fixture chooses the audio driver, writes the
 * tones and points FileUtils at them before a test body constructs its backend, so the backend
 * opens with all of that in place. Effects are followed by the handle that playEffect returns,
 * where 0 means nothing was started. Log lines are collected in the fixture, which lets a test
 * count how often a failure was reported.
 */
#include "sdl/SdlMixerAudioBackend.h"

#include "support/TempDir.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

using namespace engine;

namespace {

// A mono 16-bit PCM WAV of a sine tone.
void writeWav(const std::string& path, double seconds, double toneHz = 440.0) {
    const uint32_t rate = 22050;
    // Two seconds give 44100 samples, which is 88200 bytes of sound data at two bytes a sample.
    const uint32_t samples = uint32_t(seconds * rate);
    std::vector<uint8_t> v;
    auto u32 = [&](uint32_t x) {
        // Pushes the low byte first, because WAV fields are little-endian; shifting gives the same
        // file whatever the host's byte order.
        for (int i = 0; i < 4; ++i)
            v.push_back(uint8_t(x >> (8 * i)));
    };
    auto u16 = [&](uint16_t x) {
        v.push_back(uint8_t(x));
        v.push_back(uint8_t(x >> 8));
    };
    // Copies exactly four characters and no terminator, which is why "fmt " needs its trailing
    // space.
    auto tag = [&](const char* t) { v.insert(v.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header make 36, plus the samples.
    u32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    // Bytes per second, then bytes per sample frame, then bits per sample; all three must agree
    // with one 16-bit channel.
    u32(rate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(samples * 2);
    // The value goes through int16_t first because converting a negative double straight to an
    // unsigned type is undefined.
    for (uint32_t i = 0; i < samples; ++i)
        u16(uint16_t(int16_t(8000 * std::sin(2 * M_PI * toneHz * i / rate))));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(v.data()), long(v.size()));
}

class SdlMixer : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment; otherwise the dummy
        // one lets the tests run without a sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        writeWav(dir.file("beep.wav"), 2.0);
        writeWav(dir.file("tune.wav"), 3.0, 220.0);
        FileUtils::getInstance().setResourceRoot(dir.path());
        FileUtils::getInstance().setSearchPaths({});
        // The sink captures this fixture, so it must not stay installed after the fixture is gone;
        // TearDown puts the previous one back.
        previous = setLogSink([this](const std::string& l) { logged.push_back(l); });
        // Starts once-only logging afresh, so a count of messages does not depend on which tests
        // ran earlier.
        resetLogOnce();
    }
    void TearDown() override { setLogSink(previous); }
    testsupport::TempDir dir;
    std::vector<std::string> logged;
    LogSink previous;
};

} // namespace

// The dummy driver consumes sound in real time, so a two-second tone is still playing throughout.
TEST_F(SdlMixer, EffectsPlayOnChannelsAndHandlesStopOnlyTheirOwnPlay) {
    SdlMixerAudioBackend audio;
    ASSERT_TRUE(audio.isOpen());
    audio.preloadEffect("beep.wav");
    const unsigned first = audio.playEffect("beep.wav", false);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(audio.isEffectPlaying(first));
    audio.stopEffect(first);
    EXPECT_FALSE(audio.isEffectPlaying(first));

    // The next play may reuse the channel; the old handle must not silence it.
    const unsigned second = audio.playEffect("beep.wav", true);
    ASSERT_NE(second, 0u);
    // Rising handles tell the second play from the first even when both used the same channel.
    EXPECT_GT(second, first);
    audio.stopEffect(first);
    EXPECT_TRUE(audio.isEffectPlaying(second));

    audio.pauseAllEffects();
    EXPECT_TRUE(audio.isEffectPlaying(second)) << "paused, not stopped";
    audio.resumeAllEffects();
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(second));
}

TEST_F(SdlMixer, VolumeMapsOntoTheMixerRange) {
    SdlMixerAudioBackend audio;
    ASSERT_TRUE(audio.isOpen());
    audio.setEffectsVolume(0.5f);
    const unsigned h = audio.playEffect("beep.wav", false);
    ASSERT_NE(h, 0u);
    // Channel -1 averages over all channels and volume -1 only queries, so this reads the level
    // without changing it: half of 128 is 64.
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME / 2);
    // A value above 1 has to end up as full volume.
    audio.setEffectsVolume(7.f);
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME);
    audio.setBackgroundMusicVolume(0.25f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
}

TEST_F(SdlMixer, BackgroundMusicPlaysPausesAndStops) {
    SdlMixerAudioBackend audio;
    ASSERT_TRUE(audio.isOpen());
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.preloadBackgroundMusic("tune.wav");
    audio.playBackgroundMusic("tune.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    // Paused music still counts as playing, as paused effects do.
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(SdlMixer, MissingAndBrokenFilesPlayNothingAndLogOnce) {
    std::ofstream(dir.file("broken.mp3")) << "not audio at all";
    SdlMixerAudioBackend audio;
    ASSERT_TRUE(audio.isOpen());
    EXPECT_EQ(audio.playEffect("sound/gs_099.mp3", false), 0u);
    EXPECT_EQ(audio.playEffect("sound/gs_099.mp3", false), 0u);
    EXPECT_EQ(audio.playEffect("broken.mp3", false), 0u);
    audio.playBackgroundMusic("sound/gs_back_099.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Each comparison adds 0 or 1, so two failed plays of the same file must leave a total of one.
    size_t mentions = 0;
    for (const std::string& l : logged)
        mentions += l.find("audio: cannot load sound \"sound/gs_099.mp3\"") != std::string::npos;
    EXPECT_EQ(mentions, 1u);
    // Handle 0 and a name that was never loaded must both be harmless; reaching the end of the
    // test is the check.
    audio.stopEffect(0);
    audio.unloadEffect("never-loaded.wav");
}

TEST_F(SdlMixer, UnloadingAPlayingEffectSilencesItFirst) {
    SdlMixerAudioBackend audio;
    ASSERT_TRUE(audio.isOpen());
    // A looping play cannot run out by itself, so only the unload can explain the silence checked
    // below.
    const unsigned h = audio.playEffect("beep.wav", true);
    ASSERT_NE(h, 0u);
    audio.unloadEffect("beep.wav");
    EXPECT_FALSE(audio.isEffectPlaying(h));
    EXPECT_NE(audio.playEffect("beep.wav", false), 0u) << "loads again on demand";
}

TEST_F(SdlMixer, Mp3LoadsAsEffectAndMusic) {
    if (std::system("command -v lame >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "lame is not installed";
    // The single quotes keep each path one shell argument even if the temporary directory's name
    // contains spaces.
    const std::string cmd = "lame --quiet '" + dir.file("beep.wav") + "' '" + dir.file("beep.mp3") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    SdlMixerAudioBackend audio;
    ASSERT_TRUE(audio.isOpen());
    const unsigned h = audio.playEffect("beep.mp3", false);
    EXPECT_NE(h, 0u);
    audio.playBackgroundMusic("beep.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
}

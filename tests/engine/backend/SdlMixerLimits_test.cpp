// The SDL mixer backend under load: a sound started again at once is the same sound, a full set of
// channels makes the oldest one-shot effect give way (never a loop, never the new effect), and the
// limiter keeps a mix that sums past full scale at -1 dBFS. The mixer's clock is moved by the
// recorder (SDL's disk driver, no real time), so every case is the same on every run.
#include "sdl/SdlAudioRecorder.h"
#include "sdl/SdlMixerAudioBackend.h"

#include "support/TempDir.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A mono 16-bit PCM WAV of a 440 Hz tone at `amplitude`: a sine, or a square wave (whose copies
// add up wherever they overlap high).
void writeTone(const std::string& path, double seconds, int amplitude, bool square = false) {
    const uint32_t rate = 22050;
    const auto samples = uint32_t(seconds * rate);
    std::vector<uint8_t> v;
    auto u32 = [&](uint32_t x) {
        for (int i = 0; i < 4; ++i)
            v.push_back(uint8_t(x >> (8 * i)));
    };
    auto u16 = [&](uint16_t x) {
        v.push_back(uint8_t(x));
        v.push_back(uint8_t(x >> 8));
    };
    auto tag = [&](const char* t) { v.insert(v.end(), t, t + 4); };
    tag("RIFF");
    u32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        const double s = std::sin(2 * M_PI * 440.0 * i / rate);
        u16(uint16_t(int16_t(amplitude * (square ? (s >= 0 ? 1.0 : -1.0) : s))));
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(v.data()), long(v.size()));
}

class SdlMixerLimits : public ::testing::Test {
protected:
    void SetUp() override {
        SdlAudioRecorder::routeOutputToNowhere();
        writeTone(dir.file("long.wav"), 10.0, 8000);
        writeTone(dir.file("loud.wav"), 1.0, 30000, true);
        FileUtils::getInstance().setResourceRoot(dir.path());
        FileUtils::getInstance().setSearchPaths({});
        previous = setLogSink([this](const std::string& l) { logged.push_back(l); });
        resetLogOnce();
    }
    void TearDown() override { setLogSink(previous); }
    bool loggedAny(const std::string& part) const {
        for (const std::string& l : logged)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
    testsupport::TempDir dir;
    std::vector<std::string> logged;
    LogSink previous;
};

TEST_F(SdlMixerLimits, ASoundStartedAgainWithinTheWindowIsTheSameSound) {
    SdlMixerAudioBackend audio;
    ASSERT_TRUE(audio.isOpen());
    SdlAudioRecorder clock;
    std::string error;
    ASSERT_TRUE(clock.open(dir.file("clock.wav"), error)) << error;
    ASSERT_TRUE(clock.attach(audio));
    const unsigned first = audio.playEffect("long.wav", false);
    ASSERT_NE(first, 0u) << (logged.empty() ? "" : logged.back());
    EXPECT_EQ(audio.playEffect("long.wav", false), first);
    clock.advanceTo(SdlMixerAudioBackend::kRepeatWindowSeconds / 2);
    EXPECT_EQ(audio.playEffect("long.wav", true), first) << "still within the window";
    clock.advanceTo(SdlMixerAudioBackend::kRepeatWindowSeconds * 2); // the clock moves in whole buffers
    const unsigned second = audio.playEffect("long.wav", false);
    EXPECT_NE(second, first);
    EXPECT_TRUE(audio.isEffectPlaying(first));
    EXPECT_TRUE(audio.isEffectPlaying(second));
    // A stopped play is not one to join.
    audio.stopEffect(second);
    const unsigned third = audio.playEffect("long.wav", false);
    EXPECT_NE(third, second);
    EXPECT_TRUE(audio.isEffectPlaying(third));
    EXPECT_TRUE(clock.close());
}

TEST_F(SdlMixerLimits, WhenEveryChannelIsBusyTheOldestOneShotGivesWay) {
    SdlMixerAudioBackend audio;
    ASSERT_TRUE(audio.isOpen());
    SdlAudioRecorder clock;
    std::string error;
    ASSERT_TRUE(clock.open(dir.file("clock.wav"), error)) << error;
    ASSERT_TRUE(clock.attach(audio));
    std::vector<unsigned> handles;
    double t = 0.0;
    for (int i = 0; i < SdlMixerAudioBackend::kChannels; ++i) {
        handles.push_back(audio.playEffect("long.wav", i == 0)); // the first one loops
        ASSERT_NE(handles.back(), 0u) << i;
        t += SdlMixerAudioBackend::kRepeatWindowSeconds * 2; // the clock moves in whole buffers
        clock.advanceTo(t);
    }
    const unsigned extra = audio.playEffect("long.wav", false);
    ASSERT_NE(extra, 0u);
    EXPECT_TRUE(audio.isEffectPlaying(extra));
    EXPECT_TRUE(audio.isEffectPlaying(handles[0])) << "a loop keeps its channel";
    EXPECT_FALSE(audio.isEffectPlaying(handles[1])) << "the oldest one-shot made way";
    for (size_t i = 2; i < handles.size(); ++i)
        EXPECT_TRUE(audio.isEffectPlaying(handles[i])) << i;
    EXPECT_FALSE(loggedAny("no free mixer channel"));
    EXPECT_TRUE(clock.close());
}

TEST_F(SdlMixerLimits, TheLimiterHoldsAMixPastFullScaleAtMinusOneDecibel) {
    testsupport::TempDir out;
    {
        SdlMixerAudioBackend audio;
        ASSERT_TRUE(audio.isOpen());
        SdlAudioRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.open(out.file("mix.wav"), error)) << error;
        ASSERT_TRUE(recorder.attach(audio));
        // Three tones near full scale, each a little later: together far past it.
        double t = 0.0;
        for (int i = 0; i < 3; ++i) {
            audio.setEffectsVolume(1.f);
            ASSERT_NE(audio.playEffect("loud.wav", false), 0u);
            t += SdlMixerAudioBackend::kRepeatWindowSeconds * 2;
            recorder.advanceTo(t);
        }
        recorder.advanceTo(0.8);
        EXPECT_GT(audio.fullScaleSamples(), 0u) << "the mix did sum past full scale";
        EXPECT_TRUE(recorder.close());
    }
    std::ifstream f(out.file("mix.wav"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44u);
    std::vector<int16_t> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    int peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    EXPECT_LE(peak, int(SdlMixerAudioBackend::kCeiling * 32767.f) + 1);
    EXPECT_GT(peak, int(0.8f * 32767.f)) << "loud, just not clipped";
    EXPECT_TRUE(loggedAny("reached full scale"));
}

} // namespace

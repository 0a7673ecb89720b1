// What the mixer plays, recorded by the desktop host (--record-audio) while the autoplay bot runs
// chapter 1 through coin rows, stars, magnets, dashes and a fever: no sample of the mix reaches full
// scale, the peak stays at or under -1 dBFS, no second is louder than -10 dBFS RMS, no effect is
// dropped for want of a channel, and the same session records the same bytes twice.
#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A default Wav is the refusal value: readWav hands it back with valid still false and no samples,
// so callers check valid before using the rate or channel count.
struct Wav {
    bool valid = false;
    int rateHz = 0;
    int channels = 0;
    std::vector<int16_t> samples; // interleaved
};

// Each byte goes through uint8_t first, because a plain char may be signed and a byte such as 0xFF
// would otherwise smear ones over the higher bits. The caller makes sure that four bytes exist at
// the offset.
uint32_t le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// The recorder's own 44-byte header: PCM, 16-bit, data right after it and as long as it says.
Wav readWav(const std::string& bytes) {
    Wav w;
    // The length test has to come first: it short-circuits the reads at fixed offsets below 44.
    // Both stored sizes must match the real file, so a header-only file would have to say 36 and
    // 0, and a recording cut short is refused.
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0 ||
        bytes.compare(36, 4, "data") != 0 || le32(bytes, 4) != bytes.size() - 8 ||
        le32(bytes, 40) != bytes.size() - 44 || (uint8_t(bytes[34]) | uint8_t(bytes[35]) << 8) != 16)
        return w;
    w.channels = uint8_t(bytes[22]);
    w.rateHz = int(le32(bytes, 24));
    w.samples.resize((bytes.size() - 44) / 2);
    std::memcpy(w.samples.data(), bytes.data() + 44, w.samples.size() * 2);
    // Zero channels or a zero rate would make a second zero samples long, and the level loop would
    // then never advance.
    w.valid = w.channels > 0 && w.rateHz > 0;
    return w;
}

// The floor keeps log10 away from zero, so silence gives -200 instead of minus infinity. Full
// scale, 1.0, gives 0 and 0.5 gives about -6.
double dbfs(double linear) {
    return 20.0 * std::log10(std::max(linear, 1e-10));
}

headless::Result record(const testsupport::TempDir& dir, double seconds,
                        const std::vector<std::string>& script) {
    std::string text;
    for (const std::string& line : script)
        text += line + "\n";
    // The temporary stream closes at the end of this statement, so the script lines are on disk
    // before the quit line is appended below.
    std::ofstream(dir.file("script.txt")) << text;
    char quit[64];
    std::snprintf(quit, sizeof quit, "%.1f", seconds);
    std::ofstream(dir.file("script.txt"), std::ios::app) << "at " << quit << " quit\n";
    return headless::launch(dir, "SDL_VIDEODRIVER=offscreen",
                            "--renderer null --seed 7 --start-run 1 --autoplay --save-dir '" +
                                dir.file("save") + "' --script '" + dir.file("script.txt") +
                                "' --record-audio '" + dir.file("run.wav") + "'");
}

TEST(AudioRecording, ABusyRunWithAFeverNeverClipsAndNoSecondIsTooLoud) {
    testsupport::TempDir dir;
    // The bot's run of seed 7 reaches its fever after almost four minutes; it lasts seconds.
    constexpr double kSeconds = 270.0;
    std::vector<std::string> script;
    std::vector<std::string> dumps;
    // One dump a second from 200 to 269, all before the quit at 270. The spacing has to stay
    // shorter than the fever, or it could fall between two dumps.
    for (int t = 200; t < int(kSeconds); ++t) {
        dumps.push_back(dir.file("d" + std::to_string(t) + ".json"));
        script.push_back("at " + std::to_string(t) + " dump " + dumps.back());
    }
    const headless::Result r = record(dir, kSeconds, script);
    ASSERT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_EQ(r.output.find("no free mixer channel"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("reached full scale"), std::string::npos) << r.output;
    bool fever = false;
    for (const std::string& path : dumps) {
        const nlohmann::json d = headless::readJson(path);
        ASSERT_FALSE(d.is_discarded()) << path;
        // A dump without the flag counts as no fever, and a single dump with it is enough.
        fever = fever || d["run"].value("isFever", false);
    }
    EXPECT_TRUE(fever) << "the run never reached its fever: the test no longer plays the busiest moment";

    const Wav wav = readWav(headless::readFile(dir.file("run.wav")));
    ASSERT_TRUE(wav.valid);
    // Samples are interleaved, so a second holds the rate times the channels: 88200 values for
    // stereo at 44100 Hz.
    const size_t perSecond = size_t(wav.rateHz) * size_t(wav.channels);
    const double recorded = double(wav.samples.size()) / double(perSecond);
    EXPECT_NEAR(recorded, kSeconds, 0.1) << "the file follows game time";

    int fullScale = 0, peak = 0, loudestSecond = 0, audibleSeconds = 0;
    double loudest = -200.0;
    // Only whole seconds are measured; a shorter remainder at the end is left out of the peak as
    // well as the loudness.
    for (size_t start = 0; start + perSecond <= wav.samples.size(); start += perSecond) {
        double sum = 0.0;
        for (size_t i = start; i < start + perSecond; ++i) {
            // Widened to int so that abs of -32768 is representable.
            const int v = wav.samples[i];
            fullScale += v >= 32767 || v <= -32768;
            peak = std::max(peak, std::abs(v));
            sum += double(v) * v;
        }
        // The mean is taken over all channels together. A steady level of 16384 would come out
        // near -6 dBFS and fail the -10 limit, which lies at about 10362.
        const double rms = dbfs(std::sqrt(sum / double(perSecond)) / 32768.0);
        audibleSeconds += rms > -40.0;
        if (rms > loudest) {
            loudest = rms;
            loudestSecond = int(start / perSecond);
        }
    }
    EXPECT_EQ(fullScale, 0);
    // In sample values the limit is about 29204 of 32768.
    EXPECT_LE(dbfs(peak / 32768.0), -1.0);
    EXPECT_LE(loudest, -10.0) << "second " << loudestSecond;
    EXPECT_GT(audibleSeconds, int(kSeconds) - 20) << "the music and the run's effects are in the file";
}

TEST(AudioRecording, TheSameSessionRecordsTheSameBytes) {
    std::string first;
    // Each round gets its own folder, so the second session cannot start from the first one's save
    // data; only the recorded bytes outlive the round.
    for (int round = 0; round < 2; ++round) {
        testsupport::TempDir dir;
        const headless::Result r = record(dir, 25.0, {});
        ASSERT_EQ(r.exitStatus, 0) << r.output;
        const std::string bytes = headless::readFile(dir.file("run.wav"));
        ASSERT_TRUE(readWav(bytes).valid);
        if (round == 0)
            first = bytes;
        else
            EXPECT_TRUE(bytes == first) << "two recordings of one seeded session differ";
    }
}

TEST(AudioRecording, AFileThatCannotBeWrittenStopsTheHostAtOnce) {
    testsupport::TempDir dir;
    // Launched directly because record() fixes the output path. The folders in this path are never
    // created, so opening the file has to fail.
    const headless::Result r =
        headless::launch(dir, "SDL_VIDEODRIVER=offscreen",
                         "--renderer null --seconds 1 --save-dir '" + dir.file("save") +
                             "' --record-audio '" + dir.file("no/such/folder/run.wav") + "'");
    EXPECT_EQ(r.exitStatus, 1) << r.output;
    EXPECT_NE(r.output.find("--record-audio"), std::string::npos) << r.output;
}

} // namespace

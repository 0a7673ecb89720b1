// The built sounds: every effect and background track the sound manager names exists, is an MP3
// stream whose frames chain from start to end, and the tracks last 20 to 40 seconds. Lengths come
// from the frame headers, so no decoder is needed.
#include "App/GameSoundMgr.h"
#include "engine/FileUtils.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Mp3Info {
    bool valid = false;
    std::string error;
    int audioFrames = 0; // frames holding sound (an encoder's info frame is not counted)
    int sampleRate = 0;
    double seconds = 0.0;
};

// Walks the frame headers of an MPEG-1/2/2.5 Layer III stream. An ID3v2 tag in front and an ID3v1
// tag at the end are allowed; anything else that is not a whole frame makes the stream invalid.
Mp3Info readMp3(const std::vector<uint8_t>& b) {
    Mp3Info info;
    size_t pos = 0;
    if (b.size() >= 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') {
        pos = 10 + ((b[6] & 0x7F) << 21 | (b[7] & 0x7F) << 14 | (b[8] & 0x7F) << 7 | (b[9] & 0x7F));
    }
    static const int kBitrates1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kBitrates2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static const int kRates[] = {44100, 48000, 32000};
    long long samples = 0;
    bool first = true;
    while (pos < b.size()) {
        if (b.size() - pos == 128 && b[pos] == 'T' && b[pos + 1] == 'A' && b[pos + 2] == 'G') {
            break; // ID3v1 trailer
        }
        if (b.size() - pos < 4 || b[pos] != 0xFF || (b[pos + 1] & 0xE0) != 0xE0) {
            info.error = "no frame sync at byte " + std::to_string(pos);
            return info;
        }
        const int version = (b[pos + 1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
        const int layer = (b[pos + 1] >> 1) & 3;   // 1 is Layer III
        const int bitrateIndex = b[pos + 2] >> 4;
        const int rateIndex = (b[pos + 2] >> 2) & 3;
        const int padding = (b[pos + 2] >> 1) & 1;
        if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
            info.error = "bad frame header at byte " + std::to_string(pos);
            return info;
        }
        const bool mpeg1 = version == 3;
        const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
        const int kbps = (mpeg1 ? kBitrates1 : kBitrates2)[bitrateIndex];
        const size_t length = (mpeg1 ? 144000 : 72000) * kbps / rate + padding;
        if (pos + length > b.size()) {
            info.error = "frame cut short at byte " + std::to_string(pos);
            return info;
        }
        if (info.sampleRate != 0 && rate != info.sampleRate) {
            info.error = "sample rate changes at byte " + std::to_string(pos);
            return info;
        }
        info.sampleRate = rate;
        const std::string frame(b.begin() + pos, b.begin() + pos + length);
        const bool infoFrame =
            first && (frame.find("Xing") != std::string::npos || frame.find("Info") != std::string::npos);
        if (!infoFrame) {
            ++info.audioFrames;
            samples += mpeg1 ? 1152 : 576;
        }
        first = false;
        pos += length;
    }
    if (info.audioFrames == 0) {
        info.error = "no audio frame";
        return info;
    }
    info.valid = true;
    info.seconds = static_cast<double>(samples) / info.sampleRate;
    return info;
}

std::vector<uint8_t> readAsset(const std::string& relPath) {
    std::vector<uint8_t> bytes;
    engine::FileUtils::readUnderRoot(testpaths::assets(), relPath, bytes);
    return bytes;
}

TEST(Sounds, EveryEffectIsAShortValidMp3) {
    for (int effect = 0; effect < GameSoundMgr::effectCount; ++effect) {
        const std::string path = GameSoundMgr::effectPath(effect);
        const std::vector<uint8_t> bytes = readAsset(path);
        ASSERT_FALSE(bytes.empty()) << path << " is missing";
        const Mp3Info info = readMp3(bytes);
        ASSERT_TRUE(info.valid) << path << ": " << info.error;
        EXPECT_GT(info.seconds, 0.02) << path;
        EXPECT_LT(info.seconds, 3.0) << path;
    }
}

TEST(Sounds, EveryTrackIsAValidMp3OfTwentyToFortySeconds) {
    for (int track = 0; track < GameSoundMgr::trackCount; ++track) {
        const std::string path = GameSoundMgr::trackPath(track);
        const std::vector<uint8_t> bytes = readAsset(path);
        ASSERT_FALSE(bytes.empty()) << path << " is missing";
        const Mp3Info info = readMp3(bytes);
        ASSERT_TRUE(info.valid) << path << ": " << info.error;
        EXPECT_GE(info.seconds, 20.0) << path;
        EXPECT_LE(info.seconds, 40.0) << path;
    }
}

// The frame walk is what calls a file valid, so it must notice a file that was cut off or has
// junk after its last frame.
TEST(Sounds, ADamagedFileIsNotAccepted) {
    const std::vector<uint8_t> good = readAsset(GameSoundMgr::effectPath(6));
    ASSERT_TRUE(readMp3(good).valid);
    const std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() - 7);
    EXPECT_FALSE(readMp3(cut).valid);
    std::vector<uint8_t> junk = good;
    junk.insert(junk.end(), {'j', 'u', 'n', 'k'});
    EXPECT_FALSE(readMp3(junk).valid);
    EXPECT_FALSE(readMp3(std::vector<uint8_t>(good.size(), 0)).valid);
}

// The sounds are made again on every clean build; the same recipe must give the same bytes so
// that builds are reproducible.
TEST(Sounds, TheRecipeGivesTheSameFileEveryTime) {
    testsupport::TempDir dir;
    const std::string out = dir.file("gs_again.mp3");
    const std::string command = "bash '" + testpaths::source("assets/sound/make_sound.sh") + "' effect 5 '" +
                                out + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(out, std::ios::binary);
    const std::vector<uint8_t> again((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(again, readAsset(GameSoundMgr::effectPath(5)));
}

} // namespace

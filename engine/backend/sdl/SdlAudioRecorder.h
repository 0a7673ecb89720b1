// Records what the SDL mixer plays into a 16-bit PCM WAV file, in step with the game's clock. The
// desktop host's --record-audio sends SDL's output to the disk driver (into /dev/null), attaches a
// recorder to the mixer backend and calls advanceTo after every frame: the mixer then mixes up to
// the game's time while the game waits, and holds itself there until the next frame. The file is
// what a device would have played, the same from run to run however fast the frames go.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace engine {

class SdlMixerAudioBackend;

class SdlAudioRecorder {
public:
    SdlAudioRecorder() = default;
    ~SdlAudioRecorder();
    SdlAudioRecorder(const SdlAudioRecorder&) = delete;
    SdlAudioRecorder& operator=(const SdlAudioRecorder&) = delete;

    // Before the backend opens its device: SDL's output goes to the disk driver and is thrown
    // away there (the recorder keeps its own copy), and the driver does not wait for real time.
    static void routeOutputToNowhere();

    // Creates the file; false with `error` set when it cannot be written.
    bool open(const std::string& wavPath, std::string& error);
    // Starts recording the backend's mix from this moment, game time 0. False (and logged) when
    // the backend has no device or plays a format other than 16-bit samples.
    bool attach(SdlMixerAudioBackend& backend);
    // After a frame: waits until the mixer has mixed `gameSeconds` of sound since attach.
    void advanceTo(double gameSeconds);
    // Before the backend goes: the mixer runs free again and the file gets its sizes; logs how many
    // samples of the mix reached full scale, if any. False when the file could not be written or
    // nothing was recorded.
    bool close();

    double recordedSeconds() const;

private:
    static void tap(void* self, const uint8_t* bytes, int length);

    std::FILE* file_ = nullptr;
    std::string path_;
    SdlMixerAudioBackend* backend_ = nullptr;
    int rateHz_ = 0;
    int channels_ = 0;
    mutable std::mutex mutex_; // guards what follows; the audio thread's tap takes it too
    std::condition_variable mixed_;
    uint64_t recordedFrames_ = 0;
    uint64_t targetFrames_ = 0;
    bool writeFailed_ = false;
    bool pacing_ = false;
};

} // namespace engine

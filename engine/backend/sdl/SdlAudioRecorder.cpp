/*
 * Copies the mixer's output into a WAV file while the game and the audio thread take turns. open
 * reserves the header, attach installs tap on the backend, and close removes it and writes the
 * real sizes. In between, advanceTo raises the target and releases the device when more sound is
 * due; tap, on the audio thread, writes and counts each buffer, holds the device again at the
 * target and wakes the game. mutex_ guards the counters that both threads use.
 */
#include "sdl/SdlAudioRecorder.h"

#include "engine/Log.h"
#include "sdl/SdlMixerAudioBackend.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// A frame that waits this long (wall time) for the mixer means the audio thread is gone; the
// recording then stops keeping step rather than hang the game.
constexpr auto kMixerWaitLimit = std::chrono::seconds(10);

// Shifting puts the low byte first whatever the host's byte order, as WAV needs: 44100 is 0xAC44
// and goes out as 44 AC 00 00.
void putU32(std::FILE* f, uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

void putU16(std::FILE* f, uint16_t v) {
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

// The canonical 44-byte header of a PCM WAV of 16-bit samples holding `dataBytes`.
void writeHeader(std::FILE* f, int rateHz, int channels, uint32_t dataBytes) {
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out the first 8 bytes of the file, so the header adds 44 - 8 = 36.
    putU32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    putU32(f, 16);
    putU16(f, 1); // PCM
    putU16(f, uint16_t(channels));
    putU32(f, uint32_t(rateHz));
    // Bytes per second, then bytes per frame below: 44100 Hz stereo gives 176400 and 4.
    putU32(f, uint32_t(rateHz * channels * 2));
    putU16(f, uint16_t(channels * 2));
    putU16(f, 16);
    std::fwrite("data", 1, 4, f);
    putU32(f, dataBytes);
}

} // namespace

SdlAudioRecorder::~SdlAudioRecorder() {
    close();
}

void SdlAudioRecorder::routeOutputToNowhere() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    // Milliseconds between buffers: a held device then idles instead of spinning.
    setenv("SDL_DISKAUDIODELAY", "1", 1);
}

bool SdlAudioRecorder::open(const std::string& wavPath, std::string& error) {
    file_ = std::fopen(wavPath.c_str(), "wb");
    if (!file_) {
        error = "cannot write the file";
        return false;
    }
    path_ = wavPath;
    writeHeader(file_, 44100, 2, 0); // made right by close()
    return true;
}

bool SdlAudioRecorder::attach(SdlMixerAudioBackend& backend) {
    uint16_t format = 0;
    if (!file_ || !backend.outputFormat(rateHz_, channels_, format)) {
        log("audio: --record-audio has no audio device to record; %s stays empty", path_.c_str());
        return false;
    }
    // tap writes the bytes unchanged under a header that promises little-endian 16-bit samples, so
    // another format would play back as noise.
    if (format != AUDIO_S16LSB) {
        log("audio: --record-audio records 16-bit samples, the device plays format 0x%x", unsigned(format));
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        recordedFrames_ = 0;
        targetFrames_ = 0; // the first buffer mixed from here on is game time 0; then the mixer holds
        pacing_ = true;
    }
    // tap reads backend_ on the audio thread, so it must be set before the tap goes in.
    backend_ = &backend;
    backend.setMixTap(&SdlAudioRecorder::tap, this);
    return true;
}

void SdlAudioRecorder::tap(void* self, const uint8_t* bytes, int length) {
    auto* r = static_cast<SdlAudioRecorder*>(self);
    std::lock_guard<std::mutex> lock(r->mutex_);
    if (std::fwrite(bytes, 1, size_t(length), r->file_) != size_t(length))
        r->writeFailed_ = true;
    // Two bytes per channel make a frame: 4096 bytes of stereo are 1024 frames. They count even
    // after a short write, so a waiting game is still woken.
    r->recordedFrames_ += uint64_t(length / (2 * r->channels_));
    if (r->pacing_ && r->recordedFrames_ >= r->targetFrames_) {
        r->backend_->holdOutput(true); // on this thread, under the mixer's own lock: no buffer slips by
        r->mixed_.notify_all();
    }
}

void SdlAudioRecorder::advanceTo(double gameSeconds) {
    if (!backend_)
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!pacing_)
        return;
    const auto target = uint64_t(std::llround(std::max(0.0, gameSeconds) * rateHz_));
    // The mixer works in whole buffers and usually overshoots. With 1024-frame buffers at 44100
    // Hz, 0.5 s asks for 22050 frames and gets 22528, so a next target up to 22528 returns here.
    if (recordedFrames_ >= target)
        return;
    targetFrames_ = target;
    // Releasing the device takes SDL's device lock, which the audio thread already holds when tap
    // asks for mutex_. Keeping mutex_ here could deadlock the two.
    lock.unlock();
    backend_->holdOutput(false);
    lock.lock();
    if (!mixed_.wait_for(lock, kMixerWaitLimit, [&] { return recordedFrames_ >= targetFrames_; })) {
        log("audio: the mixer stopped mixing; %s no longer keeps step with the game", path_.c_str());
        pacing_ = false;
    }
}

bool SdlAudioRecorder::close() {
    if (!file_)
        return false;
    if (backend_) {
        if (const uint64_t clipped = backend_->fullScaleSamples())
            log("audio: %llu samples of the mix reached full scale (the limiter held them at -1 dBFS)",
                static_cast<unsigned long long>(clipped));
        // Once the tap is out, the audio thread no longer touches file_ or the counters, so the
        // code below reads them without the mutex.
        backend_->setMixTap(nullptr, nullptr);
        backend_->holdOutput(false);
        backend_ = nullptr;
    }
    const auto dataBytes = uint32_t(recordedFrames_ * uint64_t(2 * std::max(channels_, 1)));
    bool ok = !writeFailed_ && std::fseek(file_, 0, SEEK_SET) == 0;
    if (ok)
        writeHeader(file_, rateHz_ ? rateHz_ : 44100, channels_ ? channels_ : 2, dataBytes);
    ok = std::ferror(file_) == 0 && ok;
    // fclose stands before ok so that it runs even after an earlier failure.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok)
        log("audio: could not finish the recording %s", path_.c_str());
    else if (recordedFrames_ == 0)
        log("audio: nothing was recorded into %s", path_.c_str());
    return ok && recordedFrames_ > 0;
}

double SdlAudioRecorder::recordedSeconds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rateHz_ ? double(recordedFrames_) / rateHz_ : 0.0;
}

} // namespace engine

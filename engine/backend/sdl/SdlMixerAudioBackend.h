// The desktop's audio backend on SDL2_mixer: effects are mixer chunks played on channels (a
// handle names one play on one channel), the background track is mixer music. MP3 loads through
// both. The backend opens the audio device itself (and initialises SDL's audio subsystem), so the
// host only creates it and installs it with AudioEngine::setBackend. Without a sound device run it
// with SDL_AUDIODRIVER=dummy (or disk). If the device cannot be opened, it logs once and stays silent.
// A play of an effect that is still in its first moments is not started again (see playEffect), and
// when every channel is busy the oldest one-shot effect makes way, so a busy run never loses a sound.
// After the mix a limiter keeps every sample at or below -1 dBFS (kCeiling), whatever plays at once.
#pragma once

#include "engine/AudioEngine.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlMixerAudioBackend : public AudioBackend {
public:
    SdlMixerAudioBackend();
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    bool isOpen() const { return open_; }

    void preloadEffect(const std::string& path) override;
    // A second play of the same sound within kRepeatWindowSeconds of the mixer's clock of the
    // first, while that one still sounds, is the same sound: its handle is returned and nothing new
    // starts. (Plays start on buffer boundaries, so such plays would add up sample for sample.)
    unsigned playEffect(const std::string& path, bool loop) override;
    // Stops that play only: a handle whose channel has since been reused by another play does nothing.
    void stopEffect(unsigned handle) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    // True while a track is started and not stopped or finished; a paused track counts as playing.
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;

    // For tests: whether the play behind `handle` is still sounding.
    bool isEffectPlaying(unsigned handle) const;

    static constexpr int kChannels = 64;
    static constexpr double kRepeatWindowSeconds = 0.05;
    static constexpr float kCeiling = 0.891f; // -1 dBFS

    // Samples the mixer summed to full scale before the limiter (each one a clip in the mix): the
    // levels of the sounds leave room so that this stays 0 (the recorder reports it). A headless run
    // on the dummy driver plays many game seconds into one buffer of real time and does reach it.
    uint64_t fullScaleSamples() const { return fullScaleSamples_.load(); }

    // --- recording (the desktop's --record-audio) ----------------------------------------------
    // Called on the audio thread with every buffer the mixer has mixed (all channels and the
    // music), in the device's format, while holding the mixer's lock. Null removes it.
    using MixTap = void (*)(void* user, const uint8_t* bytes, int length);
    void setMixTap(MixTap tap, void* user);
    // Holds or releases the device: a held device mixes nothing. Safe to call from the tap.
    void holdOutput(bool hold);
    // The device's sample rate, channel count and sample format (an SDL_AudioFormat); false
    // while no device is open.
    bool outputFormat(int& rateHz, int& channels, uint16_t& format) const;
    // Sample frames the mixer has mixed since the device opened: the clock of the repeat window.
    uint64_t mixedFrames() const { return mixedFrames_.load(); }

private:
    Mix_Chunk* chunkFor(const std::string& path);
    Mix_Music* musicFor(const std::string& path);
    int channelOf(unsigned handle) const;
    int freeOrOldestChannel() const;
    static void postMix(void* self, uint8_t* stream, int length);
    void limit(int16_t* samples, int count);

    bool open_ = false;
    bool openedDevice_ = false;
    uint32_t deviceId_ = 0; // the device the mixer plays on (0: not known)
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> music_;
    std::vector<unsigned> channelHandles_; // the handle of the last play on each channel
    std::vector<uint64_t> channelStarts_;  // the mixer's clock when that play started
    std::vector<bool> channelLoops_;       // whether that play loops
    std::atomic<uint64_t> mixedFrames_{0};
    std::atomic<uint64_t> fullScaleSamples_{0};
    float limiterGain_ = 1.f; // audio thread only
    bool samples16_ = false;
    int outputChannels_ = 2;
    int bytesPerFrame_ = 4;
    int rateHz_ = 44100;
    MixTap tap_ = nullptr;
    void* tapUser_ = nullptr;
    unsigned nextHandle_ = 1;
    float effectsVolume_ = 1.f;
    float musicVolume_ = 1.f;
};

} // namespace engine

// The desktop's audio backend on SDL2_mixer: effects are mixer chunks played on channels (a
// handle names one play on one channel), the background track is mixer music. MP3 loads through
// both. The backend opens the audio device itself (and initialises SDL's audio subsystem), so the
// host only creates it and installs it with AudioEngine::setBackend. Without a sound device run it
// with SDL_AUDIODRIVER=dummy (or disk). If the device cannot be opened, it logs once and stays silent.
#pragma once

#include "engine/AudioEngine.h"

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

private:
    Mix_Chunk* chunkFor(const std::string& path);
    Mix_Music* musicFor(const std::string& path);
    int channelOf(unsigned handle) const;

    bool open_ = false;
    bool openedDevice_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> music_;
    std::vector<unsigned> channelHandles_; // the handle of the last play on each channel
    unsigned nextHandle_ = 1;
    float effectsVolume_ = 1.f;
    float musicVolume_ = 1.f;
};

} // namespace engine

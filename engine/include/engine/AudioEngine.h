// The audio engine the game's sound manager calls: short effects (each play returns a handle) and
// one background-music track. The backend is chosen by the host: SDL2_mixer on the desktop, or the
// recording null backend in tests, which keeps every call for inspection. A missing sound file is
// logged once and plays nothing (the returned handle is then 0).
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void preloadEffect(const std::string& path) = 0;
    virtual unsigned playEffect(const std::string& path, bool loop) = 0; // 0 when nothing plays
    virtual void stopEffect(unsigned handle) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    virtual void setEffectsVolume(float volume) = 0; // 0..1

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0; // 0..1
};

// The process's audio engine. Until the host installs a backend, a silent null backend answers.
class AudioEngine {
public:
    static AudioEngine& getInstance();
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend();

private:
    AudioEngine();
    std::unique_ptr<AudioBackend> backend_;
};

} // namespace engine

// An audio backend that makes the real one only when a sound is first needed (a preload or a play),
// so the launch does not wait for the mixer library and the audio device before its first frame.
// Until then it remembers the volumes it is given and answers that nothing plays; stopping, pausing
// or resuming before that concerns nothing. The desktop host installs it around its mixer backend.
#pragma once

#include "engine/AudioEngine.h"

#include <functional>
#include <memory>

namespace desktop {

class DeferredAudioBackend : public engine::AudioBackend {
public:
    using Factory = std::function<std::unique_ptr<engine::AudioBackend>()>;
    explicit DeferredAudioBackend(Factory make) : make_(std::move(make)) {}

    bool isStarted() const { return real_ != nullptr; }

    void preloadEffect(const std::string& path) override { started().preloadEffect(path); }
    unsigned playEffect(const std::string& path, bool loop) override {
        return started().playEffect(path, loop);
    }
    void stopEffect(unsigned handle) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;

    void preloadBackgroundMusic(const std::string& path) override { started().preloadBackgroundMusic(path); }
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return real_ && real_->isBackgroundMusicPlaying(); }
    void setBackgroundMusicVolume(float volume) override;

private:
    engine::AudioBackend& started();

    Factory make_;
    std::unique_ptr<engine::AudioBackend> real_;
    // Volumes given before the start, handed over when it comes (< 0: none given).
    float effectsVolume_ = -1.f;
    float musicVolume_ = -1.f;
};

} // namespace desktop

// Sound in the browser: the engine's audio interface on Web Audio. Effects and music are the mp3
// files of the runtime assets, decoded by the browser from the page's file system on first use;
// every playing sound is a source node behind an effects or a music gain node. Browsers keep audio
// locked until the player touches the page, so the context resumes on the first tap or key.
// Installed by the web host for a played (not scripted) page.
#pragma once

#include "engine/AudioEngine.h"

namespace web {

class WebAudioBackend : public engine::AudioBackend {
public:
    WebAudioBackend();
    ~WebAudioBackend() override;

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop) override;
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
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;

private:
    unsigned nextHandle_ = 1;
    bool musicPlaying_ = false;
};

} // namespace web

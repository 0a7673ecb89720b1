/*
 * Gives the game one shared audio object whose calls go to a replaceable backend. A silent backend
 * is in place from construction and comes back whenever the host passes null, so backend_ always
 * points to an object and callers can use backend() without a check.
 */
#include "engine/AudioEngine.h"

namespace engine {

namespace {
// Answers every call with silence until the host installs a real backend.
class SilentAudioBackend : public AudioBackend {
public:
    void preloadEffect(const std::string&) override {}
    unsigned playEffect(const std::string&, bool) override { return 0; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void unloadEffect(const std::string&) override {}
    void setEffectsVolume(float) override {}
    void preloadBackgroundMusic(const std::string&) override {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return false; }
    void setBackgroundMusicVolume(float) override {}
};
} // namespace

AudioEngine::AudioEngine() : backend_(std::make_unique<SilentAudioBackend>()) {}

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine engine;
    return engine;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Assigning destroys the previous backend, so a reference kept from an earlier backend() call
    // must not be used after this.
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

AudioBackend& AudioEngine::backend() {
    return *backend_;
}

} // namespace engine

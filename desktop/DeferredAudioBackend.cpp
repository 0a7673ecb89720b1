/*
 * Passes audio calls on to a real backend that started() makes at the first preload or play.
 * Before that, volume changes are stored and the stop, pause, resume and unload calls do nothing,
 * so none of them opens the audio device.
 */
#include "DeferredAudioBackend.h"

namespace desktop {

engine::AudioBackend& DeferredAudioBackend::started() {
    // Runs the factory once. The stored volumes are handed over before the caller gets the
    // backend, so the first sound already plays at the asked volume. A volume of 0 counts as
    // given; only the negative start value is skipped.
    if (!real_) {
        real_ = make_();
        if (effectsVolume_ >= 0.f)
            real_->setEffectsVolume(effectsVolume_);
        if (musicVolume_ >= 0.f)
            real_->setBackgroundMusicVolume(musicVolume_);
    }
    return *real_;
}

void DeferredAudioBackend::stopEffect(unsigned handle) {
    if (real_)
        real_->stopEffect(handle);
}

void DeferredAudioBackend::stopAllEffects() {
    if (real_)
        real_->stopAllEffects();
}

void DeferredAudioBackend::pauseAllEffects() {
    if (real_)
        real_->pauseAllEffects();
}

void DeferredAudioBackend::resumeAllEffects() {
    if (real_)
        real_->resumeAllEffects();
}

void DeferredAudioBackend::unloadEffect(const std::string& path) {
    if (real_)
        real_->unloadEffect(path);
}

void DeferredAudioBackend::setEffectsVolume(float volume) {
    // Once the real backend exists the stored value is no longer updated, as started() reads it
    // only when making the backend.
    if (real_)
        real_->setEffectsVolume(volume);
    else
        effectsVolume_ = volume;
}

void DeferredAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    started().playBackgroundMusic(path, loop);
}

void DeferredAudioBackend::stopBackgroundMusic() {
    if (real_)
        real_->stopBackgroundMusic();
}

void DeferredAudioBackend::pauseBackgroundMusic() {
    if (real_)
        real_->pauseBackgroundMusic();
}

void DeferredAudioBackend::resumeBackgroundMusic() {
    if (real_)
        real_->resumeBackgroundMusic();
}

void DeferredAudioBackend::setBackgroundMusicVolume(float volume) {
    if (real_)
        real_->setBackgroundMusicVolume(volume);
    else
        musicVolume_ = volume;
}

} // namespace desktop

/*
 * Plays effects and tracks by number through the audio backend, subject to two option switches.
 * Tracks wait until preloadGameSounds has run, while effects need only their switch and a valid
 * number. Switching music on goes through GameCommon::playBg, which picks the track for the
 * current scene and calls back into playBackground.
 */
#include "App/GameSoundMgr.h"

#include "App/GameCommon.h"
#include "App/SoundEffect.h"
#include "engine/AudioEngine.h"
#include "engine/Log.h"

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<GameSoundMgr> gInstance;

engine::AudioBackend& audio() {
    return engine::AudioEngine::getInstance().backend();
}

// The format must hold exactly one int conversion; a result longer than 63 characters would be
// cut.
std::string numbered(const char* format, int n) {
    char path[64];
    std::snprintf(path, sizeof path, format, n);
    return path;
}

} // namespace

GameSoundMgr* GameSoundMgr::getInstance() {
    if (!gInstance)
        gInstance.reset(new GameSoundMgr());
    return gInstance.get();
}

void GameSoundMgr::releaseInstance() {
    gInstance.reset();
}

GameSoundMgr::GameSoundMgr() {
    for (int effect = 0; effect < effectCount; ++effect)
        effectPaths[static_cast<size_t>(effect)] = effectPath(effect);
}

std::string GameSoundMgr::effectPath(int effect) {
    return numbered("sound/gs_%03d.mp3", effect);
}

std::string GameSoundMgr::trackPath(int track) {
    return numbered("sound/gs_back_%03d.mp3", track);
}

bool GameSoundMgr::isEffect(int effect) {
    if (effect >= 0 && effect < effectCount)
        return true;
    // The number is part of the key, so each bad number is logged separately.
    engine::logOnce("sound.effect." + std::to_string(effect), "no sound effect number %d", effect);
    return false;
}

// Returns 0 both for a number out of range and for an effect not played yet, and logs neither.
unsigned GameSoundMgr::getEffectHandle(int effect) const {
    return effect >= 0 && effect < effectCount ? effectHandles[effect] : 0;
}

void GameSoundMgr::preloadGameSounds() {
    if (preloaded)
        return;
    if (OptionReader read = optionReader()) {
        soundOn = read(1);
        musicOn = read(0);
    }
    for (int n = 0; n < effectCount; ++n)
        audio().preloadEffect(effectPath(n));
    for (int n = 0; n < trackCount; ++n)
        audio().preloadBackgroundMusic(trackPath(n));
    // Set last, since playBackground refuses to start a track until this is true.
    preloaded = true;
}

// Only effects are unloaded. preloaded stays true, so tracks can still start and a later
// preloadGameSounds returns at once.
void GameSoundMgr::unloadGameSounds() {
    for (int n = 0; n < effectCount; ++n)
        audio().unloadEffect(effectPath(n));
}

void GameSoundMgr::playGameSound(int effect, bool loop, float /*volume*/) {
    if (!soundOn || !isEffect(effect))
        return;
    // Playing the effect again overwrites the handle; an earlier play that is still sounding can
    // then be ended only by stopGameSounds.
    effectHandles[effect] = audio().playEffect(effectPaths[static_cast<size_t>(effect)], loop);
}

void GameSoundMgr::stopGameSound(int effect) {
    if (!isEffect(effect) || effectHandles[effect] == 0)
        return;
    audio().stopEffect(effectHandles[effect]);
}

void GameSoundMgr::stopGameSounds() {
    audio().stopAllEffects();
}

void GameSoundMgr::playBackground(int track, float volume) {
    // These tests come before the range check, so a refused call leaves curTrack and bgVolume
    // alone and logs nothing, even for a bad number.
    if (!preloaded || !musicOn || audio().isBackgroundMusicPlaying())
        return;
    if (track < 0 || track >= trackCount) {
        engine::logOnce("sound.track." + std::to_string(track), "no background track number %d", track);
        return;
    }
    curTrack = track;
    bgVolume = volume;
    // The volume is set before the start so the track does not begin at the previous level.
    audio().setBackgroundMusicVolume(volume);
    audio().playBackgroundMusic(trackPath(track), true);
}

void GameSoundMgr::stopBackground() {
    if (audio().isBackgroundMusicPlaying())
        audio().stopBackgroundMusic();
}

void GameSoundMgr::pauseBackground() {
    if (musicOn)
        audio().pauseBackgroundMusic();
}

void GameSoundMgr::resumeBackground() {
    if (musicOn)
        audio().resumeBackgroundMusic();
}

void GameSoundMgr::setBGVolume(float volume) {
    // With nothing playing the value is dropped, not saved for later; playBackground sets its own
    // volume.
    if (!audio().isBackgroundMusicPlaying())
        return;
    bgVolume = volume;
    audio().setBackgroundMusicVolume(volume);
}

void GameSoundMgr::setSoundOnOff(bool on) {
    // The switch must change first, or the confirming button sound would be muted. Switching off
    // does not stop effects already playing.
    soundOn = on;
    if (on)
        playGameSound(SoundEffect::Button);
}

void GameSoundMgr::setMusicOnOff(bool on) {
    // Must be set before playBg, because playBackground checks it and would otherwise start
    // nothing.
    musicOn = on;
    if (on)
        GameCommon::getInstance()->playBg();
    else
        stopBackground();
}

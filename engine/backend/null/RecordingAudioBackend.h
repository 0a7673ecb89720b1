// An audio backend for tests: plays nothing, records every call with its arguments in order, and
// keeps the state a real mixer would have (which effects play, which track, paused, volumes), so
// tests of the sound manager can check both what was asked and what would be heard. Installed with
// AudioEngine::setBackend by the test that wants to look.
#pragma once

#include "engine/AudioEngine.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

struct AudioCall {
    std::string op;   // the backend method's name: "playEffect", "stopBackgroundMusic", ...
    std::string path; // file argument, "" when the call has none
    bool loop = false;
    unsigned handle = 0; // handle argument, or the handle a play returned
    float volume = 0.f;
    // "playEffect(sound/gs_000.mp3, loop) -> 1": what a failing test prints.
    std::string describe() const;
};

class RecordingAudioBackend : public AudioBackend {
public:
    // With `requireFiles`, a path FileUtils cannot find is logged once and plays nothing (handle 0),
    // as on a device; without it every path plays, for tests that have no sound assets.
    explicit RecordingAudioBackend(bool requireFiles = true) : requireFiles_(requireFiles) {}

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
    // True from a play until a stop; a paused track still counts as playing.
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
    void setBackgroundMusicVolume(float volume) override;

    const std::vector<AudioCall>& calls() const { return calls_; }
    std::vector<std::string> callNames() const;
    void clearCalls() { calls_.clear(); }
    size_t countCalls(const std::string& op) const;

    struct PlayingEffect {
        std::string path;
        bool loop = false;
    };
    // Effects started and not stopped (nothing ever finishes by itself here).
    const std::map<unsigned, PlayingEffect>& playingEffects() const { return playing_; }
    bool effectsPaused() const { return effectsPaused_; }
    const std::string& backgroundMusicPath() const { return musicPath_; }
    bool backgroundMusicPaused() const { return musicPaused_; }
    float effectsVolume() const { return effectsVolume_; }
    float backgroundMusicVolume() const { return musicVolume_; }
    bool isPreloaded(const std::string& path) const;

private:
    bool available(const std::string& path) const;
    void record(const char* op, const std::string& path = "", bool loop = false, unsigned handle = 0,
                float volume = 0.f);

    bool requireFiles_;
    std::vector<AudioCall> calls_;
    std::map<unsigned, PlayingEffect> playing_;
    std::map<std::string, bool> preloaded_;
    unsigned nextHandle_ = 1;
    bool effectsPaused_ = false;
    std::string musicPath_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    float effectsVolume_ = 1.f;
    float musicVolume_ = 1.f;
};

} // namespace engine

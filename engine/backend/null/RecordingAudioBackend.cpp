/*
 * Answers sound calls by writing each command to a log and keeping a small model of what would be
 * heard. A missing file still leaves its log entry, so the log tells what was asked while the maps
 * and flags tell what came of it. Paths that would start or preload a sound pass through
 * available(), which decides whether the model changes. Effects leave the model only by being
 * stopped or unloaded, since nothing here advances time.
 */
#include "null/RecordingAudioBackend.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

std::string AudioCall::describe() const {
    std::string s = op + "(";
    std::string args;
    if (!path.empty())
        args += path;
    if (loop)
        args += args.empty() ? "loop" : ", loop";
    if (op == "stopEffect")
        args += std::to_string(handle);
    // Matching part of the name covers both the effects and the music volume calls.
    if (op.find("Volume") != std::string::npos) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", double(volume));
        args += buf;
    }
    s += args + ")";
    if (op == "playEffect")
        s += " -> " + std::to_string(handle);
    return s;
}

bool RecordingAudioBackend::available(const std::string& path) const {
    if (!requireFiles_ || FileUtils::getInstance().isFileExist(path))
        return true;
    logOnce("sound-missing:" + path, "audio: missing sound \"%s\", nothing plays", path.c_str());
    return false;
}

void RecordingAudioBackend::record(const char* op, const std::string& path, bool loop, unsigned handle,
                                   float volume) {
    calls_.push_back(AudioCall{op, path, loop, handle, volume});
}

void RecordingAudioBackend::preloadEffect(const std::string& path) {
    record("preloadEffect", path);
    if (available(path))
        preloaded_[path] = true;
}

unsigned RecordingAudioBackend::playEffect(const std::string& path, bool loop) {
    // A missing file uses up no number: if the first play fails and the second succeeds, they
    // return 0 and 1. This comes before the logging because the log entry carries the handle.
    const unsigned handle = available(path) ? nextHandle_++ : 0;
    record("playEffect", path, loop, handle);
    if (handle != 0)
        playing_[handle] = PlayingEffect{path, loop};
    return handle;
}

void RecordingAudioBackend::stopEffect(unsigned handle) {
    record("stopEffect", "", false, handle);
    playing_.erase(handle);
}

void RecordingAudioBackend::stopAllEffects() {
    record("stopAllEffects");
    playing_.clear();
}

void RecordingAudioBackend::pauseAllEffects() {
    record("pauseAllEffects");
    // Only the flag changes: paused effects stay in playing_, and a play started meanwhile does
    // not clear it.
    effectsPaused_ = true;
}

void RecordingAudioBackend::resumeAllEffects() {
    record("resumeAllEffects");
    effectsPaused_ = false;
}

void RecordingAudioBackend::unloadEffect(const std::string& path) {
    record("unloadEffect", path);
    preloaded_.erase(path);
    // Unloading a sound silences its plays, as a mixer must before freeing the samples.
    for (auto it = playing_.begin(); it != playing_.end();)
        it = it->second.path == path ? playing_.erase(it) : std::next(it);
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    record("setEffectsVolume", "", false, 0, volume); // as asked; the state keeps it within 0..1
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
}

void RecordingAudioBackend::preloadBackgroundMusic(const std::string& path) {
    record("preloadBackgroundMusic", path);
    if (available(path))
        preloaded_[path] = true;
}

void RecordingAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    record("playBackgroundMusic", path, loop);
    // A new track replaces the old one; a missing one leaves silence.
    musicPaused_ = false;
    musicPlaying_ = available(path);
    musicPath_ = musicPlaying_ ? path : "";
}

void RecordingAudioBackend::stopBackgroundMusic() {
    record("stopBackgroundMusic");
    musicPlaying_ = false;
    musicPaused_ = false;
}

void RecordingAudioBackend::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    // Pausing with no track playing must not leave the paused flag set.
    if (musicPlaying_)
        musicPaused_ = true;
}

void RecordingAudioBackend::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    musicPaused_ = false;
}

void RecordingAudioBackend::setBackgroundMusicVolume(float volume) {
    record("setBackgroundMusicVolume", "", false, 0, volume);
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
}

std::vector<std::string> RecordingAudioBackend::callNames() const {
    std::vector<std::string> names;
    names.reserve(calls_.size());
    for (const AudioCall& c : calls_)
        names.push_back(c.describe());
    return names;
}

size_t RecordingAudioBackend::countCalls(const std::string& op) const {
    // Compares whole names, so counting "playEffect" leaves out "preloadEffect".
    return size_t(
        std::count_if(calls_.begin(), calls_.end(), [&](const AudioCall& c) { return c.op == op; }));
}

bool RecordingAudioBackend::isPreloaded(const std::string& path) const {
    return preloaded_.count(path) != 0;
}

} // namespace engine

/*
 * Plays effects and music through SDL_mixer, loading each path once and keeping it until it is
 * unloaded or the backend goes. Three arrays indexed by mixer channel tie a handle to its channel,
 * start time and looping. On the audio thread postMix sees every mixed buffer: it advances the
 * frame clock, limits the samples, then feeds the tap. playEffect reads that clock to merge quick
 * repeats and to find the oldest effect. When the constructor fails, open_ stays false, the caches
 * and arrays stay empty, and calls do nothing.
 */
#include "sdl/SdlMixerAudioBackend.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kSampleRateHz = 44100;
// At 44100 Hz a buffer lasts about 23 ms, which is also the step in which the frame clock moves.
constexpr int kChunkFrames = 1024;

// Rounds to SDL_mixer's 0 to 128 scale: 0.5 gives 64, and values outside 0 to 1 are clamped first.
int toMixVolume(float volume) {
    return int(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}
} // namespace

SdlMixerAudioBackend::SdlMixerAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logOnce("sdl-audio-init", "audio: SDL audio unavailable (%s); sound is off", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Zero means no device is open yet. One that is already open is shared, and openedDevice_ then
    // stays false so that the destructor leaves it open.
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
        if (Mix_OpenAudio(kSampleRateHz, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
            logOnce("sdl-audio-open", "audio: cannot open the audio device (%s); sound is off",
                    Mix_GetError());
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        openedDevice_ = true;
    }
    Mix_AllocateChannels(kChannels);
    channelHandles_.assign(kChannels, 0);
    channelStarts_.assign(kChannels, 0);
    channelLoops_.assign(kChannels, false);
    // Asks again because a shared device may differ from the format requested above. For 16-bit
    // stereo a frame is 16 / 8 * 2 = 4 bytes.
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
        rateHz_ = frequency;
        bytesPerFrame_ = std::max(1, int(SDL_AUDIO_BITSIZE(format)) / 8 * channels);
        samples16_ = format == AUDIO_S16SYS;
        outputChannels_ = std::max(1, channels);
    }
    // SDL_mixer keeps its device's id to itself; when it is the only one open, it is ours.
    for (SDL_AudioDeviceID id = 1; id < 32; ++id) {
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_STOPPED)
            continue;
        // Keeps the first open id and falls back to 0 at a second one: only id 2 open gives 2, ids
        // 2 and 3 open give 0, since either could be the mixer's.
        deviceId_ = deviceId_ == 0 ? id : 0;
        if (deviceId_ == 0)
            break;
    }
    // The hook goes in last because postMix reads the format fields set above on the audio thread.
    Mix_SetPostMix(&SdlMixerAudioBackend::postMix, this);
    open_ = true;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    if (!open_)
        return;
    // The hook comes out first so the audio thread cannot call into an object being destroyed;
    // playback then stops before the samples are freed.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& c : chunks_)
        Mix_FreeChunk(c.second);
    for (auto& m : music_)
        Mix_FreeMusic(m.second);
    if (openedDevice_)
        Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudioBackend::chunkFor(const std::string& path) {
    if (!open_)
        return nullptr;
    auto it = chunks_.find(path);
    if (it != chunks_.end())
        return it->second;
    const std::string full = FileUtils::getInstance().fullPathForFilename(path);
    Mix_Chunk* chunk = full.empty() ? nullptr : Mix_LoadWAV(full.c_str());
    if (!chunk) {
        logOnce("sound-missing:" + path, "audio: cannot load sound \"%s\" (%s), nothing plays", path.c_str(),
                full.empty() ? "not found" : Mix_GetError());
        // A failure is not cached, so a later call looks for the file again.
        return nullptr;
    }
    chunks_[path] = chunk;
    return chunk;
}

Mix_Music* SdlMixerAudioBackend::musicFor(const std::string& path) {
    if (!open_)
        return nullptr;
    auto it = music_.find(path);
    if (it != music_.end())
        return it->second;
    const std::string full = FileUtils::getInstance().fullPathForFilename(path);
    Mix_Music* music = full.empty() ? nullptr : Mix_LoadMUS(full.c_str());
    if (!music) {
        logOnce("sound-missing:" + path, "audio: cannot load music \"%s\" (%s), nothing plays", path.c_str(),
                full.empty() ? "not found" : Mix_GetError());
        return nullptr;
    }
    music_[path] = music;
    return music;
}

void SdlMixerAudioBackend::preloadEffect(const std::string& path) {
    chunkFor(path);
}

unsigned SdlMixerAudioBackend::playEffect(const std::string& path, bool loop) {
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk)
        return 0;
    const uint64_t now = mixedFrames_.load();
    // At 44100 Hz the window is 2205 frames. With 1024-frame buffers, a repeat two buffers after
    // the start (2048) gets the old handle, and one three buffers after (3072) starts anew.
    const auto window = uint64_t(kRepeatWindowSeconds * rateHz_);
    for (int c = 0; c < int(channelHandles_.size()); ++c) {
        // Comparing pointers works because chunkFor keeps one chunk per path. Mix_GetChunk still
        // names the last chunk after it has finished, hence the Mix_Playing test.
        if (channelHandles_[size_t(c)] != 0 && Mix_GetChunk(c) == chunk && Mix_Playing(c) &&
            now - channelStarts_[size_t(c)] < window)
            return channelHandles_[size_t(c)];
    }
    const int channel = freeOrOldestChannel();
    if (channel < 0) {
        logOnce("sound-channels", "audio: no free mixer channel; an effect was dropped");
        return 0;
    }
    Mix_HaltChannel(channel); // a busy channel's one-shot effect makes way
    Mix_Volume(channel, toMixVolume(effectsVolume_));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) != channel)
        return 0;
    // Overwriting the channel's entry is what retires the previous handle: channelOf no longer
    // finds it, so a late stopEffect cannot cut off the new play.
    const unsigned handle = nextHandle_++;
    channelHandles_[size_t(channel)] = handle;
    channelStarts_[size_t(channel)] = now;
    channelLoops_[size_t(channel)] = loop;
    return handle;
}

// A free channel, else the one whose one-shot effect started first; -1 when every channel loops.
int SdlMixerAudioBackend::freeOrOldestChannel() const {
    int oldest = -1;
    for (int c = 0; c < int(channelHandles_.size()); ++c) {
        // A paused channel still counts as playing, so its effect is not taken for a free slot.
        if (!Mix_Playing(c))
            return c;
        // Looping effects are never displaced. With a one-shot started at 5000, a loop at 3000 and
        // a one-shot at 4000, the last is chosen.
        if (!channelLoops_[size_t(c)] &&
            (oldest < 0 || channelStarts_[size_t(c)] < channelStarts_[size_t(oldest)]))
            oldest = c;
    }
    return oldest;
}

void SdlMixerAudioBackend::postMix(void* self, uint8_t* stream, int length) {
    auto* backend = static_cast<SdlMixerAudioBackend*>(self);
    backend->mixedFrames_ += uint64_t(length / backend->bytesPerFrame_);
    if (backend->samples16_)
        backend->limit(reinterpret_cast<int16_t*>(stream), length / 2);
    // The tap runs after the limiter, so it receives the samples that go to the device.
    if (backend->tap_)
        backend->tap_(backend->tapUser_, stream, length);
}

// Instant attack, so no sample passes the ceiling; the gain comes back to 1 within kReleaseSeconds.
void SdlMixerAudioBackend::limit(int16_t* samples, int count) {
    constexpr float kReleaseSeconds = 0.05f;
    const float ceiling = kCeiling * 32767.f;
    // Gain regained per frame, 1 / 2205 at 44100 Hz. After a full-scale peak pulls the gain to
    // about 0.891, quiet frames bring it back to 1 in about 241 frames.
    const float release = 1.f / (kReleaseSeconds * float(rateHz_));
    uint64_t fullScale = 0;
    // Works frame by frame with one gain for all channels, which keeps the stereo balance.
    for (int i = 0; i + outputChannels_ <= count; i += outputChannels_) {
        int peak = 0;
        for (int c = 0; c < outputChannels_; ++c) {
            const int v = samples[i + c];
            fullScale += (v >= 32767 || v <= -32768);
            // v is an int, so negating -32768 does not overflow.
            peak = std::max(peak, v < 0 ? -v : v);
        }
        const float need = float(peak) > ceiling ? ceiling / float(peak) : 1.f;
        // Takes a lower gain at once but rises by at most one release step. The gain carries over
        // between buffers, so there is no jump where they meet.
        limiterGain_ = std::min(need, std::min(1.f, limiterGain_ + release));
        if (limiterGain_ < 1.f)
            for (int c = 0; c < outputChannels_; ++c)
                samples[i + c] = int16_t(std::lround(float(samples[i + c]) * limiterGain_));
    }
    if (fullScale > 0)
        fullScaleSamples_ += fullScale;
}

void SdlMixerAudioBackend::setMixTap(MixTap tap, void* user) {
    if (!open_)
        return;
    // Mix_SetPostMix swaps under the mixer's lock: with the hook out, the audio thread cannot be
    // reading the tap while it changes.
    Mix_SetPostMix(nullptr, nullptr);
    tap_ = tap;
    tapUser_ = user;
    Mix_SetPostMix(&SdlMixerAudioBackend::postMix, this);
}

void SdlMixerAudioBackend::holdOutput(bool hold) {
    // With the device unknown this does nothing and the mixer keeps running.
    if (deviceId_ != 0)
        SDL_PauseAudioDevice(deviceId_, hold ? 1 : 0);
}

bool SdlMixerAudioBackend::outputFormat(int& rateHz, int& channels, uint16_t& format) const {
    return open_ && Mix_QuerySpec(&rateHz, &format, &channels) != 0;
}

int SdlMixerAudioBackend::channelOf(unsigned handle) const {
    // Unused channels store 0, so handle 0 would otherwise match one of them.
    if (handle == 0)
        return -1;
    for (size_t c = 0; c < channelHandles_.size(); ++c)
        if (channelHandles_[c] == handle)
            return int(c);
    return -1;
}

void SdlMixerAudioBackend::stopEffect(unsigned handle) {
    const int channel = channelOf(handle);
    if (channel >= 0)
        Mix_HaltChannel(channel);
}

bool SdlMixerAudioBackend::isEffectPlaying(unsigned handle) const {
    const int channel = channelOf(handle);
    // A finished or halted channel keeps its handle until the next play there, so finding the
    // channel is not enough.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerAudioBackend::stopAllEffects() {
    if (open_)
        Mix_HaltChannel(-1);
}

void SdlMixerAudioBackend::pauseAllEffects() {
    if (open_)
        Mix_Pause(-1);
}

void SdlMixerAudioBackend::resumeAllEffects() {
    if (open_)
        Mix_Resume(-1);
}

void SdlMixerAudioBackend::unloadEffect(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end())
        return;
    // The mixer would read freed samples if a channel still played them.
    for (int c = 0; c < int(channelHandles_.size()); ++c)
        if (Mix_GetChunk(c) == it->second)
            Mix_HaltChannel(c);
    Mix_FreeChunk(it->second);
    // Dropping the entry makes the next play load the file again instead of using the freed chunk.
    chunks_.erase(it);
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
    // Channel -1 means all of them, so effects already sounding change too; playEffect applies the
    // stored value to later ones.
    if (open_)
        Mix_Volume(-1, toMixVolume(effectsVolume_));
}

void SdlMixerAudioBackend::preloadBackgroundMusic(const std::string& path) {
    musicFor(path);
}

void SdlMixerAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    Mix_Music* music = musicFor(path);
    if (!music)
        return;
    Mix_VolumeMusic(toMixVolume(musicVolume_));
    // Music takes a number of plays, so 1 is once, while Mix_PlayChannel takes extra repeats,
    // where once is 0. -1 loops forever in both.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0)
        logOnce("music-play:" + path, "audio: cannot play music \"%s\" (%s)", path.c_str(), Mix_GetError());
}

void SdlMixerAudioBackend::stopBackgroundMusic() {
    if (open_)
        Mix_HaltMusic();
}

void SdlMixerAudioBackend::pauseBackgroundMusic() {
    if (open_)
        Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeBackgroundMusic() {
    if (open_)
        Mix_ResumeMusic();
}

bool SdlMixerAudioBackend::isBackgroundMusicPlaying() const {
    return open_ && Mix_PlayingMusic() != 0;
}

void SdlMixerAudioBackend::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    if (open_)
        Mix_VolumeMusic(toMixVolume(musicVolume_));
}

} // namespace engine

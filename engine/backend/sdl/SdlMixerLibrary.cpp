// SDL2_mixer, opened when the sound first needs it instead of with the program: the mixer brings
// some fifty libraries along (synthesisers, sound servers, codecs), which cost every launch several
// milliseconds, and a muted game never uses them. The Mix_* functions SdlMixerAudioBackend calls are
// defined here and forward to the library opened on the first call; where it cannot be opened they
// fail as the mixer fails without a device (no sound), after one logged line. A new Mix_ call in the
// backend needs its line here (the link fails until it has one).
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

namespace engine {
namespace {

// The library's functions, looked up once it is open; all or none.
struct MixerFunctions {
    bool loaded = false;
    decltype(&::Mix_Init) init = nullptr;
    decltype(&::Mix_Quit) quit = nullptr;
    decltype(&::Mix_OpenAudio) openAudio = nullptr;
    decltype(&::Mix_QuerySpec) querySpec = nullptr;
    decltype(&::Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&::Mix_LoadWAV) loadWAV = nullptr;
    decltype(&::Mix_LoadMUS) loadMUS = nullptr;
    decltype(&::Mix_FreeChunk) freeChunk = nullptr;
    decltype(&::Mix_FreeMusic) freeMusic = nullptr;
    decltype(&::Mix_SetPostMix) setPostMix = nullptr;
    decltype(&::Mix_PlayChannel) playChannel = nullptr;
    decltype(&::Mix_PlayMusic) playMusic = nullptr;
    decltype(&::Mix_Volume) volume = nullptr;
    decltype(&::Mix_VolumeMusic) volumeMusic = nullptr;
    decltype(&::Mix_HaltChannel) haltChannel = nullptr;
    decltype(&::Mix_HaltMusic) haltMusic = nullptr;
    decltype(&::Mix_Pause) pause = nullptr;
    decltype(&::Mix_Resume) resume = nullptr;
    decltype(&::Mix_PauseMusic) pauseMusic = nullptr;
    decltype(&::Mix_ResumeMusic) resumeMusic = nullptr;
    decltype(&::Mix_Playing) playing = nullptr;
    decltype(&::Mix_PlayingMusic) playingMusic = nullptr;
    decltype(&::Mix_GetChunk) getChunk = nullptr;
    decltype(&::Mix_CloseAudio) closeAudio = nullptr;
};

template <class F> bool find(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    if (!out)
        logOnce("sdl-mixer-symbol", "audio: %s not found in SDL2_mixer; sound is off", name);
    return out != nullptr;
}

// Opened on the first call and kept for the process, as the dynamic linker would have kept it.
const MixerFunctions& mixer() {
    static const MixerFunctions functions = [] {
        MixerFunctions f;
        void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            logOnce("sdl-mixer-load", "audio: cannot load SDL2_mixer (%s); sound is off", dlerror());
            return f;
        }
        f.loaded =
            find(library, "Mix_Init", f.init) && find(library, "Mix_Quit", f.quit) &&
            find(library, "Mix_OpenAudio", f.openAudio) && find(library, "Mix_QuerySpec", f.querySpec) &&
            find(library, "Mix_AllocateChannels", f.allocateChannels) &&
            find(library, "Mix_LoadWAV", f.loadWAV) && find(library, "Mix_LoadMUS", f.loadMUS) &&
            find(library, "Mix_FreeChunk", f.freeChunk) && find(library, "Mix_FreeMusic", f.freeMusic) &&
            find(library, "Mix_SetPostMix", f.setPostMix) &&
            find(library, "Mix_PlayChannel", f.playChannel) && find(library, "Mix_PlayMusic", f.playMusic) &&
            find(library, "Mix_Volume", f.volume) && find(library, "Mix_VolumeMusic", f.volumeMusic) &&
            find(library, "Mix_HaltChannel", f.haltChannel) && find(library, "Mix_HaltMusic", f.haltMusic) &&
            find(library, "Mix_Pause", f.pause) && find(library, "Mix_Resume", f.resume) &&
            find(library, "Mix_PauseMusic", f.pauseMusic) &&
            find(library, "Mix_ResumeMusic", f.resumeMusic) && find(library, "Mix_Playing", f.playing) &&
            find(library, "Mix_PlayingMusic", f.playingMusic) && find(library, "Mix_GetChunk", f.getChunk) &&
            find(library, "Mix_CloseAudio", f.closeAudio);
        return f;
    }();
    return functions;
}

} // namespace

} // namespace engine

// The mixer's own functions, as the backend calls them. Without the library each fails as the mixer
// does when it has no device.
int Mix_Init(int flags) {
    return engine::mixer().loaded ? engine::mixer().init(flags) : 0;
}

void Mix_Quit() {
    if (engine::mixer().loaded)
        engine::mixer().quit();
}

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    if (!engine::mixer().loaded) {
        SDL_SetError("SDL2_mixer is not loaded");
        return -1;
    }
    return engine::mixer().openAudio(frequency, format, channels, chunksize);
}

int Mix_QuerySpec(int* frequency, Uint16* format, int* channels) {
    return engine::mixer().loaded ? engine::mixer().querySpec(frequency, format, channels) : 0;
}

int Mix_AllocateChannels(int numchans) {
    return engine::mixer().loaded ? engine::mixer().allocateChannels(numchans) : 0;
}

Mix_Chunk* Mix_LoadWAV(const char* file) {
    return engine::mixer().loaded ? engine::mixer().loadWAV(file) : nullptr;
}

Mix_Music* Mix_LoadMUS(const char* file) {
    return engine::mixer().loaded ? engine::mixer().loadMUS(file) : nullptr;
}

void Mix_FreeChunk(Mix_Chunk* chunk) {
    if (engine::mixer().loaded)
        engine::mixer().freeChunk(chunk);
}

void Mix_FreeMusic(Mix_Music* music) {
    if (engine::mixer().loaded)
        engine::mixer().freeMusic(music);
}

void Mix_SetPostMix(void (*mixFunc)(void* udata, Uint8* stream, int len), void* arg) {
    if (engine::mixer().loaded)
        engine::mixer().setPostMix(mixFunc, arg);
}

int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    return engine::mixer().loaded ? engine::mixer().playChannel(channel, chunk, loops) : -1;
}

int Mix_PlayMusic(Mix_Music* music, int loops) {
    return engine::mixer().loaded ? engine::mixer().playMusic(music, loops) : -1;
}

int Mix_Volume(int channel, int volume) {
    return engine::mixer().loaded ? engine::mixer().volume(channel, volume) : 0;
}

int Mix_VolumeMusic(int volume) {
    return engine::mixer().loaded ? engine::mixer().volumeMusic(volume) : 0;
}

int Mix_HaltChannel(int channel) {
    return engine::mixer().loaded ? engine::mixer().haltChannel(channel) : 0;
}

int Mix_HaltMusic() {
    return engine::mixer().loaded ? engine::mixer().haltMusic() : 0;
}

void Mix_Pause(int channel) {
    if (engine::mixer().loaded)
        engine::mixer().pause(channel);
}

void Mix_Resume(int channel) {
    if (engine::mixer().loaded)
        engine::mixer().resume(channel);
}

void Mix_PauseMusic() {
    if (engine::mixer().loaded)
        engine::mixer().pauseMusic();
}

void Mix_ResumeMusic() {
    if (engine::mixer().loaded)
        engine::mixer().resumeMusic();
}

int Mix_Playing(int channel) {
    return engine::mixer().loaded ? engine::mixer().playing(channel) : 0;
}

int Mix_PlayingMusic() {
    return engine::mixer().loaded ? engine::mixer().playingMusic() : 0;
}

Mix_Chunk* Mix_GetChunk(int channel) {
    return engine::mixer().loaded ? engine::mixer().getChunk(channel) : nullptr;
}

void Mix_CloseAudio() {
    if (engine::mixer().loaded)
        engine::mixer().closeAudio();
}

// SDL2_mixer, opened when the sound first needs it instead of with the program: the mixer brings
// some fifty libraries along (synthesisers, sound servers, codecs), which cost every launch several
// milliseconds, and a muted game never uses them. The Mix_* functions SdlMixerAudioBackend calls are
// defined in SdlMixerLibrary.cpp and forward to the library opened on the first call; where it
// cannot be opened they fail as the mixer fails without a device (no sound), after one logged line.
#pragma once

namespace engine {

class SdlMixerLibrary {
public:
    // Opens the library on the first call; false (logged once) when it or one of its functions is
    // missing.
    static bool load();
    // Whether this process has opened it (a muted session never does).
    static bool isLoaded();
};

} // namespace engine

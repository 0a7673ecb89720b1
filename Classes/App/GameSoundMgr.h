// The single entry point for sound: short effects and looping background tracks addressed by
// number ("sound/gs_%03d.mp3", "sound/gs_back_%03d.mp3"), under the player's music and effects
// options. Scenes, popups and run objects call it; it drives the engine's audio engine.
#pragma once

#include <array>
#include <string>

class GameSoundMgr {
public:
    static constexpr int effectCount = 34; // effect numbers 0..33
    static constexpr int trackCount = 8;   // background tracks 0..7

    static GameSoundMgr* getInstance();
    static void releaseInstance();

    static std::string effectPath(int effect);
    static std::string trackPath(int track);

    // Once per process: takes the two options from the player record and preloads every file.
    void preloadGameSounds();
    // How preloadGameSounds reads an option of the player record (0 music, 1 effects). The record
    // installs it when it is first made (InfoMgr); without it the options stay as they are. It is
    // kept across releaseInstance, as the installer is made only once.
    using OptionReader = bool (*)(int option);
    static void setOptionReader(OptionReader reader) { optionReader() = reader; }
    void unloadGameSounds();

    // Plays effect `effect` when effects are on and keeps its handle for stopGameSound. Every
    // effect plays at the engine's effect volume; `volume` is accepted for callers but unused.
    void playGameSound(int effect, bool loop = false, float volume = 1.f);
    // Stops the last play of `effect` by its stored handle.
    void stopGameSound(int effect);
    void stopGameSounds();

    // Starts `track` looping, only after preloading, with music on, and when nothing plays yet:
    // a playing track is never replaced, so callers stop the music first to change it.
    void playBackground(int track, float volume = 1.f);
    void stopBackground();
    void pauseBackground();
    void resumeBackground();
    void setBGVolume(float volume);

    // The option switches, called by the player record when the player changes them.
    void setSoundOnOff(bool on);
    void setMusicOnOff(bool on);

    bool isSoundOn() const { return soundOn; }
    bool isMusicOn() const { return musicOn; }
    bool isPreloaded() const { return preloaded; }
    int getCurTrack() const { return curTrack; }
    float getBGVolume() const { return bgVolume; }
    unsigned getEffectHandle(int effect) const;

private:
    GameSoundMgr();
    static bool isEffect(int effect);
    static OptionReader& optionReader() {
        static OptionReader reader = nullptr;
        return reader;
    }

    // Built once, so playing an effect during a run allocates nothing.
    std::array<std::string, effectCount> effectPaths;

    unsigned effectHandles[effectCount] = {};
    bool musicOn = true;
    bool soundOn = true;
    bool preloaded = false;
    int curTrack = -1;
    float bgVolume = 1.f;
};

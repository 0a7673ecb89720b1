// The real audio backend is made on the first preload or play, once, with the volumes set before;
// calls that concern what already plays make nothing and reach nothing until then.
#include "DeferredAudioBackend.h"

#include "null/RecordingAudioBackend.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::RecordingAudioBackend;

struct Started {
    RecordingAudioBackend* real = nullptr; // owned by the deferred backend once made
    int made = 0;
};

desktop::DeferredAudioBackend deferred(Started& s) {
    return desktop::DeferredAudioBackend([&s] {
        auto real = std::make_unique<RecordingAudioBackend>(/*requireFiles=*/false);
        s.real = real.get();
        ++s.made;
        return real;
    });
}

TEST(DeferredAudioBackend, CallsAboutNothingPlayingMakeNoBackend) {
    Started s;
    auto audio = deferred(s);
    audio.stopEffect(3);
    audio.stopAllEffects();
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.unloadEffect("sound/gs_000.mp3");
    audio.stopBackgroundMusic();
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.setEffectsVolume(0.5f);
    audio.setBackgroundMusicVolume(0.25f);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_FALSE(audio.isStarted());
    EXPECT_EQ(s.made, 0);
}

TEST(DeferredAudioBackend, TheFirstSoundMakesTheBackendOnceWithTheVolumesGivenBefore) {
    // Each row: the call that first needs a sound, and what the real backend must have heard.
    struct Case {
        const char* what;
        std::function<void(desktop::DeferredAudioBackend&)> first;
        std::string call; // after the two volumes
    };
    const Case cases[] = {
        {"preloading an effect",
         [](desktop::DeferredAudioBackend& a) { a.preloadEffect("sound/gs_001.mp3"); },
         "preloadEffect(sound/gs_001.mp3)"},
        {"playing an effect",
         [](desktop::DeferredAudioBackend& a) { EXPECT_NE(a.playEffect("sound/gs_001.mp3", false), 0u); },
         "playEffect(sound/gs_001.mp3) -> 1"},
        {"preloading music",
         [](desktop::DeferredAudioBackend& a) { a.preloadBackgroundMusic("sound/gs_back_000.mp3"); },
         "preloadBackgroundMusic(sound/gs_back_000.mp3)"},
        {"playing music",
         [](desktop::DeferredAudioBackend& a) { a.playBackgroundMusic("sound/gs_back_000.mp3", true); },
         "playBackgroundMusic(sound/gs_back_000.mp3, loop)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Started s;
        auto audio = deferred(s);
        audio.setEffectsVolume(0.5f);
        audio.setBackgroundMusicVolume(0.25f);
        audio.pauseAllEffects(); // nothing plays yet: not handed over
        c.first(audio);
        ASSERT_EQ(s.made, 1);
        const std::vector<std::string> heard = {"setEffectsVolume(0.50)", "setBackgroundMusicVolume(0.25)",
                                                c.call};
        EXPECT_EQ(s.real->callNames(), heard);
        // From now on everything goes through, and nothing is made again.
        audio.playBackgroundMusic("sound/gs_back_007.mp3", true);
        EXPECT_TRUE(audio.isBackgroundMusicPlaying());
        audio.stopBackgroundMusic();
        audio.setEffectsVolume(1.f);
        EXPECT_EQ(s.made, 1);
        EXPECT_EQ(s.real->countCalls("stopBackgroundMusic"), 1u);
        EXPECT_EQ(s.real->countCalls("setEffectsVolume"), 2u);
    }
}

} // namespace

/*
 * Plays the game's effects and music in the browser through Web Audio. The methods resolve a path
 * to a full file name and pass it to small JavaScript functions, which share one state object that
 * the constructor creates, so that setup has to come first. Files are decoded asynchronously: a
 * play call returns at once, and the sound starts later from a callback if it is still wanted and
 * not too late. Effects and music each run through their own gain node, which carries both volume
 * and pause.
 */
#include "WebAudioBackend.h"

#include "engine/FileUtils.h"

#include <emscripten.h>

namespace web {
namespace {

// The full name is also the key of the decoded buffers, so preloading, playing and unloading must
// all go through here to meet the same entry.
std::string fileOf(const std::string& path) {
    return engine::FileUtils::getInstance().fullPathForFilename(path);
}

// clang-format off
// The page's sound state lives in Module.varnetideAudio: the context, the two gain nodes, decoded
// buffers by file, playing effects by handle, the music source. Every call is guarded: a browser
// without Web Audio (or a file it cannot decode) plays nothing and logs once. `record` keeps the
// last calls and what became of them ("effect started FILE", "music stopped", "unlocked", ...), so
// a page under test can show what was played.
EM_JS(void, audioSetUp, (), {
    const Ctx = window.AudioContext || window.webkitAudioContext;
    const a = {buffers: {}, effects: {}, music: null, musicFile: "", musicLoop: false, musicWanted: false,
               record: []};
    a.note = function(text) { a.record.push(text); if (a.record.length > 100) a.record.shift(); };
    Module.varnetideAudio = a;
    if (!Ctx) { console.error("varnetide: no Web Audio; the game plays silently"); return; }
    a.ctx = new Ctx();
    a.note("context " + a.ctx.state);
    a.ctx.onstatechange = function() { if (a.ctx.state === "running") a.note("unlocked"); };
    a.effectsGain = a.ctx.createGain(); a.effectsGain.connect(a.ctx.destination);
    a.musicGain = a.ctx.createGain(); a.musicGain.connect(a.ctx.destination);
    // The gesture's own sound (the tap that unlocks) is asked for before the context has resumed:
    // `resuming` lets it wait for that instead of being dropped.
    const unlock = function() {
        // One resume at a time is enough. Both outcomes clear `resuming`, so after a refusal the
        // next gesture tries again.
        if (a.ctx.state !== "suspended" || a.resuming) return;
        a.resuming = a.ctx.resume().then(function() { a.resuming = null; },
                                         function() { a.resuming = null; });
    };
    ["pointerdown", "touchend", "keydown", "mousedown"].forEach(function(e) {
        // Capturing on the window sees the gesture before the page's own handlers can stop it. The
        // listeners stay in place and also wake a context that is suspended again later.
        window.addEventListener(e, unlock, {capture: true});
    });
    a.load = function(file, then) {
        // An entry in `buffers` is absent, a list of waiting callbacks, a decoded AudioBuffer, or
        // "failed". A failed file is not tried again until audioUnload removes its entry, and its
        // callbacks are never called.
        if (a.buffers[file] instanceof AudioBuffer) { if (then) then(a.buffers[file]); return; }
        if (a.buffers[file] === "failed") return;
        if (a.buffers[file]) { if (then) a.buffers[file].push(then); return; }
        // Even the empty list counts as present, so a play request that arrives during a preload
        // joins the wait instead of decoding the file twice.
        a.buffers[file] = then ? [then] : [];
        let bytes;
        try { bytes = FS.readFile(file); } catch (e) {
            console.error("varnetide: sound " + file + " is missing"); a.buffers[file] = "failed"; return;
        }
        // Held in a local, so the waiting callbacks are still served if audioUnload deletes the
        // entry during decoding.
        const waiting = a.buffers[file];
        // decodeAudioData takes over the buffer it is given; slice() hands it a copy that holds
        // just this file's bytes.
        a.ctx.decodeAudioData(bytes.slice().buffer, function(buffer) {
            a.buffers[file] = buffer;
            waiting.forEach(function(f) { f(buffer); });
        }, function() { console.error("varnetide: cannot decode " + file); a.buffers[file] = "failed"; });
    };
    a.start = function(buffer, loop, gain) {
        // A buffer source can be started only once, so each playback needs a new node; the decoded
        // buffer is shared.
        const s = a.ctx.createBufferSource();
        s.buffer = buffer; s.loop = loop; s.connect(gain); s.start();
        return s;
    };
});
EM_JS(void, audioPreload, (const char* file), {
    const a = Module.varnetideAudio; if (a && a.ctx) a.load(UTF8ToString(file), null);
});
EM_JS(void, audioPlayEffect, (const char* file, int loop, unsigned handle), {
    const a = Module.varnetideAudio; if (!a || !a.ctx) return;
    const name = UTF8ToString(file);
    a.note("effect " + name);
    const asked = performance.now();
    const play = function(buffer) {
        // A click heard late (locked audio, a quarter second gone) is worse than none.
        const late = a.ctx.state !== "running" || performance.now() - asked > 250;
        // A one-shot decoded 100 ms after the request is played, one that needed 300 ms is
        // dropped. A loop starts however late it is, since it is meant to go on sounding.
        if (late && !loop) { a.note("effect dropped " + name); return; }
        const s = a.start(buffer, !!loop, a.effectsGain);
        a.note("effect started " + name);
        a.effects[handle] = s;
        // The entry is removed only if it still holds this source, so a late end event cannot
        // delete another sound stored under the same handle.
        s.onended = function() { if (a.effects[handle] === s) delete a.effects[handle]; };
    };
    a.load(name, function(buffer) {
        if (a.resuming) a.resuming.then(function() { play(buffer); }); else play(buffer);
    });
});
EM_JS(void, audioStopEffect, (unsigned handle), {
    const a = Module.varnetideAudio; if (!a || !a.effects[handle]) return;
    try { a.effects[handle].stop(); } catch (e) {}
    delete a.effects[handle];
});
EM_JS(void, audioStopAllEffects, (), {
    const a = Module.varnetideAudio; if (!a) return;
    Object.keys(a.effects).forEach(function(h) { try { a.effects[h].stop(); } catch (e) {} });
    a.effects = {};
});
// Sources already playing keep their own reference to the buffer and are not cut off. The next
// request reads and decodes the file again.
EM_JS(void, audioUnload, (const char* file), {
    const a = Module.varnetideAudio; if (a) delete a.buffers[UTF8ToString(file)];
});
// The volume is limited to 0..1 and remembered even while that group is paused; the gain itself
// then stays at 0 until audioHold resumes and applies the stored value.
EM_JS(void, audioGain, (int music, float volume), {
    const a = Module.varnetideAudio; if (!a || !a.ctx) return;
    const v = Math.max(0, Math.min(1, volume));
    if (music) a.musicVolume = v; else a.effectsVolume = v;
    a.note((music ? "music" : "effects") + " volume " + v);
    if (music ? !a.musicPaused : !a.effectsPaused) (music ? a.musicGain : a.effectsGain).gain.value = v;
});
// Paused sounds are held silent (the browser has no pause for a buffer source); they go on from
// where they would be by then.
EM_JS(void, audioHold, (int music, int pause), {
    const a = Module.varnetideAudio; if (!a || !a.ctx) return;
    if (music) a.musicPaused = !!pause; else a.effectsPaused = !!pause;
    a.note((music ? "music" : "effects") + (pause ? " paused" : " resumed"));
    const v = music ? a.musicVolume : a.effectsVolume;
    (music ? a.musicGain : a.effectsGain).gain.value = pause ? 0 : (v === undefined ? 1 : v);
});
EM_JS(void, audioPlayMusic, (const char* file, int loop), {
    const a = Module.varnetideAudio; if (!a || !a.ctx) return;
    const name = UTF8ToString(file);
    if (a.music) { try { a.music.stop(); } catch (e) {} a.music = null; }
    a.musicFile = name; a.musicWanted = true;
    a.note("music " + name);
    a.load(name, function(buffer) {
        // By the time the file is decoded the request may be out of date: the music was stopped,
        // another track was asked for, or an earlier request for the same file has already started
        // it. Without these tests two tracks could play at once.
        if (!a.musicWanted || a.musicFile !== name || a.music) return;
        a.music = a.start(buffer, !!loop, a.musicGain);
        a.note("music started " + name);
    });
});
// Clearing musicWanted also cancels a track that is still being decoded and has no source to stop
// yet.
EM_JS(void, audioStopMusic, (), {
    const a = Module.varnetideAudio; if (!a) return;
    a.musicWanted = false;
    if (a.music) { try { a.music.stop(); } catch (e) {} a.music = null; }
    a.note("music stopped");
});
// clang-format on

} // namespace

WebAudioBackend::WebAudioBackend() {
    audioSetUp();
}

WebAudioBackend::~WebAudioBackend() {
    audioStopAllEffects();
    audioStopMusic();
}

void WebAudioBackend::preloadEffect(const std::string& path) {
    audioPreload(fileOf(path).c_str());
}

unsigned WebAudioBackend::playEffect(const std::string& path, bool loop) {
    const unsigned handle = nextHandle_++;
    // When the counter wraps round to 0 it moves on to 1, so the overflow does not hand out handle
    // 0.
    if (nextHandle_ == 0)
        nextHandle_ = 1;
    audioPlayEffect(fileOf(path).c_str(), loop ? 1 : 0, handle);
    return handle;
}

void WebAudioBackend::stopEffect(unsigned handle) {
    audioStopEffect(handle);
}

void WebAudioBackend::stopAllEffects() {
    audioStopAllEffects();
}

// Works on the shared gain, so an effect started during the pause is silent as well until the
// resume.
void WebAudioBackend::pauseAllEffects() {
    audioHold(0, 1);
}

void WebAudioBackend::resumeAllEffects() {
    audioHold(0, 0);
}

void WebAudioBackend::unloadEffect(const std::string& path) {
    audioUnload(fileOf(path).c_str());
}

void WebAudioBackend::setEffectsVolume(float volume) {
    audioGain(0, volume);
}

void WebAudioBackend::preloadBackgroundMusic(const std::string& path) {
    audioPreload(fileOf(path).c_str());
}

void WebAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    audioPlayMusic(fileOf(path).c_str(), loop ? 1 : 0);
    musicPlaying_ = true;
}

void WebAudioBackend::stopBackgroundMusic() {
    audioStopMusic();
    musicPlaying_ = false;
}

void WebAudioBackend::pauseBackgroundMusic() {
    audioHold(1, 1);
}

void WebAudioBackend::resumeBackgroundMusic() {
    audioHold(1, 0);
}

// Tells what the game asked for, not what can be heard: it is true while the track is still
// decoding and while the music is paused.
bool WebAudioBackend::isBackgroundMusicPlaying() const {
    return musicPlaying_;
}

void WebAudioBackend::setBackgroundMusicVolume(float volume) {
    audioGain(1, volume);
}

} // namespace web

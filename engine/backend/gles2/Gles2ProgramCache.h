// Keeps the renderer's linked shader program from one launch to the next. Compiling GLSL is the
// largest part of building the renderer on a software driver (its compiler sets up its built-in
// functions on first use, a few milliseconds before the first frame), so where the driver hands out
// program binaries (GL_OES_get_program_binary) the linked program is written to a file and the next
// launch loads it instead of compiling. The file is keyed by the driver (GL_RENDERER, GL_VERSION)
// and the shader sources: one from another driver or other shaders is simply not used. A damaged
// file, or a binary the driver refuses, is logged and the program is compiled as before (and
// written again). Used by `Gles2Renderer` while its context is current; the host says where the
// file lives and how to look GL functions up.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Gles2ProgramCache {
public:
    // Looks up a GL entry point by name (SDL_GL_GetProcAddress, eglGetProcAddress).
    using ProcLoader = void* (*)(const char* name);

    Gles2ProgramCache() = default; // no file: every launch compiles
    Gles2ProgramCache(std::string path, ProcLoader loader);

    // Whether a file and a loader were given.
    bool isConfigured() const { return !path_.empty() && loader_ != nullptr; }
    const std::string& getPath() const { return path_; }

    // A linked program made from the stored binary for this key, or 0 (then compile). The context
    // must be current. `why` says why nothing was loaded ("" when there was simply no file).
    uint32_t load(const std::string& key, std::string& why);
    // Writes the linked program's binary for this key (replacing the file whole). False when nothing
    // was written: with `why` when that is a fault (no binary for the program, an unwritable file),
    // with "" when the driver has no program binaries at all.
    bool store(uint32_t program, const std::string& key, std::string& why);

private:
    bool resolve(); // finds the two entry points once; false where the driver has none

    std::string path_;
    ProcLoader loader_ = nullptr;
    bool resolved_ = false;
    void* getBinary_ = nullptr;  // glGetProgramBinaryOES
    void* loadBinary_ = nullptr; // glProgramBinaryOES
};

} // namespace engine

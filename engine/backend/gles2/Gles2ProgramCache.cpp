#include "gles2/Gles2ProgramCache.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace engine {
namespace {

// The file: this line, then the header below, then the binary.
constexpr char kMagic[] = "varnetide gl program 1\n";

struct Header {
    uint64_t keyHash;
    uint64_t binaryHash;
    uint32_t format;
    uint32_t length;
};

// Larger than any program binary of two small shaders; a header claiming more is not believed.
constexpr uint32_t kMaxBinaryBytes = 16u << 20;

uint64_t fnv1a(const void* data, size_t size) {
    uint64_t h = 14695981039346656037ull;
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

bool contextHasExtension(const char* name) {
    const auto* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all)
        return false;
    const size_t n = std::strlen(name);
    for (const char* at = std::strstr(all, name); at; at = std::strstr(at + 1, name))
        if ((at == all || at[-1] == ' ') && (at[n] == ' ' || at[n] == '\0'))
            return true;
    return false;
}

} // namespace

Gles2ProgramCache::Gles2ProgramCache(std::string path, ProcLoader loader)
    : path_(std::move(path)), loader_(loader) {}

bool Gles2ProgramCache::resolve() {
    if (resolved_)
        return getBinary_ && loadBinary_;
    resolved_ = true;
    // A loader hands out a stub for any name, so the context must say it has the extension, and at
    // least one binary format.
    if (!isConfigured() || !contextHasExtension("GL_OES_get_program_binary"))
        return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &formats);
    if (glGetError() != GL_NO_ERROR || formats <= 0)
        return false;
    getBinary_ = loader_("glGetProgramBinaryOES");
    loadBinary_ = loader_("glProgramBinaryOES");
    return getBinary_ && loadBinary_;
}

uint32_t Gles2ProgramCache::load(const std::string& key, std::string& why) {
    why.clear();
    if (!resolve())
        return 0;
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return 0; // nothing stored yet
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t magicSize = sizeof kMagic - 1;
    Header h{};
    if (bytes.size() < magicSize + sizeof h || std::memcmp(bytes.data(), kMagic, magicSize) != 0) {
        why = "not a program file";
        return 0;
    }
    std::memcpy(&h, bytes.data() + magicSize, sizeof h);
    const char* binary = bytes.data() + magicSize + sizeof h;
    const size_t stored = bytes.size() - magicSize - sizeof h;
    if (h.keyHash != fnv1a(key.data(), key.size()))
        return 0; // another driver's or other shaders': compiled and replaced, as if there were none
    if (h.length == 0 || h.length > kMaxBinaryBytes || h.length != stored ||
        h.binaryHash != fnv1a(binary, stored)) {
        why = "damaged";
        return 0;
    }
    GLuint program = glCreateProgram();
    reinterpret_cast<PFNGLPROGRAMBINARYOESPROC>(loadBinary_)(program, h.format, binary,
                                                             static_cast<GLint>(h.length));
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // A refused binary may leave an error behind; the renderer's own checks must not see it.
    const bool glFailed = glGetError() != GL_NO_ERROR;
    if (!linked || glFailed) {
        glDeleteProgram(program);
        why = "refused by the driver";
        return 0;
    }
    return program;
}

bool Gles2ProgramCache::store(uint32_t program, const std::string& key, std::string& why) {
    why.clear();
    if (!resolve())
        return false; // nothing to keep it in here, which is no fault
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH_OES, &length);
    if (glGetError() != GL_NO_ERROR || length <= 0 || static_cast<uint32_t>(length) > kMaxBinaryBytes) {
        why = "the driver gives no binary for the program";
        return false;
    }
    std::vector<char> binary(static_cast<size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    reinterpret_cast<PFNGLGETPROGRAMBINARYOESPROC>(getBinary_)(program, length, &written, &format,
                                                               binary.data());
    if (glGetError() != GL_NO_ERROR || written <= 0) {
        why = "the driver gives no binary for the program";
        return false;
    }
    binary.resize(static_cast<size_t>(written));
    Header h{};
    h.keyHash = fnv1a(key.data(), key.size());
    h.binaryHash = fnv1a(binary.data(), binary.size());
    h.format = format;
    h.length = static_cast<uint32_t>(binary.size());

    // Written beside the file and renamed over it: a launch reading it meanwhile (two games
    // starting at once) sees the old file or the new one, never half of one.
    std::error_code ec;
    const std::filesystem::path target(path_);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), ec);
    const std::string temp = path_ + ".part" + std::to_string(static_cast<long>(getpid()));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(kMagic, sizeof kMagic - 1);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(binary.data(), static_cast<std::streamsize>(binary.size()));
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            why = "cannot write " + temp;
            return false;
        }
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::remove(temp.c_str());
        why = "cannot replace " + path_ + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace engine

#include "gles2/Gles2Renderer.h"

#include "engine/Log.h"
#include "engine/Texture2D.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {
namespace {

// Enough quads for any batch the front end hands over (it splits longer runs), and small enough for
// 16-bit indices.
constexpr size_t kMaxQuads = 8192;

const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec2 u_scale;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_scale - vec2(1.0, 1.0), 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

#if defined(__x86_64__)
constexpr const char* kMachine = "x86-64";
#elif defined(__aarch64__)
constexpr const char* kMachine = "aarch64";
#elif defined(__arm__)
constexpr const char* kMachine = "arm";
#elif defined(__i386__)
constexpr const char* kMachine = "x86";
#else
constexpr const char* kMachine = "other";
#endif

enum Attribute : GLuint { kPosition = 0, kTexCoord = 1, kColor = 2 };

GLuint compileShader(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof info - 1, nullptr, info);
        error = std::string("shader compile failed: ") + info;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Compiles both shaders and links them with the attributes at their fixed places; 0 with `error`.
GLuint linkProgram(std::string& error) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs)
        return 0;
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kTexCoord, "a_texCoord");
    glBindAttribLocation(program, kColor, "a_color");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char info[512] = {};
        glGetProgramInfoLog(program, sizeof info - 1, nullptr, info);
        error = std::string("shader link failed: ") + info;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace

// Knows which texture each GL name belongs to, so a dying texture can hand its name back and a
// recreated context can make every texture forget a name that no longer exists.
struct Gles2Renderer::HandleRegistry : TextureHandleOwner {
    std::unordered_map<uint32_t, Texture2D*> live;
    bool contextUsable = true;

    void releaseTextureHandle(uint32_t handle) override {
        if (live.erase(handle) && contextUsable) {
            GLuint name = handle;
            glDeleteTextures(1, &name);
        }
    }
    // Detaches every texture; deletes the names only when the context that made them still exists.
    void forgetAll(bool deleteNames) {
        for (auto& [handle, texture] : live) {
            texture->invalidateRendererHandle();
            if (deleteNames) {
                GLuint name = handle;
                glDeleteTextures(1, &name);
            }
        }
        live.clear();
    }
};

Gles2Renderer::Gles2Renderer() : registry_(std::make_shared<HandleRegistry>()) {}

Gles2Renderer::~Gles2Renderer() {
    releaseGlObjects();
}

bool Gles2Renderer::init(std::string& error) {
    ready_ = buildGlObjects(error);
    return ready_;
}

bool Gles2Renderer::buildGlObjects(std::string& error) {
    // The machine, the driver and both sources: a program stored by another build of the game (an
    // emulated ARM one shares the home folder), another driver or for other shaders is not loaded.
    const std::string cacheKey =
        std::string(kMachine) + "\n" + describeContext() + "\n" + kVertexShader + "\n" + kFragmentShader;
    std::string why;
    program_ = programCache_.isConfigured() ? programCache_.load(cacheKey, why) : 0;
    if (!why.empty())
        log("renderer: the stored shader program %s is %s; compiling the shaders instead",
            programCache_.getPath().c_str(), why.c_str());
    programFromCache_ = program_ != 0;
    if (!program_) {
        program_ = linkProgram(error);
        if (!program_)
            return false;
        if (programCache_.isConfigured() && !programCache_.store(program_, cacheKey, why) && !why.empty())
            logOnce("gles2-program-store", "renderer: the shader program is not kept for the next launch: %s",
                    why.c_str());
    }
    uniformScale_ = glGetUniformLocation(program_, "u_scale");
    uniformTexture_ = glGetUniformLocation(program_, "u_texture");

    std::vector<GLushort> indices(kMaxQuads * 6);
    for (size_t q = 0; q < kMaxQuads; ++q) {
        GLushort base = static_cast<GLushort>(q * 4);
        GLushort* i = &indices[q * 6];
        i[0] = base;
        i[1] = static_cast<GLushort>(base + 1);
        i[2] = static_cast<GLushort>(base + 2);
        i[3] = base;
        i[4] = static_cast<GLushort>(base + 2);
        i[5] = static_cast<GLushort>(base + 3);
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    boundTexture_ = whiteTexture_;
    registry_->contextUsable = true;
    blendKnown_ = false;
    scissorOn_ = false;
    GLenum glError = glGetError();
    if (glError != GL_NO_ERROR) {
        error = "GL error while building the renderer: " + std::to_string(glError);
        return false;
    }
    return true;
}

void Gles2Renderer::releaseGlObjects() {
    registry_->forgetAll(ready_);
    if (ready_) {
        glDeleteProgram(program_);
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteBuffers(1, &indexBuffer_);
        glDeleteTextures(1, &whiteTexture_);
        deleteLayer();
    }
    program_ = vertexBuffer_ = indexBuffer_ = whiteTexture_ = 0;
    layerFramebuffer_ = layerTexture_ = 0;
    layerWidthPixels_ = layerHeightPixels_ = 0;
    ready_ = false;
}

void Gles2Renderer::deleteLayer() {
    if (layerFramebuffer_) {
        glDeleteFramebuffers(1, &layerFramebuffer_);
        glDeleteTextures(1, &layerTexture_);
        if (boundTexture_ == layerTexture_)
            boundTexture_ = 0;
    }
    layerFramebuffer_ = layerTexture_ = 0;
    layerWidthPixels_ = layerHeightPixels_ = 0;
}

void Gles2Renderer::onContextRecreated() {
    // The old names died with the old context: forget them without deleting anything.
    registry_->forgetAll(false);
    program_ = vertexBuffer_ = indexBuffer_ = whiteTexture_ = 0;
    layerFramebuffer_ = layerTexture_ = 0;
    layerWidthPixels_ = layerHeightPixels_ = 0;
    ready_ = false;
    bumpContextGeneration();
    std::string error;
    ready_ = buildGlObjects(error);
    if (!ready_)
        log("renderer: rebuilding after a context loss failed: %s", error.c_str());
}

std::string Gles2Renderer::describeContext() const {
    const GLubyte* renderer = glGetString(GL_RENDERER);
    const GLubyte* version = glGetString(GL_VERSION);
    return std::string(renderer ? reinterpret_cast<const char*>(renderer) : "?") + " / " +
           (version ? reinterpret_cast<const char*>(version) : "?");
}

void Gles2Renderer::doBeginFrame(const FrameSetup& setup) {
    if (!ready_)
        return;
    glDisable(GL_SCISSOR_TEST);
    scissorOn_ = false;
    glViewport(0, 0, setup.windowWidthPixels, setup.windowHeightPixels);
    glClearColor(setup.clearColor.r / 255.f, setup.clearColor.g / 255.f, setup.clearColor.b / 255.f,
                 setup.clearColor.a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program_);
    setFrameMapping(setup);
    glUniform1i(uniformTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const GLsizei stride = sizeof(RenderVertex);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(RenderVertex, xPoints)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(RenderVertex, u)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(RenderVertex, color)));
    glEnable(GL_BLEND);
    blendKnown_ = false;
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    boundTexture_ = whiteTexture_;
}

void Gles2Renderer::setFrameMapping(const FrameSetup& setup) {
    const Rect& vp = setup.viewportPixels;
    glViewport(static_cast<GLint>(vp.origin.x), static_cast<GLint>(vp.origin.y),
               static_cast<GLsizei>(vp.size.width), static_cast<GLsizei>(vp.size.height));
    float sx = setup.designSizePoints.width > 0.f ? 2.f / setup.designSizePoints.width : 0.f;
    float sy = setup.designSizePoints.height > 0.f ? 2.f / setup.designSizePoints.height : 0.f;
    glUniform2f(uniformScale_, sx, sy);
}

bool Gles2Renderer::doBeginLayer() {
    const FrameSetup& s = getFrameSetup();
    if (!ready_ || s.windowWidthPixels <= 0 || s.windowHeightPixels <= 0)
        return false;
    if (!layerFramebuffer_ || layerWidthPixels_ != s.windowWidthPixels ||
        layerHeightPixels_ != s.windowHeightPixels) {
        deleteLayer();
        glGenTextures(1, &layerTexture_);
        glBindTexture(GL_TEXTURE_2D, layerTexture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, s.windowWidthPixels, s.windowHeightPixels, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        boundTexture_ = layerTexture_;
        glGenFramebuffers(1, &layerFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, layerFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, layerTexture_, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            deleteLayer();
            logOnce("gles2-layer", "renderer: no offscreen layers here; cross-fades fade node by node");
            return false;
        }
        layerWidthPixels_ = s.windowWidthPixels;
        layerHeightPixels_ = s.windowHeightPixels;
    }
    layerUsedThisFrame_ = true;
    glBindFramebuffer(GL_FRAMEBUFFER, layerFramebuffer_);
    const bool scissor = scissorOn_;
    if (scissor)
        glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, s.windowWidthPixels, s.windowHeightPixels);
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    setFrameMapping(s);
    return true;
}

void Gles2Renderer::doEndLayer(float opacity) {
    const FrameSetup& s = getFrameSetup();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (scissorOn_)
        glDisable(GL_SCISSOR_TEST);
    scissorOn_ = false;
    // The layer covers the whole window: draw it in window pixels, then map design points again.
    glViewport(0, 0, s.windowWidthPixels, s.windowHeightPixels);
    const float w = static_cast<float>(s.windowWidthPixels), h = static_cast<float>(s.windowHeightPixels);
    glUniform2f(uniformScale_, 2.f / w, 2.f / h);
    // The layer is premultiplied, so the opacity scales all four channels.
    const auto o = static_cast<uint8_t>(opacity * 255.f + 0.5f);
    const Color4B c(o, o, o, o);
    RenderQuad q;
    const float xy[4][4] = {{0, 0, 0, 0}, {w, 0, 1, 0}, {w, h, 1, 1}, {0, h, 0, 1}}; // GL rows: bottom first
    for (int i = 0; i < 4; ++i)
        q.corners[i] = RenderVertex{xy[i][0], xy[i][1], xy[i][2], xy[i][3], c};
    glBindTexture(GL_TEXTURE_2D, layerTexture_);
    boundTexture_ = layerTexture_;
    applyBlend(BlendFunc::alphaPremultiplied());
    glBufferData(GL_ARRAY_BUFFER, sizeof q, &q, GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    setFrameMapping(s);
}

uint32_t Gles2Renderer::textureNameFor(Texture2D* texture) {
    if (!texture)
        return whiteTexture_;
    uint32_t handle = texture->getRendererHandle();
    auto it = handle ? registry_->live.find(handle) : registry_->live.end();
    bool ours = it != registry_->live.end() && it->second == texture;
    if (ours && texture->getUploadedGeneration() == texture->getGeneration())
        return handle;

    GLuint name = handle;
    if (!ours) {
        glGenTextures(1, &name);
        registry_->live[name] = texture;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    boundTexture_ = name;
    GLint filter = texture->isAntiAliased() ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Pixels let go after an earlier upload (a context loss since) are made again here.
    const Image& image = texture->getImage();
    if (texture->isWhiteWithAlpha()) {
        // Luminance 1 with the alpha samples exactly as white RGBA does, in half the GPU bytes.
        std::vector<uint8_t> luminanceAlpha(image.rgba.size() / 2);
        for (size_t i = 0; i < luminanceAlpha.size() / 2; ++i) {
            luminanceAlpha[i * 2] = 255;
            luminanceAlpha[i * 2 + 1] = image.rgba[i * 4 + 3];
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, image.widthPixels, image.heightPixels, 0,
                     GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, luminanceAlpha.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.widthPixels, image.heightPixels, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image.rgba.data());
    }
    texture->setRendererHandle(name, texture->getGeneration(), registry_);
    // The GPU holds the picture now; a texture that can make its pixels again need not keep them.
    if (texture->dropPixels()) {
        droppedPixelBytes_ +=
            static_cast<size_t>(image.widthPixels) * static_cast<size_t>(image.heightPixels) * 4;
        handBackDroppedPixels();
    }
    ++uploads_;
    return name;
}

void Gles2Renderer::applyBlend(BlendFunc blend) {
    if (blendKnown_ && blend == currentBlend_)
        return;
    // Alpha always accumulates as coverage, so an offscreen layer ends up premultiplied and opaque
    // wherever its scene covered it; the colour channels use the game's blend function.
    glBlendFuncSeparate(static_cast<GLenum>(blend.src), static_cast<GLenum>(blend.dst), GL_ONE,
                        GL_ONE_MINUS_SRC_ALPHA);
    currentBlend_ = blend;
    blendKnown_ = true;
}

void Gles2Renderer::applyScissor(const RenderBatch& batch) {
    if (!batch.clipped) {
        if (scissorOn_)
            glDisable(GL_SCISSOR_TEST);
        scissorOn_ = false;
        return;
    }
    if (!scissorOn_)
        glEnable(GL_SCISSOR_TEST);
    scissorOn_ = true;
    const Rect& c = batch.clipPixels;
    // Round outwards so a clip edge on a half pixel keeps the pixel it touches.
    GLint x0 = static_cast<GLint>(std::floor(c.getMinX()));
    GLint y0 = static_cast<GLint>(std::floor(c.getMinY()));
    GLint x1 = static_cast<GLint>(std::ceil(c.getMaxX()));
    GLint y1 = static_cast<GLint>(std::ceil(c.getMaxY()));
    glScissor(x0, y0, x1 - x0, y1 - y0);
}

void Gles2Renderer::doDrawBatch(const RenderBatch& batch) {
    if (!ready_ || batch.quadCount == 0)
        return;
    uint32_t name = textureNameFor(batch.texture);
    if (name != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, name);
        boundTexture_ = name;
    }
    applyBlend(batch.blend);
    applyScissor(batch);
    size_t count = batch.quadCount < kMaxQuads ? batch.quadCount : kMaxQuads;
    // A fresh store of just the batch's size each time: the driver need not wait for the previous
    // draw to finish reading the old one, and nothing beyond the batch is allocated or cleared.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(RenderQuad)), batch.quads,
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
}

void Gles2Renderer::doEndFrame() {
    if (!ready_)
        return;
    // The layer serves cross-fades, a fraction of a second now and then: a window-sized picture
    // (2.4 MB at 960 x 640) is not kept between them.
    if (!layerUsedThisFrame_)
        deleteLayer();
    layerUsedThisFrame_ = false;
    if (scissorOn_)
        glDisable(GL_SCISSOR_TEST);
    scissorOn_ = false;
#if !(defined(__EMSCRIPTEN__) && defined(NDEBUG))
    // In a browser every glGetError waits for the GPU process, so release pages skip the check.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        logOnce("gles2-frame-error", "renderer: GL error %u during a frame", error);
#endif
}

void Gles2Renderer::handBackDroppedPixels() {
    // A scene's atlases upload one after another in its first frame, each as big as its CPU copy.
    // glibc serves big blocks from the main heap once a big one was freed, and keeps freed heap
    // pages resident, so without a trim the copies let go in that frame would stay counted until
    // its end, on top of the GPU copies (tens of MB at the start of a run).
    constexpr size_t kTrimAfterBytes = size_t(1) << 20;
    if (droppedPixelBytes_ < kTrimAfterBytes)
        return;
    droppedPixelBytes_ = 0;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void Gles2Renderer::waitForDrawing() {
    if (ready_)
        glFinish();
}

bool Gles2Renderer::readPixels(std::vector<uint8_t>& rgba, int& widthPixels, int& heightPixels) {
    const FrameSetup& s = getFrameSetup();
    widthPixels = s.windowWidthPixels;
    heightPixels = s.windowHeightPixels;
    if (!ready_ || widthPixels <= 0 || heightPixels <= 0) {
        rgba.clear();
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(widthPixels) * 4;
    rgba.resize(rowBytes * static_cast<size_t>(heightPixels));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, widthPixels, heightPixels, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The window is opaque whatever the blend left in the alpha channel.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    // GL reads bottom row first; pictures are stored top row first.
    std::vector<uint8_t> row(rowBytes);
    for (int y = 0; y < heightPixels / 2; ++y) {
        uint8_t* a = &rgba[static_cast<size_t>(y) * rowBytes];
        uint8_t* b = &rgba[static_cast<size_t>(heightPixels - 1 - y) * rowBytes];
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
    return glGetError() == GL_NO_ERROR;
}

} // namespace engine

// The sprite scene drawn through the engine (scene walk, culling, batching, the GLES 2 renderer)
// against a plain GL ES 2 program drawing the same quads from one buffer in one draw call, on the
// same context: headless (offscreen EGL) and in a window (needs DISPLAY, e.g. under xvfb-run;
// presented through GLX on X11). 1,000 and 10,000 sprites from one atlas at 960 x 640. Each frame
// is cleared, drawn, swapped and finished (glFinish), both ways alike; the plain program uploads its
// vertices every frame too, as moving sprites need. The rounds alternate the two; a round's figure
// is engine time / plain time, reported as its minimum and median. Goal: at most 1.05.
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/SceneRenderer.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "gles2/Gles2Renderer.h"
#include "null/NullRenderer.h"
#include "sdl/SdlWindow.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Twice the 480 x 320 design resolution on both axes, so the aspect ratio matches and a design
// point covers 2 x 2 pixels. The plain program's viewport uses the same two values.
constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 640;
// With an odd number of rounds the median is the figure of one measured round: of nine sorted
// values, the fifth.
constexpr int kRounds = 9;
constexpr int kFramesPerRound = 20;

// Takes positions in design points with the origin at the lower left; u_scale stretches them to
// 0..2 and the subtraction moves that to the clip range -1..1.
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

// `count` sprites of one 256 x 256 atlas under its batch node, turned and scaled, all on screen.
engine::Scene* makeScene(engine::Texture2D* atlas, int count) {
    std::vector<engine::RefPtr<engine::SpriteFrame>> frames;
    // The frames are 32 x 32 cells on a 64-pixel grid, four to a row: f = 5 gives column 1, row 1,
    // so its corner is at (64, 64). The row relies on integer division.
    for (int f = 0; f < 16; ++f)
        frames.emplace_back(engine::SpriteFrame::createWithTextureInPixels(
            atlas, engine::Rect(float(f % 4) * 64, float(f / 4) * 64, 32, 32), false, engine::Vec2(),
            engine::Size(32, 32)));
    engine::Scene* scene = engine::Scene::create();
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::createWithTexture(atlas);
    scene->addChild(batch);
    for (int i = 0; i < count; ++i) {
        engine::Sprite* s = engine::Sprite::createWithSpriteFrame(frames[i % 16].get());
        // The remainders keep sprite centres within x 20..459 and y 20..299 of the 480 x 320
        // design. For i = 13, 481 % 440 = 41 and 689 % 280 = 129, which puts the centre at (61,
        // 149).
        s->setPosition(engine::Vec2(float(20 + (i * 37) % 440), float(20 + (i * 53) % 280)));
        s->setRotation(float(i % 360));
        // Cycles through five scales, 0.5, 0.75, 1, 1.25 and 1.5, so a sprite is 16 to 48 points
        // wide before it is turned.
        s->setScale(0.5f + float(i % 5) * 0.25f);
        batch->addChild(s);
    }
    return scene;
}

GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The plain program: one buffer of every quad, one index buffer, one draw call a frame.
struct PlainGles2 {
    // Zero names and -1 locations mean "not built yet"; GL ignores both when they are deleted or
    // set.
    GLuint program = 0, vertices = 0, indices = 0, texture = 0;
    GLint scale = -1, sampler = -1;
    std::vector<engine::RenderQuad> quads;

    // Needs a current GL context. Takes the quads by value and keeps them, because frame() uploads
    // them again each time and the caller reads their number for a counter.
    void build(const engine::Image& atlas, std::vector<engine::RenderQuad> q) {
        quads = std::move(q);
        program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER, kVertexShader));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragmentShader));
        // Attribute locations only take effect at the next link, so they are bound before
        // glLinkProgram. frame() relies on the fixed numbers 0, 1 and 2 and does not look them up.
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_texCoord");
        glBindAttribLocation(program, 2, "a_color");
        glLinkProgram(program);
        scale = glGetUniformLocation(program, "u_scale");
        sampler = glGetUniformLocation(program, "u_texture");
        std::vector<GLushort> index;
        for (size_t i = 0; i < quads.size(); ++i) {
            // Each quad is four consecutive vertices, split into two triangles that share the
            // corners 0 and 2. Quad 3 starts at vertex 12 and gives 12, 13, 14, 12, 14, 15. The
            // indices are 16 bits wide, which reaches 16,384 quads; the largest run, 10,000
            // sprites at one quad each, ends at vertex 39,999.
            const auto b = static_cast<GLushort>(i * 4);
            for (GLushort k : {0, 1, 2, 0, 2, 3})
                index.push_back(static_cast<GLushort>(b + k));
        }
        glGenBuffers(1, &indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(index.size() * sizeof(GLushort)), index.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &vertices);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The texture has only level 0. GL's default minifying filter expects mipmaps, and without
        // this setting the texture would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, atlas.widthPixels, atlas.heightPixels, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, atlas.rgba.data());
    }
    void frame() const {
        // The engine's renderer draws on the same context between these rounds, so the state this
        // frame depends on is set again here and not just once in build().
        glViewport(0, 0, kWindowWidth, kWindowHeight);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        // Maps the 480 x 320 design to clip space together with the shader's subtraction: x = 240
        // becomes 1 and then 0, the middle of the window.
        glUniform2f(scale, 2.f / 480.f, 2.f / 320.f);
        glUniform1i(sampler, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(engine::RenderQuad)), quads.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        // The vertex buffer is the quad array as it lies in memory, so the stride is one
        // RenderVertex and the offsets come from its fields. A change to that struct's field types
        // must be matched in the three calls below.
        const GLsizei stride = sizeof(engine::RenderVertex);
        for (GLuint a : {0u, 1u, 2u})
            glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(engine::RenderVertex, xPoints)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(engine::RenderVertex, u)));
        // GL_TRUE normalises the four colour bytes, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(engine::RenderVertex, color)));
        // Six indices per quad, 6,000 for 1,000 quads. The null pointer is an offset of zero into
        // the bound index buffer.
        glDrawElements(GL_TRIANGLES, GLsizei(quads.size() * 6), GL_UNSIGNED_SHORT, nullptr);
    }
    // Deleting GL objects needs their context, so this object must go before the window that owns
    // it.
    ~PlainGles2() {
        glDeleteBuffers(1, &vertices);
        glDeleteBuffers(1, &indices);
        glDeleteTextures(1, &texture);
        glDeleteProgram(program);
    }
};

// Sorts its own copy, leaving the caller's order alone. An even count gives the upper of the two
// middle values, and an empty list gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Mean wall time of one frame over a round. glFinish blocks until GL has completed the work, so
// the time covers the drawing itself and not just the queuing of commands.
template <class Frame> double secondsPerFrame(engine::SdlWindow& window, Frame frame) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFramesPerRound; ++i) {
        frame();
        window.swapBuffers();
        glFinish();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFramesPerRound;
}

void engineAgainstPlain(benchmark::State& state, bool headless) {
    const int count = static_cast<int>(state.range(0));
    if (!headless && !std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY (run under xvfb-run)");
        return;
    }
    // SDL reads this variable when its video driver starts, so it is set before the window is
    // created. The windowed run clears it because a headless run earlier in the same process
    // leaves it set.
    if (headless)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    engine::SdlWindow::Options o;
    o.widthPixels = kWindowWidth;
    o.heightPixels = kWindowHeight;
    o.headless = headless;
    // With vsync on, both programs would wait for the display's refresh and the ratio would drift
    // towards 1 whatever each one costs.
    o.vsync = false;
    std::string error;
    auto window = engine::SdlWindow::create(o, error);
    auto gles2 = std::make_unique<engine::Gles2Renderer>();
    // The window is tested first, so init() runs only once there is a window to supply the
    // context.
    if (!window || !gles2->init(error)) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    engine::Director& director = engine::Director::getInstance();
    director.reset();
    const engine::Image atlasImage = engine::Image::solid(256, 256, 200, 120, 60, 255);
    engine::RefPtr<engine::Texture2D> atlas(engine::Texture2D::createWithImage(atlasImage, "", 1.f));
    director.setFrameSize(engine::Size(kWindowWidth, kWindowHeight));
    director.setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FixedHeight);
    director.runWithScene(makeScene(atlas.get(), count));
    // The only step of the run. The timed frames call drawFrame() alone, so the sprites stand
    // still and the quads recorded next stay equal to what the engine draws.
    director.step(1.f / 60.f);

    // The quads the engine hands over, recorded once for the plain program.
    engine::NullRenderer recorder;
    // Goes through the same scene walk as the timed frames but ends in the null renderer, which
    // gives the plain program the engine's own quads.
    engine::SceneRenderer recording(&recorder);
    director.setSceneDrawer(&recording);
    director.drawFrame();
    PlainGles2 plain;
    plain.build(atlasImage, recorder.allQuads());

    engine::SceneRenderer drawer(gles2.get());
    director.setSceneDrawer(&drawer);
    std::vector<double> ratios, engineTimes, plainTimes;
    // The benchmarks are registered with one iteration, so this body runs once and does all the
    // rounds. The library's own time therefore spans both programs, 360 frames in total; the
    // counters hold the comparison.
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const double e = secondsPerFrame(*window, [&] { director.drawFrame(); });
            const double p = secondsPerFrame(*window, [&] { plain.frame(); });
            // The two times of a round are taken back to back, so a slow spell of the machine
            // tends to hit both. 2.1 ms against 2.0 ms gives 1.05.
            ratios.push_back(e / p);
            engineTimes.push_back(e);
            plainTimes.push_back(p);
        }
    }
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_median"] = median(ratios);
    state.counters["engine_ms"] = median(engineTimes) * 1e3;
    state.counters["plain_ms"] = median(plainTimes) * 1e3;
    state.counters["quads"] = double(plain.quads.size());
    state.counters["engine_draw_calls"] = double(gles2->getLastFrameStats().drawCalls);
    // The director holds a pointer to the local drawer, so it is detached before the drawer goes
    // out of scope. The locals are then destroyed in reverse order, with the plain program and the
    // renderer going before the window.
    director.setSceneDrawer(nullptr);
    director.reset();
}

void BM_SpritesEngineOverPlainGles2Headless(benchmark::State& state) {
    engineAgainstPlain(state, true);
}
BENCHMARK(BM_SpritesEngineOverPlainGles2Headless)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("sprites")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SpritesEngineOverPlainGles2Window(benchmark::State& state) {
    engineAgainstPlain(state, false);
}
BENCHMARK(BM_SpritesEngineOverPlainGles2Window)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("sprites")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

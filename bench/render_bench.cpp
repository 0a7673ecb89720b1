// Renderer cost per frame: 1,000 sprites over 4 atlases drawn through the scene walk, on the null
// renderer (the engine's own CPU work: tree walk, transforms, batching) and on the GLES 2 renderer
// over an offscreen software context; and the headless host loop on an empty scene.
// Counters: draw calls and quads per frame. Goals: < 1 ms CPU per frame for the sprites, one draw
// call per atlas-and-blend run, >= 5,000 headless frames per second for the empty scene.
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

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kAtlases = 4;
constexpr int kSprites = 1000;
constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 640;

struct Atlas {
    engine::RefPtr<engine::Texture2D> texture;
    std::vector<engine::RefPtr<engine::SpriteFrame>> frames;
};

std::vector<Atlas> makeAtlases() {
    std::vector<Atlas> atlases;
    for (int a = 0; a < kAtlases; ++a) {
        Atlas atlas;
        auto shade = static_cast<uint8_t>(60 * a + 40);
        atlas.texture.reset(engine::Texture2D::createWithImage(
            engine::Image::solid(256, 256, shade, 255 - shade, 128, 255), "", 1.f));
        for (int f = 0; f < 16; ++f)
            atlas.frames.emplace_back(engine::SpriteFrame::createWithTextureInPixels(
                atlas.texture.get(), engine::Rect(float(f % 4) * 64, float(f / 4) * 64, 32, 32), f % 3 == 0,
                engine::Vec2(), engine::Size(32, 32)));
        atlases.push_back(std::move(atlas));
    }
    return atlases;
}

// 250 sprites under each atlas's batch node; `interleaved` instead alternates the atlases sprite by
// sprite (the worst case for batching).
engine::Scene* makeScene(const std::vector<Atlas>& atlases, bool interleaved) {
    engine::Scene* scene = engine::Scene::create();
    std::vector<engine::Node*> parents;
    for (const Atlas& atlas : atlases) {
        engine::Node* parent = interleaved ? static_cast<engine::Node*>(scene)
                                           : engine::SpriteBatchNode::createWithTexture(atlas.texture.get());
        if (!interleaved)
            scene->addChild(parent);
        parents.push_back(parent);
    }
    for (int i = 0; i < kSprites; ++i) {
        const int a = interleaved ? i % kAtlases : i / (kSprites / kAtlases);
        engine::Sprite* s = engine::Sprite::createWithSpriteFrame(atlases[a].frames[i % 16].get());
        s->setPosition(engine::Vec2(float((i * 37) % 480), float((i * 53) % 320)));
        s->setRotation(float(i % 360));
        s->setScale(0.5f + float(i % 5) * 0.25f);
        parents[a]->addChild(s);
    }
    return scene;
}

// Resets the director first (which drains the autorelease pool), so the scene is made afterwards.
template <class MakeScene> void setUpDirector(engine::SceneRenderer& drawer, MakeScene make) {
    engine::Director& d = engine::Director::getInstance();
    d.reset();
    engine::Scene* scene = make();
    d.setFrameSize(engine::Size(kWindowWidth, kWindowHeight));
    d.setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FixedHeight);
    d.setSceneDrawer(&drawer);
    d.runWithScene(scene);
}

void report(benchmark::State& state, const engine::Renderer& r) {
    state.counters["drawCalls"] = double(r.getLastFrameStats().drawCalls);
    state.counters["quads"] = double(r.getLastFrameStats().quads);
}

void BM_ThousandSpritesNullRenderer(benchmark::State& state) {
    const bool interleaved = state.range(0) != 0;
    auto atlases = makeAtlases();
    engine::NullRenderer renderer;
    renderer.setRecording(false);
    engine::SceneRenderer drawer(&renderer);
    setUpDirector(drawer, [&] { return makeScene(atlases, interleaved); });
    for (auto _ : state)
        engine::Director::getInstance().drawFrame();
    report(state, renderer);
    engine::Director::getInstance().setSceneDrawer(nullptr);
    engine::Director::getInstance().reset();
}
BENCHMARK(BM_ThousandSpritesNullRenderer)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("interleaved")
    ->Unit(benchmark::kMicrosecond);

struct GlSurface {
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::Gles2Renderer> renderer;
    bool open(benchmark::State& state) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::SdlWindow::Options o;
        o.widthPixels = kWindowWidth;
        o.heightPixels = kWindowHeight;
        o.headless = true;
        std::string error;
        window = engine::SdlWindow::create(o, error);
        renderer = std::make_unique<engine::Gles2Renderer>();
        if (!window || !renderer->init(error)) {
            state.SkipWithError(("no GL context: " + error).c_str());
            return false;
        }
        return true;
    }
    ~GlSurface() {
        engine::Director::getInstance().setSceneDrawer(nullptr);
        engine::Director::getInstance().reset();
        renderer.reset();
        window.reset();
    }
};

// Submission through GL, swap included. The CPU column is the main thread (the renderer's own
// work and the driver calls); llvmpipe rasterises on worker threads, the part a GPU does on a device.
void BM_ThousandSpritesGles2(benchmark::State& state) {
    GlSurface gl;
    if (!gl.open(state))
        return;
    auto atlases = makeAtlases();
    engine::SceneRenderer drawer(gl.renderer.get());
    setUpDirector(drawer, [&] { return makeScene(atlases, false); });
    for (auto _ : state) {
        engine::Director::getInstance().drawFrame();
        gl.window->swapBuffers();
    }
    report(state, *gl.renderer);
}
BENCHMARK(BM_ThousandSpritesGles2)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The headless host's frame on an empty scene: step at 1/60 s, draw, swap.
void BM_HeadlessEmptySceneFrame(benchmark::State& state) {
    GlSurface gl;
    if (!gl.open(state))
        return;
    engine::SceneRenderer drawer(gl.renderer.get());
    setUpDirector(drawer, [] { return engine::Scene::create(); });
    for (auto _ : state) {
        engine::Director::getInstance().step(1.f / 60.f);
        engine::Director::getInstance().drawFrame();
        gl.window->swapBuffers();
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessEmptySceneFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

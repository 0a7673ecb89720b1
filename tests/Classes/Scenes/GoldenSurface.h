// The offscreen 960 x 640 GL surface the golden screenshot fixtures draw their scenes on: a headless
// window, the GLES 2 renderer and a scene drawer over it, opened in a fixture's SetUp and closed in
// its TearDown (the renderer lets its GL objects go while the context is still there).
#pragma once

#include "engine/SceneRenderer.h"
#include "gles2/Gles2Renderer.h"
#include "sdl/SdlWindow.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace scenetest {

struct GoldenSurface {
    // "" when the surface is up; otherwise why it could not be (the fixture skips its test).
    std::string open() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::SdlWindow::Options options;
        options.widthPixels = 960;
        options.heightPixels = 640;
        options.headless = true;
        options.vsync = false;
        std::string error;
        window = engine::SdlWindow::create(options, error);
        if (!window)
            return "no GL context here: " + error;
        renderer = std::make_unique<engine::Gles2Renderer>();
        if (!renderer->init(error))
            return "the GL context cannot run the renderer: " + error;
        drawer = std::make_unique<engine::SceneRenderer>(renderer.get());
        return std::string();
    }
    void close() {
        if (renderer)
            renderer->releaseGlObjects();
        drawer.reset();
        renderer.reset();
        window.reset();
    }

    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::Gles2Renderer> renderer;
    std::unique_ptr<engine::SceneRenderer> drawer;
};

} // namespace scenetest

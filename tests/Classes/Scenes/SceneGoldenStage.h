// Fixture for golden screenshots of whole scenes: the scene stage drawn through the GLES 2 renderer
// (Mesa's software rasteriser under SDL's offscreen driver) at 960 x 640 pixels; `shoot` enters a
// scene in a language, lets it settle and compares the frame with tests/golden/gles2/<name>.png
// (VARNETIDE_UPDATE_GOLDEN=1 rewrites it; candidates land in <build>/golden-candidates/).
#pragma once

#include "SceneStage.h"

#include "support/GoldenImage.h"

#include "engine/Image.h"
#include "engine/SceneRenderer.h"
#include "gles2/Gles2Renderer.h"
#include "sdl/SdlWindow.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace scenetest {

class SceneGoldenStage : public SceneStage {
protected:
    void SetUp() override {
        SceneStage::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::SdlWindow::Options options;
        options.widthPixels = 960;
        options.heightPixels = 640;
        options.headless = true;
        options.vsync = false;
        std::string error;
        window = engine::SdlWindow::create(options, error);
        if (!window)
            GTEST_SKIP() << "no GL context here: " << error;
        renderer = std::make_unique<engine::Gles2Renderer>();
        if (!renderer->init(error))
            GTEST_SKIP() << "the GL context cannot run the renderer: " << error;
        drawer = std::make_unique<engine::SceneRenderer>(renderer.get());
        director().setSceneDrawer(drawer.get());
    }
    void TearDown() override {
        director().setSceneDrawer(nullptr);
        SceneStage::TearDown();
        if (renderer)
            renderer->releaseGlObjects();
        drawer.reset();
        renderer.reset();
        window.reset();
    }
    // Some coins, stars and levels, best scores of chapters 0 and 1, chapter 1 chosen, a few items
    // in stock and one characteristic raised: enough for every counter of the menus to show.
    static void someProgress() {
        InfoMgr* record = info();
        record->setTotalCoinCnt(45678);
        record->setTotalStarCnt(25);
        record->setUserLevel(8);
        record->setChapterBest(0, 2500);
        record->setChapterBest(1, 123456);
        record->setChapterNum(1);
        record->addPurchasedItemCnt(1, 2);
        record->addPurchasedItemCnt(3, 12);
        record->setCharacteristicLevel(0, 2, 3);
    }

    // Enters `sceneType` in `language`, runs `prepare`, waits `settleSeconds` and compares the frame
    // with "<name>_en" or "<name>_ko".
    void shoot(int sceneType, const std::string& name, int language, void (*prepare)() = nullptr,
               float settleSeconds = 1.f) {
        common()->languageCode = language;
        enter(sceneType);
        if (prepare)
            prepare();
        stepSeconds(settleSeconds);
        director().drawFrame();
        engine::Image got;
        ASSERT_TRUE(renderer->readPixels(got.rgba, got.widthPixels, got.heightPixels));
        testsupport::expectMatchesGolden(got, name + (language == LanguageCode::Korean ? "_ko" : "_en"));
    }

    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::Gles2Renderer> renderer;
    std::unique_ptr<engine::SceneRenderer> drawer;
};

} // namespace scenetest

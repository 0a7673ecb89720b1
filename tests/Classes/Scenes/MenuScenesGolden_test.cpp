// Golden screenshots of the character, pet, achievement and shop scenes in English and Korean,
// drawn from the built assets through the GLES 2 renderer (Mesa's software rasteriser under SDL's
// offscreen driver) at 960 x 640 pixels, on a record with some progress so every kind of card and
// row shows. Compared with tests/golden/gles2/scene_<name>_<language>.png; to refresh them look at
// <build>/golden-candidates/ or run with VARNETIDE_UPDATE_GOLDEN=1.
#include "SceneStage.h"

#include "JLib/JSwellButton.h"
#include "Scenes/PetScene.h"

#include "support/GoldenImage.h"

#include "engine/Image.h"
#include "engine/SceneRenderer.h"
#include "gles2/Gles2Renderer.h"
#include "sdl/SdlWindow.h"

#include <cstdlib>
#include <memory>
#include <string>

using namespace engine;

namespace {

class MenuScenesGolden : public scenetest::SceneStage {
protected:
    void SetUp() override {
        SceneStage::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SdlWindow::Options options;
        options.widthPixels = 960;
        options.heightPixels = 640;
        options.headless = true;
        options.vsync = false;
        std::string error;
        window = SdlWindow::create(options, error);
        if (!window)
            GTEST_SKIP() << "no GL context here: " << error;
        renderer = std::make_unique<Gles2Renderer>();
        if (!renderer->init(error))
            GTEST_SKIP() << "the GL context cannot run the renderer: " << error;
        drawer = std::make_unique<SceneRenderer>(renderer.get());
        director().setSceneDrawer(drawer.get());
        someProgress();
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
    // Character 1 and pets 1 and 2 bought, pet 1 chosen at level 4, a few achievements on the way.
    static void someProgress() {
        InfoMgr* record = info();
        record->setTotalCoinCnt(123456);
        record->setTotalStarCnt(78);
        record->setUserLevel(12);
        record->setCharacterOpen(1);
        record->setPetOpen(1);
        record->setPetOpen(2);
        record->setPetLevel(1, 4);
        record->setPetNum(1);
        record->addAccumChapterScore(1, 1234567);
        record->addAccumItemCnt(1, 1000);
    }
    void shoot(int sceneType, const std::string& name, int language, void (*prepare)() = nullptr) {
        common()->languageCode = language;
        enter(sceneType);
        if (prepare)
            prepare();
        stepSeconds(1.f); // the reels and any popup have settled
        director().drawFrame();
        Image got;
        ASSERT_TRUE(renderer->readPixels(got.rgba, got.widthPixels, got.heightPixels));
        testsupport::expectMatchesGolden(got, "scene_" + name + (language == 7 ? "_ko" : "_en"));
    }

    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<Gles2Renderer> renderer;
    std::unique_ptr<SceneRenderer> drawer;
};

class MenuScenesGoldenByLanguage : public MenuScenesGolden, public ::testing::WithParamInterface<int> {};

TEST_P(MenuScenesGoldenByLanguage, Character) {
    shoot(SceneType::Character, "character", GetParam());
}

TEST_P(MenuScenesGoldenByLanguage, Pet) {
    shoot(SceneType::Pet, "pet", GetParam());
}

TEST_P(MenuScenesGoldenByLanguage, PetLevelUp) {
    shoot(SceneType::Pet, "pet_levelup", GetParam(), [] {
        PetScene* scene = sceneLayer<PetScene>();
        ASSERT_NE(scene, nullptr);
        tapButton(scene->getCard(1)->levelUpButton);
    });
}

TEST_P(MenuScenesGoldenByLanguage, Achievements) {
    shoot(SceneType::Achieve, "achieve", GetParam());
}

TEST_P(MenuScenesGoldenByLanguage, CoinShop) {
    shoot(SceneType::CoinShop, "coinshop", GetParam());
}

TEST_P(MenuScenesGoldenByLanguage, StarShop) {
    shoot(SceneType::StarShop, "starshop", GetParam());
}

INSTANTIATE_TEST_SUITE_P(EnglishAndKorean, MenuScenesGoldenByLanguage, ::testing::Values(0, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 7 ? "Korean" : "English");
                         });

} // namespace

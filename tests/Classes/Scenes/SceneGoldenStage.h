// Fixture for golden screenshots of whole scenes: the scene stage drawn through the GLES 2 renderer
// (Mesa's software rasteriser under SDL's offscreen driver) at 960 x 640 pixels; `shoot` enters a
// scene in a language, lets it settle and compares the frame with tests/golden/gles2/<name>.png
// (VARNETIDE_UPDATE_GOLDEN=1 rewrites it; candidates land in <build>/golden-candidates/).
#pragma once

#include "SceneStage.h"

#include "GoldenSurface.h"
#include "support/GoldenImage.h"

#include "engine/Image.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace scenetest {

class SceneGoldenStage : public SceneStage {
protected:
    void SetUp() override {
        SceneStage::SetUp();
        if (const std::string why = gl.open(); !why.empty())
            GTEST_SKIP() << why;
        director().setSceneDrawer(gl.drawer.get());
    }
    void TearDown() override {
        director().setSceneDrawer(nullptr);
        SceneStage::TearDown();
        gl.close();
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
        ASSERT_TRUE(gl.renderer->readPixels(got.rgba, got.widthPixels, got.heightPixels));
        testsupport::expectMatchesGolden(got, name + (language == LanguageCode::Korean ? "_ko" : "_en"));
    }

    scenetest::GoldenSurface gl;
};

} // namespace scenetest

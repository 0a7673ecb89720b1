// Golden screenshots of the title, the chapter scene and the power-up scene (with its level-up card
// and the bingo board) in English and Korean, on a record with some progress so prices, locks,
// best scores and stocks all show.
#include "SceneGoldenStage.h"

#include "JLib/JSwellButton.h"
#include "Run/BingoGame.h"
#include "Scenes/PowerScene.h"

namespace {

class FlowScenesGolden : public scenetest::SceneGoldenStage, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        SceneGoldenStage::SetUp();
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
};

// Between two hops of the title, with the touch prompt showing.
TEST_P(FlowScenesGolden, Title) {
    shoot(SceneType::Main, "scene_title", GetParam(), nullptr, 3.7f);
}

TEST_P(FlowScenesGolden, Chapters) {
    shoot(SceneType::Chapter, "scene_chapter", GetParam());
}

TEST_P(FlowScenesGolden, PowerUp) {
    shoot(SceneType::Power, "scene_power", GetParam(), [] {
        PowerScene* scene = sceneLayer<PowerScene>();
        ASSERT_NE(scene, nullptr);
        tapButton(scene->getItemButton(3));
    });
}

TEST_P(FlowScenesGolden, PowerUpLevelCard) {
    shoot(SceneType::Power, "scene_power_levelup", GetParam(), [] {
        PowerScene* scene = sceneLayer<PowerScene>();
        ASSERT_NE(scene, nullptr);
        tapButton(scene->getCharacteristicButton(2));
    });
}

TEST_P(FlowScenesGolden, Bingo) {
    shoot(SceneType::Power, "scene_bingo", GetParam(), [] {
        PowerScene* scene = sceneLayer<PowerScene>();
        ASSERT_NE(scene, nullptr);
        srand48(9);
        scene->getBingoGame()->openGame();
    });
}

INSTANTIATE_TEST_SUITE_P(EnglishAndKorean, FlowScenesGolden, ::testing::Values(0, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 7 ? "Korean" : "English");
                         });

} // namespace

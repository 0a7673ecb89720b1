// Golden screenshots of the power-up scene (an item chosen, the level-up card, the bingo board) in
// English and Korean, on a record with some coins, stocks and a raised characteristic.
#include "SceneGoldenStage.h"

#include "JLib/JSwellButton.h"
#include "Scenes/BingoGame.h"
#include "Scenes/PowerScene.h"

namespace {

class PowerSceneGolden : public scenetest::SceneGoldenStage, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        SceneGoldenStage::SetUp();
        someProgress();
    }
};

TEST_P(PowerSceneGolden, PowerUp) {
    shoot(SceneType::Power, "scene_power", GetParam(), [] {
        PowerScene* scene = sceneLayer<PowerScene>();
        ASSERT_NE(scene, nullptr);
        tapButton(scene->getItemButton(3));
    });
}

TEST_P(PowerSceneGolden, PowerUpLevelCard) {
    shoot(SceneType::Power, "scene_power_levelup", GetParam(), [] {
        PowerScene* scene = sceneLayer<PowerScene>();
        ASSERT_NE(scene, nullptr);
        tapButton(scene->getCharacteristicButton(2));
    });
}

TEST_P(PowerSceneGolden, Bingo) {
    shoot(SceneType::Power, "scene_bingo", GetParam(), [] {
        PowerScene* scene = sceneLayer<PowerScene>();
        ASSERT_NE(scene, nullptr);
        srand48(9);
        scene->getBingoGame()->openGame();
    });
}

INSTANTIATE_TEST_SUITE_P(EnglishAndKorean, PowerSceneGolden, ::testing::Values(0, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 7 ? "Korean" : "English");
                         });

} // namespace

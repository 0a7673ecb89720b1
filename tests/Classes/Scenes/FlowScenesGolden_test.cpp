// Golden screenshots of the title and the chapter scene in English and Korean, on a record with
// some progress so prices, locks and best scores show. (The power-up scene's are in
// PowerSceneGolden_test.cpp, so each program stays short.)
#include "SceneGoldenStage.h"

namespace {

class FlowScenesGolden : public scenetest::SceneGoldenStage, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        SceneGoldenStage::SetUp();
        someProgress();
    }
};

// Between two hops of the title, with the touch prompt showing.
TEST_P(FlowScenesGolden, Title) {
    shoot(SceneType::Main, "scene_title", GetParam(), nullptr, 3.7f);
}

TEST_P(FlowScenesGolden, Chapters) {
    shoot(SceneType::Chapter, "scene_chapter", GetParam());
}

INSTANTIATE_TEST_SUITE_P(EnglishAndKorean, FlowScenesGolden, ::testing::Values(0, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 7 ? "Korean" : "English");
                         });

} // namespace

#include "Scenes/PlaceholderScene.h"
#include "Scenes/SceneFactory.h"

#include "SceneStage.h"

namespace {

using scenetest::SceneStage;

class SceneFactoryTest : public SceneStage {};

// Every scene type, and numbers that are no scene type, give a scene; the placeholder records the
// type it stands for, as a real scene records its own.
TEST_F(SceneFactoryTest, EveryTypeGivesAScene) {
    for (int type : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1000}) {
        SCOPED_TRACE(type);
        engine::RefPtr<engine::Scene> scene(SceneFactory::create(type));
        ASSERT_NE(scene.get(), nullptr);
        if (SceneFactory::hasScene(type))
            continue;
        director().runWithScene(scene.get());
        step();
        PlaceholderScene* placeholder = sceneLayer<PlaceholderScene>();
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->getStandInType(), type);
        EXPECT_EQ(common()->getCurSceneType(), type);
        director().reset();
    }
}

// The loading-layer flag is set before the next scene is built (the scene reads it while it is
// made), and only entering or leaving the run sets it.
TEST_F(SceneFactoryTest, ReplaceSetsTheLoadingFlagForTheTrip) {
    struct Trip {
        int from, to;
        bool loading;
    };
    const Trip trips[] = {
        {SceneType::Main, SceneType::Chapter, false},    {SceneType::Chapter, SceneType::Power, false},
        {SceneType::Power, SceneType::Game, true},       {SceneType::Game, SceneType::Power, true},
        {SceneType::Game, SceneType::Chapter, true},     {SceneType::Power, SceneType::Character, false},
        {SceneType::Chapter, SceneType::Achieve, false},
    };
    for (const Trip& t : trips) {
        SCOPED_TRACE(std::to_string(t.from) + " -> " + std::to_string(t.to));
        enter(t.from);
        engine::Scene* before = director().getRunningScene();
        common()->setCurSceneType(t.from);
        common()->loadWithLoadingLayer = !t.loading;
        SceneFactory::replaceScene(t.to);
        EXPECT_EQ(common()->loadWithLoadingLayer, t.loading);
        finishChange();
        EXPECT_NE(director().getRunningScene(), before);
        EXPECT_FALSE(director().isInTransition());
        director().reset();
    }
}

// A placeholder goes back to the title on the back key and on a touch, once. (Every scene type
// has its scene by now, so a number that is no scene type stands in.)
TEST_F(SceneFactoryTest, PlaceholderLeadsBackToTheTitle) {
    constexpr int kNoSuchScene = 9;
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "back key" : "touch");
        enter(kNoSuchScene);
        if (byKey)
            back();
        else
            tap(common()->getDesignMidPoint());
        ASSERT_TRUE(director().hasPendingScene() || director().isInTransition());
        finishChange();
        EXPECT_EQ(common()->getCurSceneType(), SceneType::Main);
        director().reset();
    }
}

} // namespace

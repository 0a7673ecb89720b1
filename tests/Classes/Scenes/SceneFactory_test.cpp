#include "Scenes/SceneFactory.h"

#include "SceneStage.h"

namespace {

using scenetest::SceneStage;

class SceneFactoryTest : public SceneStage {};

// Each of the nine scene types gives its scene, which records its own type once it runs; a number
// that is no scene type gives none and says so.
TEST_F(SceneFactoryTest, EveryTypeGivesItsSceneAndNoOtherNumberDoes) {
    for (int type : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1000}) {
        SCOPED_TRACE(type);
        const bool known = type >= SceneType::Main && type <= SceneType::StarShop;
        EXPECT_EQ(SceneFactory::hasScene(type), known);
        logLines.clear();
        engine::RefPtr<engine::Scene> scene(SceneFactory::create(type));
        if (!known) {
            EXPECT_EQ(scene.get(), nullptr);
            EXPECT_TRUE(logged(std::to_string(type) + " is no scene type"));
            continue;
        }
        ASSERT_NE(scene.get(), nullptr);
        director().runWithScene(scene.get());
        step();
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

// Asked for a number that is no scene type, the scene on screen stays, nothing is queued and the
// loading flag keeps its value.
TEST_F(SceneFactoryTest, AnUnknownSceneNumberIsLoggedAndIgnored) {
    for (int type : {-1, 9, 1000}) {
        SCOPED_TRACE(type);
        enter(SceneType::Main);
        engine::Scene* before = director().getRunningScene();
        common()->loadWithLoadingLayer = true;
        logLines.clear();
        SceneFactory::replaceScene(type);
        EXPECT_FALSE(director().hasPendingScene());
        EXPECT_TRUE(logged(std::to_string(type) + " is no scene type"));
        finishChange();
        EXPECT_EQ(director().getRunningScene(), before);
        EXPECT_EQ(common()->getCurSceneType(), SceneType::Main);
        EXPECT_TRUE(common()->loadWithLoadingLayer);
        director().reset();
    }
}

} // namespace

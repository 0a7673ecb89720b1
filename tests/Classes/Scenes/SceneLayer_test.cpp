#include "Scenes/SceneLayer.h"

#include "JLib/JNumberReel.h"
#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"
#include "JLib/JToggleButton.h"
#include "Scenes/PopupMgr.h"

#include "SceneStage.h"
#include "Scenes/GameScene.h"

#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace {

using scenetest::SceneStage;

// A menu scene of a chosen type with every piece of the base: the top bar, the option boxes, the
// dimmer and the common popup.
class MenuLikeScene : public SceneLayer {
public:
    static int nextType;
    static MenuLikeScene* create() { return engine::makeAutoreleased<MenuLikeScene>(); }
    void loadResource() override {
        GameCommon::getInstance()->setCurSceneType(nextType);
        SceneLayer::loadResource();
        loadDimmer();
        if (nextType != SceneType::Game)
            loadCommonHUD();
        loadOption();
        loadPopup();
    }
    void backClicked(engine::Ref*) override { ++backs; }
    int backs = 0;

protected:
    MenuLikeScene() = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
};
int MenuLikeScene::nextType = SceneType::Chapter;

class SceneLayerTest : public SceneStage {
protected:
    MenuLikeScene* open(int type) {
        MenuLikeScene::nextType = type;
        engine::Scene* scene = engine::Scene::create();
        MenuLikeScene* layer = MenuLikeScene::create();
        scene->addChild(layer);
        director().runWithScene(scene);
        step();
        return layer;
    }
    static bool enabled(const JSwellButton* b) { return b && b->isEnabled(); }
};

TEST_F(SceneLayerTest, TopBarShowsTheRecordAndTheBadgeStaysCentred) {
    for (int level : {1, 9, 10, 100}) {
        SCOPED_TRACE(level);
        info()->setTotalCoinCnt(1234567);
        info()->setTotalStarCnt(42);
        info()->setUserLevel(level);
        CalcMgr::resetForTests();
        MenuLikeScene* layer = open(SceneType::Chapter);
        ASSERT_NE(layer->getCoinReel(), nullptr);
        EXPECT_EQ(layer->getCoinReel()->getNumber(), 1234567);
        EXPECT_EQ(layer->getStarReel()->getNumber(), 42);
        EXPECT_EQ(layer->getLevelReel()->getNumber(), level);
        const float dotWidth = layer->getLevelDot()->getContentSize().width;
        const float centre =
            layer->getLevelDot()->getPositionX() + (dotWidth + layer->getLevelReel()->getWidth()) / 2.f;
        EXPECT_FLOAT_EQ(centre, SceneLayer::kLevelBadgeCentreX);
        // Buttons at their places from the right edge.
        EXPECT_FLOAT_EQ(layer->getBackButton()->getPositionX(), 480.f - 23.f);
        EXPECT_FLOAT_EQ(layer->getAchieveButton()->getPositionX(), 480.f - 63.f);
        EXPECT_FLOAT_EQ(layer->getOptionsButton()->getPositionX(), 480.f - 103.f);
        director().reset();
    }
}

TEST_F(SceneLayerTest, OptionsDropDisableTheBarAndFoldBack) {
    MenuLikeScene* layer = open(SceneType::Power);
    JSprite* music = layer->getOptionBox(0);
    JSprite* sound = layer->getOptionBox(1);
    ASSERT_NE(music, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(music->isVisible());
    tapButton(layer->getOptionsButton());
    EXPECT_TRUE(layer->isOptionBusy());
    EXPECT_TRUE(layer->isPausablesPaused());
    // A second press while the boxes move does nothing.
    tapButton(layer->getOptionsButton());
    stepSeconds(0.3f);
    EXPECT_FALSE(layer->isOptionBusy());
    EXPECT_FLOAT_EQ(music->getPositionY(), 212.f);
    EXPECT_FLOAT_EQ(sound->getPositionY(), 150.f);
    EXPECT_TRUE(layer->isDimmerShown());
    EXPECT_TRUE(enabled(layer->getOptionsButton()));
    EXPECT_FALSE(enabled(layer->getAchieveButton()));
    EXPECT_FALSE(enabled(layer->getBackButton()));
    EXPECT_GT(layer->getOptionsButton()->getZOrder(), SceneLayer::kDimmerZOrder);

    tapButton(layer->getOptionsButton());
    stepSeconds(0.5f);
    EXPECT_FALSE(music->isVisible());
    EXPECT_FALSE(sound->isVisible());
    EXPECT_FALSE(layer->isDimmerShown());
    EXPECT_FALSE(layer->getDimmer()->isVisible());
    EXPECT_FALSE(layer->isPausablesPaused());
    EXPECT_TRUE(enabled(layer->getOptionsButton()));
    EXPECT_TRUE(enabled(layer->getAchieveButton()));
    EXPECT_TRUE(enabled(layer->getBackButton()));
    EXPECT_EQ(layer->getOptionsButton()->getZOrder(), SceneLayer::kHudZOrder);
}

// The toggles store the option: music is option 0, sound option 1.
TEST_F(SceneLayerTest, TogglesStoreTheOptions) {
    MenuLikeScene* layer = open(SceneType::Chapter);
    tapButton(layer->getOptionsButton());
    stepSeconds(0.3f);
    for (int option : {0, 1}) {
        SCOPED_TRACE(option);
        auto* toggle =
            dynamic_cast<JToggleButton*>(layer->getOptionBox(option)->getChildByTag(2000 + option));
        ASSERT_NE(toggle, nullptr);
        EXPECT_TRUE(toggle->isOn());
        tap(toggle->getParent()->convertToWorldSpace(toggle->getPosition()));
        EXPECT_FALSE(info()->isOptionOn(option));
        tap(toggle->getParent()->convertToWorldSpace(toggle->getPosition()));
        EXPECT_TRUE(info()->isOptionOn(option));
    }
}

TEST_F(SceneLayerTest, DimmerShowAndCloseAreIdempotentAndTheRunKeepsItsButtons) {
    for (int type : {SceneType::Chapter, SceneType::Game}) {
        SCOPED_TRACE(type);
        MenuLikeScene* layer = open(type);
        layer->closeDimmer(); // hidden: nothing
        EXPECT_FALSE(layer->getDimmer()->isVisible());
        layer->showDimmer();
        stepSeconds(0.3f);
        EXPECT_EQ(layer->getDimmer()->getNormalSprite()->getOpacity(), SceneLayer::kDimmerOpacity);
        layer->showDimmer(); // already shown: nothing
        EXPECT_TRUE(layer->isDimmerShown());
        if (type == SceneType::Chapter) {
            EXPECT_FALSE(enabled(layer->getBackButton()));
            EXPECT_FALSE(enabled(layer->getOptionsButton()));
        }
        layer->closeDimmer();
        stepSeconds(0.4f);
        EXPECT_FALSE(layer->getDimmer()->isVisible());
        EXPECT_EQ(layer->getDimmer()->getNormalSprite()->getOpacity(), 0);
        director().reset();
    }
}

// A popup that follows another at once keeps the dimmer: the fade-out of the first is cancelled.
TEST_F(SceneLayerTest, DimmerShownDuringItsFadeOutStays) {
    MenuLikeScene* layer = open(SceneType::Chapter);
    layer->showDimmer();
    stepSeconds(0.3f);
    layer->closeDimmer();
    stepFrames(3);
    layer->showDimmer();
    stepSeconds(1.f);
    EXPECT_TRUE(layer->getDimmer()->isVisible());
    EXPECT_EQ(layer->getDimmer()->getNormalSprite()->getOpacity(), SceneLayer::kDimmerOpacity);
    EXPECT_FALSE(enabled(layer->getBackButton()));
}

// The trips: each records where to come back to, except to the scene already on screen.
TEST_F(SceneLayerTest, SideTripsRecordTheReturnAndIgnoreTheirOwnScene) {
    struct Trip {
        int from;
        int button; // 0 achievements, 1 coin shop, 2 star shop
        int to;     // -1: no change
    };
    const Trip trips[] = {
        {SceneType::Chapter, 0, SceneType::Achieve},
        {SceneType::Power, 1, SceneType::CoinShop},
        {SceneType::Pet, 2, SceneType::StarShop},
        {SceneType::Achieve, 0, -1},
        {SceneType::CoinShop, 1, -1},
        {SceneType::StarShop, 2, -1},
    };
    for (const Trip& t : trips) {
        SCOPED_TRACE(std::to_string(t.from) + " button " + std::to_string(t.button));
        common()->returnSceneType = 99;
        MenuLikeScene* layer = open(t.from);
        JSwellButton* button = t.button == 0   ? layer->getAchieveButton()
                               : t.button == 1 ? layer->getCoinBuyButton()
                                               : layer->getStarBuyButton();
        tapButton(button);
        if (t.to < 0) {
            EXPECT_FALSE(director().hasPendingScene() || director().isInTransition());
            EXPECT_EQ(common()->returnSceneType, 99);
        } else {
            EXPECT_EQ(common()->returnSceneType, t.from);
            EXPECT_FALSE(common()->loadWithLoadingLayer);
            finishChange();
            EXPECT_EQ(common()->getCurSceneType(), t.to);
        }
        director().reset();
    }
}

// Nothing works while the loading layer is up.
TEST_F(SceneLayerTest, HandlersWaitForTheLoadingLayer) {
    MenuLikeScene* layer = open(SceneType::Chapter);
    layer->showLoadingLayer();
    layer->optionClicked(nullptr);
    layer->achieveClicked(nullptr);
    EXPECT_FALSE(layer->isOptionBusy());
    EXPECT_FALSE(director().hasPendingScene());
}

TEST_F(SceneLayerTest, StorePollAddsThePackagesStars) {
    info()->setTotalStarCnt(5);
    MenuLikeScene* layer = open(SceneType::Chapter);
    stepSeconds(1.5f); // nothing bought: nothing changes
    EXPECT_EQ(layer->getStarReel()->getNumber(), 5);
    host.consumed = {2, 17};
    stepSeconds(1.f);
    const int total = 5 + InfoTable::getInstance()->getBuyStarCnt(2);
    EXPECT_EQ(info()->getTotalStarCnt(), total);
    EXPECT_EQ(layer->getStarReel()->getNumber(), total);
    // A package number the game does not sell adds nothing.
    stepSeconds(1.f);
    EXPECT_EQ(info()->getTotalStarCnt(), total);
}

// A purchase the store finishes after the player has moved on is picked up by the scene on screen,
// once.
TEST_F(SceneLayerTest, APurchaseAnsweredAfterTheSceneChangedIsAddedOnce) {
    enter(SceneType::Power);
    SceneFactory::replaceScene(SceneType::Chapter);
    finishChange();
    SceneLayer* chapters = sceneLayer<SceneLayer>();
    ASSERT_NE(chapters, nullptr);
    host.consumed = {0};
    stepSeconds(3.f);
    const int stars = InfoTable::getInstance()->getBuyStarCnt(0);
    EXPECT_EQ(info()->getTotalStarCnt(), stars);
    EXPECT_EQ(chapters->getStarReel()->getNumber(), stars);
}

TEST_F(SceneLayerTest, PopupSitsAboveTheDimmer) {
    MenuLikeScene* layer = open(SceneType::Chapter);
    ASSERT_NE(layer->getPopupMgr(), nullptr);
    EXPECT_EQ(layer->getPopupMgr()->getZOrder(), SceneLayer::kPopupZOrder);
    EXPECT_EQ(layer->getDimmer()->getZOrder(), SceneLayer::kDimmerZOrder);
    layer->getPopupMgr()->showPopup(layer, 16, PopupButtons::Done);
    stepSeconds(0.5f);
    EXPECT_TRUE(layer->isDimmerShown());
    EXPECT_FALSE(enabled(layer->getBackButton()));
}

// During the cross-fade the next menu scene has already loaded: the scene that goes keeps the
// frames both use in the cache, and takes away only its own.
TEST_F(SceneLayerTest, LeavingKeepsTheFramesTheNextSceneUses) {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    enter(SceneType::Power);
    ASSERT_NE(frames.getSpriteFrameByName("guide_char.png"), nullptr);
    SceneFactory::replaceScene(SceneType::Chapter);
    finishChange();
    ASSERT_EQ(common()->getCurSceneType(), SceneType::Chapter);
    EXPECT_NE(frames.getSpriteFrameByName("btn_back.png"), nullptr);     // shared by every scene
    EXPECT_NE(frames.getSpriteFrameByName("bn_open_star.png"), nullptr); // menu scenes' font atlas
    EXPECT_EQ(frames.getSpriteFrameByName("guide_char.png"), nullptr);   // the power-up scene's own
    // And back: the power-up scene's own frames come back with it and stay.
    SceneFactory::replaceScene(SceneType::Power);
    finishChange();
    EXPECT_NE(frames.getSpriteFrameByName("guide_char.png"), nullptr);
    EXPECT_NE(frames.getSpriteFrameByName("btn_back.png"), nullptr);
}

// The run is entered from the power-up scene and left to it behind the loading layer, whose loading
// step purges every texture nobody holds; by then the scene before is gone. The atlases both scenes
// use must come through in memory instead of being read again, and the other scene's own must not.
TEST_F(SceneLayerTest, TheRunAndThePowerUpSceneKeepTheAtlasesTheyShareInMemory) {
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    enter(SceneType::Power);
    const char* const shared[] = {"image/atlas/total_common/total_common.pvr.ccz",
                                  "image/atlas/total_common/imgFont_0.pvr.ccz",
                                  "image/atlas/power_game_common/power_game_common.pvr.ccz",
                                  "image/atlas/character/char_01.pvr.ccz", "image/atlas/pet/pet_01.pvr.ccz"};
    for (const char* file : shared) {
        engine::Texture2D* texture = textures.getTextureForKey(file);
        ASSERT_NE(texture, nullptr) << file;
        texture->setAliasTexParameters(); // a mark a texture read again from its file would not carry
    }
    const char* const powerOnly = "image/atlas/powerup_scene/powerup_scene.pvr.ccz";
    ASSERT_NE(textures.getTextureForKey(powerOnly), nullptr);

    SceneFactory::replaceScene(SceneType::Game);
    GameScene* run = nullptr;
    for (int frame = 0; frame < 60 * 3 && !(run && run->getGameMgr()); ++frame) {
        step();
        run = dynamic_cast<GameScene*>(common()->curSceneLayer);
    }
    ASSERT_TRUE(run && run->getGameMgr()) << "the run scene did not load";
    for (const char* file : shared) {
        engine::Texture2D* texture = textures.getTextureForKey(file);
        ASSERT_NE(texture, nullptr) << file;
        EXPECT_FALSE(texture->isAntiAliased()) << file << " was read again";
    }
    EXPECT_EQ(textures.getTextureForKey(powerOnly), nullptr) << "the power-up scene's own atlas stayed";
    const char* const runOnly = "image/atlas/game_common/game_common_atlas4_01.pvr.ccz";
    EXPECT_NE(textures.getTextureForKey(runOnly), nullptr);

    // And back to the power-up scene, behind the loading layer again: the marks are still there.
    SceneFactory::replaceScene(SceneType::Power);
    for (int frame = 0; frame < 60 * 3 && common()->getCurSceneType() != SceneType::Power; ++frame)
        step();
    ASSERT_EQ(common()->getCurSceneType(), SceneType::Power);
    for (const char* file : shared) {
        engine::Texture2D* texture = textures.getTextureForKey(file);
        ASSERT_NE(texture, nullptr) << file;
        EXPECT_FALSE(texture->isAntiAliased()) << file << " was read again on the way back";
    }
    EXPECT_NE(textures.getTextureForKey(powerOnly), nullptr);
    EXPECT_EQ(textures.getTextureForKey(runOnly), nullptr) << "the run's own atlas stayed";
}

} // namespace

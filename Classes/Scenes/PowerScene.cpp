/*
 * Sets up the power-up scene, guards the ways out of it and handles its popup answer and level
 * shortcut. loadResource records the scene type, loads the atlases, builds the panels and
 * overlays, and last of all resumes a bingo game still owed; onExit settles pending winnings and
 * releases the same atlases. Starting the run and moving to another scene both wait for the ready
 * flag and set leaving, so only the first request takes effect.
 */
#include "Scenes/PowerScene.h"
#include "Progress/CharacteristicKind.h"
#include "Scenes/PowerSceneParts.h"

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "App/SoundEffect.h"
#include "JLib/JAnimLayer.h"
#include "JLib/JButton.h"
#include "JLib/JLabelTTF.h"
#include "JLib/JNumberReel.h"
#include "JLib/JPopup.h"
#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"
#include "Progress/AchieveMgr.h"
#include "Progress/GameStringMgr.h"
#include "Progress/InfoMgr.h"
#include "Run/CalcMgr.h"
#include "Run/StageMgr.h"
#include "Scenes/BingoGame.h"
#include "Scenes/PopupMgr.h"
#include "Scenes/SceneArt.h"
#include "Scenes/SceneFactory.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Scene.h"

#include <cstdio>

using engine::Color3B;
using engine::Vec2;

using namespace powerscene;

// If the layer cannot be created, the caller still gets a scene, only an empty one.
engine::Scene* PowerScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (PowerScene* layer = create())
        scene->addChild(layer);
    return scene;
}

int PowerScene::character() const {
    return StageMgr::getInstance()->charNum;
}

// Life saving is cut to a whole percentage, so 12.9 reads "12 %". Other kinds use %g, which drops
// trailing zeros, followed by string 0 of CommonMsg: 1.5 stays "1.5" and 2.0 becomes "2".
std::string PowerScene::valueText(int kind, float value) {
    char text[64];
    if (kind == CharacteristicKind::LifeSaving)
        std::snprintf(text, sizeof text, "%d %%", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%g %s", value,
                      GameStringMgr::getInstance()->getGameStr(0, "CommonMsg"));
    return text;
}

void PowerScene::loadResource() {
    GameCommon* common = GameCommon::getInstance();
    // Recorded before any popup is built, because a price popup picks its star or coin icon from
    // the current scene type at creation.
    common->setCurSceneType(SceneType::Power);
    setKeypadEnabled(true);
    SceneLayer::loadResource();
    // Loaded ahead of the panels, and matched by the removal in onExit.
    for (const std::string& base : ownAtlases())
        addSceneAtlas(base);
    StageMgr* stage = StageMgr::getInstance();

    const float mx = common->getDesignMidPoint().x;
    SceneArt::sprite(this, "bg_common.png", Vec2(0.5f, 0.5f), Vec2(mx, 160.f));
    // The ribbon lies over the panels' top edges, like a banner pinned across them.
    SceneArt::sprite(this, "title_powerup.png", Vec2(0.5f, 0.5f), Vec2(mx, 262.f), kTitleZ);
    // A hidden button over the title raises the level (a tester's shortcut of the original game).
    hiddenLevelButton = SceneArt::button(this, "image/blackDot.png", Vec2(mx, 262.f), this,
                                         &PowerScene::tmpUpgradeLevel, 1.f, -1, 1, false);
    if (hiddenLevelButton) {
        // The picture is stretched to 177 by 32 and the menu item is given the same size; change
        // both together so they keep covering the same area.
        if (engine::Sprite* image = hiddenLevelButton->getNormalSprite()) {
            image->setAnchorPoint(Vec2(0.f, 0.f));
            image->setScaleX(177.f);
            image->setScaleY(32.f);
        }
        hiddenLevelButton->getMenuItem()->setContentSize(engine::Size(177.f, 32.f));
        hiddenLevelButton->setOpacity(1);
    }

    // Selects the lowest of kinds 0 to 7 that the current character has; kFirstKind stands if
    // there is none. This and the item selection, where -1 means nothing chosen, are settled
    // before the panels are built.
    selectedKind = kFirstKind;
    for (int kind = 0; kind <= 7; ++kind)
        if (InfoTable::getInstance()->isCharacteristic(stage->charNum, kind)) {
            selectedKind = kind;
            break;
        }
    selectedItem = -1;
    buildCharacterPanel();
    buildItemPanel();

    loadDimmer();
    loadCommonHUD();
    buildLevelUpPopup();
    // Placed one below kPopupZOrder, so a popup at that order is drawn over the bingo board.
    bingo = BingoGame::Create(this);
    if (bingo)
        addChild(bingo, kPopupZOrder - 1);
    loadOption();
    loadPopup();
    // A ticket paid for whose board never stopped (the game was closed in between) is played now.
    if (bingo && InfoMgr::getInstance()->isBingoTicketOwed()) {
        // The owed game opens without a new purchase, and the buy button is disabled before the
        // board appears.
        if (buyButton)
            buyButton->disable();
        bingo->openGame();
    }
    common->playBg();
}

// A settle action still found under its tag has not finished, so the settlement is done directly
// here, while the scene's objects are still in place.
void PowerScene::onExit() {
    // Won items the settlement has not added yet go to the record before the scene goes.
    if (bingo && getActionByTag(kBingoSettleTag))
        settleBingoGame();
    for (const std::string& base : ownAtlases())
        removeSceneAtlas(base);
    SceneLayer::onExit();
}

// The character and pet atlases count from 1 while charNum and petNum count from 0, so character 0
// uses number 1. The names are worked out anew at each call, so loading and removal match only
// while both numbers stay the same in between.
std::vector<std::string> PowerScene::ownAtlases() {
    StageMgr* stage = StageMgr::getInstance();
    return {kPowerAtlas, kPowerGameAtlas, SceneArt::name(kCharAtlas, stage->charNum + 1),
            SceneArt::name(kPetAtlas, stage->petNum + 1)};
}

// Adds this scene's atlases to the base class's list; ownAtlases returns a fresh vector, so its
// strings can be moved out.
std::vector<std::string> PowerScene::plannedAtlases() const {
    std::vector<std::string> bases = SceneLayer::plannedAtlases();
    for (std::string& base : ownAtlases())
        bases.push_back(std::move(base));
    return bases;
}

// The ad is requested only once the loading layer has been told to go, and not at all in the BT
// version.
void PowerScene::hideLoadingLayer() {
    SceneLayer::hideLoadingLayer();
    if (!ExternMgr::getInstance()->isBTVersion())
        ExternMgr::getInstance()->showAd();
}

// --- leaving ----------------------------------------------------------------------------------

void PowerScene::startGame(engine::Ref*) {
    // A visible dimmer means a popup or similar overlay is up, so the run cannot start behind it.
    // Unlike leaveFor, this also hides the ad and stops the music.
    if (!ready || leaving || (dimmer && dimmer->isVisible()))
        return;
    leaving = true;
    ExternMgr::getInstance()->hideAd();
    GameSoundMgr::getInstance()->playGameSound(kStartSound);
    GameSoundMgr::getInstance()->stopBackground();
    SceneFactory::replaceScene(SceneType::Game);
}

void PowerScene::leaveFor(int sceneType) {
    // Not while a bingo ticket is being played: its price is paid and its prize not yet given.
    if (!ready || leaving || (bingo && bingo->isOpen()))
        return;
    // Set before the scene is replaced, so a second tap or another button pressed meanwhile is
    // ignored.
    leaving = true;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    SceneFactory::replaceScene(sceneType);
}

void PowerScene::backClicked(engine::Ref*) {
    leaveFor(SceneType::Chapter);
}

void PowerScene::gotoChapterScene(engine::Ref*) {
    leaveFor(SceneType::Chapter);
}

void PowerScene::openCharScene(engine::Ref*) {
    leaveFor(SceneType::Character);
}

void PowerScene::openPetScene(engine::Ref*) {
    leaveFor(SceneType::Pet);
}

// Id 0 is the yes to the too-few-coins message. The dimmer is closed here because a price popup
// leaves it up after yes.
void PowerScene::popupYes(int id) {
    if (id != 0)
        return;
    closeDimmer();
    gotoCoinShop(nullptr);
}

void PowerScene::tmpUpgradeLevel(engine::Ref*) {
    if (!ready)
        return;
    CalcMgr* calc = CalcMgr::getInstance();
    InfoTable* table = InfoTable::getInstance();
    // Capped at the highest level, so at the top the value stays where it is.
    const int level = std::min(calc->getUserLevel() + 1, calc->getMaxUserLevel());
    // A level that unlocks something is reached by playing, never by the shortcut.
    for (int pet = 1; pet < InfoTable::petCount; ++pet)
        if (level == table->getPetUnlockLevel(pet))
            return;
    for (int chapter = 2; chapter < InfoTable::chapterCount; ++chapter)
        if (level == table->getChapterUnlockLevel(chapter))
            return;
    for (int c = 1; c < InfoTable::characterCount; ++c)
        if (level == table->getCharacterUnlockLevel(c))
            return;
    calc->setUserLevel(level);
    // Reads the level back from CalcMgr, so the reel shows what was stored and not what was asked
    // for.
    if (levelReel)
        levelReel->setNumber(calc->getUserLevel(), false);
}

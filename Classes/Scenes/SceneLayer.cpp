/*
 * Brings up what the game's scenes have in common and runs their shared behaviour. Creation either
 * loads at once or enters the stepwise load; loadResource registers the shared atlases, and a
 * scene then calls the load functions for the bar, option boxes, dimmer and popup it wants. The
 * dimmer ties these together: showing it disables top bar buttons and closing it enables them,
 * while optionBusy refuses presses as long as the option boxes move. On exit, shared frames leave
 * the cache unless the layer that is current by then has registered the same atlas.
 */
#include "Scenes/SceneLayer.h"

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "App/SoundEffect.h"
#include "JLib/JButton.h"
#include "JLib/JNumberReel.h"
#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"
#include "JLib/JToggleButton.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Run/CalcMgr.h"
#include "Scenes/PopupMgr.h"
#include "Scenes/SceneArt.h"
#include "Scenes/SceneFactory.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

#include <algorithm>

using engine::Vec2;

namespace {

// Atlas bases carry no extension, since the plist and texture names are both made from them. The
// %d in the font bases takes the language code.
constexpr const char* kTotalCommon = "image/atlas/total_common/total_common";
constexpr const char* kTotalFont = "image/atlas/total_common/imgFont_%d";
constexpr const char* kSceneCommon = "image/atlas/scene_common/scene_common";
constexpr const char* kSceneFont = "image/atlas/scene_common/imgFont_%d";
constexpr const char* kGameFont = "image/atlas/game_common/imgFont_%d";

constexpr float kOptionMoveSeconds = 0.1f;
constexpr float kDimmerFadeSeconds = 0.2f;
// The dimmer's own action, so a show cancels a close still fading out.
constexpr int kDimmerFadeTag = 0xd1;
constexpr int kSceneOpenSound = SoundEffect::SceneOpen;

// The counters of coins and stars on the point bar.
constexpr SceneArt::ReelStyle kPointReel = {8, 9, 14, true, true, 6, 0.04f};

} // namespace

bool SceneLayer::init() {
    if (!JSceneLayer::init())
        return false;
    if (GameCommon::getInstance()->loadWithLoadingLayer) {
        // The loading step purges every texture nobody holds, and by then the previous scene has
        // let go of its atlases: hold on to those this scene is about to register again.
        engine::TextureCache& textures = engine::TextureCache::getInstance();
        // plannedAtlases() is virtual, so atlases a scene adds to the list are held too. A texture
        // that is not in the cache gives null and is simply not held; it is read when the scene
        // loads.
        for (const std::string& base : plannedAtlases())
            if (engine::Texture2D* texture = textures.getTextureForKey(SceneArt::atlasTexture(base)))
                keptTextures.emplace_back(texture);
        // The step is set before the first call because initWithStep reads it to know whether this
        // is the pass that loads.
        setLoadingStep(0);
        initWithStep();
    } else {
        // The virtual call reaches the scene's own loadResource, so the content is built before
        // init returns.
        loadResource();
    }
    return true;
}

bool SceneLayer::isRunScene() const {
    return GameCommon::getInstance()->getCurSceneType() == SceneType::Game;
}

void SceneLayer::loadResource() {
    // A scene that does not call loadCommonHUD keeps these null, which setTopBarEnabled and the
    // option box code take as "no such button".
    optionsButton = nullptr;
    achieveButton = nullptr;
    backButton = nullptr;
    optionBusy = false;
    GameCommon* common = GameCommon::getInstance();
    // The type chooses both the opening sound and the font atlas below, so it must already be the
    // new scene's when this runs.
    const int type = common->getCurSceneType();
    if (type != SceneType::Main && type != SceneType::Game)
        GameSoundMgr::getInstance()->playGameSound(kSceneOpenSound);

    // Every texture the scene will register is decoded at once, side by side.
    std::vector<std::string> textureFiles;
    for (const std::string& base : plannedAtlases())
        textureFiles.push_back(SceneArt::atlasTexture(base));
    // This fills the texture cache only; frames can be used once addSceneAtlas has registered the
    // atlases below.
    engine::TextureCache::getInstance().preloadImages(textureFiles);

    std::vector<std::string> shared;
    addCommonAtlases(type == SceneType::Game, shared);
    for (const std::string& base : shared)
        addSceneAtlas(base);
    JSceneLayer::loadResource();
}

// Appends to `bases` and keeps what is already there. With language 1 a menu scene gets
// total_common, its imgFont_1, the imgFont_1 of scene_common and then scene_common itself; the run
// gets the first two and the imgFont_1 of game_common.
void SceneLayer::addCommonAtlases(bool runScene, std::vector<std::string>& bases) {
    const int language = GameCommon::getInstance()->languageCode;
    bases.push_back(kTotalCommon);
    bases.push_back(SceneArt::name(kTotalFont, language));
    if (runScene) {
        bases.push_back(SceneArt::name(kGameFont, language));
    } else {
        bases.push_back(SceneArt::name(kSceneFont, language));
        bases.push_back(kSceneCommon);
    }
}

std::vector<std::string> SceneLayer::plannedAtlases() const {
    std::vector<std::string> bases;
    // The base answer is the menu set whatever the current type is, because false is passed here.
    addCommonAtlases(false, bases);
    return bases;
}

void SceneLayer::initWithStep() {
    // The step is read before the base call, which may move it on. The held textures are let go
    // only after the pass that began at step 1, because releasing them sooner would leave them to
    // the cache purge.
    const bool loadsNow = getLoadingStep() == 1;
    JSceneLayer::initWithStep();
    if (loadsNow)
        keptTextures.clear();
}

void SceneLayer::onExit() {
    JSceneLayer::onExit();
    // The scene_common frames stay: the next menu scene uses them at once.
    const int language = GameCommon::getInstance()->languageCode;
    removeSceneAtlas(kTotalCommon);
    removeSceneAtlas(SceneArt::name(kTotalFont, language));
    // A scene registers one of these two fonts, depending on its type. The current type may
    // already belong to the next scene here, so the list of registered atlases decides which one
    // to remove.
    for (const char* font : {kGameFont, kSceneFont})
        if (hasSceneAtlas(SceneArt::name(font, language)))
            removeSceneAtlas(SceneArt::name(font, language));
}

engine::Node* SceneLayer::addSceneAtlas(const std::string& base) {
    // A base registered twice is listed once, though SceneArt::addAtlas still runs on each call.
    if (!hasSceneAtlas(base))
        sceneAtlases.push_back(base);
    return SceneArt::addAtlas(this, base);
}

bool SceneLayer::hasSceneAtlas(const std::string& base) const {
    return std::find(sceneAtlases.begin(), sceneAtlases.end(), base) != sceneAtlases.end();
}

void SceneLayer::removeSceneAtlas(const std::string& base) {
    // The cast gives null when there is no current layer or it is not a SceneLayer, and the frames
    // are then removed. They are also removed when the current layer is still this one, as no
    // successor needs them.
    auto* next = dynamic_cast<SceneLayer*>(GameCommon::getInstance()->curSceneLayer);
    if (next && next != this && next->hasSceneAtlas(base))
        return;
    SceneArt::removeAtlasFrames(base);
}

// --- the top bar ------------------------------------------------------------------------------

void SceneLayer::loadCommonHUD() {
    const float w = GameCommon::getInstance()->designSize.width;
    SceneArt::sprite(this, "userlevel_bar.png", Vec2(0.f, 0.5f), Vec2(4.f, 298.f));

    levelGauge = SceneArt::sprite(this, "userlevel_gage.png", Vec2(0.f, 0.f), Vec2(9.5f, 292.5f));
    // The full width is taken before the picture is cut. The rate is held to 0..1 so the cut never
    // reaches past the picture: a gauge 120 wide at rate 0.25 shows its left 30, and the left
    // anchor keeps that end in place.
    const float gaugeWidth = levelGauge->getContentSize().width;
    const float rate = std::clamp(CalcMgr::getInstance()->getUserExpRate(), 0.f, 1.f);
    levelGauge->setTextureRect(engine::Rect(0.f, 0.f, gaugeWidth * rate, 15.5f));

    levelDot = SceneArt::sprite(this, "userlevel_dot.png", Vec2(0.f, 0.f), Vec2(25.f, 294.f), 1);
    levelReel = SceneArt::reel(levelDot, "userlevel_num.png", {8, 10, 16, false, false, 0, 0.02f},
                               Vec2(26.f, 4.f), CalcMgr::getInstance()->getUserLevel());
    // The dot is anchored at its left edge, so half the combined width of dot and number is taken
    // off the centre. A dot 22 wide with a number 20 wide stands at 41.5 - 21 = 20.5. This
    // replaces the x given at creation, since the number's width is known only now.
    const float reelWidth = levelReel ? levelReel->getWidth() : 0.f;
    levelDot->setPositionX(kLevelBadgeCentreX - (levelDot->getContentSize().width + reelWidth) / 2.f);

    JSprite* pointBar = SceneArt::sprite(this, "point_bar.png", Vec2(0.5f, 0.5f), Vec2(190.f, 298.f));
    coinBuyButton = SceneArt::button(pointBar, "point_bn_buy.png", Vec2(124.f, 15.f), this,
                                     &SceneLayer::gotoCoinShop, 1.2f, -1);
    InfoMgr* info = InfoMgr::getInstance();
    coinReel =
        SceneArt::reel(pointBar, "point_num.png", kPointReel, Vec2(108.f, 14.5f), info->getTotalCoinCnt(), 1);
    starReel =
        SceneArt::reel(pointBar, "point_num.png", kPointReel, Vec2(192.f, 14.5f), info->getTotalStarCnt(), 1);
    starBuyButton = SceneArt::button(pointBar, "point_bn_buy.png", Vec2(208.f, 15.f), this,
                                     &SceneLayer::gotoStarShop, 1.2f, -1);

    backButton = SceneArt::button(this, "btn_back.png", Vec2(w - 23.f, 294.f), this, &SceneLayer::backClicked,
                                  1.1f, -1, kHudZOrder);
    achieveButton = SceneArt::button(this, "btn_achieve.png", Vec2(w - 63.f, 294.f), this,
                                     &SceneLayer::achieveClicked, 1.1f, -1, kHudZOrder);
    optionsButton = SceneArt::button(this, "btn_options.png", Vec2(w - 103.f, 294.f), this,
                                     &SceneLayer::optionClicked, 1.1f, -1, kHudZOrder);

    // isRunScene reads the current scene type, so the type has to be set before the bar is loaded.
    if (!isRunScene())
        schedule(&SceneLayer::tickForPurchase, kPurchasePollSeconds);
}

void SceneLayer::refreshPoints() {
    InfoMgr* info = InfoMgr::getInstance();
    // Each reel is tested because a scene without the top bar has neither.
    if (coinReel)
        coinReel->setNumber(info->getTotalCoinCnt(), false);
    if (starReel)
        starReel->setNumber(info->getTotalStarCnt(), false);
}

// --- the option boxes -------------------------------------------------------------------------

float SceneLayer::optionBoxHiddenY() const {
    // The boxes are anchored at their lower left corner, so this puts their bottom edge 20 above
    // the top of the design area: 340 for a height of 320.
    return GameCommon::getInstance()->designSize.height + 20.f;
}

void SceneLayer::loadOption() {
    const float w = GameCommon::getInstance()->designSize.width;
    // The count is kept between calls, so once both boxes exist a further call adds none and the
    // array cannot overrun.
    for (int i = 0; i < kOptionBoxes && optionBoxCount < kOptionBoxes; ++i) {
        JSprite* box = SceneArt::sprite(this, "guide_options.png", Vec2(0.f, 0.f),
                                        Vec2(w - 150.f, optionBoxHiddenY()), kOptionBoxZOrder - i);
        box->setVisible(false);
        optionBoxes[optionBoxCount++] = box;
        SceneArt::sprite(box, SceneArt::name("option_icon_%d.png", i), Vec2(0.5f, 0.5f), Vec2(31.f, 32.5f));
        SceneArt::sprite(box, SceneArt::name("option_txt_%d.png", i), Vec2(0.5f, 0.5f), Vec2(82.f, 44.f));
        JToggleButton* toggle =
            JToggleButton::buttonWithOnImage("bn_on.png", "bn_off.png", "bn_off.png", this,
                                             &SceneLayer::optionOn, &SceneLayer::optionOff, true);
        // A box without its switch still counts and still drops and folds with the others.
        if (!toggle)
            continue;
        toggle->setButtonAnchorPoint(Vec2(0.5f, 0.5f));
        toggle->setPosition(Vec2(84.f, 26.5f));
        // The tag carries the option number: the switch of box 1 gets 2001, and optionOn and
        // optionOff subtract 2000 to get 1 back.
        toggle->setTag(kOptionToggleTag + i);
        toggle->setSelectedIndex(InfoMgr::getInstance()->isOptionOn(i) ? 1u : 0u);
        box->addChild(toggle);
    }
}

void SceneLayer::optionOn(engine::Ref* sender) {
    // A switch that reports before the scene is ready changes nothing in the player's record.
    if (ready)
        if (auto* node = dynamic_cast<engine::Node*>(sender))
            InfoMgr::getInstance()->setOptionOnOff(true, node->getTag() - kOptionToggleTag);
}

void SceneLayer::optionOff(engine::Ref* sender) {
    if (ready)
        if (auto* node = dynamic_cast<engine::Node*>(sender))
            InfoMgr::getInstance()->setOptionOnOff(false, node->getTag() - kOptionToggleTag);
}

void SceneLayer::optionClicked(engine::Ref*) {
    // The count test also protects the read of optionBoxes[0] below. optionBusy stays set until
    // the last action of a drop or fold has run, so a quick second press cannot start the opposite
    // movement halfway.
    if (!ready || optionBusy || optionBoxCount == 0)
        return;
    optionBusy = true;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    // Box 0 speaks for the whole set: a drop makes all boxes visible at once, and a fold hides box
    // 0 last.
    if (!optionBoxes[0]->isVisible()) {
        pausePausables();
        // The button goes one above the dimmer, to 1002, so that it can be pressed again to fold
        // the boxes.
        if (optionsButton)
            reorderChild(optionsButton, kDimmerZOrder + 1);
        showDimmerCheckOption(true);
        dropOptionBoxes();
    } else {
        resumePausables();
        closeDimmer();
        foldOptionBoxes();
    }
}

void SceneLayer::dropOptionBoxes() {
    // All boxes return to the hidden height first, so a drop begins the same way wherever an
    // earlier fold left them.
    const float hiddenY = optionBoxHiddenY();
    for (int k = 0; k < optionBoxCount; ++k) {
        JSprite* box = optionBoxes[k];
        box->stopAllActions();
        box->setVisible(true);
        box->setPosition(Vec2(box->getPositionX(), hiddenY));
    }
    // Each box starts from where the one before it came to rest, after that one has arrived.
    for (int k = 0; k < optionBoxCount; ++k) {
        // Rest heights step down by 62, so box 0 rests at 212 and box 1 at 150. Box 0 arrives
        // after 0.1 s; box 1 then jumps from above the screen to 212 and slides down to 150 by 0.2
        // s.
        JSprite* box = optionBoxes[k];
        const Vec2 rest(box->getPositionX(), 212.f - 62.f * static_cast<float>(k));
        const Vec2 start =
            k == 0 ? box->getPosition() : Vec2(box->getPositionX(), 212.f - 62.f * static_cast<float>(k - 1));
        // Only the last box to arrive clears optionBusy, so the button answers again once the
        // whole set is at rest.
        const bool last = k == optionBoxCount - 1;
        box->runAction(engine::Sequence::create(
            engine::DelayTime::create(kOptionMoveSeconds * static_cast<float>(k)),
            engine::CallFunc::create([box, start] { box->setPosition(start); }),
            engine::MoveTo::create(kOptionMoveSeconds, rest),
            last ? engine::CallFunc::create([this] { optionBusy = false; }) : nullptr));
    }
}

void SceneLayer::foldOptionBoxes() {
    const float hiddenY = optionBoxHiddenY();
    // The last box folds first, into the one above it; box 0 goes back above the screen.
    for (int k = optionBoxCount - 1, order = 0; k >= 0; --k, ++order) {
        // `order` counts up while k counts down, which turns the delays round. Box 1 rises from
        // 150 to 212 and hides at 0.1 s; box 0 then leaves 212 for the hidden height and reports
        // the end of the fold at 0.2 s.
        JSprite* box = optionBoxes[k];
        box->stopAllActions();
        const Vec2 target(box->getPositionX(), k == 0 ? hiddenY : 212.f - 62.f * static_cast<float>(k - 1));
        box->runAction(engine::Sequence::create(
            engine::DelayTime::create(kOptionMoveSeconds * static_cast<float>(order)),
            engine::MoveTo::create(kOptionMoveSeconds, target), engine::Hide::create(),
            k == 0 ? engine::CallFunc::create([this] { optionBoxesFolded(); }) : nullptr));
    }
}

// Runs at the end of box 0's fold. One below the dimmer is 1000, the same as kHudZOrder, so the
// options button is back level with the rest of the bar.
void SceneLayer::optionBoxesFolded() {
    optionBusy = false;
    if (optionsButton)
        reorderChild(optionsButton, kDimmerZOrder - 1);
}

// --- the dimmer -------------------------------------------------------------------------------

void SceneLayer::loadDimmer() {
    if (dimmer)
        return;
    dimmer = JButton::buttonWithNormalImage("image/blackDot.png", "image/blackDot.png",
                                            static_cast<JSceneLayer*>(this), &JSceneLayer::doNothing, -1);
    if (!dimmer)
        return;
    const engine::Size design = GameCommon::getInstance()->designSize;
    // The picture starts fully transparent, so the first showing fades in from nothing.
    if (engine::Sprite* image = dimmer->getNormalSprite()) {
        image->setAnchorPoint(Vec2(0.f, 0.f));
        image->setScaleX(design.width + 100.f);
        image->setScaleY(design.height + 100.f);
        image->setOpacity(0);
    }
    // The item takes touches over its own size, not its picture's scale: it must cover the screen
    // to keep the scene's buttons from being pressed through it.
    dimmer->setButtonAnchorPoint(Vec2(0.f, 0.f));
    dimmer->getMenuItem()->setContentSize(engine::Size(design.width + 100.f, design.height + 100.f));
    dimmer->setVisible(false);
    // The call is virtual, so a scene that overrides addDimmer decides where the dimmer goes.
    addDimmer();
}

void SceneLayer::addDimmer() {
    if (dimmer)
        addChild(dimmer, kDimmerZOrder);
}

bool SceneLayer::isDimmerShown() const {
    // A dimmer still fading out counts as gone: it is on its way out.
    return dimmer && dimmer->isVisible() && !dimmer->getActionByTag(kDimmerFadeTag);
}

void SceneLayer::setTopBarEnabled(bool enabled, bool includingOptions) {
    if (isRunScene())
        return;
    // A null entry stands for a button to leave alone, whether the caller spared the options
    // button or the scene never made it.
    for (JSwellButton* button : {includingOptions ? optionsButton : nullptr, achieveButton, backButton}) {
        if (!button)
            continue;
        if (enabled)
            button->enable();
        else
            button->disable();
    }
}

void SceneLayer::showDimmerCheckOption(bool keepOptions) {
    if (!dimmer)
        return;
    engine::Sprite* image = dimmer->getNormalSprite();
    // A dimmer that is still fading out after the last popup comes back for the next one instead
    // of vanishing under it.
    const bool closing = dimmer->getActionByTag(kDimmerFadeTag) != nullptr;
    // A dimmer already up returns here, so the top bar keeps the state the first caller gave it.
    if (dimmer->isVisible() && !closing)
        return;
    // The waiting hide sits on the button and the fade on its picture, so both must be stopped. A
    // hide left running would make the reopened dimmer vanish.
    dimmer->stopActionByTag(kDimmerFadeTag);
    if (image)
        image->stopAllActions();
    dimmer->setVisible(true);
    dimmer->enable();
    // The fade starts from the opacity the picture has now, so a dimmer caught halfway out darkens
    // again without a jump.
    if (image)
        image->runAction(engine::FadeTo::create(kDimmerFadeSeconds, kDimmerOpacity));
    setTopBarEnabled(false, !keepOptions);
}

void SceneLayer::closeDimmer() {
    // A close during the fade is ignored, as restarting it would put off the moment the dimmer
    // hides.
    if (!dimmer || !dimmer->isVisible() || dimmer->getActionByTag(kDimmerFadeTag))
        return;
    engine::Sprite* image = dimmer->getNormalSprite();
    if (image) {
        image->stopAllActions();
        image->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f),
                                                  engine::FadeTo::create(kDimmerFadeSeconds, 0)));
    }
    // The button hides itself once its picture has faded.
    engine::Action* hide =
        engine::Sequence::create(engine::DelayTime::create(0.1f + kDimmerFadeSeconds),
                                 engine::CallFunc::create([this] { dimmer->makeInvisible(); }));
    // The tag marks the dimmer as closing: isDimmerShown and showDimmerCheckOption look for it.
    // The action lasts 0.1 + 0.2 = 0.3 s, the same as the picture's delay and fade together.
    hide->setTag(kDimmerFadeTag);
    dimmer->runAction(hide);
    // The bar works again at once, without waiting for the fade. The options button is included
    // whichever way the dimmer was opened.
    setTopBarEnabled(true, true);
}

// --- the popup --------------------------------------------------------------------------------

void SceneLayer::loadPopup() {
    // A second call keeps the popup manager the scene already has.
    if (popupMgr)
        return;
    popupMgr = PopupMgr::Create(0, this);
    if (popupMgr)
        addChild(popupMgr, kPopupZOrder);
}

// --- trips to the achievement scene and the shops ---------------------------------------------

void SceneLayer::gotoSideTrip(int targetType) {
    if (!ready)
        return;
    // beginSideTrip can refuse the trip, so it is asked before the click sounds or the scene
    // changes.
    if (!GameCommon::getInstance()->beginSideTrip(targetType))
        return;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    SceneFactory::replaceScene(targetType);
}

void SceneLayer::achieveClicked(engine::Ref*) {
    gotoSideTrip(SceneType::Achieve);
}

void SceneLayer::gotoStarShop(engine::Ref*) {
    gotoSideTrip(SceneType::StarShop);
}

void SceneLayer::gotoCoinShop(engine::Ref*) {
    gotoSideTrip(SceneType::CoinShop);
}

// --- the store --------------------------------------------------------------------------------

void SceneLayer::tickForPurchase(float) {
    // A negative number means no finished purchase is waiting. Others are checked against
    // shopPackCount before they are used to look up the stars.
    const int pack = ExternMgr::getInstance()->getConsumedItemType();
    if (pack < 0)
        return;
    if (pack >= InfoTable::shopPackCount) {
        engine::log("store reported an unknown star package %d; nothing added", pack);
        return;
    }
    // The stars go into the record even when the scene has no star counter; the total that comes
    // back is what the counter shows.
    const int total = InfoMgr::getInstance()->addTotalStarCnt(InfoTable::getInstance()->getBuyStarCnt(pack));
    if (starReel)
        starReel->setNumber(total, false);
}

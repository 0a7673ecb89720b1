/*
 * Builds one run of the game and drives it frame by frame. Create loads the character atlases,
 * then builds the world and the HUD and starts the timers; after that tick moves the current hero,
 * the effects, the pet and its arms. StageMgr holds the state the parts share (life, current hero,
 * pause and death flags), and PowerMgr's flags tell tick when to swap heroes, show the pet's text
 * or end the fever. A run closes through checkHeroJustDead, then checkAdditionalGame, which either
 * reports an offer that startAdditionalGame can carry out or ends the run through setGameEnd.
 */
#include "Play/GameMgr.h"
#include "Play/GameMgrParts.h"

#include "App/ExternMgr.h"
#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "App/SoundEffect.h"
#include "JLib/JAnimLayer.h"
#include "JLib/JNumberReel.h"
#include "JLib/JSceneLayer.h"
#include "JLib/JSprite.h"
#include "JLib/JSpriteBatchNode.h"
#include "Progress/AchieveMgr.h"
#include "Progress/CharacteristicKind.h"
#include "Progress/InfoMgr.h"
#include "Progress/InfoTable.h"
#include "Progress/PreRunItem.h"
#include "Run/MissionMgr.h"
#include "Run/PowerFlag.h"
#include "Run/PowerMgr.h"
#include "Run/StageMgr.h"
#include "World/BridgeMgr.h"
#include "World/GameBgMgr.h"
#include "World/Hero.h"
#include "World/Pet.h"
#include "World/PetArm.h"
#include "World/SpriteMgr.h"

#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace gamemgr;

// Gives an empty, autoreleased layer: the caller has to add it to a parent or retain it, and
// Create must still run before the first tick, since tick uses the hero, the pools and the pet
// without checking them.
GameMgr* GameMgr::create() {
    return engine::makeAutoreleased<GameMgr>();
}

GameMgr::~GameMgr() {
    // The character atlases this run loaded go with it.
    for (int character : loadedCharacterAtlases)
        if (character >= 0)
            engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(characterAtlas(character) +
                                                                               ".plist");
}

// Keeps the number so that the destructor can remove the frames, even when the batch node could
// not be made. There are two slots, the run's own character and the replacement; a third call
// would overwrite the second slot, and that atlas would then stay in the frame cache.
void GameMgr::loadCharacterAtlas(int character) {
    if (JSpriteBatchNode* batch = JSpriteBatchNode::batchNodeWithFile(characterAtlas(character) + ".pvr.ccz",
                                                                      characterAtlas(character) + ".plist"))
        addChild(batch);
    loadedCharacterAtlases[loadedCharacterAtlases[0] < 0 ? 0 : 1] = character;
}

// The path has no extension, so loading and removal build the same .plist name from it. Characters
// count from 0 and files from 1: character 0 gives "image/atlas/character/char_01".
std::string GameMgr::characterAtlas(int character) {
    char path[96];
    std::snprintf(path, sizeof path, "image/atlas/character/char_%02d", character + 1);
    return path;
}

// The percentage stretches the life rather than being subtracted from the drain: 25 gives 100 /
// 125 * 5 = 4 units, 100 gives 2.5, and no positive value brings it down to 0.
float GameMgr::lifeDrainForCurrentHero() {
    // The life-saving characteristic is a percentage: 0 drains 5 units a tick.
    return 100.f / (InfoTable::getInstance()->getCurDuration(CharacteristicKind::LifeSaving) + 100.f) * 5.f;
}

void GameMgr::Create(JSceneLayer* /*sceneLayer*/) {
    StageMgr* stage = StageMgr::getInstance();
    loadCharacterAtlas(stage->charNum);
    if (stage->purchasedItems[PreRunItem::Replacement]) {
        // The highest open character other than the run's own is taken: a run with character 2
        // gets 1 if that is open, else 0. When none is open no replacement is chosen, and
        // buildWorld then makes no second hero.
        for (int candidate : {2, 1, 0}) {
            if (candidate != stage->charNum && InfoMgr::getInstance()->isCharacterOpen(candidate)) {
                replacementCharNum = candidate;
                loadCharacterAtlas(candidate);
                break;
            }
        }
    }
    setTouchEnabled(true);
    buildWorld();
    buildHud();
    fever = 0.f;
    updateFeverGauge();
    lifeDrain = lifeDrainForCurrentHero();
    schedule(&GameMgr::tickForHud, kHudTickSeconds);
    if (!isHeadbandBuild())
        schedule(&GameMgr::tickForFeverGameVersion, kFeverGaugeTickSeconds);
}

// The order matters: both heroes are handed the bridges and the background, so those are built
// first. Siblings are layered by the second argument of addChild, from the background and bridges
// at 0 up to the effects at 4.
void GameMgr::buildWorld() {
    StageMgr* stage = StageMgr::getInstance();
    const engine::Size design = GameCommon::getInstance()->designSize;

    effectPool = SpriteMgr::Create(false);
    addChild(effectPool, 4);
    addPausable(effectPool, true);
    stage->effectPool = effectPool;

    feverEffectPool = SpriteMgr::Create(true);
    addChild(feverEffectPool, 1);
    addPausable(feverEffectPool, true);
    feverEffectPool->setVisible(false);
    stage->feverEffectPool = feverEffectPool;

    bgMgr = GameBgMgr::Create();
    addChild(bgMgr, 0);
    addPausable(bgMgr, true);
    stage->bgMgr = bgMgr;

    bridgeMgr = BridgeMgr::Create();
    addChild(bridgeMgr, 0);
    addPausable(bridgeMgr, true);

    // Starts both hidden and fully transparent, so showing it takes a change of visibility and of
    // opacity.
    flashSprite = filePicture("image/blackDot.png");
    flashSprite->setAnchorPoint(engine::Vec2(0.f, 0.f));
    flashSprite->setPosition(0.f, 0.f);
    flashSprite->setScaleX(design.width + 100.f);
    flashSprite->setScaleY(design.height + 100.f);
    flashSprite->setVisible(false);
    flashSprite->setOpacity(0);
    addChild(flashSprite, 2);

    petActFont = framePicture("pet_off_font.png");
    petActFont->setAnchorPoint(engine::Vec2(0.f, 0.f));
    petActFont->setPosition(30.f, 260.f);
    petActFont->setVisible(false);
    addChild(petActFont, 2);

    hero = Hero::Create(bridgeMgr, bgMgr, stage->charNum);
    hero->heroRun();
    addChild(hero, 3);
    addPausable(hero, true);
    // Row -1 means the course names no start row, and the hero keeps the height it already has.
    if (bridgeMgr->getHeroStartRow() != -1)
        hero->setPositionY(static_cast<float>(bridgeMgr->getHeroStartRow()) * kTilePixels);
    stage->hero = hero;

    // The two titles wait with their centres 200 points outside the left and right edges. On a
    // design 480 points wide, x is 0 * 880 - 200 = -200 for the first and 880 - 200 = 680 for the
    // second. The anchors put the first one's bottom and the second one's top at half the screen
    // height.
    for (int i = 0; i < 2; ++i) {
        JSprite* title = framePicture("fever_eff_font_" + std::to_string(i) + ".png");
        title->setAnchorPoint(engine::Vec2(0.5f, static_cast<float>(i)));
        title->setPosition(static_cast<float>(i) * (design.width + 400.f) - 200.f, design.height * 0.5f);
        title->setVisible(false);
        addChild(title, 3);
        JSprite* spectrum = framePicture("fever_eff_spectrum_t.png");
        spectrum->setAnchorPoint(engine::Vec2(0.5f, static_cast<float>(i)));
        spectrum->setPosition(static_cast<float>(i) * 160.f, 0.f);
        spectrum->setRotation(static_cast<float>(i) * 180.f);
        title->addChild(spectrum);
        feverTitles[static_cast<size_t>(i)] = title;
    }

    if (replacementCharNum != kNoReplacement) {
        // Made up front but kept invisible, and without the heroRun the first hero got;
        // swapInReplacementHero calls that once this hero becomes the current one.
        replacementHero = Hero::Create(bridgeMgr, bgMgr, replacementCharNum);
        addChild(replacementHero, 3);
        replacementHero->setOpacity(static_cast<uint8_t>(100));
        addPausable(replacementHero, false);
        replacementHero->makeInvisible();
        stage->replacementHero = replacementHero;
    }

    pet = Pet::Create(stage->petNum);
    addChild(pet, 2);
    addPausable(pet, false);
    stage->pet = pet;

    // For other pets no arm is created here. The arms are not registered with addPausable; tick
    // moves them, and it does nothing while the stage is paused.
    if (isCurPetWithArm()) {
        for (int i = 0; i < StageMgr::petArmCount; ++i) {
            PetArm* arm = PetArm::create();
            arm->Create(0, 50.f, 200.f, 16.f, 16.f);
            addChild(arm, 3);
            stage->petArms[static_cast<size_t>(i)] = arm;
        }
    }
}

// --- the frame ---------------------------------------------------------------------------------

void GameMgr::tick(float dtSeconds) {
    StageMgr* stage = StageMgr::getInstance();
    if (stage->isPaused)
        return;
    // The swap comes before the current hero is read, so the new hero already moves in this frame
    // and the old one does not. Of the two effect pools just one advances per frame, chosen by
    // isFever.
    PowerMgr* pm = powers();
    if (pm->isPowerOn(kPowerReplaceHero))
        swapInReplacementHero();
    Hero* current = stage->getCurHero();
    current->tick(dtSeconds);
    if (isHeadbandBuild() && bridgeMgr->isNeuroUpdated())
        setNeuro();
    (stage->isFever ? feverEffectPool : effectPool)->tick(dtSeconds);
    pet->tick(dtSeconds);
    // Comes after the pet's tick, so the text starts from where the pet is in this frame. When
    // both powers are on, the pet's text is handled and the fever's end is not looked at in that
    // frame.
    if (pm->isPowerOn(kPowerPetActs))
        showPetActFont();
    else if (pm->isPowerOn(kPowerFeverEnds))
        endFever();
    if (isCurPetWithArm())
        for (PetArm* arm : stage->petArms)
            if (arm != nullptr)
                arm->tick(dtSeconds);
}

void GameMgr::swapInReplacementHero() {
    StageMgr* stage = StageMgr::getInstance();
    if (replacementHero == nullptr) {
        engine::log("run: the replace-hero power fired without a replacement hero; ignored");
        return;
    }
    // The old hero must be hidden before replaceHero, because getCurHero gives the other one
    // afterwards. The drain is worked out after the change for the same reason.
    stage->getCurHero()->makeInvisible();
    stage->replaceHero();
    stage->getCurHero()->heroRun();
    lifeDrain = lifeDrainForCurrentHero();
    lifeGuides[0]->setVisible(false);
    lifeGauges[0]->setVisible(false);
    lifeGuides[1]->setVisible(true);
    lifeGauges[1]->setVisible(true);
    // Has to be set before the gauge width is read below, which comes from the new gauge's frame.
    // Life starts full at the replacement's own maximum, whatever the first hero had left.
    activeLifeGauge = lifeGauges[1];
    stage->maxLife = static_cast<float>(InfoTable::getInstance()->getDefaultLifeForGauge(replacementCharNum));
    lifeGaugeWidth = activeLifeGauge->frameSize.width;
    stage->life = stage->maxLife;
    lastLifeRate = -1.f; // redraw the new fill in full
}

void GameMgr::showPetActFont() {
    // A text still on its way from an earlier call is stopped first; otherwise its fades and its
    // final Hide would act on the new one.
    petActFont->stopAllActions();
    petActFont->setPosition(pet->getPosition());
    petActFont->setOpacity(0);
    petActFont->setVisible(true);
    using namespace engine;
    FiniteTimeAction* flicker =
        Sequence::create(FadeTo::create(0.2f, 150), FadeTo::create(0.2f, 250), FadeTo::create(0.2f, 100),
                         FadeTo::create(0.2f, 200), FadeTo::create(0.2f, 80), FadeTo::create(0.2f, 150),
                         FadeTo::create(0.2f, 60), FadeTo::create(0.2f, 100));
    // Lasts 2.4 seconds: 0.4 fading in, 1.8 rising 160 points, 0.2 fading out. The eight flicker
    // steps take 1.6 seconds, so the opacity rests at 100 for the last 0.2 of the rise.
    petActFont->runAction(Sequence::create(FadeTo::create(0.4f, 255),
                                           Spawn::create(MoveBy::create(1.8f, Vec2(0.f, 160.f)), flicker),
                                           FadeTo::create(0.2f, 0), Hide::create()));
}

// --- pausing -----------------------------------------------------------------------------------

void GameMgr::pauseScheduleAction() {
    // The base class is left to handle what addPausable registered. These four pictures were added
    // as plain children, so they are paused by name; resumeScheduleAction must list the same ones
    // or they stay frozen. The null check covers a call before buildWorld.
    GameLayer::pauseScheduleAction();
    for (engine::Node* n :
         {static_cast<engine::Node*>(flashSprite), static_cast<engine::Node*>(petActFont),
          static_cast<engine::Node*>(feverTitles[0]), static_cast<engine::Node*>(feverTitles[1])})
        if (n != nullptr)
            n->pauseSchedulerAndActions();
}

void GameMgr::resumeScheduleAction() {
    GameLayer::resumeScheduleAction();
    for (engine::Node* n :
         {static_cast<engine::Node*>(flashSprite), static_cast<engine::Node*>(petActFont),
          static_cast<engine::Node*>(feverTitles[0]), static_cast<engine::Node*>(feverTitles[1])})
        if (n != nullptr)
            n->resumeSchedulerAndActions();
}

// --- death, continuations, the end -------------------------------------------------------------

bool GameMgr::checkHeroJustDead() {
    StageMgr* stage = StageMgr::getInstance();
    PowerMgr* pm = powers();
    // Returns true just once per death, as isHeroDead blocks later calls until it is cleared.
    // During a fever neither empty life nor a fall counts.
    if (stage->isHeroDead || pm->isPowerOn(kPowerFever))
        return false;
    Hero* current = stage->getCurHero();
    if (stage->life > 0.f && current->getPositionY() >= kFallenY)
        return false;
    MissionMgr::getInstance()->applyDamage();
    stage->isHeroDead = true;
    pet->runAction(engine::FadeOut::create(0.3f));
    // Running actions are stopped before the death animation starts. One of them may have been a
    // fade cut off halfway, hence the full opacity set below.
    current->stopAllActions();
    current->readyPreloadAnim();
    current->replaceAnim(Hero::kStateDead, AnimLoop::Once, AnimForce::Always, AnimHide::Keep,
                         AnimRemove::Keep, AnimSwitch::Now, AnimRestore::LastFrame, JAnimLayer::kKeepDelay);
    current->setOpacity(static_cast<uint8_t>(255));
    if (stage->deathSoundArmed) {
        GameSoundMgr::getInstance()->playGameSound(SoundEffect::HeroDies);
        // One sound per arming: a second death in the same run is silent unless the flag has been
        // set again.
        stage->deathSoundArmed = false;
    }
    pm->eraseAllCharacterPowers();
    return true;
}

// Rebirth is asked for before replacement, so it wins when both are on. kOfferNone is more than an
// answer: by then setGameEnd has already closed the run and paid out the coins.
int GameMgr::checkAdditionalGame() {
    PowerMgr* pm = powers();
    if (pm->isPowerOn(kPowerRebornOffer))
        return kOfferReborn;
    if (pm->isPowerOn(kPowerReplacementOffer))
        return kOfferReplacement;
    setGameEnd();
    return kOfferNone;
}

void GameMgr::startAdditionalGame(int type) {
    StageMgr* stage = StageMgr::getInstance();
    if (type == kContinueReborn) {
        stage->isContinuing = true;
        // The hero comes back on the next frame, after the countdown's last call-back has run.
        using namespace engine;
        runAction(Sequence::create(
            DelayTime::create(0.f), CallFunc::create([this] {
                StageMgr* s = StageMgr::getInstance();
                activeLifeGauge->setVisible(true);
                // Rebirth gives back half the default life: 200 would come back as 100.
                s->life = static_cast<float>(InfoTable::getInstance()->getCurDefaultLifeForGauge()) * 0.5f;
                lastLifeRate = -1.f;
                powers()->setPowerPack(PowerPack::Reborn, -1.f);
            })));
    } else if (type == kContinueReplacement) {
        // Life is not refilled here; swapInReplacementHero does that when it puts the second hero
        // in.
        stage->isContinuing = true;
        powers()->setPowerPack(PowerPack::Replacement, -1.f);
    }
}

// Call it once per run: each call adds the run's coins to the total again.
void GameMgr::setGameEnd() {
    StageMgr* stage = StageMgr::getInstance();
    stage->isRunOver = true;
    InfoMgr::getInstance()->addTotalCoinCnt(stage->coinCnt);
    if (!AchieveMgr::getInstance()->isTypeAllClear(5)) {
        // Added before the check, so that this run's coins are in the sum when the achievement is
        // tested. Once the whole type is cleared the sum no longer grows.
        InfoMgr::getInstance()->addAccumCoin(stage->coinCnt);
        AchieveMgr::getInstance()->checkAchieveByType(5);
    }
}

// --- presses -----------------------------------------------------------------------------------

void GameMgr::jumpBtnClicked() {
    // The jump happens once, on the press; jumpHeld then stays set until jumpBtnUp. Sliding has no
    // such call and only sets its flag. All four operations act on whichever hero is current at
    // that moment.
    Hero* current = StageMgr::getInstance()->getCurHero();
    current->heroJump(true);
    current->jumpHeld = true;
}

void GameMgr::jumpBtnUp() {
    StageMgr::getInstance()->getCurHero()->jumpHeld = false;
}

void GameMgr::slideBtnClicked() {
    StageMgr::getInstance()->getCurHero()->slideHeld = true;
}

void GameMgr::slideBtnUp() {
    StageMgr::getInstance()->getCurHero()->slideHeld = false;
}

// buildWorld and tick both ask this, so the answer has to stay the same for the whole run.
bool GameMgr::isCurPetWithArm() const {
    const int petNum = StageMgr::getInstance()->petNum;
    return petNum == 0 || petNum == 3;
}

// PowerScene's characteristic panel: the six skills of the chosen character with their levels, the
// selected one's value and fee, and the upgrade with its level-up card.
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
#include "Progress/CharacteristicKind.h"
#include "Progress/GameStringMgr.h"
#include "Progress/InfoMgr.h"
#include "Run/CalcMgr.h"
#include "Run/StageMgr.h"
#include "Scenes/BingoGame.h"
#include "Scenes/PopupMgr.h"
#include "Scenes/PowerScene.h"
#include "Scenes/PowerSceneParts.h"
#include "Scenes/SceneArt.h"
#include "Scenes/SceneFactory.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Scene.h"
#include <cstdio>

using namespace powerscene;

// Turns a tap on a characteristic's row into a saved level. Each row carries its kind in its tag;
// selectCharacteristic reads it back, fills the level-up card and sets levelUpOpen, and
// upgradeLevel then charges the fee and raises the level of selectedKind.
// setSelectedCharacteristicInfo redraws the row from the stored level, and closePopupGameItem
// takes down card and dimmer. The card must be built before a row can be tapped, because
// selectCharacteristic uses its pictures and popup without null checks. Levels and fees are read
// afresh from InfoTable at each step.
void PowerScene::buildCharacterPanel() {
    GameCommon* common = GameCommon::getInstance();
    StageMgr* stage = StageMgr::getInstance();
    InfoTable* table = InfoTable::getInstance();
    const float mx = common->getDesignMidPoint().x;
    JSprite* panel =
        common->isNarrowScreen
            ? SceneArt::sprite(this, "guide_char.png", Vec2(0.5f, 0.5f), Vec2(mx - 93.f, 134.f))
            : SceneArt::sprite(this, "guide_char.png", Vec2(0.5f, 0.5f), Vec2(mx - 107.f, 138.f));

    if (JAnimLayer* hero = JAnimLayer::create(1, 0, false)) {
        // The doubled percent sign survives the first formatting, so charNum 0 gives
        // "char01_run_%02d.png" and the animation fills in the frame number. The pet's name below
        // works the same way.
        hero->addSpriteType(SceneArt::name("char%02d_run_%%02d.png", stage->charNum + 1), Vec2(0.5f, 0.5f), 0,
                            true, 10, 0.06f, 1, false, 0);
        hero->setScale(0.6f);
        hero->setPosition(Vec2(36.f, 177.f));
        panel->addChild(hero, 1);
        hero->replaceAnim(0, AnimLoop::Forever, AnimForce::Always, AnimHide::Keep, AnimRemove::Keep,
                          AnimSwitch::Now, AnimRestore::OriginalFrame, JAnimLayer::kKeepDelay);
    }
    if (JAnimLayer* pet = JAnimLayer::create(1, 0, false)) {
        pet->addSpriteType(SceneArt::name("pet_%02d_%%02d.png", stage->petNum + 1), Vec2(0.5f, 0.5f), 0, true,
                           8, 0.06f, 1, false, 0);
        pet->setScale(0.8f);
        pet->setPosition(Vec2(88.f, 176.f));
        panel->addChild(pet, 1);
        pet->replaceAnim(0, AnimLoop::Forever, AnimForce::Always, AnimHide::Keep, AnimRemove::Keep,
                         AnimSwitch::Now, AnimRestore::OriginalFrame, JAnimLayer::kKeepDelay);
    }
    // The header band: the character's life behind a heart.
    SceneArt::sprite(panel, "icon_ch_item01.png", Vec2(0.5f, 0.5f), Vec2(18.f, 212.f), 1);
    SceneArt::reel(panel, "blue18_num.png", kBlueReel, Vec2(38.f, 212.f),
                   table->getDefaultLife(stage->charNum), 1);
    charButton = SceneArt::button(panel, "bn_cha.png", Vec2(46.f, 143.f), this, &PowerScene::openCharScene,
                                  kButtonSwell, -1, 1);
    petButton = SceneArt::button(panel, "bn_pet.png", Vec2(122.f, 143.f), this, &PowerScene::openPetScene,
                                 kButtonSwell, -1, 1);
    // Both the button's picture and the best score on it belong to this one chapter, read once
    // while the panel is built.
    const int chapter = stage->getCurChapter();
    chapterButton =
        SceneArt::button(panel, SceneArt::name("guide_cha_chapter%d.png", chapter), Vec2(158.f, 178.f), this,
                         &PowerScene::gotoChapterScene, kButtonSwell, -1, 1);
    // The best score stands small in the strip along the button's bottom, right of its trophy.
    if (chapterButton)
        if (JNumberReel* best =
                SceneArt::reel(chapterButton, "blue18_num.png", {8, 12, 18, true, true, 8, 0.04f},
                               Vec2(26.f, -6.5f), InfoMgr::getInstance()->getChapterBest(chapter), 1))
            best->setScale(0.6f);

    int row = 0;
    // `row` advances only for kinds this character has, so the rows close up without gaps: the
    // first stands at y 117.8, the second at 92.0, the third at 66.2. A skipped kind keeps null
    // entries in the row arrays, which later code has to allow for.
    for (int kind = kFirstKind; kind <= kLastKind; ++kind) {
        if (!table->isCharacteristic(stage->charNum, kind))
            continue;
        const float y = 117.8f - kRowSpacingPoints * static_cast<float>(row++);
        // The tag is how selectCharacteristic learns which row was tapped: kind 3 is stored as
        // 2003.
        JSwellButton* box =
            SceneArt::button(panel, "guide_cha_box.png", Vec2(100.f, y), this,
                             &PowerScene::selectCharacteristic, 1.05f, kCharacteristicTagBase + kind, 1);
        if (!box)
            continue;
        rowButtons[kind] = box;
        SceneArt::sprite(box, SceneArt::name("icon_ch_item%02d.png", kind), Vec2(0.5f, 0.5f),
                         Vec2(-78.f, 0.f), 1);
        levelReels[kind] = SceneArt::reel(box, "icon_ch_level.png", kCharacteristicReel, Vec2(40.f, 0.f),
                                          table->getCharacteristicLevelForScreen(stage->charNum, kind), 1);
        setText(label(box, 8.f, kBrown, Vec2(1.f, 0.5f), Vec2(35.f, 1.f)), "Lv");
        JLabelTTF* name = label(box, 9.f, kWhite, Vec2(0.f, 0.5f), Vec2(-64.f, 0.f));
        setText(name, GameStringMgr::getInstance()->getGameStr(kind, "GameItemName"));
        if (name)
            name->setColor(kBrown);
        // Anchored on its right edge, so values of different lengths all end at x 84.
        valueLabels[kind] = label(box, 9.f, kYellow, Vec2(1.f, 0.5f), Vec2(84.f, 0.f));
        // This level is the index that getCharacteristicDuration expects. The reel above takes its
        // number from getCharacteristicLevelForScreen instead; the two are not to be swapped.
        const int level = table->getCharacteristicLevel(stage->charNum, kind);
        setText(valueLabels[kind], valueText(kind, table->getCharacteristicDuration(kind, level)));
    }
}

// Builds the card once for all characteristics. Title, level, increase and fee stay empty here and
// are written by selectCharacteristic at each opening; only the fixed word of the upgrade line is
// set now.
void PowerScene::buildLevelUpPopup() {
    levelUpPopup = JPopup::create();
    levelUpPopup->Create("cha_lvup_guide.png", this, 0, true);
    addChild(levelUpPopup, kPopupZOrder);
    JSprite* card = levelUpPopup->getDialog();
    const float w = card->getContentSize().width;
    levelUpPopup->CreateYesBtn("common_bn_yes.png", Vec2(w / 2.f - 60.f, 34.f), this,
                               &PowerScene::upgradeLevel);
    levelUpPopup->CreateNoBtn("common_bn_no.png", Vec2(w / 2.f + 60.f, 34.f), this,
                              &PowerScene::closePopupGameItem);
    // One picture for every kind, even those this character lacks, all stacked on the same spot
    // and hidden. selectCharacteristic walks the whole array and shows just the one that matches.
    for (int kind = kFirstKind; kind <= kLastKind; ++kind) {
        upPictures[kind] = SceneArt::sprite(card, SceneArt::name("up_item%02d.png", kind), Vec2(0.5f, 0.5f),
                                            Vec2(54.f, 105.f), 1);
        upPictures[kind]->setVisible(false);
    }
    // Made at size 20 and scaled by half, so it stands at size 10 on the card.
    upTitle = label(card, 20.f, kWhite, Vec2(0.5f, 0.5f), Vec2(w / 2.f, 175.f));
    if (upTitle)
        upTitle->setScale(0.5f);
    // The three parts of the upgrade line start on the same x and are spread out by
    // selectCharacteristic once their texts are known. Their left anchor matters there, since the
    // x it sets is each part's left edge.
    upLevel = label(card, 11.f, kBrown, Vec2(0.f, 0.5f), Vec2(kUpgradeLineCentreX, 118.f));
    upIncrease = label(card, 11.f, kRed, Vec2(0.f, 0.5f), Vec2(kUpgradeLineCentreX, 118.f));
    upFixed = label(card, 11.f, kBrown, Vec2(0.f, 0.5f), Vec2(kUpgradeLineCentreX, 118.f));
    setText(upFixed, GameStringMgr::getInstance()->getGameStr(kMsgUpgradeWord, "CommonMsg"));
    // The fee grows leftwards from its right anchor while the coin is anchored on its left, which
    // keeps a gap of 6 points between them however long the number is.
    upFee = label(card, 12.f, kYellow, Vec2(1.f, 0.5f), Vec2(w / 2.f + 40.f, 82.f));
    SceneArt::sprite(card, "icon_coin.png", Vec2(0.f, 0.5f), Vec2(w / 2.f + 46.f, 82.f), 1);
}

// --- characteristics --------------------------------------------------------------------------

void PowerScene::selectCharacteristic(engine::Ref* sender) {
    // A sender that is no Node becomes null and is ignored. Taps are also refused while the card
    // is open, because upgradeLevel acts on selectedKind and would otherwise upgrade something
    // other than what the card shows.
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!ready || !node || levelUpOpen)
        return;
    // Tag 2003 gives kind 3. The range check has to come before the kind is used as an array
    // index.
    const int kind = node->getTag() - kCharacteristicTagBase;
    InfoTable* table = InfoTable::getInstance();
    if (!kindOk(kind) || !table->isCharacteristic(character(), kind))
        return;
    // The selection moves even when the characteristic is already at its top level; in that case
    // levelUpOpen stays false, so upgradeLevel does nothing.
    selectedKind = kind;
    if (!table->isCharacteristicUpgradable(character(), kind)) {
        if (popupMgr)
            popupMgr->showPopup(this, kMsgTopLevel, PopupButtons::Done);
        return;
    }
    // From here on the dimmer is up, and each way out of the card has to close it or hand it on to
    // another popup.
    showDimmer();
    for (int k = kFirstKind; k <= kLastKind; ++k)
        upPictures[k]->setVisible(k == kind);
    GameStringMgr* texts = GameStringMgr::getInstance();
    char line[256];
    std::snprintf(line, sizeof line, "%s : %s", texts->getGameStr(kind, "GameItemName"),
                  texts->getGameStr(kind, "GameItemDet"));
    setText(upTitle, line);
    std::snprintf(line, sizeof line, "Lv.%d", table->getCharacteristicLevelForScreen(character(), kind) + 2);
    setText(upLevel, line);
    const int level = table->getCharacteristicLevel(character(), kind);
    // The gain is the difference between the next level's value and the present one, so going from
    // 10 to 12 shows 2. Reading level + 1 relies on the upgradable check above.
    const float increase =
        table->getCharacteristicDuration(kind, level + 1) - table->getCharacteristicDuration(kind, level);
    setText(upIncrease,
            kind == CharacteristicKind::LifeSaving
                ? texts->formatGameStr(kMsgIncreasePercent, "CommonMsg", static_cast<int>(increase))
                : texts->formatGameStr(kMsgIncreaseSeconds, "CommonMsg", static_cast<double>(increase)));
    // The three parts stand on one line centred on the card's x 185.
    float x = kUpgradeLineCentreX - (widthOf(upLevel) + widthOf(upIncrease) + widthOf(upFixed)) / 2.f;
    // Needs the new texts in place, since it measures them. With widths 30, 40 and 50 the line
    // starts at 185 - 60 = 125, the parts stand at 125, 155 and 195, and the line ends at 245.
    for (JLabelTTF* part : {upLevel, upIncrease, upFixed}) {
        if (!part)
            continue;
        part->setPositionX(x);
        x += widthOf(part);
    }
    setText(upFee, GameCommon::format_commas(table->getUpgradeCoinFee(character(), kind)));
    // Lets upgradeLevel through and blocks further row taps until the card closes.
    levelUpOpen = true;
    levelUpPopup->openPopup();
}

// Handles the card's Yes button. Each path past this guard clears levelUpOpen, so a second tap on
// Yes cannot charge the fee twice.
void PowerScene::upgradeLevel(engine::Ref*) {
    if (!ready || !levelUpOpen)
        return;
    InfoTable* table = InfoTable::getInstance();
    InfoMgr* info = InfoMgr::getInstance();
    const int kind = selectedKind;
    // Checked again before any coin is taken, so that no fee is paid when there is no further
    // level.
    if (!table->isCharacteristicUpgradable(character(), kind)) {
        closePopupGameItem(nullptr);
        return;
    }
    const int fee = table->getUpgradeCoinFee(character(), kind);
    // Having exactly the fee is enough: 500 coins pay a fee of 500 and leave 0.
    if (info->getTotalCoinCnt() < fee) {
        // The dimmer stays for the next question.
        levelUpOpen = false;
        levelUpPopup->closePopup();
        // Without a popup manager no question follows, so the dimmer must be closed here or it
        // would stay over the scene.
        if (popupMgr)
            popupMgr->showPopup(this, kMsgTooFewCoins, PopupButtons::YesNo);
        else
            closeDimmer();
        return;
    }
    const int level = table->getCharacteristicLevel(character(), kind);
    int coins = 0;
    {
        // The fee, the new level and the reward of an achievement it completes land together.
        InfoMgr::Batch together;
        coins = info->addTotalCoinCnt(-fee);
        // Written before the achievement check, so that the check already finds the new level.
        info->setCharacteristicLevel(character(), kind, level + 1);
        AchieveMgr::getInstance()->checkAchieveByType(kAchieveUpgradeType);
    }
    if (coinReel)
        coinReel->setNumber(coins, false);
    // Comes after the level is stored, because it reads the level back from InfoTable; called
    // earlier it would redraw the old one.
    setSelectedCharacteristicInfo(false);
    refreshPoints();
    closePopupGameItem(nullptr);
}

// Serves the No button and also ends upgradeLevel, which passes nullptr because the sender is not
// used. selectedKind is left as it was.
void PowerScene::closePopupGameItem(engine::Ref*) {
    if (!ready)
        return;
    levelUpOpen = false;
    levelUpPopup->closePopup();
    closeDimmer();
}

// Works on selectedKind alone, so the caller must have stored that kind's new level first. A kind
// without a row is harmless: its reel is checked for null and setText ignores a null label.
void PowerScene::setSelectedCharacteristicInfo(bool withSound) {
    const int kind = selectedKind;
    if (!kindOk(kind))
        return;
    if (withSound)
        GameSoundMgr::getInstance()->playGameSound(kClickSound);
    InfoTable* table = InfoTable::getInstance();
    if (levelReels[kind])
        levelReels[kind]->setNumber(table->getCharacteristicLevelForScreen(character(), kind), false);
    const int level = table->getCharacteristicLevel(character(), kind);
    char text[64];
    const float value = table->getCharacteristicDuration(kind, level);
    // %g drops trailing zeros, so 5.0 reads "5" and 2.5 stays "2.5". buildCharacterPanel first
    // fills the same label through valueText, so a change of format has to be made in both places.
    if (kind == CharacteristicKind::LifeSaving)
        std::snprintf(text, sizeof text, "%g %%", value);
    else
        std::snprintf(text, sizeof text, "%g %s", value,
                      GameStringMgr::getInstance()->getGameStr(0, "CommonMsg"));
    setText(valueLabels[kind], text);
}

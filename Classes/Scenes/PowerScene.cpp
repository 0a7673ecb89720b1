#include "Scenes/PowerScene.h"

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

namespace {

constexpr const char* kPowerAtlas = "image/atlas/powerup_scene/powerup_scene";
constexpr const char* kPowerGameAtlas = "image/atlas/power_game_common/power_game_common";
constexpr const char* kCharAtlas = "image/atlas/character/char_%02d";
constexpr const char* kPetAtlas = "image/atlas/pet/pet_%02d";

constexpr int kMsgTooFewCoins = 2;
constexpr int kMsgNoItem = 3;
constexpr int kMsgTopLevel = 7;
constexpr int kMsgItemHint = 8;
constexpr int kMsgUpgradeWord = 12;
constexpr int kMsgIncreaseSeconds = 1;
constexpr int kMsgIncreasePercent = 39;
constexpr int kBuySound = SoundEffect::ItemBought;
constexpr int kStartSound = SoundEffect::RunStart;
// Achievements of this type count characteristic upgrades.
constexpr int kAchieveUpgradeType = 3;
constexpr float kRowSpacingPoints = 25.8f;
constexpr float kButtonSwell = 1.1f;
// Every label lays its line out from this x on the level-up card.
constexpr float kUpgradeLineCentreX = 185.f;
// The item panel's fee and buy button, points above its bottom edge.
constexpr float kBuyRowY = 46.f;
// Over the panels and their contents.
constexpr int kTitleZ = 3;

const Color3B kWhite(255, 255, 255);
const Color3B kBrown(112, 55, 31);
const Color3B kRed(255, 10, 10);
const Color3B kYellow(255, 220, 40);

constexpr SceneArt::ReelStyle kBlueReel = {8, 12, 18, false, true, 8, 0.04f};
constexpr SceneArt::ReelStyle kCharacteristicReel = {1, 8, 12, false, false, 0, 0.04f};
constexpr SceneArt::ReelStyle kStockReel = {3, 7, 10, true, false, 0, 0.04f};
constexpr SceneArt::ReelStyle kFeeReel = {6, 10, 14, false, true, 6, 0.04f};

JLabelTTF* label(engine::Node* parent, float size, Color3B colour, Vec2 anchor, Vec2 at, int z = 2) {
    JLabelTTF* made = JLabelTTF::create("", GameStringMgr::getInstance()->getFontName(), size);
    if (!made)
        return nullptr;
    made->setColor(colour);
    made->setAnchorPoint(anchor);
    made->setPosition(at);
    parent->addChild(made, z);
    return made;
}

void setText(JLabelTTF* target, const std::string& text) {
    if (target)
        target->setString(text);
}

float widthOf(const JLabelTTF* l) {
    return l ? l->getContentSize().width : 0.f;
}

} // namespace

engine::Scene* PowerScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (PowerScene* layer = create())
        scene->addChild(layer);
    return scene;
}

int PowerScene::character() const {
    return StageMgr::getInstance()->charNum;
}

std::string PowerScene::valueText(int kind, float value) {
    char text[64];
    if (kind == 1)
        std::snprintf(text, sizeof text, "%d %%", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%g %s", value,
                      GameStringMgr::getInstance()->getGameStr(0, "CommonMsg"));
    return text;
}

void PowerScene::loadResource() {
    GameCommon* common = GameCommon::getInstance();
    common->setCurSceneType(SceneType::Power);
    setKeypadEnabled(true);
    SceneLayer::loadResource();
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
        if (engine::Sprite* image = hiddenLevelButton->getNormalSprite()) {
            image->setAnchorPoint(Vec2(0.f, 0.f));
            image->setScaleX(177.f);
            image->setScaleY(32.f);
        }
        hiddenLevelButton->getMenuItem()->setContentSize(engine::Size(177.f, 32.f));
        hiddenLevelButton->setOpacity(1);
    }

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
    bingo = BingoGame::Create(this);
    if (bingo)
        addChild(bingo, kPopupZOrder - 1);
    loadOption();
    loadPopup();
    // A ticket paid for whose board never stopped (the game was closed in between) is played now.
    if (bingo && InfoMgr::getInstance()->isBingoTicketOwed()) {
        if (buyButton)
            buyButton->disable();
        bingo->openGame();
    }
    common->playBg();
}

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
    for (int kind = kFirstKind; kind <= kLastKind; ++kind) {
        if (!table->isCharacteristic(stage->charNum, kind))
            continue;
        const float y = 117.8f - kRowSpacingPoints * static_cast<float>(row++);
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
        valueLabels[kind] = label(box, 9.f, kYellow, Vec2(1.f, 0.5f), Vec2(84.f, 0.f));
        const int level = table->getCharacteristicLevel(stage->charNum, kind);
        setText(valueLabels[kind], valueText(kind, table->getCharacteristicDuration(kind, level)));
    }
}

void PowerScene::buildItemPanel() {
    GameCommon* common = GameCommon::getInstance();
    InfoTable* table = InfoTable::getInstance();
    const float mx = common->getDesignMidPoint().x;
    const float panelX = mx + (common->isNarrowScreen ? 120.f : 130.f);
    JSprite* panel = SceneArt::sprite(this, "guide_item.png", Vec2(0.5f, 0.5f), Vec2(panelX, 160.f));
    const float top = panel->getContentSize().height;

    feeCoin = SceneArt::sprite(panel, "guide_item_coin.png", Vec2(0.5f, 0.5f), Vec2(22.f, kBuyRowY), 1);
    feeCoin->setVisible(false);
    feeReel = SceneArt::reel(panel, "coin_num.png", kFeeReel, Vec2(38.f, kBuyRowY), 0, 1);
    if (feeReel)
        feeReel->setVisible(false);
    for (int item = 1; item < kShopItems; ++item) {
        const int slot = item - 1;
        const Vec2 at(28.f + 38.f * static_cast<float>(slot % 4),
                      top - 54.f - 36.5f * static_cast<float>(slot / 4));
        JSwellButton* button =
            SceneArt::button(panel, SceneArt::name("guide_item_icon%02d.png", item + 1), at, this,
                             &PowerScene::selectPurchaseItem, kButtonSwell, kItemTagBase + item, 1);
        if (!button)
            continue;
        itemButtons[item] = button;
        stockReels[item] =
            SceneArt::reel(button, "guide_item_icon_eanum.png", kStockReel, Vec2(15.f, 9.f), 0, 1);
        showStock(item);
    }
    selectionFrame =
        SceneArt::sprite(panel, "guide_item_sel.png", Vec2(0.5f, 0.5f), Vec2(-1000.f, -1000.f), 2);
    buyButton = SceneArt::button(panel, "bn_itembuy.png", Vec2(122.f, kBuyRowY), this,
                                 &PowerScene::purchaseItem, kButtonSwell, -1, 1);
    const float cx = panel->getContentSize().width / 2.f;
    // The name stands in the panel's header band, where white reads.
    itemName = label(panel, 10.f, kWhite, Vec2(0.5f, 0.5f), Vec2(cx, top - 12.f));
    itemInfo = label(panel, 9.f, kBrown, Vec2(0.5f, 0.5f), Vec2(cx, 25.f));
    itemDetail = label(panel, 9.f, kRed, Vec2(0.5f, 0.5f), Vec2(cx, 11.f));
    setText(itemInfo, GameStringMgr::getInstance()->getGameStr(kMsgItemHint, "CommonMsg"));
    (void)table;

    startButton = SceneArt::button(this, "bn_start.png", Vec2(panelX, 33.f), this, &PowerScene::startGame,
                                   kButtonSwell, -1, 1);
    if (startButton) {
        startShine = JAnimLayer::create(1, 0, false);
        if (startShine) {
            startShine->addSpriteType("bn_start_l%d.png", Vec2(0.5f, 0.5f), 0, true, 5, 0.03f, 1, false, 0);
            startShine->setVisible(false);
            startButton->addChild(startShine, 2);
        }
        schedule(&PowerScene::shineStartBtn, kShineSeconds);
    }
}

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
    for (int kind = kFirstKind; kind <= kLastKind; ++kind) {
        upPictures[kind] = SceneArt::sprite(card, SceneArt::name("up_item%02d.png", kind), Vec2(0.5f, 0.5f),
                                            Vec2(54.f, 105.f), 1);
        upPictures[kind]->setVisible(false);
    }
    upTitle = label(card, 20.f, kWhite, Vec2(0.5f, 0.5f), Vec2(w / 2.f, 175.f));
    if (upTitle)
        upTitle->setScale(0.5f);
    upLevel = label(card, 11.f, kBrown, Vec2(0.f, 0.5f), Vec2(kUpgradeLineCentreX, 118.f));
    upIncrease = label(card, 11.f, kRed, Vec2(0.f, 0.5f), Vec2(kUpgradeLineCentreX, 118.f));
    upFixed = label(card, 11.f, kBrown, Vec2(0.f, 0.5f), Vec2(kUpgradeLineCentreX, 118.f));
    setText(upFixed, GameStringMgr::getInstance()->getGameStr(kMsgUpgradeWord, "CommonMsg"));
    upFee = label(card, 12.f, kYellow, Vec2(1.f, 0.5f), Vec2(w / 2.f + 40.f, 82.f));
    SceneArt::sprite(card, "icon_coin.png", Vec2(0.f, 0.5f), Vec2(w / 2.f + 46.f, 82.f), 1);
}

void PowerScene::onExit() {
    // Won items the settlement has not added yet go to the record before the scene goes.
    if (bingo && getActionByTag(kBingoSettleTag))
        settleBingoGame();
    for (const std::string& base : ownAtlases())
        removeSceneAtlas(base);
    SceneLayer::onExit();
}

std::vector<std::string> PowerScene::ownAtlases() {
    StageMgr* stage = StageMgr::getInstance();
    return {kPowerAtlas, kPowerGameAtlas, SceneArt::name(kCharAtlas, stage->charNum + 1),
            SceneArt::name(kPetAtlas, stage->petNum + 1)};
}

std::vector<std::string> PowerScene::plannedAtlases() const {
    std::vector<std::string> bases = SceneLayer::plannedAtlases();
    for (std::string& base : ownAtlases())
        bases.push_back(std::move(base));
    return bases;
}

void PowerScene::hideLoadingLayer() {
    SceneLayer::hideLoadingLayer();
    if (!ExternMgr::getInstance()->isBTVersion())
        ExternMgr::getInstance()->showAd();
}

// --- characteristics --------------------------------------------------------------------------

void PowerScene::selectCharacteristic(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!ready || !node || levelUpOpen)
        return;
    const int kind = node->getTag() - kCharacteristicTagBase;
    InfoTable* table = InfoTable::getInstance();
    if (!kindOk(kind) || !table->isCharacteristic(character(), kind))
        return;
    selectedKind = kind;
    if (!table->isCharacteristicUpgradable(character(), kind)) {
        if (popupMgr)
            popupMgr->showPopup(this, kMsgTopLevel, PopupButtons::Done);
        return;
    }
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
    const float increase =
        table->getCharacteristicDuration(kind, level + 1) - table->getCharacteristicDuration(kind, level);
    setText(upIncrease,
            kind == 1
                ? texts->formatGameStr(kMsgIncreasePercent, "CommonMsg", static_cast<int>(increase))
                : texts->formatGameStr(kMsgIncreaseSeconds, "CommonMsg", static_cast<double>(increase)));
    // The three parts stand on one line centred on the card's x 185.
    float x = kUpgradeLineCentreX - (widthOf(upLevel) + widthOf(upIncrease) + widthOf(upFixed)) / 2.f;
    for (JLabelTTF* part : {upLevel, upIncrease, upFixed}) {
        if (!part)
            continue;
        part->setPositionX(x);
        x += widthOf(part);
    }
    setText(upFee, GameCommon::format_commas(table->getUpgradeCoinFee(character(), kind)));
    levelUpOpen = true;
    levelUpPopup->openPopup();
}

void PowerScene::upgradeLevel(engine::Ref*) {
    if (!ready || !levelUpOpen)
        return;
    InfoTable* table = InfoTable::getInstance();
    InfoMgr* info = InfoMgr::getInstance();
    const int kind = selectedKind;
    if (!table->isCharacteristicUpgradable(character(), kind)) {
        closePopupGameItem(nullptr);
        return;
    }
    const int fee = table->getUpgradeCoinFee(character(), kind);
    if (info->getTotalCoinCnt() < fee) {
        // The dimmer stays for the next question.
        levelUpOpen = false;
        levelUpPopup->closePopup();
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
        info->setCharacteristicLevel(character(), kind, level + 1);
        AchieveMgr::getInstance()->checkAchieveByType(kAchieveUpgradeType);
    }
    if (coinReel)
        coinReel->setNumber(coins, false);
    setSelectedCharacteristicInfo(false);
    refreshPoints();
    closePopupGameItem(nullptr);
}

void PowerScene::closePopupGameItem(engine::Ref*) {
    if (!ready)
        return;
    levelUpOpen = false;
    levelUpPopup->closePopup();
    closeDimmer();
}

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
    if (kind == 1)
        std::snprintf(text, sizeof text, "%g %%", value);
    else
        std::snprintf(text, sizeof text, "%g %s", value,
                      GameStringMgr::getInstance()->getGameStr(0, "CommonMsg"));
    setText(valueLabels[kind], text);
}

// --- items ------------------------------------------------------------------------------------

void PowerScene::showStock(int item) {
    JNumberReel* reel = itemOk(item) ? stockReels[item] : nullptr;
    if (!reel)
        return;
    const int stock = InfoTable::getInstance()->getCurPurchasedItemCnt(item);
    reel->setNumber(stock, false);
    reel->setVisible(stock > 0);
}

void PowerScene::selectPurchaseItem(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!ready || !node)
        return;
    const int item = node->getTag() - kItemTagBase;
    if (!itemOk(item))
        return;
    selectedItem = item;
    GameSoundMgr::getInstance()->playGameSound(kClickSound);
    GameStringMgr* texts = GameStringMgr::getInstance();
    feeCoin->setVisible(true);
    setText(itemName, texts->getGameStr(item, "PurItemName"));
    setText(itemInfo, texts->getGameStr(item, "PurItemInfo"));
    setText(itemDetail, texts->getGameStr(item, "PurItemDet"));
    if (feeReel) {
        feeReel->setNumber(InfoTable::getInstance()->getCoinFeeForPurchasedItem(item), false);
        feeReel->setVisible(true);
    }
    if (itemButtons[item])
        selectionFrame->setPosition(itemButtons[item]->getPosition());
}

void PowerScene::purchaseItem(engine::Ref*) {
    if (!ready || !popupMgr)
        return;
    if (!itemOk(selectedItem)) {
        popupMgr->showPopup(this, kMsgNoItem, PopupButtons::Done);
        return;
    }
    // A ticket is played before another is sold.
    if (selectedItem == kBingoTicket && bingo && (bingo->isOpen() || getActionByTag(kBingoSettleTag)))
        return;
    InfoMgr* info = InfoMgr::getInstance();
    const int fee = InfoTable::getInstance()->getCoinFeeForPurchasedItem(selectedItem);
    if (fee > info->getTotalCoinCnt()) {
        popupMgr->showPopup(this, kMsgTooFewCoins, PopupButtons::YesNo);
        return;
    }
    GameSoundMgr::getInstance()->playGameSound(kBuySound);
    if (selectedItem == kBingoTicket) {
        int coins = 0;
        {
            // The price and the ticket it bought land together; the ticket is owed until settled.
            InfoMgr::Batch together;
            coins = info->addTotalCoinCnt(-fee);
            info->setBingoTicketOwed(true);
        }
        if (coinReel)
            coinReel->setNumber(coins, false);
        if (buyButton)
            buyButton->disable();
        if (bingo)
            bingo->openGame();
        return;
    }
    int coins = 0;
    {
        InfoMgr::Batch together;
        coins = info->addTotalCoinCnt(-fee);
        info->addPurchasedItemCnt(selectedItem, 1);
    }
    if (coinReel)
        coinReel->setNumber(coins, false);
    showStock(selectedItem);
}

void PowerScene::addPurchaseItemCnt(int item, int count) {
    InfoMgr::getInstance()->addPurchasedItemCnt(item, count);
    showStock(item);
}

void PowerScene::bingoGameClosed() {
    engine::Action* settle =
        engine::Sequence::create(engine::DelayTime::create(kBingoSettleSeconds),
                                 engine::CallFunc::create(this, &PowerScene::settleBingoGame));
    settle->setTag(kBingoSettleTag);
    runAction(settle);
}

void PowerScene::settleBingoGame() {
    stopActionByTag(kBingoSettleTag);
    if (buyButton)
        buyButton->enable();
    if (!bingo)
        return;
    // The prize and the end of the ticket land together.
    InfoMgr::Batch together;
    InfoMgr::getInstance()->setBingoTicketOwed(false);
    if (bingo->getLineCount() <= 0)
        return;
    for (int item = 0; item < BingoGame::kItems; ++item)
        if (bingo->getWinCount(item) > 0)
            addPurchaseItemCnt(item, bingo->getWinCount(item));
}

void PowerScene::shineStartBtn(float) {
    if (startShine)
        startShine->replaceAnim(0, AnimLoop::Once, AnimForce::Always, AnimHide::WhenDone, AnimRemove::Keep,
                                AnimSwitch::Now, AnimRestore::OriginalFrame, JAnimLayer::kKeepDelay);
}

// --- leaving ----------------------------------------------------------------------------------

void PowerScene::startGame(engine::Ref*) {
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
    if (levelReel)
        levelReel->setNumber(calc->getUserLevel(), false);
}

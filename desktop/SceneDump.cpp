/*
 * Turns what is on screen into JSON sections of the state dump. Registration hands StateDump one
 * callback per section, and each callback looks up the current scene when it runs, so nothing is
 * held between dumps. Popups are found by walking the running scene's node tree; the other
 * sections cast the current scene layer to the type they need. When that type or its panel is
 * absent, a section shrinks to a single false flag, so a reader must test the flag before the
 * other fields.
 */
#include "SceneDump.h"

#include "StateDump.h"

#include "App/GameCommon.h"
#include "JLib/JLabelTTF.h"
#include "JLib/JNumberReel.h"
#include "Scenes/BingoGame.h"
#include "Scenes/BingoRow.h"
#include "Scenes/PetScene.h"
#include "Scenes/PopupMgr.h"
#include "Scenes/PowerScene.h"
#include "Scenes/SceneLayer.h"

#include "engine/Director.h"
#include "engine/Scene.h"

#include <cctype>

namespace desktop {
namespace {

using nlohmann::json;

// A missing reel reads 0, the same as a reel standing at zero.
long long reelNumber(const JNumberReel* reel) {
    return reel ? reel->getNumber() : 0;
}

std::string labelText(const JLabelTTF* label) {
    return label ? label->getString() : std::string();
}

// The digits of a shown text read as one number ("Lv.7" is 7, "1,200" is 1200); -1 without digits.
long long shownNumber(const std::string& text) {
    // The -1 marks that no digit has come yet, so a shown "0" gives 0 and not -1. For "1,200" n
    // goes 1, 12, 120, 1200, the comma being passed over. Digits from separate numbers would run
    // together: "3/10" gives 310.
    long long n = -1;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)))
            n = (n < 0 ? 0 : n * 10) + (c - '0');
    return n;
}

// Walks depth first, so a popup comes before any popup nested in it. The children of a closed
// popup are still visited. The node must not be null.
void collectOpenPopups(const engine::Node* node, json& out) {
    if (auto* popup = dynamic_cast<const PopupMgr*>(node); popup && popup->getIsOpen()) {
        json p{{"kind", popup->getKind()},
               {"message", popup->getMessage()},
               {"text", popup->getMessageText()},
               {"buttonMode", popup->getButtonMode()}};
        // The price field exists only for a popup that has a price reel, so its absence means no
        // price rather than zero.
        if (popup->getPriceReel())
            p["price"] = popup->getPriceReel()->getNumber();
        out.push_back(std::move(p));
    }
    for (const engine::Node* child : node->getChildren())
        collectOpenPopups(child, out);
}

json topBar() {
    auto* layer = dynamic_cast<SceneLayer*>(GameCommon::getInstance()->curSceneLayer);
    // The coin reel stands for the whole bar: without it the bar counts as not shown, whatever the
    // other reels hold.
    if (!layer || !layer->getCoinReel())
        return json{{"shown", false}};
    return json{{"shown", true},
                {"coins", reelNumber(layer->getCoinReel())},
                {"stars", reelNumber(layer->getStarReel())},
                {"level", reelNumber(layer->getLevelReel())}};
}

json bingoBoard() {
    auto* scene = dynamic_cast<PowerScene*>(GameCommon::getInstance()->curSceneLayer);
    const BingoGame* bingo = scene ? scene->getBingoGame() : nullptr;
    // Without a board only the open flag is written. A board that exists but is closed still gives
    // all its fields, with open false.
    if (!bingo)
        return json{{"open", false}};
    json cells = json::array();
    json stopped = json::array();
    for (int i = 0; i < BingoGame::kCells; ++i) {
        const BingoRow* cell = bingo->getCell(i);
        // A missing cell keeps its place as -1 and not stopped, so the indexes of both arrays go
        // on matching the board's cells.
        cells.push_back(cell ? cell->getShownItem() : -1);
        stopped.push_back(cell && cell->isStopped());
    }
    json wins = json::array();
    for (int item = 0; item < BingoGame::kItems; ++item)
        wins.push_back(bingo->getWinCount(item));
    return json{{"open", bingo->isOpen()},
                {"cells", cells},
                {"stopped", stopped},
                {"winCounts", wins},
                {"lines", bingo->getLineCount()}};
}

json levelUpCard() {
    JSceneLayer* layer = GameCommon::getInstance()->curSceneLayer;
    // Both casts give null for another scene or for no scene, and the function then falls through
    // to the closed answer at the end.
    if (auto* power = dynamic_cast<PowerScene*>(layer); power && power->isLevelUpOpen()) {
        const std::string level = labelText(power->getLevelUpLevel());
        const std::string fee = labelText(power->getLevelUpFee());
        // The card names the level the characteristic goes up to.
        return json{{"open", true},
                    {"scene", "power"},
                    {"kind", power->getSelectedKind()},
                    {"levelText", level},
                    {"shownLevel", shownNumber(level)},
                    {"feeText", fee},
                    {"feeCoins", shownNumber(fee)}};
    }
    // The pet card's reel shows the level less one (level 1 shows 0, beside as many pips).
    if (auto* pets = dynamic_cast<PetScene*>(layer); pets && pets->isLevelPopupOpen())
        return json{{"open", true},
                    {"scene", "pet"},
                    {"pet", PetScene::currentPet()},
                    {"shownLevel", reelNumber(pets->getPopupLevelReel())},
                    {"petLevel", reelNumber(pets->getPopupLevelReel()) + 1},
                    {"feeCoins", reelNumber(pets->getUpgradeCoinReel())},
                    {"feeStars", reelNumber(pets->getUpgradeStarReel())}};
    return json{{"open", false}};
}

} // namespace

void registerSceneDump() {
    StateDump::setSection("popups", [](json& section) {
        section = json::array();
        // With no running scene the section stays an empty array, so readers find the same type
        // either way.
        if (const engine::Scene* scene = engine::Director::getInstance().getRunningScene())
            collectOpenPopups(scene, section);
    });
    StateDump::setSection("topBar", [](json& section) { section = topBar(); });
    StateDump::setSection("bingo", [](json& section) { section = bingoBoard(); });
    StateDump::setSection("levelUp", [](json& section) { section = levelUpCard(); });
}

} // namespace desktop

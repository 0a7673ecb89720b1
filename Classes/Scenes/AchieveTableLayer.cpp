/*
 * Shows the achievements as rows of a scrolling table, acting as both its data source and its
 * delegate. The table asks for a row through tableCellAtIndex, which reuses a scrolled-out cell or
 * builds one, and fillCell then writes the row's texts and state from AchieveMgr. Children are
 * found again by tag, so the tags given when a cell is built must match those fillCell looks up.
 */
#include "Scenes/AchieveTableLayer.h"

#include "App/GameCommon.h"
#include "JLib/JLabelTTF.h"
#include "JLib/JNumberReel.h"
#include "JLib/JSprite.h"
#include "JLib/ScrollBar.h"
#include "Progress/AchieveMgr.h"
#include "Progress/GameStringMgr.h"
#include "Scenes/MenuParts.h"

#include <cstdio>

using namespace engine;

namespace {

constexpr Size kTableSize(388.f, 182.f);
// Four rows take 180 of the table's 182 units of height, so about four show at a time.
constexpr Size kCellSize(387.f, 45.f);
constexpr float kSmallText = 12.f;

// The label starts empty, since fillCell writes its text; the tag is how fillCell finds it.
JLabelTTF* addCellLabel(TableViewCell* cell, float sizePoints, Vec2 anchor, Vec2 positionPoints, int tag) {
    JLabelTTF* label = MenuParts::addLabel(cell, "", sizePoints, Color3B::white(), positionPoints);
    if (!label)
        return nullptr;
    label->setAnchorPoint(anchor);
    label->setTag(tag);
    return label;
}

// Types count from 0 and pictures from 1, so type 0 gives bar_type01.png. Even the longest int
// fits the 32 characters.
std::string barFrame(int index) {
    char name[32];
    snprintf(name, sizeof name, "bar_type%02d.png", AchieveMgr::getInstance()->getAchieveType(index) + 1);
    return name;
}

} // namespace

AchieveTableLayer* AchieveTableLayer::Create() {
    return makeAutoreleased<AchieveTableLayer>();
}

bool AchieveTableLayer::init() {
    if (!JLayer::init())
        return false;
    setContentSize(kTableSize);
    AchieveMgr::getInstance()->Create(); // filled at the title; a no-op once filled
    table = TableView::create(this, kTableSize);
    if (!table)
        return false;
    table->setTableDelegate(this);
    table->setDirection(ScrollDirection::Vertical);
    table->setVerticalFillOrder(TableFillOrder::TopDown);
    addChild(table);
    // Placed at 389, just right of the table's width of 388, so the gutter does not cover the
    // rows.
    MenuParts::addPicture(this, "scrollbar_gutter.png", Vec2(389.f, 2.f), Vec2(0.f, 0.f));
    scrollBar = ScrollBar::creatScrollbar(table, ScrollBar::kRightOutside, "image/bn_scroll.png");
    if (scrollBar)
        scrollBar->setCanFadeBar(false);
    // Comes after the direction, the fill order and the scroll bar are set up, so the first rows
    // are laid out with them in place.
    table->reloadData();
    return true;
}

Size AchieveTableLayer::cellSizeForTable(TableView*) {
    return kCellSize;
}

unsigned AchieveTableLayer::numberOfCellsInTableView(TableView*) {
    return AchieveMgr::achieveCount;
}

// The table gets its delegate before the bar is created, and the bar may fail to load, hence the
// test.
void AchieveTableLayer::scrollViewDidScroll(ScrollView* view) {
    if (scrollBar)
        scrollBar->setBarRefresh(view);
}

// The index serves twice, as the achievement's number and as the number of its sentence in the
// AchieveStr group; the target count is put into that sentence.
std::string AchieveTableLayer::textOf(int index) {
    const std::string target = GameCommon::format_commas(AchieveMgr::getInstance()->getCompleteCnt(index));
    return GameStringMgr::getInstance()->formatGameStr(index, TextGroup::AchieveStr, target);
}

std::string AchieveTableLayer::rewardOf(int index) {
    return GameStringMgr::getInstance()->formatGameStr(22, TextGroup::CommonMsg,
                                                       AchieveMgr::getInstance()->getStarCnt(index));
}

// Gives, for example, "1,250 / 5,000".
std::string AchieveTableLayer::progressOf(int index) {
    AchieveMgr* achieve = AchieveMgr::getInstance();
    return GameCommon::format_commas(achieve->getCurAchieveCnt(index)) + " / " +
           GameCommon::format_commas(achieve->getCompleteCnt(index));
}

TableViewCell* AchieveTableLayer::tableCellAtIndex(TableView* view, unsigned idx) {
    TableViewCell* cell = view->dequeueCell();
    if (cell) {
        // The bar picture depends on the achievement's type, so the one left by the cell's former
        // row is removed and a new one added below. The other children are kept and refilled.
        cell->removeChildByTag(kBarTag);
    } else {
        cell = TableViewCell::create();
        // Set at 24 and scaled by half, so it appears at 12, the size of the other two labels.
        JLabelTTF* text = addCellLabel(cell, 24.f, Vec2(0.f, 0.f), Vec2(10.f, 23.f), kTextTag);
        if (text)
            text->setScale(0.5f);
        addCellLabel(cell, kSmallText, Vec2(0.f, 0.f), Vec2(10.f, 4.f), kRewardTag);
        addCellLabel(cell, kSmallText, Vec2(1.f, 0.f), Vec2(377.f, 3.5f), kProgressTag);
        if (JNumberReel* percent = JNumberReel::Create(358.f, 29.4f, "achieve_num.png", 3, 0, 0, 9, 13, 0,
                                                       true, false, false, 0, 0.04f, true))
            cell->addChild(percent, 1, kPercentTag);
        MenuParts::addPicture(cell, "achieve_percent.png", Vec2(365.f, 21.f), Vec2(0.5f, 0.f), 1)
            ->setTag(kPercentSignTag);
        MenuParts::addPicture(cell, "icon_clear.png", Vec2(342.f, 21.5f), Vec2(0.f, 0.5f), 1)
            ->setTag(kClearTag);
    }
    // Added for new and reused cells alike, at order -1 so that it lies behind the texts.
    MenuParts::addPicture(cell, barFrame(static_cast<int>(idx)), Vec2(1.5f, 0.f), Vec2(0.f, 0.f), -1)
        ->setTag(kBarTag);
    fillCell(cell, static_cast<int>(idx));
    return cell;
}

void AchieveTableLayer::fillCell(TableViewCell* cell, int index) {
    AchieveMgr* achieve = AchieveMgr::getInstance();
    if (auto* text = dynamic_cast<JLabelTTF*>(cell->getChildByTag(kTextTag)))
        text->setString(textOf(index));
    if (auto* reward = dynamic_cast<JLabelTTF*>(cell->getChildByTag(kRewardTag)))
        reward->setString(rewardOf(index));
    // Visibility is set both ways, not just switched on, because a reused cell may come from a row
    // in the opposite state.
    const bool clear = achieve->isClear(index);
    if (Node* mark = cell->getChildByTag(kClearTag))
        mark->setVisible(clear);
    Node* progress = cell->getChildByTag(kProgressTag);
    Node* percent = cell->getChildByTag(kPercentTag);
    Node* sign = cell->getChildByTag(kPercentSignTag);
    for (Node* node : {progress, percent, sign})
        if (node)
            node->setVisible(!clear);
    // A cleared row hides its progress and percentage, so their old contents can stay; they are
    // rewritten when the cell next serves an unfinished achievement.
    if (clear)
        return;
    // The casts also yield null for a child that is missing, so a part that failed to load is
    // skipped.
    if (auto* label = dynamic_cast<JLabelTTF*>(progress))
        label->setString(progressOf(index));
    if (auto* reel = dynamic_cast<JNumberReel*>(percent))
        reel->setNumber(achieve->getAchieveRate(index), false);
}

// The achievement scene: thirty rows in index order, progress written with thousands separators and
// a truncated percent, clear rows with only their mark, and the way back to the scene the trip came
// from, for every scene that can send the player here.
#include "SceneStage.h"

#include "JLib/JLabelTTF.h"
#include "JLib/JNumberReel.h"
#include "JLib/JSwellButton.h"
#include "Scenes/AchieveScene.h"
#include "Scenes/AchieveTableLayer.h"

#include "engine/TableView.h"

using namespace engine;

namespace {

class AchieveSceneTest : public scenetest::SceneStage {
protected:
    // EXPECT is used because gtest's ASSERT macros return without a value, which a function
    // returning a pointer cannot do. The caller still gets the null.
    AchieveScene* open() {
        enter(SceneType::Achieve);
        AchieveScene* scene = sceneLayer<AchieveScene>();
        EXPECT_NE(scene, nullptr);
        return scene;
    }
    // Row `index` as the table builds it.
    static TableViewCell* row(AchieveScene* scene, unsigned index) {
        // Asks the layer for the cell directly, as the table itself does, so the row need not be
        // scrolled into view. cellAtIndex, used further down, finds only rows the table is
        // showing.
        TableView* table = scene->getTableLayer()->getTable();
        return scene->getTableLayer()->tableCellAtIndex(table, index);
    }
    static std::string labelOf(TableViewCell* cell, int tag) {
        // The cast gives null both for a missing child and for one of another type; the marker
        // text then fails the comparison with a readable message instead of a crash.
        auto* label = dynamic_cast<JLabelTTF*>(cell->getChildByTag(tag));
        return label ? label->getString() : "<none>";
    }
};

TEST_F(AchieveSceneTest, TheListHasThirtyRowsInIndexOrder) {
    AchieveScene* scene = open();
    ASSERT_NE(scene, nullptr);
    AchieveTableLayer* layer = scene->getTableLayer();
    EXPECT_EQ(layer->numberOfCellsInTableView(layer->getTable()), 30u);
    EXPECT_EQ(layer->cellSizeForTable(layer->getTable()), Size(387.f, 45.f));
    // The rows in view come from the top.
    const auto& visible = layer->getTable()->getCellsInUse();
    ASSERT_FALSE(visible.empty());
    // Each cell is checked against its own index, so the order in which the table keeps its cells
    // does not matter. That the view starts at the top is shown by row 0 being in use.
    for (TableViewCell* cell : visible)
        EXPECT_EQ(labelOf(cell, AchieveTableLayer::kTextTag),
                  AchieveTableLayer::textOf(static_cast<int>(cell->getIdx())));
    EXPECT_NE(layer->getTable()->cellAtIndex(0), nullptr);
    EXPECT_EQ(common()->getCurSceneType(), SceneType::Achieve);
    EXPECT_FALSE(logged("missing"));
}

TEST_F(AchieveSceneTest, AchievementTwentyTwoShowsItsProgressWithSeparatorsAndTwentyFourPercent) {
    // The score goes in before the scene opens. 1234567 / 5000000 is 24.69 percent, so the reel
    // must read 24; rounding would give 25.
    info()->addAccumChapterScore(1, 1234567);
    AchieveScene* scene = open();
    TableViewCell* cell = row(scene, 22);
    EXPECT_EQ(labelOf(cell, AchieveTableLayer::kProgressTag), "1,234,567 / 5,000,000");
    auto* percent = dynamic_cast<JNumberReel*>(cell->getChildByTag(AchieveTableLayer::kPercentTag));
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->getNumber(), 24);
    EXPECT_TRUE(percent->isVisible());
    EXPECT_FALSE(cell->getChildByTag(AchieveTableLayer::kClearTag)->isVisible());
    EXPECT_NE(labelOf(cell, AchieveTableLayer::kTextTag).find("5,000,000"), std::string::npos);
    EXPECT_EQ(labelOf(cell, AchieveTableLayer::kRewardTag),
              GameStringMgr::getInstance()->formatGameStr(22, "CommonMsg", 30));
}

TEST_F(AchieveSceneTest, AClearRowShowsOnlyItsTextRewardAndMarkAndARecycledRowFollowsItsNewIndex) {
    info()->addAccumItemCnt(1, 1000); // achievement 0 completes when the list is filled
    AchieveScene* scene = open();
    TableViewCell* clear = row(scene, 0);
    EXPECT_TRUE(clear->getChildByTag(AchieveTableLayer::kClearTag)->isVisible());
    for (int tag : {AchieveTableLayer::kProgressTag, AchieveTableLayer::kPercentTag,
                    AchieveTableLayer::kPercentSignTag})
        EXPECT_FALSE(clear->getChildByTag(tag)->isVisible()) << tag;
    // Completing the achievement has also paid its reward by now: the total is 30 although the
    // test handed out no stars.
    EXPECT_EQ(info()->getTotalStarCnt(), 30);

    // Scrolled to the end, the rows that came back for reuse show their new achievement.
    TableView* table = scene->getTableLayer()->getTable();
    // Brings the end of the list into view so that row 29 gets a cell; the step then lets a frame
    // pass before the cell is looked up.
    table->setContentOffset(table->maxContainerOffset());
    step();
    TableViewCell* last = table->cellAtIndex(29);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(labelOf(last, AchieveTableLayer::kTextTag), AchieveTableLayer::textOf(29));
    // Achievement 29 is not complete, so a cell that last showed a clear row would have to show
    // its progress again and hide the mark.
    EXPECT_TRUE(last->getChildByTag(AchieveTableLayer::kProgressTag)->isVisible());
    EXPECT_FALSE(last->getChildByTag(AchieveTableLayer::kClearTag)->isVisible());
    EXPECT_EQ(last->getChildrenCount(), 7u); // one bar, never two
}

TEST_F(AchieveSceneTest, BackGoesWhereTheTripCameFrom) {
    // Five scenes and the title get the player back. The star shop and the run do not: from either
    // one, the way back ends at the title.
    const struct {
        int from;
        int backTo;
    } rows[] = {{SceneType::Chapter, SceneType::Chapter},   {SceneType::Power, SceneType::Power},
                {SceneType::Pet, SceneType::Pet},           {SceneType::Character, SceneType::Character},
                {SceneType::CoinShop, SceneType::CoinShop}, {SceneType::StarShop, SceneType::Main},
                {SceneType::Main, SceneType::Main},         {SceneType::Game, SceneType::Main}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.from);
        // Set before the scene opens, standing in for the scene that would have sent the player
        // here.
        common()->returnSceneType = row.from;
        AchieveScene* scene = open();
        tapButton(scene->getBackButton());
        finishChange();
        EXPECT_EQ(common()->getCurSceneType(), row.backTo);
        // Drops the scene just reached, so the next row enters from a clean director.
        director().reset();
    }
}

TEST_F(AchieveSceneTest, TheAchievementsButtonHereDoesNothing) {
    // If the button started another trip, it would overwrite this value with Achieve, and going
    // back would lead here again instead of to Pet.
    common()->returnSceneType = SceneType::Pet;
    AchieveScene* scene = open();
    tapButton(scene->getAchieveButton());
    finishChange();
    // The same layer object is still on screen, which the scene type alone could not show: a newly
    // opened achievement scene would report the same type.
    EXPECT_EQ(director().getRunningScene()->getChildren().front(), scene);
    EXPECT_EQ(common()->returnSceneType, SceneType::Pet);
    back();
    finishChange();
    EXPECT_EQ(common()->getCurSceneType(), SceneType::Pet);
}

TEST_F(AchieveSceneTest, VisitedFromTheStarShopTheBackButtonLeadsToTheTitle) {
    enter(SceneType::StarShop);
    SceneLayer* shop = sceneLayer<SceneLayer>();
    ASSERT_NE(shop, nullptr);
    // Unlike the table above, this takes the real trip: the shop's own button has to record where
    // the player came from, and the back key then follows that record.
    tapButton(shop->getAchieveButton());
    finishChange();
    ASSERT_EQ(common()->getCurSceneType(), SceneType::Achieve);
    back();
    finishChange();
    EXPECT_EQ(common()->getCurSceneType(), SceneType::Main);
}

} // namespace

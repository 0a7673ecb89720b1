/*
 * Drives a vertical table of 50-point rows in a 182-point view and checks which cells exist, where
 * the content rests and how touches move it. The fixture is both data source and delegate: the
 * table asks it for counts and cells, and it counts cells made and reused and records touched
 * indices. Tests change the offset directly or send touches, then advance the director by hand, so
 * motion depends on the number of steps and not on real time.
 */
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TableView.h"

#include "DragStage.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// The table stands where the achievement list does: 388 x 182 points at (16, 18.5).
class TableFixture : public drawtest::DragStage, public TableViewDataSource, public TableViewDelegate {
protected:
    TableView* makeTable(unsigned count) {
        // Stored before the table exists, because numberOfCellsInTableView answers from this field
        // whenever the table asks.
        cells = count;
        TableView* t = TableView::create(this, Size(388, 182));
        t->setTableDelegate(this);
        t->setVerticalFillOrder(TableFillOrder::TopDown);
        t->setPosition(16, 18.5f);
        scene->addChild(t);
        return t;
    }
    // Each step is a sixtieth of a second, so steps(30) plays half a second and steps(600) ten
    // seconds.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            Director::getInstance().step(1.f / 60.f);
    }

    Size cellSizeForTable(TableView*) override { return Size(388, 50); }
    // Takes a cell from the table's reuse queue first and creates one only when the queue gives
    // null. Each request raises exactly one of the two counters, so made + reused is the number of
    // times the table asked for a cell.
    TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) override {
        TableViewCell* cell = table->dequeueCell();
        if (cell)
            ++reused;
        else {
            cell = TableViewCell::create();
            ++made;
        }
        return cell;
    }
    unsigned numberOfCellsInTableView(TableView*) override { return cells; }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }

    unsigned cells = 0;
    int made = 0;
    int reused = 0;
    std::vector<unsigned> touched;
};

// Sorted, so that the comparisons do not depend on the order in which the table keeps its cells.
std::vector<unsigned> indices(const TableView* t) {
    std::vector<unsigned> out;
    for (const TableViewCell* c : t->getCellsInUse())
        out.push_back(c->getIdx());
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(TableFixture, FillsFromTheTopWithOnlyTheCellsInView) {
    TableView* t = makeTable(30);
    // 182 points show rows 0..3 (the fourth one partly).
    EXPECT_EQ(indices(t), (std::vector<unsigned>{0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(t->getContentSize().height, 1500.f);
    // Row 0 is at the top of the content.
    EXPECT_FLOAT_EQ(t->cellAtIndex(0)->getPosition().y, 1450.f);
    // The offset is negative while the content is taller than the view: 182 - 1500 = -1318 puts
    // the top of the content at the top of the view.
    EXPECT_FLOAT_EQ(t->getContentOffset().y, 182.f - 1500.f);
}

TEST_F(TableFixture, ScrollingPartWayReusesCellsThatLeftTheView) {
    TableView* t = makeTable(30);
    const int madeAtStart = made;
    // The view now covers 125 to 307 points from the top of the content, which touches rows 2
    // (100..150) to 6 (300..350). Rows 0 and 1 have left and rows 4, 5 and 6 are new, so two cells
    // can be reused and one must be made.
    t->setContentOffset(Vec2(0, t->getContentOffset().y + 125.f)); // two and a half rows down
    EXPECT_EQ(indices(t), (std::vector<unsigned>{2, 3, 4, 5, 6}));
    EXPECT_GT(reused, 0);
    EXPECT_LE(made - madeAtStart, 1); // at most one more cell than a screenful ever exists
    // No cell is lost: each one made is either showing or waiting in the queue.
    EXPECT_EQ(t->getCellsInUse().size() + t->getReuseQueueSize(), static_cast<size_t>(made));
}

TEST_F(TableFixture, ATapTouchesACellButADragDoesNot) {
    TableView* t = makeTable(30);
    steps(1);
    // Row 0 spans y 150.5..200.5 on screen (table at 18.5, row 0 at the top of 182).
    touch(0, 100, 180);
    touch(2, 100, 180);
    EXPECT_EQ(touched, (std::vector<unsigned>{0}));

    // The second touch starts on the same row but travels 60 points before it ends, so the list of
    // touched cells must not grow.
    touch(0, 100, 180);
    touch(1, 100, 160);
    touch(1, 100, 120);
    touch(2, 100, 120);
    EXPECT_EQ(touched.size(), 1u);
    EXPECT_TRUE(t->isTouchMoved());
}

TEST_F(TableFixture, DraggingPastTheTopBouncesBackInside) {
    TableView* t = makeTable(30);
    steps(1);
    const float top = t->getContentOffset().y; // the lowest offset: row 0 showing
    touch(0, 100, 100);
    for (int i = 1; i <= 10; ++i) {
        touch(1, 100, 100.f - 8.f * static_cast<float>(i)); // pull the content down past its top
        steps(1);
    }
    EXPECT_LT(t->getContentOffset().y, top);
    touch(2, 100, 20);
    // Half a second must be enough for the bounce to finish, and it must land on the resting
    // offset itself.
    steps(30);
    EXPECT_FLOAT_EQ(t->getContentOffset().y, top);
    EXPECT_FALSE(t->isDecelerating());
}

TEST_F(TableFixture, AFlickDeceleratesAndStopsInsideTheContent) {
    TableView* t = makeTable(30);
    steps(1);
    touch(0, 100, 40);
    for (int i = 1; i <= 6; ++i) {
        touch(1, 100, 40.f + 20.f * static_cast<float>(i)); // push the content up: scroll down the list
        steps(1);
    }
    touch(2, 100, 160);
    const float released = t->getContentOffset().y;
    steps(600);
    EXPECT_GT(t->getContentOffset().y, released);
    EXPECT_LE(t->getContentOffset().y, t->maxContainerOffset().y);
    EXPECT_FALSE(t->isDecelerating());
}

TEST_F(TableFixture, FewerCellsThanTheViewRestAtTheTopAndCannotScroll) {
    TableView* t = makeTable(2);
    EXPECT_EQ(indices(t), (std::vector<unsigned>{0, 1}));
    // Two rows make 100 points of content, so the offset is positive, 82, and leaves the empty
    // space below the rows.
    EXPECT_FLOAT_EQ(t->getContentOffset().y, 182.f - 100.f);
    EXPECT_FLOAT_EQ(t->minContainerOffset().y, t->getContentOffset().y);
}

TEST_F(TableFixture, UpdatingARowRebuildsItOnlyWhenItIsInView) {
    TableView* t = makeTable(30);
    const std::vector<unsigned> shown = indices(t); // rows 0..3
    struct Case {
        unsigned idx;
        bool inView;
    };
    // Row 1 is showing, 20 and 29 exist out of view, and 40 is beyond the 30 rows. The last three
    // must neither ask the data source for a cell nor disturb the rows shown.
    for (const Case c : {Case{1, true}, Case{20, false}, Case{29, false}, Case{40, false}}) {
        const int asked = made + reused;
        t->updateCellAtIndex(c.idx);
        EXPECT_EQ(made + reused - asked, c.inView ? 1 : 0) << c.idx;
        EXPECT_EQ(t->cellAtIndex(c.idx) != nullptr, c.inView) << c.idx;
        EXPECT_EQ(indices(t), shown) << c.idx;
    }
}

TEST_F(TableFixture, ReloadWithNoCellsIsEmpty) {
    TableView* t = makeTable(5);
    cells = 0;
    t->reloadData();
    EXPECT_TRUE(t->getCellsInUse().empty());
}

} // namespace

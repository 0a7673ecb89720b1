/*
 * Shows a long vertical list using cells just for the rows in view. Each change of the scroll
 * offset reaches onScrolled(), which recycles cells that left the view into cellsFree_ and asks
 * the data source for the rows that came in; the data source can reuse pooled cells through
 * dequeueCell(). Rows share one height, so positions and the visible range come from plain
 * arithmetic. Touch handling sits on top of the scrolling and tells a tap on a row from a drag.
 */
#include "engine/TableView.h"

#include "engine/Touch.h"

#include <algorithm>
#include <cmath>

namespace engine {

TableViewCell* TableViewCell::create() {
    return makeAutoreleased<TableViewCell>();
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSizePoints) {
    TableView* table = makeAutoreleased<TableView>();
    if (!table)
        return nullptr;
    table->initWithViewSize(viewSizePoints, nullptr);
    table->setDirection(ScrollDirection::Vertical);
    // The data source must be set before reloadData(), which queries it at once. A null one gives
    // an empty table.
    table->dataSource_ = dataSource;
    table->reloadData();
    return table;
}

TableView::~TableView() = default;

void TableView::setTableDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    setDelegate(delegate);
}

// A real change moves the rows and also sends the scroll position back to the start, through
// reloadData().
void TableView::setVerticalFillOrder(TableFillOrder order) {
    if (fillOrder_ == order)
        return;
    fillOrder_ = order;
    reloadData();
}

// With 10 rows of height 50, TopDown puts row 0 at y = 450 and row 9 at 0; BottomUp is the
// reverse. The index must be below cellCount_, or the unsigned subtraction wraps around.
Vec2 TableView::offsetFromIndex(unsigned idx) const {
    const float y = fillOrder_ == TableFillOrder::TopDown
                        ? static_cast<float>(cellCount_ - 1 - idx) * cellSize_.height
                        : static_cast<float>(idx) * cellSize_.height;
    return Vec2(0.f, y);
}

// The delegate is called before reset(), while the cell still has its old state. The pool takes
// the cell before the parent lets go of it, so that it survives the removal. Callers take it out
// of cellsUsed_ themselves.
void TableView::recycle(TableViewCell* cell) {
    if (tableDelegate_)
        tableDelegate_->tableCellWillRecycle(this, cell);
    cellsFree_.emplace_back(cell);
    cell->reset();
    cell->removeFromParentAndCleanup(true);
}

void TableView::reloadData() {
    for (TableViewCell* cell : cellsUsed_)
        recycle(cell);
    cellsUsed_.clear();
    // The touched cell is now in the pool and must not receive a tap later.
    touchedCell_ = nullptr;
    cellCount_ = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    cellSize_ = dataSource_ && cellCount_ > 0 ? dataSource_->cellSizeForTable(this) : Size();
    ScrollView::setContentSize(Size(std::max(getViewSize().width, cellSize_.width),
                                    cellSize_.height * static_cast<float>(cellCount_)));
    // TopDown starts at the first row (the content's top at the view's top), BottomUp at the bottom.
    const Vec2 start = fillOrder_ == TableFillOrder::TopDown ? Vec2(0.f, minContainerOffset().y) : Vec2();
    // Setting an unchanged offset does not trigger onScrolled(), so the cells have to be laid out
    // directly here. For TopDown, a view 300 high with 500 of content starts at y = -200; with 150
    // of content it starts at 150, which keeps the rows at the top.
    if (getContentOffset() == start)
        layoutVisibleCells();
    else
        setContentOffset(start, false);
}

// Null means the pool is empty and the data source has to create a cell itself.
TableViewCell* TableView::dequeueCell() {
    if (cellsFree_.empty())
        return nullptr;
    RefPtr<TableViewCell> cell = std::move(cellsFree_.back());
    cellsFree_.pop_back();
    // The caller adds nothing itself; the table puts the cell into the container. The pool keeps
    // it alive until then.
    cell->retain();
    cell->autorelease();
    return cell.get();
}

// Finds only rows that currently have a cell; a valid index out of view gives null.
TableViewCell* TableView::cellAtIndex(unsigned idx) const {
    for (TableViewCell* cell : cellsUsed_)
        if (cell->getIdx() == idx)
            return cell;
    return nullptr;
}

void TableView::placeCell(unsigned idx) {
    TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
    // The row stays blank, and the next layout asks for it again because cellAtIndex() still finds
    // nothing.
    if (!cell)
        return;
    cell->setIdx(idx);
    cell->setAnchorPoint(Vec2());
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != getContainer()) {
        if (cell->getParent())
            cell->removeFromParentAndCleanup(false);
        getContainer()->addChild(cell);
    }
    cellsUsed_.push_back(cell);
}

void TableView::updateCellAtIndex(unsigned idx) {
    if (TableViewCell* old = cellAtIndex(idx)) {
        cellsUsed_.erase(std::find(cellsUsed_.begin(), cellsUsed_.end(), old));
        // Recycling before placeCell() lets the data source dequeue this very cell for the
        // refreshed row.
        recycle(old);
    }
    // Only a row in view gets a cell; one out of view is built when it scrolls in.
    unsigned lo = 0, hi = 0;
    if (idx < cellCount_ && visibleRange(lo, hi) && idx >= lo && idx <= hi)
        placeCell(idx);
}

void TableView::onScrolled() {
    layoutVisibleCells();
}

// On false, lo and hi are left untouched. Example: offset -200, view height 300 and 10 rows of 50
// show container y 200 to 500, which is rows 4 to 9 from the bottom; TopDown mirrors that to
// indices 0 to 5.
bool TableView::visibleRange(unsigned& lo, unsigned& hi) const {
    if (!dataSource_ || cellCount_ == 0 || cellSize_.height <= 0.f)
        return false;
    // The part of the container inside the view, as container y.
    const float bottom = -getContentOffset().y;
    const float top = bottom + getViewSize().height;
    const float h = cellSize_.height;
    auto rowOf = [&](float y) { return static_cast<long>(std::floor(y / h)); };
    long firstRow = std::max(0L, rowOf(bottom));
    // The small subtraction leaves out a row whose lower edge merely touches the top of the view.
    long lastRow = std::min(static_cast<long>(cellCount_) - 1, rowOf(top - 0.001f));
    if (lastRow < firstRow)
        return false;
    if (fillOrder_ == TableFillOrder::TopDown) {
        lo = static_cast<unsigned>(static_cast<long>(cellCount_) - 1 - lastRow);
        hi = static_cast<unsigned>(static_cast<long>(cellCount_) - 1 - firstRow);
    } else {
        lo = static_cast<unsigned>(firstRow);
        hi = static_cast<unsigned>(lastRow);
    }
    return true;
}

void TableView::layoutVisibleCells() {
    if (!dataSource_ || cellCount_ == 0 || cellSize_.height <= 0.f)
        return;
    unsigned lo = 1, hi = 0; // nothing visible unless the range says otherwise
    visibleRange(lo, hi);
    // Cells that left go to the pool before new rows are placed, so they can be reused in the same
    // pass. The index advances only when nothing was erased, as erasing shifts the next cell into
    // this slot.
    for (size_t i = 0; i < cellsUsed_.size();) {
        TableViewCell* cell = cellsUsed_[i];
        if (lo > hi || cell->getIdx() < lo || cell->getIdx() > hi) {
            if (touchedCell_ == cell)
                touchedCell_ = nullptr;
            cellsUsed_.erase(cellsUsed_.begin() + static_cast<long>(i));
            recycle(cell);
        } else {
            ++i;
        }
    }
    if (lo > hi)
        return;
    for (unsigned idx = lo; idx <= hi; ++idx)
        if (!cellAtIndex(idx))
            placeCell(idx);
}

// The hit area is the common row size, whatever size the cell itself has.
TableViewCell* TableView::cellUnderTouch(Touch* touch) const {
    const Vec2 inContainer = getContainer()->convertToNodeSpace(touch->getLocation());
    for (TableViewCell* cell : cellsUsed_) {
        const Vec2 p = cell->getPosition();
        if (Rect(p.x, p.y, cellSize_.width, cellSize_.height).containsPoint(inContainer))
            return cell;
    }
    return nullptr;
}

bool TableView::ccTouchBegan(Touch* touch, Event* event) {
    if (!ScrollView::ccTouchBegan(touch, event))
        return false;
    touchedCell_ = cellUnderTouch(touch);
    if (touchedCell_ && tableDelegate_)
        tableDelegate_->tableCellHighlight(this, touchedCell_);
    return true;
}

void TableView::ccTouchMoved(Touch* touch, Event* event) {
    // The base goes first because it decides whether the finger has moved far enough to be a drag.
    // Once it has, the highlight is gone for the rest of this touch.
    ScrollView::ccTouchMoved(touch, event);
    if (touchedCell_ && isTouchMoved()) {
        if (tableDelegate_)
            tableDelegate_->tableCellUnhighlight(this, touchedCell_);
        touchedCell_ = nullptr;
    }
}

void TableView::ccTouchEnded(Touch* touch, Event* event) {
    TableViewCell* cell = touchedCell_;
    touchedCell_ = nullptr;
    // A tap needs a finger that did not drag and lifts inside the view over the same cell it
    // pressed. This is worked out before the base class ends the touch.
    const bool tap = cell && !isTouchMoved() && isTouchInsideView(touch) && cellUnderTouch(touch) == cell;
    ScrollView::ccTouchEnded(touch, event);
    if (cell && tableDelegate_) {
        tableDelegate_->tableCellUnhighlight(this, cell);
        if (tap)
            tableDelegate_->tableCellTouched(this, cell);
    }
}

void TableView::ccTouchCancelled(Touch* touch, Event* event) {
    if (touchedCell_ && tableDelegate_)
        tableDelegate_->tableCellUnhighlight(this, touchedCell_);
    touchedCell_ = nullptr;
    ScrollView::ccTouchCancelled(touch, event);
}

} // namespace engine

// A vertical list on a scroll view: a data source says how many cells there are, how large they
// are and builds the cell for an index; the table shows only the cells in view and hands cells
// that scroll out back to the data source for reuse through `dequeueCell()`. The achievement list
// is one. A tap (a touch that did not drag) on a cell is reported to the delegate.
#pragma once

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ScrollView.h"

#include <vector>

namespace engine {

class TableView;

// A row of the table. The data source adds its pictures and labels as children.
class TableViewCell : public Node {
public:
    static TableViewCell* create();
    unsigned getIdx() const { return idx_; }
    void setIdx(unsigned idx) { idx_ = idx; }
    // Called when the cell goes back to the reuse queue.
    virtual void reset() { idx_ = kNoIndex; }
    static constexpr unsigned kNoIndex = 0xffffffffu;

protected:
    TableViewCell() = default;
    ~TableViewCell() override = default;
    template <class T, class... Args> friend T* makeAutoreleased(Args&&...);

private:
    unsigned idx_ = kNoIndex;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size cellSizeForTable(TableView* table) = 0;
    // A cell for `idx`: take one from `table->dequeueCell()` when there is one, else make one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {}
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

enum class TableFillOrder { TopDown, BottomUp };

class TableView : public ScrollView {
public:
    // Not owned: the data source must outlive the table (it is usually the table's parent layer).
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSizePoints);

    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    // The delegate also receives the scroll view's calls. Not owned.
    void setTableDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getTableDelegate() const { return tableDelegate_; }
    void setVerticalFillOrder(TableFillOrder order);
    TableFillOrder getVerticalFillOrder() const { return fillOrder_; }

    // Asks the data source again for everything and shows the first cells (the top for TopDown).
    void reloadData();
    // A cell from the reuse queue, or nullptr.
    TableViewCell* dequeueCell();
    // The cell showing `idx`, or nullptr when it is not in view.
    TableViewCell* cellAtIndex(unsigned idx) const;
    // Rebuilds one visible cell through the data source (a row out of view is left for when it
    // scrolls in).
    void updateCellAtIndex(unsigned idx);
    // The bottom-left corner of a cell in the container (points).
    Vec2 offsetFromIndex(unsigned idx) const;
    const std::vector<TableViewCell*>& getCellsInUse() const { return cellsUsed_; }
    size_t getReuseQueueSize() const { return cellsFree_.size(); }

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

protected:
    TableView() = default;
    ~TableView() override;
    template <class T, class... Args> friend T* makeAutoreleased(Args&&...);
    void onScrolled() override;

private:
    void layoutVisibleCells();
    // The indices of the rows in view; false when none is.
    bool visibleRange(unsigned& lo, unsigned& hi) const;
    void recycle(TableViewCell* cell);
    void placeCell(unsigned idx);
    TableViewCell* cellUnderTouch(Touch* touch) const;

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    TableFillOrder fillOrder_ = TableFillOrder::BottomUp;
    unsigned cellCount_ = 0;
    Size cellSize_;
    std::vector<TableViewCell*> cellsUsed_;        // children of the container
    std::vector<RefPtr<TableViewCell>> cellsFree_; // kept alive off the tree for reuse
    TableViewCell* touchedCell_ = nullptr;
};

} // namespace engine

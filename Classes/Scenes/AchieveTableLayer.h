// The achievement list: a vertically scrolling table of the thirty achievements, each row with its
// text, its star reward and either its progress (current / target and percent) or a clear mark,
// and a scroll bar beside it. The achievement scene creates it; the table view asks it for rows
// as they scroll into view.
#pragma once

#include "JLib/JLayer.h"

#include "engine/TableView.h"

#include <string>

class ScrollBar;

class AchieveTableLayer : public JLayer,
                          public engine::TableViewDataSource,
                          public engine::TableViewDelegate {
public:
    // Tags of a row's children.
    static constexpr int kBarTag = 122;
    static constexpr int kTextTag = 123;
    static constexpr int kRewardTag = 124;
    static constexpr int kProgressTag = 125;
    static constexpr int kPercentTag = 126;
    static constexpr int kPercentSignTag = 127;
    static constexpr int kClearTag = 128;

    static AchieveTableLayer* Create();

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void scrollViewDidScroll(engine::ScrollView* view) override;

    // The text, reward and progress lines of achievement `index` as a row shows them.
    static std::string textOf(int index);
    static std::string rewardOf(int index);
    static std::string progressOf(int index);

    engine::TableView* getTable() const { return table; }
    ScrollBar* getScrollBar() const { return scrollBar; }

protected:
    AchieveTableLayer() = default;
    ~AchieveTableLayer() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    bool init() override;

private:
    void fillCell(engine::TableViewCell* cell, int index);

    engine::TableView* table = nullptr; // child
    ScrollBar* scrollBar = nullptr;     // child (the bar puts itself beside the table)
};

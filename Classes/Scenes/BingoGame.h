// The bingo bonus game of the power-up scene, played with a bought ticket: a 3 x 3 board of
// spinning cells; after start the cells stop one after another and every line of three equal icons
// (rows, columns, diagonals) wins one of the item it shows. A result card follows, then the game
// closes and tells its delegate, which reads the win counts. Built once with the power-up scene
// and reused for every ticket; driven by its start button and its own timers and actions.
#pragma once

#include "App/SoundEffect.h"
#include "JLib/JLayer.h"
#include "Progress/InfoTable.h"

#include <array>

class BingoRow;
class JButton;
class JLabelTTF;
class JPopup;
class JSprite;
class PopupDelegate;

class BingoGame : public JLayer {
public:
    static constexpr int kCells = 9;
    static constexpr int kLines = 8;
    // Items 0 to 6 can be won (only 1, 2, 5 and 6 are on the cells).
    static constexpr int kItems = InfoTable::purchasableItemCount - 1;
    static constexpr float kCheckSeconds = 0.5f;
    static constexpr int kWinSound = SoundEffect::BingoWin;
    static constexpr int kLossSound = SoundEffect::BingoLoss;
    // The three cells of each line, in the order they are checked.
    static constexpr int kLineCells[kLines][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6},
                                                  {1, 4, 7}, {2, 5, 8}, {0, 4, 8}, {2, 4, 6}};

    // The hidden game. `delegate` (not owned) hears showDimmer, closeDimmer and bingoGameClosed;
    // when it is a layer, its touches are off while a card of the game is open.
    static BingoGame* Create(PopupDelegate* delegate);

    void openGame();
    void startClicked(engine::Ref* sender);
    // Every 0.5 s after start: once every cell has stopped, checkBoard with what they show.
    void checkBingo(float dtSeconds);
    // Counts the lines of a stopped board (the item each cell shows, cell 0 top left), fills the
    // result card and shows it after a pause.
    void checkBoard(const std::array<int, kCells>& results);
    void showResult();
    void closeGame();

    bool isOpen() const { return open; }
    int getLineCount() const { return lineCount; }
    int getWinCount(int item) const { return item >= 0 && item < kItems ? winCounts[item] : 0; }
    BingoRow* getCell(int i) const { return i >= 0 && i < kCells ? cells[i] : nullptr; }
    JButton* getStartButton() const { return startButton; }
    JPopup* getBoardPopup() const { return boardPopup; }
    JPopup* getResultPopup() const { return resultPopup; }
    JSprite* getLossMark() const { return lossMark; }
    JSprite* getEmitLight() const { return emitLight; }
    JSprite* getItemIcon(int item) const { return item >= 0 && item < kItems ? itemIcons[item] : nullptr; }
    JLabelTTF* getResultLabel() const { return resultLabel; }
    JLabelTTF* getCountLabel(int i) const { return i >= 0 && i < 3 ? countLabels[i] : nullptr; }
    // Where the won items stand on the result card, for `shown` items (1 to 3).
    static float wonItemX(int shown, int i);

protected:
    BingoGame() = default;
    ~BingoGame() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using JLayer::init;
    bool init(PopupDelegate* delegate);

private:
    void countLines(const std::array<int, kCells>& results);
    void fillResultCard();

    JButton* startButton = nullptr; // on the board
    int lineCount = 0;
    std::array<int, kItems> winCounts = {};
    JPopup* boardPopup = nullptr;
    JPopup* resultPopup = nullptr;
    PopupDelegate* delegate = nullptr; // not owned
    JSprite* boardLayer = nullptr;     // the board's picture, which holds the cells
    JSprite* emitLight = nullptr;
    JSprite* lossMark = nullptr;
    JSprite* itemIcons[kItems] = {};
    JLabelTTF* resultLabel = nullptr;
    JLabelTTF* countLabels[3] = {};
    BingoRow* cells[kCells] = {};
    bool open = false;
    bool started = false;
};

// One cell of the bingo board: four icons (pre-run items 1, 2, 5 and 6) in a random order that
// spin through the cell one after another, faster and faster, until the cell has taken its number
// of steps and stops on the icon then on show. The board (BingoGame) shuffles and starts it and
// reads `isStopped` and `getResult`; its icons report through BingoUnitDelegate.
#pragma once

#include "App/SoundEffect.h"
#include "JLib/JLayer.h"
#include "Scenes/BingoUnitDelegate.h"

#include <array>

class BingoUnit;
class JAnimLayer;
class JSprite;

class BingoRow : public JLayer, public BingoUnitDelegate {
public:
    static constexpr int kUnits = 4;
    static constexpr std::array<int, kUnits> kUnitItems = {1, 2, 5, 6};
    static constexpr int kCells = 9;
    static constexpr int kStepSound = SoundEffect::BingoRowStops;

    static BingoRow* Create(int cellIndex);
    // Steps before cell `cellIndex` stops: the cells stop along the diagonals from the top left.
    static int stopStepsFor(int cellIndex);

    // A new random order; the first icon of it waits, still.
    void shuffleUnit();
    void startGame();
    void showShine();
    void startRotateFin() override;
    void midRotateFin() override;
    void endRotateFin() override;
    void checkRowRotateEnd();

    bool isStopped() const { return stopped; }
    int getResult() const { return result; }
    int getSteps() const { return steps; }
    int getStopSteps() const { return stopSteps; }
    int getPos() const { return pos; }
    const std::array<int, kUnits>& getOrder() const { return order; }
    // The item of the icon on show.
    int getShownItem() const;
    BingoUnit* getUnit(int i) const { return i >= 0 && i < kUnits ? units[i] : nullptr; }
    JAnimLayer* getShine() const { return shine; }

protected:
    BingoRow() = default;
    ~BingoRow() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using JLayer::init;
    bool init(int cellIndex);

private:
    void flashCommonIcon();

    BingoUnit* units[kUnits] = {};
    JSprite* commonIcon = nullptr;
    int stopSteps = 0;
    int cellIndex = 0;
    int pos = 0;
    int result = 0;
    std::array<int, kUnits> order = {0, 1, 2, 3};
    int steps = 0;
    bool stopped = false;
    JAnimLayer* shine = nullptr;
};

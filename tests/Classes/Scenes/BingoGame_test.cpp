#include "Scenes/BingoGame.h"

#include "JLib/JButton.h"
#include "JLib/JLabelTTF.h"
#include "JLib/JPopup.h"
#include "JLib/JSprite.h"
#include "Scenes/BingoRow.h"
#include "Scenes/BingoUnit.h"
#include "Scenes/PowerScene.h"

#include "SceneStage.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

using scenetest::SceneStage;

// The game lives in the power-up scene, which is its delegate.
class BingoGameTest : public SceneStage {
protected:
    BingoGame* game() {
        enter(SceneType::Power);
        PowerScene* scene = sceneLayer<PowerScene>();
        return scene ? scene->getBingoGame() : nullptr;
    }
    static float seconds() { return static_cast<float>(director().getFrameCount()) / 60.f; }
};

// Each cell shows its four icons in its own random order, each once per cycle of four steps, and
// stops on the icon at place (its steps mod 4) of that order.
TEST_F(BingoGameTest, CellsCycleThroughTheirIconsAndStopWhereTheirStepsSay) {
    for (long seed : {3L, 11L}) {
        SCOPED_TRACE(seed);
        srand48(seed);
        BingoGame* bingo = game();
        bingo->openGame();
        stepSeconds(0.5f);
        std::vector<std::vector<int>> shown(BingoGame::kCells);
        for (int c = 0; c < BingoGame::kCells; ++c) {
            const auto& order = bingo->getCell(c)->getOrder();
            EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 4u);
            shown[c].push_back(bingo->getCell(c)->getShownItem());
        }
        tapButton(bingo->getStartButton());
        std::vector<int> lastStep(BingoGame::kCells, 0);
        for (int frame = 0; frame < 60 * 20; ++frame) {
            step();
            for (int c = 0; c < BingoGame::kCells; ++c) {
                BingoRow* cell = bingo->getCell(c);
                if (cell->getSteps() != lastStep[c]) {
                    ASSERT_EQ(cell->getSteps(), lastStep[c] + 1);
                    lastStep[c] = cell->getSteps();
                    shown[c].push_back(cell->getShownItem());
                }
            }
            if (!bingo->isOpen())
                break;
        }
        for (int c = 0; c < BingoGame::kCells; ++c) {
            SCOPED_TRACE(c);
            BingoRow* cell = bingo->getCell(c);
            EXPECT_TRUE(cell->isStopped());
            EXPECT_EQ(cell->getSteps(), BingoRow::stopStepsFor(c));
            EXPECT_EQ(cell->getResult(), BingoRow::kUnitItems[cell->getOrder()[cell->getStopSteps() % 4]]);
            for (size_t k = 0; k + 4 <= shown[c].size(); ++k)
                EXPECT_EQ(std::set<int>(shown[c].begin() + k, shown[c].begin() + k + 4).size(), 4u);
        }
        director().reset();
    }
}

// The cells stop along the diagonals from the top left; the last after 40 steps.
TEST_F(BingoGameTest, StopStepsGrowAlongTheDiagonals) {
    const int expected[BingoGame::kCells] = {10, 16, 22, 16, 22, 30, 22, 30, 40};
    for (int c = 0; c < BingoGame::kCells; ++c)
        EXPECT_EQ(BingoRow::stopStepsFor(c), expected[c]);
}

struct Board {
    const char* name;
    std::array<int, BingoGame::kCells> cells;
    int lines;
    std::vector<std::pair<int, int>> wins; // item, count, in item order
    std::vector<float> xs;                 // where the won items stand
};

TEST_F(BingoGameTest, LinesWinTheirItemAndTheCardShowsThem) {
    const Board boards[] = {
        {"one item everywhere", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 8, {{1, 8}}, {113}},
        {"three rows", {6, 6, 6, 1, 1, 1, 2, 2, 2}, 3, {{1, 1}, {2, 1}, {6, 1}}, {53, 113, 173}},
        {"a column and a diagonal", {5, 1, 2, 5, 5, 6, 5, 2, 5}, 2, {{5, 2}}, {113}},
        {"two items", {2, 2, 2, 1, 5, 6, 1, 1, 1}, 2, {{1, 1}, {2, 1}}, {70, 150}},
        {"no line", {1, 2, 5, 5, 6, 1, 2, 1, 6}, 0, {}, {}},
    };
    for (const Board& b : boards) {
        SCOPED_TRACE(b.name);
        BingoGame* bingo = game();
        bingo->openGame();
        bingo->checkBoard(b.cells);
        EXPECT_EQ(bingo->getLineCount(), b.lines);
        int total = 0;
        for (int item = 0; item < BingoGame::kItems; ++item)
            total += bingo->getWinCount(item);
        EXPECT_EQ(total, b.lines);
        for (size_t i = 0; i < b.wins.size(); ++i) {
            const auto [item, count] = b.wins[i];
            EXPECT_EQ(bingo->getWinCount(item), count);
            EXPECT_TRUE(bingo->getItemIcon(item)->isVisible());
            EXPECT_FLOAT_EQ(bingo->getItemIcon(item)->getPositionX(), b.xs[i]);
            EXPECT_FLOAT_EQ(bingo->getItemIcon(item)->getPositionY(), 86.f);
            EXPECT_EQ(bingo->getCountLabel(static_cast<int>(i))->getString(), "+" + std::to_string(count));
            EXPECT_FLOAT_EQ(bingo->getCountLabel(static_cast<int>(i))->getPositionX(), b.xs[i]);
        }
        const char* expectedText = GameStringMgr::getInstance()->getGameStr(b.lines > 0 ? 5 : 6, "CommonMsg");
        EXPECT_EQ(bingo->getResultLabel()->getString(), expectedText);
        director().reset();
    }
}

// No line: a second after the check the loss picture shows, and the game closes 2.7 s after that
// (0.5 + 0.2 + 2.0); a win holds the card 4.0 s instead, under the turning light.
TEST_F(BingoGameTest, ResultCardsHoldForTheirTimes) {
    struct Case {
        std::array<int, BingoGame::kCells> cells;
        float waitSeconds, holdSeconds;
    };
    const Case cases[] = {{{1, 2, 5, 5, 6, 1, 2, 1, 6}, 1.f, 2.f}, {{1, 1, 1, 2, 5, 6, 5, 6, 2}, 2.f, 4.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holdSeconds);
        BingoGame* bingo = game();
        bingo->openGame();
        stepSeconds(0.5f);
        bingo->checkBoard(c.cells);
        stepSeconds(c.waitSeconds - 0.05f);
        EXPECT_FALSE(bingo->getLossMark()->isVisible());
        stepSeconds(0.1f);
        const bool won = c.holdSeconds > 2.f;
        EXPECT_EQ(bingo->getLossMark()->isVisible(), !won);
        stepSeconds(1.5f);
        EXPECT_EQ(bingo->getEmitLight()->isVisible(), won);
        stepSeconds(0.5f + 0.2f + c.holdSeconds - 0.1f - 1.5f);
        EXPECT_TRUE(bingo->isOpen());
        stepSeconds(0.1f);
        EXPECT_FALSE(bingo->isOpen());
        stepSeconds(0.6f);
        EXPECT_FALSE(bingo->isVisible());
        director().reset();
    }
}

// The start button works once per opening, and again after the next ticket opens the game.
TEST_F(BingoGameTest, StartWorksOncePerOpening) {
    srand48(5);
    BingoGame* bingo = game();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        bingo->openGame();
        stepSeconds(0.5f);
        EXPECT_TRUE(bingo->getStartButton()->isEnabled());
        tapButton(bingo->getStartButton());
        EXPECT_FALSE(bingo->getStartButton()->isEnabled());
        stepSeconds(0.3f);
        const int steps = bingo->getCell(0)->getSteps();
        bingo->startClicked(nullptr); // a second start changes nothing
        EXPECT_EQ(bingo->getCell(0)->getSteps(), steps);
        for (int frame = 0; frame < 60 * 20 && bingo->isOpen(); ++frame)
            step();
        EXPECT_FALSE(bingo->isOpen());
        stepSeconds(1.5f);
    }
}

} // namespace

namespace {

constexpr int kLines[8][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6},
                              {1, 4, 7}, {2, 5, 8}, {0, 4, 8}, {2, 4, 6}};

bool boardWins(const std::array<int, BingoGame::kCells>& icons) {
    for (const auto& line : kLines)
        if (icons[line[0]] == icons[line[1]] && icons[line[1]] == icons[line[2]])
            return true;
    return false;
}

// The board's rules: nine cells, each stopping on one of four icons with equal chance, win when a
// line of three agrees. Counted over all 4^9 boards.
double winChanceByTheRules() {
    std::array<int, BingoGame::kCells> icons{};
    int wins = 0, boards = 0;
    for (int code = 0; code < (1 << (2 * BingoGame::kCells)); ++code, ++boards) {
        for (int c = 0; c < BingoGame::kCells; ++c)
            icons[c] = (code >> (2 * c)) & 3;
        wins += boardWins(icons) ? 1 : 0;
    }
    return static_cast<double>(wins) / boards;
}

} // namespace

// The first ticket after a launch (the generator freshly seeded) wins as often as the board's
// rules say, whatever the seed: the draw must not hang on the seed's lowest bits.
TEST_F(BingoGameTest, TheFirstTicketAfterALaunchWinsAsOftenAsTheRulesSay) {
    const double expected = winChanceByTheRules();
    BingoGame* bingo = game();
    ASSERT_NE(bingo, nullptr);
    constexpr int kSeeds = 2000;
    int wins = 0;
    std::set<std::vector<int>> boards;
    for (long seed = 1; seed <= kSeeds; ++seed) {
        srand48(seed);
        bingo->openGame();
        std::array<int, BingoGame::kCells> icons{};
        for (int c = 0; c < BingoGame::kCells; ++c) {
            const BingoRow* cell = bingo->getCell(c);
            icons[c] = cell->getOrder()[cell->getStopSteps() % BingoRow::kUnits];
        }
        boards.insert(std::vector<int>(icons.begin(), icons.end()));
        wins += boardWins(icons) ? 1 : 0;
    }
    const double rate = static_cast<double>(wins) / kSeeds;
    // About 3.5 standard deviations of 2000 draws.
    EXPECT_NEAR(rate, expected, 0.04) << wins << " of " << kSeeds << " first tickets won";
    EXPECT_GT(boards.size(), 1000u) << "the first board depends on the whole seed";
}

/*
 * Plays one bingo ticket from shuffle to result card. openGame resets and shows the board,
 * startClicked sets the cells spinning and checkBingo polls them; once they have stopped,
 * checkBoard counts the lines, fills the card and leaves showResult and closeGame to timed actions
 * on this layer. The outcome lives in lineCount and winCounts, which stay readable after closing
 * until the next openGame clears them. The layer is reused, so openGame must also undo whatever an
 * earlier round left running.
 */
#include "Scenes/BingoGame.h"

#include "App/GameCommon.h"
#include "App/GameSoundMgr.h"
#include "App/SoundEffect.h"
#include "JLib/JButton.h"
#include "JLib/JLabelTTF.h"
#include "JLib/JPopup.h"
#include "JLib/JSprite.h"
#include "JLib/JSwellButton.h"
#include "Progress/GameStringMgr.h"
#include "Scenes/BingoRow.h"
#include "Scenes/PopupDelegate.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"

#include <cstdio>

using engine::Vec2;

namespace {

constexpr int kMsgWon = 5;
constexpr int kMsgLost = 6;
constexpr float kWonItemY = 86.f;
constexpr float kCountLabelY = 57.f;

// A missing picture is logged and replaced by a placeholder, so callers position and hide the
// result without a null test.
JSprite* pictureOn(engine::Node* parent, const std::string& name, bool fromFrame, Vec2 at) {
    JSprite* picture = JSprite::create(name, 0, fromFrame);
    if (!picture) {
        engine::logOnce("bingo-picture:" + name, "bingo picture missing: %s", name.c_str());
        picture = JSprite::createPlaceholder();
    }
    picture->setPosition(at);
    parent->addChild(picture);
    return picture;
}

// Unlike pictureOn this can return null, which is why the label uses below are guarded. Order 2
// keeps the text above the card's pictures.
JLabelTTF* labelOn(engine::Node* parent, float size, Vec2 at) {
    JLabelTTF* label = JLabelTTF::create("", GameStringMgr::getInstance()->getFontName(), size);
    if (!label)
        return nullptr;
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(at);
    parent->addChild(label, 2);
    return label;
}

} // namespace

BingoGame* BingoGame::Create(PopupDelegate* delegate) {
    return engine::makeAutoreleased<BingoGame>(delegate);
}

// Row `shown - 1` holds the x positions for that many items: the second of two stands at kX[1][1]
// = 150. Arguments out of range give 113, the place of a single item, and the padding zeros are
// never returned.
float BingoGame::wonItemX(int shown, int i) {
    static constexpr float kX[3][3] = {{113, 0, 0}, {70, 150, 0}, {53, 113, 173}};
    if (shown < 1 || shown > 3 || i < 0 || i >= shown)
        return 113.f;
    return kX[shown - 1][i];
}

bool BingoGame::init(PopupDelegate* popupDelegate) {
    if (!JLayer::init())
        return false;
    delegate = popupDelegate;
    // Null when the delegate is no layer; the popups then get no owner.
    JLayer* owner = dynamic_cast<JLayer*>(popupDelegate);

    boardPopup = JPopup::create();
    boardPopup->Create("bingo_guide.png", owner, 0, true);
    addChild(boardPopup);
    boardLayer = boardPopup->getDialog();
    // Cells run row by row from the top left, the numbering kLineCells relies on: cell 5 is column
    // 2, row 1, so x = 58 + 108 = 166 and y = 207 - 54 = 153.
    for (int i = 0; i < kCells; ++i) {
        cells[i] = BingoRow::Create(i);
        if (!cells[i])
            return false;
        cells[i]->setPosition(
            Vec2(58.f + static_cast<float>(i % 3) * 54.f, 207.f - static_cast<float>(i / 3) * 54.f));
        boardLayer->addChild(cells[i]);
    }
    startButton =
        JSwellButton::buttonWithNormalImage("bingo_bn_start.png", "bingo_bn_start.png", this,
                                            &BingoGame::startClicked, JPopup::kButtonSwellScale, -1, true);
    if (startButton) {
        startButton->setPosition(Vec2(109.5f, 42.5f));
        boardLayer->addChild(startButton, 3);
    }

    resultPopup = JPopup::create();
    resultPopup->Create("common_dlg2.png", owner, 0, true);
    addChild(resultPopup);
    JSprite* card = resultPopup->getDialog();
    lossMark = pictureOn(card, "bingo_loss.png", true, Vec2(113.f, 82.f));
    lossMark->setVisible(false);
    // One hidden icon per item, with file numbers one above the item index; fillResultCard moves
    // and shows those that were won.
    for (int item = 0; item < kItems; ++item) {
        char name[32];
        std::snprintf(name, sizeof name, "guide_item_icon%02d.png", item + 1);
        itemIcons[item] = pictureOn(card, name, true, Vec2(113.f, 85.f));
        itemIcons[item]->setVisible(false);
    }
    resultLabel = labelOn(card, 13.f, Vec2(card->getContentSize().width / 2.f, 37.5f));
    for (JLabelTTF*& label : countLabels) {
        label = labelOn(card, 14.f, Vec2(113.f, kCountLabelY));
        if (label)
            label->setVisible(false);
    }

    emitLight =
        pictureOn(this, "image/emit_light.png", false, GameCommon::getInstance()->getDesignMidPoint());
    emitLight->setScale(4.f);
    emitLight->setVisible(false);
    // Puts the light behind the two popups, which are children of the same layer.
    reorderChild(emitLight, -1);
    setVisible(false);
    return true;
}

void BingoGame::openGame() {
    for (BingoRow* cell : cells)
        cell->shuffleUnit();
    winCounts.fill(0);
    for (JSprite* icon : itemIcons)
        icon->setVisible(false);
    for (JLabelTTF* label : countLabels)
        if (label)
            label->setVisible(false);
    if (startButton)
        startButton->enable();
    // Ends what an earlier round may still have pending. Without this, the delayed Hide from
    // closeGame would make a game reopened within half a second vanish again.
    unschedule(&BingoGame::checkBingo);
    stopAllActions();
    setVisible(true);
    open = true;
    started = false;
    if (delegate)
        delegate->showDimmer();
    boardPopup->openPopup();
    lineCount = 0;
    lossMark->setVisible(false);
    emitLight->stopAllActions();
    emitLight->setVisible(false);
}

void BingoGame::startClicked(engine::Ref*) {
    // One start per opening: the button is off from here until the next openGame.
    if (!open || started)
        return;
    started = true;
    GameSoundMgr::getInstance()->playGameSound(SoundEffect::Button);
    if (startButton)
        startButton->disable();
    for (BingoRow* cell : cells)
        cell->startGame();
    schedule(&BingoGame::checkBingo, kCheckSeconds);
}

// Counts lines, not cells, so one cell can serve several. With item 2 along the top row and down
// the left column only, lines {0, 1, 2} and {0, 3, 6} match: winCounts[2] and lineCount both
// become 2.
void BingoGame::countLines(const std::array<int, kCells>& results) {
    lineCount = 0;
    winCounts.fill(0);
    for (const auto& line : kLineCells) {
        const int item = results[line[0]];
        if (results[line[1]] != item || results[line[2]] != item)
            continue;
        for (int c : line)
            cells[c]->showShine();
        // The range test protects the array, since checkBoard is public and takes any numbers.
        if (item >= 0 && item < kItems)
            ++winCounts[item];
        ++lineCount;
    }
}

// Needs the counts from countLines. On a loss it sets only the text, as openGame has already
// hidden the icons and counts.
void BingoGame::fillResultCard() {
    GameStringMgr* texts = GameStringMgr::getInstance();
    if (lineCount == 0) {
        if (resultLabel)
            resultLabel->setString(texts->getGameStr(kMsgLost, "CommonMsg"));
        return;
    }
    if (resultLabel)
        resultLabel->setString(texts->getGameStr(kMsgWon, "CommonMsg"));
    // The number of different items must be known first, because it decides the x of each one.
    int shownCount = 0;
    for (int item = 0; item < kItems; ++item)
        if (winCounts[item] > 0)
            ++shownCount;
    // A 3 x 3 board cannot win more than three different items at once.
    shownCount = std::min(shownCount, 3);
    // Icons are indexed by item, labels by place on the card. With winCounts[1] = 2 and
    // winCounts[5] = 1, item 1 stands at x 70 with "+2" and item 5 at x 150 with "+1".
    int shown = 0;
    for (int item = 0; item < kItems && shown < shownCount; ++item) {
        if (winCounts[item] <= 0)
            continue;
        const float x = wonItemX(shownCount, shown);
        itemIcons[item]->setPosition(Vec2(x, kWonItemY));
        itemIcons[item]->setVisible(true);
        if (JLabelTTF* label = countLabels[shown]) {
            char text[16];
            std::snprintf(text, sizeof text, "+%d", winCounts[item]);
            label->setString(text);
            label->setPosition(Vec2(x, kCountLabelY));
            label->setVisible(true);
        }
        ++shown;
    }
}

// Returning early keeps the timer running, so the board is looked at again on the next tick. A
// cell's result is final only once it has stopped.
void BingoGame::checkBingo(float) {
    for (BingoRow* cell : cells)
        if (!cell->isStopped())
            return;
    std::array<int, kCells> results = {};
    for (int i = 0; i < kCells; ++i)
        results[i] = cells[i]->getResult();
    checkBoard(results);
}

void BingoGame::checkBoard(const std::array<int, kCells>& results) {
    // Stops the polling first, or the next tick would count the same board again and queue a
    // second result.
    unschedule(&BingoGame::checkBingo);
    countLines(results);
    fillResultCard();
    runAction(engine::Sequence::create(engine::DelayTime::create(lineCount > 0 ? 2.f : 1.f),
                                       engine::CallFunc::create(this, &BingoGame::showResult)));
}

// The board closes after 0.5 s and the card opens at 0.7 s. closeGame follows at 4.7 s after a win
// and 2.7 s after a loss.
void BingoGame::showResult() {
    const bool won = lineCount > 0;
    if (won) {
        emitLight->stopAllActions();
        // Starts transparent so that Show reveals nothing before the fade. The light's sequence
        // lasts 1 + 0.3 + 3 + 0.3 = 4.6 s and so ends just before closeGame.
        emitLight->setOpacity(0);
        emitLight->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.f), engine::Show::create(), engine::FadeIn::create(0.3f),
            engine::RotateBy::create(3.f, 720.f), engine::FadeOut::create(0.3f), engine::Hide::create()));
    } else {
        // The mark is a child of the result card, so it appears only when the card opens.
        lossMark->setVisible(true);
    }
    const int sound = won ? kWinSound : kLossSound;
    const float holdSeconds = won ? 4.f : 2.f;
    // The sound number is captured by value because the local is gone by the time the action runs.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::CallFunc::create([this] { boardPopup->closePopup(); }),
        engine::DelayTime::create(0.2f), engine::CallFunc::create([this, sound] {
            resultPopup->openPopup();
            GameSoundMgr::getInstance()->playGameSound(sound);
        }),
        engine::DelayTime::create(holdSeconds), engine::CallFunc::create(this, &BingoGame::closeGame)));
}

// Clears `open` before calling the delegate, which therefore finds the game closed and the win
// counts still intact.
void BingoGame::closeGame() {
    open = false;
    if (delegate) {
        delegate->closeDimmer();
        delegate->bingoGameClosed();
    }
    resultPopup->closePopup();
    emitLight->stopAllActions();
    emitLight->setVisible(false);
    // Hiding the whole layer at once would cut off the card's closing, so it waits half a second.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::Hide::create()));
}

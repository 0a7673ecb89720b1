// One icon of a bingo cell: the pre-run item it shows, animated in three states (the start of a
// spin, a passing spin, the stop). Its cell plays one state at a time and hears through
// BingoUnitDelegate when the state has played. Driven by its BingoRow and the director's actions.
#pragma once

#include "JLib/JAnimLayer.h"

class BingoUnitDelegate;

class BingoUnit : public JAnimLayer {
public:
    enum State { kStartSpin = 0, kPassSpin = 1, kStop = 2 };
    static constexpr float kFrameSeconds = 0.06f;
    static constexpr float kStartFrameSeconds = 0.04f;
    static constexpr float kStopFrameSeconds = 0.1f;

    static BingoUnit* Create(int kind, BingoUnitDelegate* delegate);

    // The first picture of the start state, still.
    void readyGame();
    void startRotate();
    // One passing step, `frameSeconds` a frame.
    void midRotate(float frameSeconds);
    void endRotate();
    // Codes 0, 1, 2: the start, a passing step or the stop has played.
    void functionCalled(engine::Node* node, void* data) override;

    int getKind() const { return kind; }
    static int frameCount(int state);

protected:
    BingoUnit() = default;
    ~BingoUnit() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);

private:
    void play(int state, float frameSeconds);
    int kind = 0;
    BingoUnitDelegate* delegate = nullptr; // not owned: the cell that holds this icon
};

// What a bingo icon reports to its cell when one of its spins ends: the start of a spin, a passing
// step, and the stop. The cell (BingoRow) implements it; the icon (BingoUnit) calls it from its
// animation call-backs on the main thread. Every call is empty here.
#pragma once

class BingoUnitDelegate {
public:
    virtual ~BingoUnitDelegate() = default;
    virtual void startRotateFin() {}
    virtual void midRotateFin() {}
    virtual void endRotateFin() {}
};

// What a popup reports back: the answer buttons of a PopupMgr, the dimmer behind it, the item
// chosen for a run and the end of the bingo game. Every scene (through SceneLayer) and the run loop
// implement it; PopupMgr and the bingo game call it on the main thread. Every call is empty here.
#pragma once

class PopupDelegate {
public:
    virtual ~PopupDelegate();

    // The yes button: `id` is the popup's kind, or 0 when the message shown was message 2.
    virtual void popupYes(int /*id*/) {}
    // Never called by PopupMgr (its no button only closes); the run scene reports through it.
    virtual void popuNo(int /*id*/) {}
    // The done or cancel button: `id` is the popup's kind.
    virtual void popupDone(int /*id*/) {}
    virtual void showDimmer() {}
    virtual void closeDimmer() {}
    // 0.3 s after an item was chosen in the owned-item list.
    virtual void purItemSelected() {}
    // The item bar of a use-item popup: `item` is 1 or 5.
    virtual void useItemConfirmed(int /*item*/) {}
    // The bingo game has closed.
    virtual void bingoGameClosed() {}
};

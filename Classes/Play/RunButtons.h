// The four presses a run understands: the jump and slide areas going down and coming up. The run
// scene's touch zones and keys and the autoplay controller press the same ones, so a bot plays by
// exactly the player's rules. `GameMgr` implements them for the hero on the run.
#pragma once

class RunButtons {
public:
    virtual void jumpBtnClicked() = 0;
    virtual void jumpBtnUp() = 0;
    virtual void slideBtnClicked() = 0;
    virtual void slideBtnUp() = 0;

protected:
    ~RunButtons() = default;
};

// An animated pooled picture: an effect (sparkle, burst, the magnet, star and dash effects on the
// hero), a special item or a monster. SpriteMgr lends it, plays its state 0 and moves it with its
// owner; a one-shot effect hides itself when its animation ends. Free while not visible. Its frames
// are stepped by SpriteMgr's tick rather than by engine actions, so lending, waking and returning
// pictures during play starts no action and allocates nothing.
#pragma once

#include "JLib/JAnimLayer.h"

class PoolAnimLayer : public JAnimLayer {
public:
    // A hidden, free layer of pool `poolType` with `typeCount` states still to be added.
    static PoolAnimLayer* create(int poolType, int typeCount, bool loop, bool playOnce, bool offscreenHide);

    bool isFree() const { return !isVisible(); }

    // As the animated layer's switch; the pools' own kind of switch (shown at once, no queue) plays
    // through tick, any other falls back to the layer's actions.
    bool replaceAnim(int state, AnimLoop loop, AnimForce force, AnimHide hideWhenDone,
                     AnimRemove removeWhenDone, AnimSwitch switchNow, AnimRestore restoreOriginalFrame,
                     float delaySeconds) override;
    // A monster waking up as the hero comes near: state 1 once, then state 2 in a loop.
    void wakeUp();
    // Shows the frame of the playing state that `dtSeconds` more of play reaches; SpriteMgr calls
    // it every frame while the picture is lent.
    void tick(float dtSeconds) override;
    void makeInvisible() override;
    // The state whose frames tick is stepping, or kNoState.
    int getPlayingState() const { return playingState; }

    int poolType = 0;
    JLayer* owner = nullptr; // not owned; none when free
    bool loop = false;       // state 0 loops while lent
    bool playOnce = false;   // state 0 plays once, then the layer hides itself

protected:
    PoolAnimLayer() = default;
    ~PoolAnimLayer() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
    using JAnimLayer::init;
    bool init(int type, int typeCount, bool loopWhenLent, bool once, bool hideOffscreen);

private:
    void showFrame(int index);
    void finishPlaying();

    int playingState = kNoState;
    bool playingLoops = false;
    bool hideAtEnd = false;
    bool restoreAtEnd = false;
    int loopAfterwards = kNoState; // the state that loops once this one has played
    int shownFrame = -1;
    float playedSeconds = 0.f;
};

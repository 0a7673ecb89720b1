// The common base of the run's managers (GameMgr, BridgeMgr, GameBgMgr): a JLayer that hears the
// run scene's pause button and offers a call-back that plays a sound at a point of a timed sequence.
// The run scene drives the managers; subclasses override what they need.
#pragma once

#include "JLib/JLayer.h"

class GameLayer : public JLayer {
public:
    static GameLayer* create();

    // The run scene's pause button was pressed (true) or released into play again (false).
    virtual void pauseClicked(bool paused) { (void)paused; }
    // A call-back target: plays sound effect number `data` once (engine::codeToData of the number).
    void playGameSound(engine::Node* node, void* data);

protected:
    GameLayer() = default;
    ~GameLayer() override = default;
    template <class T, class... Args> friend T* engine::makeAutoreleased(Args&&...);
};

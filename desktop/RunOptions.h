// The desktop's way into a run without the menus: --start-run stores a chapter, character and pet
// (each only when the player has it open) and enters the run scene through the game's own scene
// change; --autoplay lets the autoplay controller press the run's buttons; the keys (Space or Up
// jump, Down or Shift slide, P pause) press them for the player. The host calls these each frame.
#pragma once

#include "Scenes/GameScene.h"

#include <memory>
#include <optional>
#include <string>

namespace desktop {

struct StartRun {
    int chapter = 0;
    int character = -1; // -1: keep the stored choice
    int pet = -1;
};

// "CHAPTER[,CHARACTER[,PET]]", each a small whole number. False with `error` otherwise.
bool parseStartRun(const std::string& text, StartRun& out, std::string& error);

// Stores the choices that are open (a closed one is logged and the stored choice kept), then
// enters the run scene the way the power-up scene's start button does.
void enterRun(const StartRun& choice);

// The run scene on screen, or none.
GameScene* currentRunScene();

enum class RunKey { Jump, Slide, Pause };

class RunDriver {
public:
    explicit RunDriver(bool autoplay);
    ~RunDriver();
    // Once per frame before the director's step: hands the autoplay controller to a run scene that
    // has just appeared.
    void beforeStep();
    void key(RunKey key, bool down);
    // Off: the run on screen goes on unsteered (a player who has had enough and lets the hero fall);
    // on again, the run on screen is steered from there.
    void setSteering(bool on) { steering = on; }

private:
    struct Pilot;
    std::unique_ptr<Pilot> pilot;
    bool steering = true;
};

// The run's state in the dump: phase, life, fever, meters, coins, the mission and the result.
void registerRunSceneFields();

} // namespace desktop

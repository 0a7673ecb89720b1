// A bot that plays the run the way a player does: each frame it looks at what is on screen ahead of
// the hero (blocks, clouds, monsters) and presses or releases jump and slide through the same
// button operations the run scene's touch zones call. It foresees the hero's path with the hero's
// own motion step and judges a path safe when it touches no block except from above and no monster.
// Driven once per frame, before the run's tick, by the desktop host's --autoplay, the level check
// and the soak.
#pragma once

#include "engine/Types.h"

#include <array>
#include <cstdint>
#include <random>
#include <vector>

class BridgeMgr;
class GameItem;
class Hero;
class RunButtons;

class AutoPlayer {
public:
    // How well the bot plays. The perfect player (the level check's, and the default) sees the whole
    // screen at once, presses on the frame it chooses and never misses. The expert never misses
    // either but sees what enters the screen a human's fastest reaction late; casual and novice
    // players react later still, press up to `timingErrorFrames` frames late and miss some presses.
    struct Skill {
        const char* name = "perfect";
        float reactionSeconds = 0.f; // what enters the screen is seen this much later
        int timingErrorFrames = 0;   // a press lands 0..this many frames after the chosen one
        float missShare = 0.f;       // the share of presses that never happen
    };
    static Skill perfect() { return Skill{}; }
    static Skill expert() { return Skill{"expert", 0.15f, 0, 0.f}; }
    static Skill casual() { return Skill{"casual", 0.45f, 16, 0.12f}; }
    static Skill novice() { return Skill{"novice", 0.7f, 18, 0.2f}; }
    // The preset named "novice", "casual", "expert" or "perfect"; false for any other name.
    static bool skillNamed(const char* name, Skill& out);

    AutoPlayer();

    // Plays at `skill`; `seed` drives its timing errors and misses (the game's own random numbers
    // are left alone).
    void setSkill(const Skill& skill, uint32_t seed);
    const Skill& getSkill() const { return skill; }

    // Looks at the screen (the current hero's bridges) and presses or releases `buttons` before a
    // frame of `dtSeconds`.
    void update(float dtSeconds, RunButtons& buttons);
    // Lets go of both buttons on the last buttons pressed (the bot stops, or the run pauses).
    void releaseAll();

    // The level check's difficulty report: with this on, each press also measures its window. The
    // bot presses on the first frame a press comes through, so the window is that frame and the
    // frames after it on which a press would still have come through (costly: only for the report).
    void setMeasureWindows(bool measure) { measureWindows = measure; }
    // The level check's proof that a gap needs a double jump: with this on, the bot never makes a
    // second jump in the air (one jump is still allowed after walking off an edge).
    void setSingleJumpsOnly(bool only) { singleJumpsOnly = only; }
    // The window of the last press, in frames; 0 before any press.
    int getLastPressWindow() const { return lastPressWindow; }

    bool isSlideHeld() const { return slideHeld; }
    bool isJumpHeld() const { return jumpHeld; }
    int getJumpPresses() const { return jumpPresses; }

private:
    // What the bot can do from the coming frame on.
    struct Plan {
        bool slide = false;
        int jumpFrame = -1;   // the frame of the first press, -1 none
        int doubleFrame = -1; // the frame of a second press, -1 none
    };
    // A solid block or a cloud as seen on screen, in the hero's parent space.
    struct Box {
        float minX, maxX, minY, maxY;
        bool cloud;
        bool top; // nothing stands on it: its top is a floor
    };
    // A monster's body and how fast it walks by itself (points per frame, world space).
    struct Mob {
        engine::Rect body;
        float ownStepX;
    };
    // The monsters seen last frame, to tell a walking one from a standing one.
    struct Sighting {
        const GameItem* item = nullptr;
        float screenX = 0.f;
    };
    static constexpr size_t kMaxSightings = 64;

    void look(const Hero& hero, const BridgeMgr& bridges, float dtSeconds);
    // How many frames the hero survives under `plan`; kSafe when it comes through.
    int simulate(const Hero& hero, const Plan& plan, float dtSeconds) const;
    bool onGround(const Hero& hero) const;
    // Whether some press `fromFrame` frames from now (with any second press after it) comes through.
    bool pressComesThrough(const Hero& hero, int fromFrame, float dtSeconds) const;
    // Counts the window of a press made now and keeps it.
    void measurePressWindow(const Hero& hero, float dtSeconds);
    int jumpsLeft(const Hero& hero) const;
    const Box* supportAt(float minX, float maxX, float feetY) const;
    // The top the feet land on this frame, if any; `feetYBefore` is where they were a frame ago.
    const Box* landingUnder(float minX, float maxX, float feetY, float feetYBefore) const;
    bool hitsSomething(const engine::Rect& rect, int frame) const;
    void press();
    // A press the planner chose, made as the skill allows: now, a few frames late, or never.
    void decidePress();
    void holdSlide(bool hold);

    RunButtons* buttons = nullptr; // not owned: the last ones pressed
    std::vector<Box> boxes;        // sorted by minX; capacity reserved once
    std::vector<Mob> mobs;
    std::array<Sighting, kMaxSightings> sightings{};
    std::array<Sighting, kMaxSightings> nextSightings{};
    float heroX = 0.f;
    float scrollPoints = 0.f; // points per second the world scrolls at speed factor 1
    float stepX = 0.f;        // points the world moves per frame
    float sightPoints = 0.f;  // how far ahead of the hero the bot sees this frame
    bool jumpHeld = false;
    bool slideHeld = false;
    int jumpPresses = 0;
    Skill skill;
    std::mt19937 random;
    int pendingPressFrames = -1; // a late press comes after this many more frames; -1 none
    int missedFrames = 0;        // after a miss the player takes a moment to notice
    bool measureWindows = false;
    bool singleJumpsOnly = false;
    int lastPressWindow = 0;
};

// The gamepad's way through the menus: a highlight over the buttons a finger could tap now (the
// enabled, reachable ones the dump lists, that a player can see), moved by the pad's directions and tapped by
// its south button. HostCore drives it on pad presses and follows it after every step, so a button that goes
// away (a scene change, a popup over it) takes the highlight with it; the overlay draws its frame.
#pragma once

#include "ButtonList.h"

#include <vector>

namespace desktop {

class PadHighlight {
public:
    enum class Direction { Up, Down, Left, Right };

    PadHighlight() { spots_.reserve(64); }

    // Reads the buttons on screen again, with what lies over each (the touch dispatcher's order,
    // which allocates); the highlight goes when its button is no longer a usable one.
    void refresh(const engine::Node* scene, const DesktopOverlay* overlay);
    // The cheap check for the frames in between: the highlight moves with its button and goes when
    // the button is no longer shown and enabled (no allocation). What opens over it is seen by the
    // next refresh.
    void follow(const engine::Node* scene, const DesktopOverlay* overlay);
    // Without a highlight: the button nearest the middle of the screen takes it. With one: the
    // nearest button that way (closeness across the way counts double), or it stays.
    void move(Direction direction);
    // Shows the highlight where there is none (the button nearest the middle); true when it was there.
    bool showIfHidden();
    void clear() { shown_ = false; }

    bool shown() const { return shown_; }
    // The highlighted button as it stands after the last refresh (valid while shown()).
    const ButtonSpot& current() const { return current_; }

private:
    bool usable(const ButtonSpot& spot) const { return spot.enabled && spot.reachable && spot.seen; }
    void pickNearestTo(engine::Vec2 points);

    std::vector<ButtonSpot> spots_;
    ButtonSpot current_;
    bool shown_ = false;
};

} // namespace desktop

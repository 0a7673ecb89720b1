// What the hero's contact rectangle meets in one block of a segment: ground to land on, a roof
// over its head, a wall in front or one behind. A pure function of the two rectangles, the sides
// of the block that touch no other block, and the pass; the hero's frame asks it for every block
// of the segments on screen, first in a landing pass (ground only), then in a pass for the rest.
#pragma once

#include "engine/Types.h"

struct BlockContact {
    // A block whose top is at most this far above the feet is run onto, not bumped into.
    static constexpr float kStepUpPoints = 4.f;
    // Two corners closer than this in both axes have met corner to corner, not side to side.
    static constexpr float kCornerDeadZonePoints = 2.f;

    // The block's sides that touch no other block; only those take part.
    struct OpenSides {
        bool above = true;
        bool below = true;
        bool left = true;
        bool right = true;
    };

    // `hero` and `block` in the same space (the segment's). The landing pass looks for ground
    // alone; the other pass for the roof and the two walls.
    static BlockContact between(const engine::Rect& hero, const engine::Rect& block, OpenSides open,
                                bool landingPass);
    // The side test of a corner contact: true when the hero's corner `p` has gone at least as deep
    // vertically as horizontally past the block corner `q` (outside the dead zone).
    static bool isVerticalWithPoints(engine::Vec2 p, engine::Vec2 q);

    bool land = false;  // the feet are on the block's top
    bool head = false;  // the head is in the block's underside
    bool front = false; // the hero runs into the block's left face
    bool back = false;  // the hero's back is in the block's right face
};

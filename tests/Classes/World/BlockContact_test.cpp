#include "World/BlockContact.h"

#include <gtest/gtest.h>

namespace {

using engine::Rect;

// One 19-point tile at (100, 0) and the running hero's 38 x 53 contact rectangle, placed by its
// lower-left corner.
const Rect kBlock(100.f, 0.f, 19.f, 19.f);
constexpr float kHeroWide = 38.f;
constexpr float kHeroHigh = 53.f;

struct Sides {
    bool above, below, left, right;
};
constexpr Sides kAllOpen{true, true, true, true};

struct ContactCase {
    const char* what;
    float heroMinX, heroMinY;
    Sides open;
    bool landingPass;
    bool land, head, front, back;
};

const ContactCase kCases[] = {
    // Reaching across the block with no corner inside: the edge inside decides.
    {"feet across the top", 90.f, 17.f, kAllOpen, true, true, false, false, false},
    {"feet across a covered top", 90.f, 17.f, {false, true, true, true}, true, false, false, false, false},
    {"head across the underside", 90.f, 3.f - kHeroHigh, kAllOpen, false, false, true, false, false},
    {"head across the underside, landing pass", 90.f, 3.f - kHeroHigh, kAllOpen, true, false, false, false,
     false},
    {"front across the left face", 105.f - kHeroWide, -10.f, kAllOpen, false, false, false, true, false},
    {"front across a closed left face",
     105.f - kHeroWide,
     -10.f,
     {true, true, false, true},
     false,
     false,
     false,
     false,
     false},
    {"back across the right face", 114.f, -10.f, kAllOpen, false, false, false, false, true},
    // The front foot 1 point into the left face: a step of 3 is run onto, one of 5 is a wall.
    {"step 3 up, 1 in", 101.f - kHeroWide, 16.f, kAllOpen, false, false, false, false, false},
    {"step 5 up, 1 in", 101.f - kHeroWide, 14.f, kAllOpen, false, false, false, true, false},
    {"step 3 up, 1 in, landing pass", 101.f - kHeroWide, 16.f, kAllOpen, true, false, false, false, false},
    {"step 3 up, 4 in, landing pass", 104.f - kHeroWide, 16.f, kAllOpen, true, true, false, false, false},
    {"back foot 4 in from the top's right end", 115.f, 16.f, kAllOpen, true, true, false, false, false},
    {"back foot deep in the right face, landing pass", 118.f, 10.f, kAllOpen, true, false, false, false,
     false},
    // The head's corners: deep from the side is a wall, at the corner (dead zone) or with that face
    // closed it is a roof.
    {"head corner at the block's corner", 101.f - kHeroWide, 1.f - kHeroHigh, kAllOpen, false, false, true,
     false, false},
    {"head corner deep in the left face", 101.f - kHeroWide, 10.f - kHeroHigh, kAllOpen, false, false, false,
     true, false},
    {"head corner deep in a closed left face",
     101.f - kHeroWide,
     10.f - kHeroHigh,
     {true, true, false, true},
     false,
     false,
     true,
     false,
     false},
    {"head corner in a closed left face and underside",
     101.f - kHeroWide,
     10.f - kHeroHigh,
     {true, false, false, true},
     false,
     false,
     false,
     false,
     false},
    {"back of the head deep in the right face", 118.f, 10.f - kHeroHigh, kAllOpen, false, false, false, false,
     true},
    {"back foot deep in the right face", 118.f, 10.f, kAllOpen, false, false, false, false, true},
    // Clear of the block, or touching it only along an edge.
    {"clear of the block", 100.f - kHeroWide - 1.f, 0.f, kAllOpen, false, false, false, false, false},
    {"clear of the block, landing pass", 100.f - kHeroWide - 1.f, 0.f, kAllOpen, true, false, false, false,
     false},
};

TEST(BlockContact, EachPlaceAroundABlockGivesItsContact) {
    for (const ContactCase& c : kCases) {
        const Rect hero(c.heroMinX, c.heroMinY, kHeroWide, kHeroHigh);
        const BlockContact::OpenSides open{c.open.above, c.open.below, c.open.left, c.open.right};
        const BlockContact got = BlockContact::between(hero, kBlock, open, c.landingPass);
        EXPECT_EQ(got.land, c.land) << c.what;
        EXPECT_EQ(got.head, c.head) << c.what;
        EXPECT_EQ(got.front, c.front) << c.what;
        EXPECT_EQ(got.back, c.back) << c.what;
    }
}

// With two corners inside (here a block larger than the hero) the hero is already in the block:
// nothing, in either pass.
TEST(BlockContact, AHeroWithTwoCornersInsideMeetsNoSide) {
    const Rect wide(0.f, 0.f, 400.f, 100.f);
    for (bool landingPass : {true, false}) {
        const BlockContact got =
            BlockContact::between(Rect(150.f, 90.f, kHeroWide, kHeroHigh), wide, {}, landingPass);
        EXPECT_FALSE(got.land || got.head || got.front || got.back) << landingPass;
    }
}

} // namespace

// Pet recipes: the six pets in flight, their menu cards and the pet arm.
#include "ActorShapes.h"
#include "Recipes.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {
using namespace shapes;

// Paints six small flying animals and machines as layered vector shapes in a local space around
// the origin, with y growing downwards, and offers them as three named recipes. One drawing
// routine picks the shapes by number and poses them from a phase in turns. The frame recipe
// derives that phase from its frame number, while the card recipe uses a fixed one. Canvas
// transforms are saved and restored in pairs, so a nested wing or tail pivot never leaks into the
// shapes that follow.
void drawPet(Canvas& c, int pet, float t, V2 centre, float scale) {
    const float ph = t * 2.f * kPi;
    const Color L = ink::line();
    const float rim = 1.f;
    c.save();
    // The bob is added before the scaling, so it stays 1.5 points high whatever the scale.
    c.translate(centre.x, centre.y + std::sin(ph) * 1.5f);
    c.scale(scale, scale);
    auto eye = [&](V2 at, float r) {
        c.ellipse(at, r * 0.75f, r, L);
        c.circle(at + V2{0.35f * r, -0.4f * r}, r * 0.35f, rgb(0xffffff));
    };
    switch (pet) {
    case 1: { // drone with a blaster
        // The rotor's half width runs from 2 to 13 and peaks four times per turn. With 8 frames,
        // frame 1 gives 13 and frame 2 gives 2, which reads as spinning.
        const float spin = std::fabs(std::cos(ph * 2.f));
        c.capsuleRim({0, -11}, {0, -15}, 1.f, rgb(0x9aa8b5), L, rim);
        c.ellipseRim({0, -16}, 2.f + 11.f * spin, 1.6f, rgb(0xd8e0e8), L, rim);
        c.capsuleRim({4, 8}, {13, 9}, 2.2f, rgb(0x5a6670), L, rim);
        c.circleRim({0, 0}, 11.f, rgb(0x7f9bb5), L, rim);
        c.roundRect(-2, -4, 13, 7, 3, rgb(0x2a3440));
        c.circle({7, -0.5f}, 2.2f, rgb(0x7ff0ff));
        c.circle({7, -0.5f}, 1.f, rgb(0xffffff));
        c.ellipse({-5, -6}, 3, 2, rgb(0xffffff, 0.4f));
        break;
    }
    case 2: { // chick
        const float wing = 35.f * std::sin(ph);
        c.polygonRim({{-12, 2}, {-18, -2}, {-17, 5}}, rgb(0xf5b82e), L, rim);
        c.circleRim({0, 0}, 11.f, rgb(0xffd84a), L, rim);
        c.polygonRim({{10, -1}, {16, 1}, {10, 4}}, rgb(0xf29a2e), L, rim);
        eye({5, -3}, 2.f);
        c.save();
        c.translate(-3, 1);
        // The origin has been moved to the shoulder first, so the wing swings about its root and
        // not about the body's centre.
        c.rotate(-wing);
        c.ellipseRim({-4, 0}, 7.f, 4.f, rgb(0xf5c23a), L, rim);
        c.restore();
        c.capsule({-2, 11}, {-2, 13}, 0.8f, rgb(0xf29a2e));
        c.capsule({3, 11}, {3, 13}, 0.8f, rgb(0xf29a2e));
        break;
    }
    case 3: { // fairy fish
        const float wag = 25.f * std::sin(ph);
        c.save();
        c.translate(-11, 0);
        c.rotate(wag);
        c.polygonRim({{0, 0}, {-9, -7}, {-7, 0}, {-9, 7}}, rgb(0xff9ad0), L, rim);
        c.restore();
        c.ellipseRim({0, 0}, 13.f, 9.f, rgb(0xff7ab8), L, rim);
        c.ellipse({2, 3}, 8.f, 4.f, rgb(0xffd0e8));
        c.save();
        c.translate(0, -8);
        // The fin moves against the tail and by less: a wag of 25 degrees turns it to -35, a wag
        // of -25 to -5.
        c.rotate(-20.f - wag * 0.6f);
        c.ellipseRim({-2, -3}, 4.f, 6.f, rgb(0xc9e8ff, 0.9f), L, rim * 0.8f);
        c.restore();
        eye({7, -2}, 1.9f);
        c.circle({16.f, -6.f - std::fmod(t * 10.f, 6.f)}, 1.5f, rgb(0xc9f0ff, 0.8f));
        break;
    }
    case 4: { // bat-cat gunner
        const float flap = std::sin(ph);
        for (int side = 0; side < 2; ++side) {
            // One list of points serves both wings, since the sign mirrors x. The tips travel
            // between y -15 and 3.
            const float dir = side == 0 ? -1.f : 1.f;
            const float tipY = -6.f - 9.f * flap;
            c.polygonRim({{dir * 6, -2}, {dir * 20, tipY}, {dir * 16, 2}, {dir * 12, 0}, {dir * 9, 4}},
                         rgb(0x6a3a9a), L, rim);
        }
        c.capsuleRim({5, 8}, {13, 9}, 2.f, rgb(0x4a4a52), L, rim);
        c.circleRim({0, 0}, 10.f, rgb(0x9a6ad0), L, rim);
        c.polygonRim({{-8, -5}, {-6, -14}, {-1, -8}}, rgb(0x9a6ad0), L, rim);
        c.polygonRim({{8, -5}, {6, -14}, {1, -8}}, rgb(0x9a6ad0), L, rim);
        eye({-3, -1}, 1.8f);
        eye({4, -1}, 1.8f);
        c.polygon({{0, 2}, {-1, 3}, {1, 3}}, rgb(0xff8aa8));
        break;
    }
    case 5: { // ghost
        std::vector<V2> body;
        for (int i = 0; i <= 16; ++i) {
            // The dome runs from the left (-11, -2) over the top (0, -13) to the right (11, -2).
            // The hem below must then run from right to left, or the outline would cross itself.
            const float a = kPi + kPi * i / 16.f;
            body.push_back({std::cos(a) * 11.f, -2.f + std::sin(a) * 11.f});
        }
        for (int i = 0; i <= 10; ++i) {
            const float x = 11.f - 22.f * i / 10.f;
            body.push_back({x, 9.f + 2.f * std::sin(x * 0.7f + ph * 2.f)});
        }
        c.polygonRim(body, rgb(0xf4f6ff, 0.95f), L, rim);
        eye({1, -3}, 2.f);
        eye({7, -3}, 2.f);
        c.circle({-1, 1.5f}, 1.6f, rgb(0xff9ab0, 0.6f));
        c.circle({9, 1.5f}, 1.6f, rgb(0xff9ab0, 0.6f));
        break;
    }
    // This is pet 6, and also what a number outside 1 to 5 draws.
    default: { // baby dragon
        const float flap = std::sin(ph);
        c.capsuleRim({-8, 3}, {-17, -2 + flap * 2.f}, 2.5f, rgb(0x4cb85a), L, rim);
        c.save();
        c.translate(-2, -6);
        c.rotate(-20.f - 30.f * flap);
        c.polygonRim({{0, 0}, {-12, -8}, {-9, -2}, {-13, 2}}, rgb(0xa8e0a0), L, rim);
        c.restore();
        c.ellipseRim({-2, 2}, 10.f, 8.f, rgb(0x5cc86a), L, rim);
        c.ellipse({0, 5}, 6.f, 4.f, rgb(0xfff0a8));
        c.circleRim({8, -4}, 7.f, rgb(0x5cc86a), L, rim);
        c.polygonRim({{5, -10}, {6, -15}, {8, -10}}, rgb(0xfff0c0), L, rim);
        c.polygonRim({{9, -10}, {11, -14}, {12, -9}}, rgb(0xfff0c0), L, rim);
        eye({10, -5}, 1.7f);
        break;
    }
    }
    c.restore();
}

void pet(DrawContext& d) {
    // Frames count from 1, so frame 3 of 8 gives phase 0.25. The lower limit on the frame count
    // prevents a division by zero.
    const int f = d.integer("frame", 1), of = std::max(1, d.integer("of", 8));
    const float sc = d.num("scale", 1.f);
    drawPet(d.c, d.integer("pet", 1), static_cast<float>(f - 1) / of,
            {d.W * 0.5f, d.H * 0.5f + d.num("dy", 0.f)}, sc);
}

void petCard(DrawContext& d) {
    d.c.circle({d.W * 0.5f, d.H * 0.5f}, std::min(d.W, d.H) * 0.48f, rgb(0xffffff, 0.5f));
    d.c.ring({d.W * 0.5f, d.H * 0.5f}, std::min(d.W, d.H) * 0.48f, 2.f, rgb(0xffffff, 0.8f));
    // Phase 0.1 freezes the animation in a lively pose, with the wings partly raised or turned.
    drawPet(d.c, d.integer("pet", 1), 0.1f, {d.W * 0.5f, d.H * 0.5f}, d.num("scale", 2.f));
}

void petArm(DrawContext& d) {
    const V2 c{d.W * 0.5f, d.H * 0.5f};
    d.c.circle(c, d.W * 0.5f - 0.5f, rgb(0x7ff0ff, 0.35f));
    d.c.circleRim(c, d.W * 0.3f, rgb(0x7ff0ff), ink::line(), 1.f);
    d.c.circle(c, d.W * 0.15f, rgb(0xffffff));
}

} // namespace

// Assigning through the index operator replaces an entry that already has the same name.
void registerPetRecipes(std::map<std::string, RecipeInfo>& t) {
    t["pet"] = {pet, true};
    t["petcard"] = {petCard, false};
    t["petarm"] = {petArm, false};
}

} // namespace artgen

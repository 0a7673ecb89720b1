// Run-world actors: the three heroes (a jointed figure posed per frame: run cycle, jump arc,
// somersault, slide, flight, crash, death), the six pets, the chapter monsters, special items,
// coins, effects, and the menu portraits and item icons built from the same figures.
#include "Recipes.h"

#include <cmath>

namespace artgen {

namespace {
constexpr float kPi = 3.14159265f;
float rad(float deg) {
    return deg * kPi / 180.f;
}
// Figure space is y up: an angle measured from straight down, turning towards +x (forward).
V2 dirDown(float deg, float len) {
    return {std::sin(rad(deg)) * len, -std::cos(rad(deg)) * len};
}
// The counterpart of dirDown, measured from straight up: 0 gives (0, len) and 90 gives (len, 0),
// so a positive lean tips the body forward.
V2 dirUp(float deg, float len) {
    return {std::sin(rad(deg)) * len, std::cos(rad(deg)) * len};
}

// Builds the outline by alternating outer and inner radii, so 5 points make 10 vertices 36 degrees
// apart. The first vertex lies at -90 degrees, which is the top where y runs down and the bottom
// in the heroes' y-up space.
std::vector<V2> star(float cx, float cy, float outer, float inner, int points, float rotDeg) {
    std::vector<V2> p;
    for (int i = 0; i < points * 2; ++i) {
        const float r = (i % 2 == 0) ? outer : inner;
        const float a = rad(rotDeg - 90.f + 180.f * i / points);
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return p;
}

// ---- Heroes ----------------------------------------------------------------------------------

struct HeroLook {
    // The accent lands on different parts by style: the cap for 0, the scarf for 1, and the
    // helmet, shins, forearms and emblem for 2.
    Color skin, hair, top, bottom, shoes, accent;
    int style; // 0 capped runner, 1 ponytail sprinter, 2 armoured knight
};

// Heroes are numbered from 1, and numbers out of range take the nearest look: 0 gives the first, 4
// the third.
const HeroLook& heroLook(int hero) {
    static const HeroLook looks[3] = {
        {rgb(0xffd2ad), rgb(0x5a3a22), rgb(0x3e8ee8), rgb(0x2f4a7a), rgb(0xe8503a), rgb(0xe8503a), 0},
        {rgb(0xffdcc0), rgb(0x8a4ad0), rgb(0xf06aa8), rgb(0x4a3a6a), rgb(0xffffff), rgb(0xffd23c), 1},
        {rgb(0xf0c8a0), rgb(0x4a5a3a), rgb(0x5fb04a), rgb(0x6a7a8a), rgb(0x4a4a52), rgb(0xc9d2da), 2},
    };
    return looks[std::clamp(hero - 1, 0, 2)];
}

struct Pose {
    // Figure units, y up. The callers shift by -36 to centre the figure, so x = 36 is its middle
    // line; poses that place the hip elsewhere sit off centre on purpose.
    V2 hip{36.f, 20.f};
    // Degrees from upright, positive towards +x; the head follows with only half of it.
    float lean = 10.f;
    // Thighs are measured from straight down, positive forward. A knee value is the bend relative
    // to its thigh, and positive folds the shin backwards. F is the near limb and B the far one,
    // which is drawn darker and behind.
    float thighF = 0.f, kneeF = 10.f, thighB = 0.f, kneeB = 10.f;
    // Upper arms use the same zero and direction as the thighs, but a positive elbow folds the
    // forearm forwards.
    float armF = 0.f, elbowF = 40.f, armB = 0.f, elbowB = 40.f;
    float spin = 0.f; // degrees, positive turns clockwise on screen (a forward flip)
    // The pivot for spin, in the same space as hip; grounding lifts both by the same amount so the
    // pivot keeps its place in the body.
    V2 spinCentre{36.f, 30.f};
    int eyes = 0;       // 0 open, 1 shut, 2 crosses, 3 dizzy
    int mouth = 0;      // 0 smile, 1 open, 2 wavy
    bool ground = true; // lift the figure so its lowest foot touches y = 1
    // Raises the loose ends of the ponytail, scarf and plume; the capped hero has none of these,
    // so it changes nothing there.
    float hairSway = 0.f;
};

// Thigh and shin add up to 20, the default hip height, so straight legs reach y = 0 before any
// grounding.
constexpr float kThigh = 10.f, kShin = 10.f, kUpperArm = 8.f, kForearm = 7.5f, kTorso = 17.f, kHead = 9.5f;

struct Joints {
    V2 hip, neck, head, shoulder, kneeF, ankleF, toeF, kneeB, ankleB, toeB, elbowF, handF, elbowB, handB;
};

// Walks outwards from the hip, each joint being its parent plus a rotated bone, so moving hip
// shifts the whole figure rigidly. For example, with lean 0 and hip y 20 the neck is at 37 and the
// head centre at 46. Spin is not applied here; drawHeroFigure does that with the canvas transform.
Joints solve(const Pose& p) {
    Joints j;
    j.hip = p.hip;
    j.neck = j.hip + dirUp(p.lean, kTorso);
    // Half the lean keeps the face looking ahead even when the body is far over: at a lean of 78
    // the head is offset along 39 degrees.
    j.head = j.neck + dirUp(p.lean * 0.5f, kHead - 0.5f);
    j.shoulder = j.neck - dirUp(p.lean, 2.5f);
    j.kneeF = j.hip + dirDown(p.thighF, kThigh);
    // Subtracting the knee is what folds the shin back: thigh 40 with knee 12 points the shin at
    // 28 degrees.
    j.ankleF = j.kneeF + dirDown(p.thighF - p.kneeF, kShin);
    // The foot stands at a right angle to the shin, so a vertical shin gives a foot pointing
    // straight ahead.
    j.toeF = j.ankleF + dirDown(p.thighF - p.kneeF + 90.f, 5.f);
    j.kneeB = j.hip + dirDown(p.thighB, kThigh);
    j.ankleB = j.kneeB + dirDown(p.thighB - p.kneeB, kShin);
    j.toeB = j.ankleB + dirDown(p.thighB - p.kneeB + 90.f, 5.f);
    j.elbowF = j.shoulder + dirDown(p.armF, kUpperArm);
    j.handF = j.elbowF + dirDown(p.armF + p.elbowF, kForearm);
    j.elbowB = j.shoulder + dirDown(p.armB, kUpperArm);
    j.handB = j.elbowB + dirDown(p.armB + p.elbowB, kForearm);
    return j;
}

// Draws around the head centre h in y-up space. Ponytail first, so the skull covers its root, then
// the skull, then the headgear for the style, and the face last so that no hat or fringe covers
// it.
void drawHead(Canvas& c, const HeroLook& k, const Pose& p, V2 h) {
    const Color L = ink::line();
    const float rim = 1.1f;
    if (k.style == 1) { // ponytail streaming back
        const V2 tail0 = h + V2{-6.f, 4.f};
        const V2 tail1 = tail0 + V2{-9.f, -3.f + p.hairSway};
        c.capsuleRim(tail0, tail1, 3.2f, k.hair, L, rim);
        c.circleRim(tail1 + V2{-1.f, -1.5f}, 2.6f, k.hair, L, rim);
    }
    c.circleRim(h, kHead, k.style == 2 ? k.accent : k.skin, L, rim);
    if (k.style == 2) {
        // Helmet with a visor opening and a plume.
        c.circle(h + V2{3.f, -0.5f}, 6.f, k.skin);
        c.roundRect(h.x - 1.f, h.y + 2.f, 10.f, 3.f, 1.f, k.accent);
        c.capsuleRim(h + V2{-4.f, 8.f}, h + V2{-11.f, 11.f + p.hairSway * 0.5f}, 2.4f, rgb(0xe8503a), L, rim);
    } else if (k.style == 0) {
        // Cap with a visor pointing forward.
        c.fillShape(
            h.x - kHead - 2, h.y - 2, h.x + kHead + 2, h.y + kHead + 2,
            [&](float x, float y) {
                // The max of two signed distances keeps only their overlap: here the part of the
                // head circle more than 1.5 above its centre.
                return std::max(sdCircle(x, y, h.x, h.y, kHead + rim), -(y - h.y - 1.5f));
            },
            [&](float, float) { return L; });
        // The coloured cap starts at 2.5 above the centre while the dark one starts at 1.5, which
        // leaves a one unit dark band as the lower edge of the cap.
        c.fillShape(
            h.x - kHead, h.y, h.x + kHead, h.y + kHead,
            [&](float x, float y) { return std::max(sdCircle(x, y, h.x, h.y, kHead), -(y - h.y - 2.5f)); },
            [&](float, float) { return k.accent; });
        c.capsuleRim(h + V2{3.f, 3.2f}, h + V2{12.f, 2.4f}, 1.5f, shade(k.accent, 0.8f), L, rim);
        c.circle(h + V2{-2.f, 8.f}, 1.6f, rgb(0xffffff));
        c.roundRect(h.x - 9.f, h.y - 1.f, 4.f, 4.f, 1.5f, k.hair); // sideburn
    } else {
        // Fringe.
        c.fillShape(
            h.x - kHead - 2, h.y - 2, h.x + kHead + 2, h.y + kHead + 2,
            [&](float x, float y) {
                // The cut slopes with x: 8 units ahead of the centre hair starts at y + 1, 8 units
                // behind it at y + 5, so the fringe sweeps down over the forehead.
                return std::max(sdCircle(x, y, h.x, h.y, kHead + 0.6f), -(y - h.y - 3.f + (x - h.x) * 0.25f));
            },
            [&](float, float) { return k.hair; });
    }
    // Face, looking ahead (+x).
    const V2 eye = h + V2{4.f, 1.2f};
    switch (p.eyes) {
    case 1:
        c.capsule(eye + V2{-1.4f, 0.f}, eye + V2{1.4f, 0.f}, 0.6f, L);
        break;
    case 2:
        c.capsule(eye + V2{-1.5f, -1.5f}, eye + V2{1.5f, 1.5f}, 0.6f, L);
        c.capsule(eye + V2{-1.5f, 1.5f}, eye + V2{1.5f, -1.5f}, 0.6f, L);
        break;
    case 3:
        c.ring(eye, 1.4f, 0.7f, L);
        c.circle(eye, 0.45f, L);
        break;
    default:
        c.ellipse(eye, 1.35f, 2.f, L);
        c.circle(eye + V2{0.4f, 0.8f}, 0.55f, rgb(0xffffff));
    }
    const V2 m = h + V2{5.5f, -3.6f};
    if (p.mouth == 1) {
        c.ellipse(m, 1.4f, 1.6f, rgb(0x8a2a2a));
    } else if (p.mouth == 2) {
        c.capsule(m + V2{-1.5f, 0.3f}, m + V2{0.f, -0.3f}, 0.5f, L);
        c.capsule(m + V2{0.f, -0.3f}, m + V2{1.5f, 0.3f}, 0.5f, L);
    } else {
        c.capsule(m + V2{-1.6f, 0.4f}, m + V2{1.2f, 0.f}, 0.55f, L);
    }
    c.circle(h + V2{1.5f, -2.5f}, 1.3f, rgb(0xff8a8a, 0.5f)); // cheek
}

// Takes the pose by value, because grounding changes hip and spinCentre and the caller's copy must
// stay as it was. Expects a canvas already flipped to y up.
Joints drawHeroFigure(Canvas& c, int hero, Pose p) {
    const HeroLook& k = heroLook(hero);
    Joints j = solve(p);
    if (p.ground) {
        // An ankle counts as 1.5 lower than its joint, so a foot that points upwards still rests
        // on its heel instead of sinking into the ground.
        const float low = std::min({j.toeF.y, j.toeB.y, j.ankleF.y - 1.5f, j.ankleB.y - 1.5f});
        // Moves the lowest of these points to y = 2.5, leaving room below the joint for the
        // thickness of the shoe. With straight vertical legs and hip y 20, low is -1.5, so the
        // figure rises by 4.
        p.hip.y += 1.f + 1.5f - low;
        p.spinCentre.y += 1.f + 1.5f - low;
        // The joints were worked out from the old hip, so they have to be solved again after the
        // lift.
        j = solve(p);
    }
    const Color L = ink::line();
    const float rim = 1.1f;
    c.save();
    c.translate(p.spinCentre.x, p.spinCentre.y);
    c.rotate(-p.spin); // y is up here, so a clockwise turn on screen is a negative angle
    c.translate(-p.spinCentre.x, -p.spinCentre.y);
    // dim darkens the far limb; passing 1 leaves the near one at full colour. The knight wears the
    // accent metal below the knee.
    auto leg = [&](V2 knee, V2 ankle, V2 toe, float dim) {
        c.capsuleRim(j.hip, knee, 3.6f, shade(k.bottom, dim), L, rim);
        c.capsuleRim(knee, ankle, 3.1f, shade(k.style == 2 ? k.accent : k.bottom, dim * 1.05f), L, rim);
        c.capsuleRim(ankle, toe, 2.6f, shade(k.shoes, dim), L, rim);
    };
    auto arm = [&](V2 elbow, V2 hand, float dim) {
        c.capsuleRim(j.shoulder, elbow, 2.7f, shade(k.top, dim), L, rim);
        c.capsuleRim(elbow, hand, 2.4f, shade(k.style == 2 ? k.accent : k.skin, dim), L, rim);
        c.circleRim(hand, 2.5f, shade(k.style == 2 ? shade(k.accent, 0.8f) : k.skin, dim), L, rim);
    };
    // Painted from back to front: far arm, far leg, torso, near leg, head, near arm. Changing this
    // order changes which limbs pass in front of the body.
    arm(j.elbowB, j.handB, 0.78f);
    leg(j.kneeB, j.ankleB, j.toeB, 0.78f);
    // Torso: shirt over the hip, a belt, and the character's accent.
    c.capsuleRim(j.hip + dirUp(p.lean, 2.f), j.neck - dirUp(p.lean, 1.5f), 6.6f, k.top, L, rim);
    // Has no rim and is slightly narrower than the shirt, so the shirt's own outline stays visible
    // on both sides.
    c.capsule(j.hip + dirUp(p.lean, 1.5f) + V2{-0.5f, 0.f}, j.hip + dirUp(p.lean, 3.f), 6.2f, k.bottom);
    if (k.style == 1) {
        c.capsuleRim(j.neck - dirUp(p.lean, 2.f),
                     j.neck - dirUp(p.lean, 2.f) + V2{-8.f, -2.f + p.hairSway * 0.6f}, 2.f, k.accent, L,
                     rim); // scarf
    } else if (k.style == 2) {
        c.circle(j.hip + dirUp(p.lean, 10.f), 3.f, k.accent); // breastplate emblem
        c.circle(j.hip + dirUp(p.lean, 10.f), 1.5f, rgb(0xffd23c));
    } else {
        // The shirt mark is an upright rectangle, so its x is moved by the lean to stay on the
        // chest: a lean of 14 shifts it by about 2.2.
        c.roundRect(j.hip.x - 1.f + std::sin(rad(p.lean)) * 9.f, j.hip.y + 7.f, 3.f, 5.f, 1.f, rgb(0xffffff));
    }
    leg(j.kneeF, j.ankleF, j.toeF, 1.f);
    drawHead(c, k, p, j.head);
    arm(j.elbowF, j.handF, 1.f);
    c.restore();
    // These joints do not include the spin, so they match the drawn figure only for poses with
    // spin 0, such as the crash pose that uses the head position.
    return j;
}

// One full stride for t from 0 to 1. The legs run half a cycle apart, and every term repeats after
// t = 1, so the frames loop without a jump.
Pose runPose(float t) {
    const float ph = t * 2.f * kPi;
    Pose p;
    p.lean = 14.f;
    p.thighF = 40.f * std::sin(ph);
    // The knee folds most while the thigh swings forward past vertical: at t = 0 the thigh is at 0
    // and the knee at 87, at t = 0.25 they are 40 and 12. The max with 0 keeps the power real, as
    // a negative base with exponent 1.4 gives NaN, and holds the leg nearly straight on the back
    // swing.
    p.kneeF = 12.f + 75.f * std::pow(std::max(0.f, std::cos(ph)), 1.4f);
    p.thighB = 40.f * std::sin(ph + kPi);
    p.kneeB = 12.f + 75.f * std::pow(std::max(0.f, std::cos(ph + kPi)), 1.4f);
    // The arms swing against the leg on the same side, as in a natural run.
    p.armF = -45.f * std::sin(ph);
    p.elbowF = 85.f;
    p.armB = 45.f * std::sin(ph);
    p.elbowB = 85.f;
    // Two bounces for each stride, one for each step.
    p.hairSway = 2.f * std::sin(ph * 2.f);
    p.mouth = 0;
    return p;
}

// Frames are numbered from 1 and clamped to 1..7, so longer animations hold the last pose.
Pose jumpPose(int f) {
    // Take-off crouch, launch, rise, tuck at the top, fall, reach for the ground.
    static const float table[7][10] = {
        // thighF kneeF thighB kneeB armF elbowF armB elbowB lean hipY
        {35, 80, -5, 70, -55, 60, -40, 70, 22, 0},   {15, 15, -35, 10, 150, 20, 135, 25, 6, 22},
        {75, 110, -20, 40, 145, 25, 120, 35, 6, 24}, {85, 125, 45, 115, 105, 55, 80, 65, 12, 26},
        {55, 85, -10, 45, 155, 25, 165, 20, 5, 25},  {30, 40, -15, 30, 125, 40, 140, 30, 2, 23},
        {50, 75, 15, 65, 65, 60, 40, 60, 8, 22},
    };
    const float* r = table[std::clamp(f - 1, 0, 6)];
    Pose p;
    p.thighF = r[0];
    p.kneeF = r[1];
    p.thighB = r[2];
    p.kneeB = r[3];
    p.armF = r[4];
    p.elbowF = r[5];
    p.armB = r[6];
    p.elbowB = r[7];
    p.lean = r[8];
    // A hip height of 0 in the table marks a frame standing on the ground. Its hip starts at 16,
    // but drawHeroFigure then sets the real height from the feet; the other frames use their
    // height unchanged.
    p.ground = r[9] == 0.f;
    p.hip = {36.f, r[9] == 0.f ? 16.f : r[9]};
    p.mouth = f <= 2 ? 1 : 0;
    // Loose hair trails behind the movement: down while rising, up from frame 5 when falling.
    p.hairSway = f >= 5 ? 4.f : -2.f;
    return p;
}

void drawPuff(Canvas& c, V2 at, float r, float alpha) {
    c.circle(at, r, rgb(0xffffff, alpha * 0.9f));
    c.circle(at + V2{r * 0.7f, r * 0.2f}, r * 0.7f, rgb(0xffffff, alpha * 0.9f));
    c.circle(at + V2{-r * 0.6f, r * 0.1f}, r * 0.6f, rgb(0xffffff, alpha * 0.9f));
}

void hero(DrawContext& d) {
    const int n = d.integer("hero", 1);
    const std::string pose = d.str("pose", "run");
    const int f = d.integer("frame", 1), of = std::max(1, d.integer("of", 1));
    // Stops short of 1 on the last frame: with of = 8 it runs from 0 to 0.875, so frame 1 follows
    // on evenly when the animation loops.
    const float t = static_cast<float>(f - 1) / of;
    Canvas& c = d.c;
    const float sc = d.num("scale", 1.f);
    c.save();
    // The order matters: flip so that y points up from the bottom edge, move to the middle, scale,
    // then take off 36. Figure x 36 therefore lands on the centre line at any scale, and the
    // figure grows upwards from the bottom edge.
    c.flipY(d.H);
    c.translate(d.W * 0.5f, 0.f);
    c.scale(sc, sc);
    c.translate(-36.f, 0.f);
    Pose p;
    if (pose == "run") {
        p = runPose(t);
    } else if (pose == "jump") {
        p = jumpPose(f);
    } else if (pose == "2jump") {
        // Only the lean, mouth and hair of the tuck frame survive; the limbs are replaced by a
        // tighter ball for the somersault.
        p = jumpPose(4);
        p.thighF = 95.f;
        p.kneeF = 140.f;
        p.thighB = 80.f;
        p.kneeB = 135.f;
        p.armF = 100.f;
        p.elbowF = 100.f;
        p.armB = 70.f;
        p.elbowB = 100.f;
        p.ground = false;
        p.hip = {36.f, 26.f};
        p.spinCentre = {36.f, 33.f};
        // One whole forward turn over the animation; with of = 8, frame 5 is upside down at 180
        // degrees.
        p.spin = 360.f * t;
        if (f <= 3) { // the air kick that starts the second jump
            // Drawn before the figure, so it lies behind the feet. The radius goes 9, 13, 17 while
            // the opacity goes 0.68, 0.46, 0.24.
            c.ring({36.f, 14.f}, 5.f + f * 4.f, 1.6f, rgb(0xffffff, 0.9f - f * 0.22f));
        }
    } else if (pose == "slide") {
        // Leans far back with the front leg stretched ahead. ground stays true, so the hip height
        // set below is only a start and the feet decide the final one.
        p.lean = -62.f;
        p.thighF = 82.f;
        p.kneeF = 4.f;
        p.thighB = 35.f;
        p.kneeB = 105.f;
        p.armF = -95.f;
        p.elbowF = 15.f;
        p.armB = -60.f;
        p.elbowB = 30.f;
        p.hip = {34.f, 8.f};
        p.hairSway = 3.f;
        for (int i = 0; i < 3; ++i) { // dust kicked up behind
            // Each puff runs the same path a third of a cycle apart, and fmod restarts it. It
            // moves from x 20 to 4 and grows from 2.5 to 5, and it has faded to nothing by the
            // restart, which hides the jump.
            const float k = std::fmod(t + i / 3.f, 1.f);
            drawPuff(c, {20.f - k * 16.f, 3.f + k * 5.f}, 2.5f + k * 2.5f, 1.f - k);
        }
    } else if (pose == "fly") {
        const float ph = t * 2.f * kPi;
        p.lean = 78.f;
        // Negative thigh angles trail the legs behind the nearly level body; the two sine terms
        // have opposite signs, so the legs flutter against each other.
        p.thighF = -75.f + 6.f * std::sin(ph);
        p.kneeF = 15.f;
        p.thighB = -85.f - 6.f * std::sin(ph);
        p.kneeB = 25.f;
        p.armF = 165.f;
        p.elbowF = 0.f;
        p.armB = 10.f;
        p.elbowB = 20.f;
        p.hip = {30.f, 30.f};
        p.ground = false;
        p.mouth = 1;
        p.hairSway = 4.f * std::sin(ph * 2.f);
        for (int i = 0; i < 4; ++i) { // speed lines behind
            // The 0.27 offset staggers the four lines so they do not move as one block.
            const float k = std::fmod(t + i * 0.27f, 1.f);
            const float y = 22.f + i * 6.f;
            c.capsule({14.f - k * 12.f, y}, {22.f - k * 12.f, y}, 0.8f, rgb(0xffffff, 0.9f - k * 0.7f));
        }
    } else if (pose == "crash") {
        p.lean = -22.f;
        p.thighF = 30.f;
        p.kneeF = 40.f;
        p.thighB = -25.f;
        p.kneeB = 30.f;
        // The near arm flails between 160 on odd frames and 150 on even ones.
        p.armF = 150.f + 10.f * (f % 2);
        p.elbowF = 30.f;
        p.armB = 170.f;
        p.elbowB = 20.f;
        // Crosses at the moment of impact, dizzy rings on the frames after it.
        p.eyes = f == 1 ? 2 : 3;
        p.mouth = 2;
    } else { // dead
        p.eyes = 2;
        p.mouth = 2;
        p.armF = 150.f;
        p.elbowF = 20.f;
        p.armB = 165.f;
        p.elbowB = 25.f;
        p.thighF = 25.f;
        p.kneeF = 30.f;
        p.thighB = -15.f;
        p.kneeB = 20.f;
        p.lean = -10.f;
        if (f >= 2) {
            // Frame 1 is the standing hit; the fall then takes frames 2 to 4 with values 1/3, 2/3
            // and 1, and later frames stay lying down.
            const float fall = std::min(1.f, (f - 1) / 3.f);
            // Grounding would lift the hip again and undo the drop set below, so it is switched
            // off for the fall.
            p.ground = false;
            // A negative spin turns against the clock; as the figure faces right, it falls onto
            // its back.
            p.spin = -90.f * fall;
            p.hip = {40.f + 8.f * fall, 20.f - 12.f * fall};
            p.spinCentre = p.hip;
            p.armF = 150.f - 60.f * fall;
            p.armB = 165.f - 50.f * fall;
        }
    }
    // The figure is drawn after the dust, ring and speed lines and before the stars and the soul,
    // so the former lie behind it and the latter in front.
    const Joints j = drawHeroFigure(c, n, p);
    if (pose == "crash") {
        // Stars circling the head.
        for (int i = 0; i < 3; ++i) {
            const float a = rad(120.f * i + 50.f * f);
            // The stars sit 120 degrees apart and advance 50 degrees a frame on a flat ellipse, 10
            // wide and 3 high, which reads as an orbit seen from the side.
            const V2 s{j.head.x - 3.f + std::cos(a) * 10.f, j.head.y + 12.f + std::sin(a) * 3.f};
            c.polygonRim(star(s.x, s.y, 3.2f, 1.4f, 5, 0.f), rgb(0xffe14a), ink::line(), 0.8f);
        }
    } else if (pose == "dead" && f >= 5) {
        // A little soul that leaves and fades.
        const float k = (f - 5) / 4.f;
        // k is 0 on frame 5 and 1 on frame 9: over that time the soul rises from y 20 to 46 and
        // its opacity falls from 0.9 to 0.2.
        const V2 s{30.f + k * 2.f, 20.f + k * 26.f};
        const float a = 0.9f - k * 0.7f;
        c.circle(s, 5.f, rgb(0xffffff, a));
        c.polygon({{s.x - 5.f, s.y}, {s.x + 5.f, s.y}, {s.x + 2.f, s.y - 9.f}}, rgb(0xffffff, a));
        c.circle(s + V2{2.f, 1.f}, 0.9f, rgb(0x2b1d14, a));
    }
    c.restore();
}

// Menu portraits of the heroes: a big cheerful pose.
void heroPortrait(DrawContext& d) {
    const int n = d.integer("hero", 1);
    Canvas& c = d.c;
    const float sc = d.num("scale", 1.8f);
    c.save();
    c.flipY(d.H);
    c.translate(d.W * 0.5f + d.num("dx", 0.f), d.num("dy", 2.f));
    c.scale(sc, sc);
    c.translate(-36.f, 0.f);
    // Any pose other than run, including none at all, starts from the launch frame with both arms
    // up.
    Pose p = d.str("pose") == "run" ? runPose(0.2f) : jumpPose(2);
    if (d.str("pose") == "cheer") {
        p = jumpPose(2);
        p.armF = 160.f;
        p.elbowF = 10.f;
        p.armB = 140.f;
        p.mouth = 1;
        // The launch frame is airborne, so grounding has to be turned back on for the cheering
        // figure to stand.
        p.ground = true;
        p.thighF = 10.f;
        p.kneeF = 10.f;
        p.thighB = -10.f;
        p.kneeB = 10.f;
    }
    drawHeroFigure(c, n, p);
    c.restore();
}

// A card (character, chapter or pet select) with its picture; no words, the reels go on top.
void card(DrawContext& d) {
    const Color base = d.color("color", buttonColor("blue"));
    drawPanel(d.c, 0, 0, d.W, d.H, rgb(0xfff3d9), base, 22.f, "", 0);
    // The light picture area begins at 28 and is H - 70 high, so it ends at H - 42, just above the
    // darker strip drawn next.
    d.c.roundRect(8.f, 28.f, d.W - 18.f, d.H - 70.f, 8.f, shade(base, 1.55f));
    d.c.roundRect(8.f, d.H - 40.f, d.W - 18.f, 28.f, 8.f, rgb(0x000000, 0.1f));
    const std::string what = d.str("show");
    if (what == "hero") {
        Canvas& c = d.c;
        c.save();
        // Flips about the bottom edge of the picture area rather than the card's own edge, so the
        // hero stands inside that area and stays clear of the strip.
        c.flipY(d.H - 42.f);
        c.translate(d.W * 0.5f - 2.f, 2.f);
        c.scale(1.55f, 1.55f);
        c.translate(-36.f, 0.f);
        drawHeroFigure(c, d.integer("hero", 1), runPose(0.15f));
        c.restore();
    }
    // A number badge in the header (chapter and character cards).
    if (!d.e.param("label").empty()) {
        // Drawn only when a label is given, and on top of the header.
        d.c.circleRim({d.W * 0.5f - 2.f, 13.5f}, 9.f, rgb(0xffffff), ink::line(), 1.2f);
        TextStyle st;
        st.sizePoints = 13.f;
        st.fill = shade(base, 0.6f);
        st.fillBottom = st.fill;
        st.outlinePoints = 0.f;
        st.shadowPoints = 0.f;
        // Prints the label as written, not through the caption table, so it does not change with
        // the language. The 20 wide box starts 12 left of the middle, which centres it on the
        // badge at W / 2 - 2.
        drawText(d.c, d.str("label"), d.W * 0.5f - 12.f, 4.f, 20.f, 19.f, st);
    }
}

// ---- Pets ------------------------------------------------------------------------------------

void drawPet(Canvas& c, int pet, float t, V2 centre, float scale) {
    // t from 0 to 1 is one loop of the animation. Unlike the heroes, pets are drawn with y running
    // down, so negative y is up, and around (0, 0) before centre and scale are applied.
    const float ph = t * 2.f * kPi;
    const Color L = ink::line();
    const float rim = 1.f;
    c.save();
    // The hover bob is added before scaling, so it is 1.5 canvas units at any pet size.
    c.translate(centre.x, centre.y + std::sin(ph) * 1.5f);
    c.scale(scale, scale);
    auto eye = [&](V2 at, float r) {
        c.ellipse(at, r * 0.75f, r, L);
        c.circle(at + V2{0.35f * r, -0.4f * r}, r * 0.35f, rgb(0xffffff));
    };
    switch (pet) {
    case 1: { // drone with a blaster
        // The rotor is shown by squeezing its width between 13 and 2; with eight frames it
        // alternates between those two.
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
        // The wing is turned about the shoulder: the origin is moved there first, and the save and
        // restore keep the turn off the feet drawn afterwards.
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
        // The fin swings against the tail with 0.6 of its angle.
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
            const float dir = side == 0 ? -1.f : 1.f;
            // Up to 15 above the body centre on the upstroke and 3 below it on the downstroke; dir
            // mirrors the same wing to the other side.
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
            // From pi to two pi with y running down, this traces the dome from the left side over
            // the top to the right.
            const float a = kPi + kPi * i / 16.f;
            body.push_back({std::cos(a) * 11.f, -2.f + std::sin(a) * 11.f});
        }
        for (int i = 0; i <= 10; ++i) {
            // The hem goes back from right to left, so the points join the dome in one closed
            // outline; the phase in the sine makes it ripple.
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
    // Pet 6, and any number without a case of its own.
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

// Frames count from 1; of is at least 1, so a zero in the manifest cannot divide by zero.
void pet(DrawContext& d) {
    const int f = d.integer("frame", 1), of = std::max(1, d.integer("of", 8));
    const float sc = d.num("scale", 1.f);
    drawPet(d.c, d.integer("pet", 1), static_cast<float>(f - 1) / of,
            {d.W * 0.5f, d.H * 0.5f + d.num("dy", 0.f)}, sc);
}

void petCard(DrawContext& d) {
    d.c.circle({d.W * 0.5f, d.H * 0.5f}, std::min(d.W, d.H) * 0.48f, rgb(0xffffff, 0.5f));
    d.c.ring({d.W * 0.5f, d.H * 0.5f}, std::min(d.W, d.H) * 0.48f, 2.f, rgb(0xffffff, 0.8f));
    // A fixed t of 0.1 gives a still picture with wings and tail slightly off their middle
    // position.
    drawPet(d.c, d.integer("pet", 1), 0.1f, {d.W * 0.5f, d.H * 0.5f}, d.num("scale", 2.f));
}

void petArm(DrawContext& d) {
    const V2 c{d.W * 0.5f, d.H * 0.5f};
    // Sizes come from the width alone, so the glowing shot stays round in a picture that is not
    // square.
    d.c.circle(c, d.W * 0.5f - 0.5f, rgb(0x7ff0ff, 0.35f));
    d.c.circleRim(c, d.W * 0.3f, rgb(0x7ff0ff), ink::line(), 1.f);
    d.c.circle(c, d.W * 0.15f, rgb(0xffffff));
}

// ---- Monsters --------------------------------------------------------------------------------

struct MonsterState {
    // Chooses the pose; the drawing code for most types reads u as waking progress in state 1 and
    // as a loop phase in state 2.
    int state = 0; // 0 asleep / idle, 1 waking, 2 active
    float u = 0.f; // waking progress 0..1, or active loop phase 0..1
};

// Works out the state from frame ranges in the entry, checked in the order act, wake, after wake,
// loop. With wake=1-4 and act=5-8, frame 2 is waking at 0.5 and frame 7 is active at phase 0.5.
// Without a matching range the monster sleeps.
MonsterState monsterState(const DrawContext& d) {
    const int f = d.integer("frame", 1);
    // Reads "5-8" as 5 and 8 and a lone "5" as 5 and 5; returns false and leaves both numbers
    // alone when the parameter is missing.
    auto range = [&](const std::string& key, int& a, int& b) {
        const std::string v = d.str(key);
        if (v.empty()) {
            return false;
        }
        a = std::atoi(v.c_str());
        auto dash = v.find('-');
        b = dash == std::string::npos ? a : std::atoi(v.c_str() + dash + 1);
        return true;
    };
    MonsterState s;
    int a = 0, b = 0, wa = 0, wb = 0;
    const bool hasWake = range("wake", wa, wb);
    // Tested before the wake ranges, as active frames usually come after waking and would
    // otherwise be caught by the f > wb case.
    if (range("act", a, b) && f >= a && f <= b) {
        s.state = 2;
        // Divides by the number of frames, so the last one stays below 1 and the loop closes: 5-8
        // gives 0, 0.25, 0.5, 0.75.
        s.u = static_cast<float>(f - a) / (b - a + 1);
    } else if (hasWake && f >= wa && f <= wb) {
        s.state = 1;
        // Counts the current frame in, so waking ends at exactly 1: 1-4 gives 0.25, 0.5, 0.75, 1.
        s.u = static_cast<float>(f - wa + 1) / (wb - wa + 1);
    } else if (hasWake && f > wb) { // frames between waking and the active loop: fully awake
        s.state = 1;
        s.u = 1.f;
    } else if (range("loop", a, b)) {
        s.state = 2;
        // f is not checked against the range here; the frame only sets the phase relative to its
        // start.
        s.u = static_cast<float>(f - a) / std::max(1, b - a + 1);
    }
    return s;
}

// at is the centre of the left eye, and the second lies 2.4 radii to its right. Sleeping eyes are
// flat lines; look moves the pupils sideways, and the default of -1 turns them left, towards the
// hero.
void monsterEyes(Canvas& c, V2 at, float r, bool awake, float look = -1.f) {
    const Color L = ink::line();
    for (int i = 0; i < 2; ++i) {
        const V2 e = at + V2{i * r * 2.4f, 0.f};
        if (!awake) {
            c.capsule(e + V2{-r, 0}, e + V2{r, 0}, 0.7f, L);
            continue;
        }
        c.circleRim(e, r, rgb(0xffffff), L, 0.9f);
        c.circle(e + V2{look * r * 0.35f, 0.2f * r}, r * 0.5f, L);
    }
}

// Puts the chapter's mark on top of a monster: horns, crystals, flames, snow or a star antenna.
// top is the crown of the body with y running down, and only the horns and the snow cap scale with
// w. Chapter 0 and unknown ones add nothing.
void chapterDecor(Canvas& c, int chapter, V2 top, float w) {
    const ChapterPalette& P = chapterPalette(chapter);
    const Color L = ink::line();
    switch (chapter) {
    case 1:
        c.polygonRim(
            {{top.x - w * 0.35f, top.y + 2}, {top.x - w * 0.25f, top.y - 6}, {top.x - w * 0.12f, top.y + 2}},
            rgb(0xf0e6d2), L, 0.8f);
        c.polygonRim(
            {{top.x + w * 0.12f, top.y + 2}, {top.x + w * 0.25f, top.y - 6}, {top.x + w * 0.35f, top.y + 2}},
            rgb(0xf0e6d2), L, 0.8f);
        break;
    case 2:
        c.polygonRim({{top.x - 4, top.y + 2}, {top.x - 1, top.y - 9}, {top.x + 2, top.y + 2}}, P.accent, L,
                     0.8f);
        c.polygonRim({{top.x + 2, top.y + 2}, {top.x + 6, top.y - 5}, {top.x + 8, top.y + 3}}, P.accent2, L,
                     0.8f);
        break;
    case 3:
        c.polygonRim({{top.x - 5, top.y + 2},
                      {top.x - 2, top.y - 8},
                      {top.x + 1, top.y - 2},
                      {top.x + 3, top.y - 10},
                      {top.x + 6, top.y + 2}},
                     P.accent, L, 0.8f);
        c.polygon({{top.x - 2, top.y + 1}, {top.x + 1, top.y - 4}, {top.x + 3, top.y + 1}}, P.accent2);
        break;
    case 4:
        c.roundRectRim(top.x - w * 0.4f, top.y - 2, w * 0.8f, 4, 2, rgb(0xffffff), L, 0.8f);
        c.polygon({{top.x - 4, top.y + 2}, {top.x - 2, top.y + 6}, {top.x, top.y + 2}}, rgb(0xe9f6ff));
        break;
    case 5:
        c.capsuleRim(top, top + V2{3, -7}, 0.8f, rgb(0xd0c0ff), L, 0.6f);
        c.polygon(star(top.x + 3.5f, top.y - 8.f, 3.f, 1.3f, 5, 0), P.accent);
        break;
    default:
        break;
    }
}

void monster(DrawContext& d) {
    Canvas& c = d.c;
    const int ch = d.integer("chapter", 1), type = d.integer("type", 1);
    const ChapterPalette& P = chapterPalette(ch);
    const Color body = P.monster, dark = P.monster2, L = ink::line();
    const float rim = 1.1f;
    const MonsterState s = monsterState(d);
    const float ph = s.u * 2.f * kPi;
    // The feet line, one point above the bottom edge; bodies are placed upwards from here, so a
    // taller picture adds space at the top.
    const float ground = d.H - 1.f;
    // The dummy has no animation, so it returns before any state is used; other types in chapter 0
    // fall through to the common monsters.
    if (ch == 0 && type == 1) { // practice dummy
        c.roundRectRim(21, 20, 6, ground - 20, 1.f, rgb(0x9a6a3a), L, rim);
        c.roundRectRim(10, ground - 4, 28, 4, 1.f, rgb(0x7a4a2a), L, rim);
        c.circleRim({24, 16}, 12.f, rgb(0xe8d8b0), L, rim);
        c.ring({24, 16}, 7.f, 3.f, rgb(0xe24b3b));
        c.circle({24, 16}, 2.5f, rgb(0xe24b3b));
        return;
    }
    switch (type) {
    case 1: { // spiky blob, pulsing
        // Centre and radius move on the same sine, so the blob rises as it swells and its
        // underside stays close to the ground.
        const V2 cc{24.f, ground - 14.f - 1.5f * std::sin(ph)};
        const float r = 13.f + std::sin(ph);
        std::vector<V2> spikes;
        for (int i = 0; i < 20; ++i) {
            const float a = 2.f * kPi * i / 20.f + ph * 0.25f;
            // Even points are the tips and odd ones the valleys, so 20 points give 10 spikes; only
            // the tips pulse.
            const float rr = (i % 2 == 0) ? r + 5.f + 1.5f * std::sin(ph * 2.f) : r;
            spikes.push_back({cc.x + std::cos(a) * rr, cc.y + std::sin(a) * rr * 0.9f});
        }
        c.polygonRim(spikes, dark, L, rim);
        c.circleRim(cc, r, body, L, rim);
        c.ellipse(cc + V2{-4, -5}, 4, 2.5f, rgb(0xffffff, 0.35f));
        // The eyes are open in every state except the end of the active loop, which makes a blink:
        // with eight frames only the last, at 0.875, has them shut.
        monsterEyes(c, cc + V2{-6.f, -1.f}, 3.f, s.u < 0.85f || s.state != 2);
        c.capsule(cc + V2{-6, 6}, cc + V2{1, 6}, 0.8f, L);
        chapterDecor(c, ch, cc + V2{0, -r}, r * 2.f);
        break;
    }
    case 2: { // plant that pops out and snaps
        // 0 asleep, following u while waking, 1 when active, so the size does not jump between the
        // states. The flyer and the golem use the same scheme.
        const float grow = s.state == 0 ? 0.f : (s.state == 1 ? s.u : 1.f);
        // The stem top rises from 8 to 26 above the ground as the plant grows.
        const float stemTop = ground - 8.f - 18.f * grow;
        c.capsuleRim({24, ground}, {24 + 2.f * std::sin(ph), stemTop}, 2.2f, rgb(0x4a9a3a), L, rim);
        c.save();
        c.translate(24, ground - 5);
        c.rotate(-25.f + 10.f * std::sin(ph));
        c.ellipseRim({-7, 0}, 7, 3, rgb(0x5cc23a), L, rim);
        c.restore();
        c.save();
        c.translate(24, ground - 7);
        c.rotate(25.f - 10.f * std::sin(ph));
        c.ellipseRim({7, 0}, 7, 3, rgb(0x5cc23a), L, rim);
        c.restore();
        const V2 head{24.f + 2.f * std::sin(ph), stemTop - 4.f};
        // Waking opens the mouth to 0.5, which is also where the active sine starts, so the
        // snapping takes over without a jerk.
        const float open = s.state == 2 ? 0.5f + 0.5f * std::sin(ph) : (s.state == 1 ? s.u * 0.5f : 0.f);
        const float hr = 8.f + 4.f * grow;
        // Two jaws hinged at the back (right), opening towards the hero (left).
        for (int jaw = 0; jaw < 2; ++jaw) {
            // Jaw 0 is the lower half and jaw 1 the upper; dir flips both the cut and the turn, up
            // to 35 degrees each way.
            const float dir = jaw == 0 ? -1.f : 1.f;
            c.save();
            c.translate(head.x + hr * 0.6f, head.y);
            c.rotate(dir * 35.f * open);
            c.fillShape(
                -hr * 2.f, -hr, hr, hr,
                [&](float x, float y) {
                    // Keeps the half of the ellipse on this jaw's side of y = 0. The ellipse
                    // centre is left of the origin, so rotating about the origin swings the jaw on
                    // a hinge near its right end.
                    return std::max(sdEllipse(x, y, -hr * 0.6f, 0, hr, hr * 0.8f) - rim, dir * y);
                },
                [&](float, float) { return L; });
            c.fillShape(
                -hr * 2.f, -hr, hr, hr,
                [&](float x, float y) {
                    // The extra 0.6 stops the colour short of the cut, leaving a dark edge along
                    // the bite.
                    return std::max(sdEllipse(x, y, -hr * 0.6f, 0, hr, hr * 0.8f), dir * y + 0.6f);
                },
                [&](float, float) { return jaw == 0 ? body : dark; });
            for (int tIdx = 0; tIdx < 3; ++tIdx) {
                const float tx = -hr * 1.3f + tIdx * hr * 0.45f;
                // The teeth point across the cut, away from their own jaw and into the mouth, and
                // turn with it because they are drawn before the restore.
                c.polygon({{tx, dir * 0.5f}, {tx + 2.f, dir * 0.5f}, {tx + 1.f, dir * 3.f}}, rgb(0xffffff));
            }
            c.restore();
        }
        // A bud that has barely grown shows no eyes; later they stay shut until the plant is
        // active.
        if (grow > 0.3f) {
            monsterEyes(c, head + V2{-2.f, -hr * 0.9f}, 2.2f, s.state == 2);
        }
        chapterDecor(c, ch, head + V2{2, -hr - 2.f}, hr);
        break;
    }
    case 3: { // winged creature that wakes and hovers
        const float awake = s.state == 0 ? 0.f : (s.state == 1 ? s.u : 1.f);
        // Lifts up to 4 while waking, then floats between 3 and 9 above the resting height.
        const float hover = s.state == 2 ? 6.f + 3.f * std::sin(ph) : awake * 4.f;
        const V2 cc{24.f, ground - 13.f - hover};
        const float flap = s.state == 2 ? std::sin(ph * 2.f) : 0.f;
        for (int side = 0; side < 2; ++side) {
            const float dir = side == 0 ? -1.f : 1.f;
            // Folded wings keep a quarter of their reach, so they are visible on a sleeping
            // monster too.
            const float spread = 0.25f + 0.75f * awake;
            const float tipY = cc.y - 4.f - 10.f * spread * (0.5f + 0.5f * flap);
            c.polygonRim({{cc.x + dir * 6.f, cc.y - 2.f},
                          {cc.x + dir * (8.f + 14.f * spread), tipY},
                          {cc.x + dir * (6.f + 12.f * spread), cc.y + 3.f},
                          {cc.x + dir * 8.f, cc.y + 5.f}},
                         dark, L, rim);
        }
        c.ellipseRim(cc, 11.f, 10.f, body, L, rim);
        c.ellipse(cc + V2{0, 4}, 6, 4, shade(body, 1.3f));
        monsterEyes(c, cc + V2{-5.5f, -2.f}, 2.6f, awake > 0.5f);
        // The same threshold as the eyes above, so the z goes away on the frame the eyes open.
        if (awake <= 0.5f) { // sleeping z
            TextStyle st;
            st.sizePoints = 8.f;
            st.outlinePoints = 0.8f;
            st.shadowPoints = 0.f;
            drawText(c, "z", cc.x + 6.f, cc.y - 22.f, 10.f, 10.f, st);
        }
        c.polygon({{cc.x - 3, cc.y + 3}, {cc.x - 1, cc.y + 6}, {cc.x + 1, cc.y + 3}}, rgb(0xffffff));
        chapterDecor(c, ch, cc + V2{0, -10}, 16.f);
        break;
    }
    case 4: { // rock golem that stands up and stomps
        const float rise = s.state == 0 ? 0.f : (s.state == 1 ? s.u : 1.f);
        const float stomp = s.state == 2 ? std::fabs(std::sin(ph)) : 0.f;
        // The body top goes from 18 above the ground asleep to 30 standing, and each stomp presses
        // it down by up to 2.
        const float top = ground - 18.f - 12.f * rise + stomp * 2.f;
        // Legs appear only once the body has risen enough to show them, and come first so the body
        // covers their upper ends.
        if (rise > 0.2f) {
            c.capsuleRim({16, ground - 2}, {17, top + 14}, 3.5f, dark, L, rim);
            c.capsuleRim({32, ground - 2}, {31, top + 14}, 3.5f, dark, L, rim);
        }
        // The bottom edge stays 2 * rise above the ground even during a stomp, so the body is
        // squashed from above; 14 is the least height.
        c.roundRectRim(8, top, 32, std::max(14.f, ground - top - 2.f * rise), 9.f, shade(body, 0.85f), L,
                       rim);
        c.roundRect(12, top + 3, 10, 5, 2.5f, rgb(0xffffff, 0.2f));
        // Swings between -40 and 40 degrees when active, otherwise rests at 20.
        const float armA = s.state == 2 ? -40.f + 80.f * (0.5f + 0.5f * std::sin(ph)) : 20.f;
        if (rise > 0.4f) {
            c.save();
            c.translate(9, top + 8);
            c.rotate(armA);
            c.capsuleRim({0, 0}, {-7, 9}, 3.f, dark, L, rim);
            c.restore();
        }
        monsterEyes(c, {15.f, top + 9.f}, 2.6f, rise > 0.6f);
        if (rise > 0.6f) {
            c.circle({15.f, top + 9.f}, 1.f, P.accent);
            // Matches the second eye: 15 plus 2.4 times the radius of 2.6 is about 21.2. Both dots
            // lie on the eyes as a glow, so a change to the eyes above must be repeated here.
            c.circle({21.2f, top + 9.f}, 1.f, P.accent);
        }
        chapterDecor(c, ch, {24.f, top}, 24.f);
        break;
    }
    // Any type without a case of its own also walks. Only the phase is used, so a sleeping state
    // gives a still walker with open eyes.
    default: { // walker, heading left
        const float step = std::sin(ph);
        const V2 cc{25.f, ground - 12.f - 1.f * std::fabs(step)};
        for (int i = 0; i < 3; ++i) {
            const float lx = cc.x - 8.f + i * 8.f;
            // The outer legs move together and the middle one against them; only the feet shift,
            // the hips stay on the body.
            const float sw = (i % 2 == 0 ? step : -step) * 4.f;
            c.capsuleRim({lx, cc.y + 4.f}, {lx + sw, ground - 1.f}, 1.6f, dark, L, rim);
        }
        c.fillShape(
            cc.x - 16, cc.y - 14, cc.x + 16, cc.y + 8,
            [&](float x, float y) {
                // The ellipse is cut flat 5 below the centre to make a shell. Subtracting rim
                // grows the whole shape, so the same form drawn again without it leaves an even
                // outline.
                return std::max(sdEllipse(x, y, cc.x + 1, cc.y + 2, 15.f, 13.f), y - cc.y - 5.f) - rim;
            },
            [&](float, float) { return L; });
        c.fillShape(
            cc.x - 16, cc.y - 14, cc.x + 16, cc.y + 8,
            [&](float x, float y) {
                return std::max(sdEllipse(x, y, cc.x + 1, cc.y + 2, 15.f, 13.f), y - cc.y - 5.f);
            },
            [&](float x, float) { return x > cc.x + 1 ? body : shade(body, 1.15f); });
        c.capsule({cc.x + 1, cc.y - 10}, {cc.x + 1, cc.y + 4}, 0.7f, L);
        c.circleRim({cc.x - 13.f, cc.y + 1.f}, 6.f, dark, L, rim);
        monsterEyes(c, {cc.x - 17.f, cc.y - 0.5f}, 2.f, true);
        c.capsule({cc.x - 15, cc.y - 5}, {cc.x - 19, cc.y - 11}, 0.7f, L);
        c.circle({cc.x - 19, cc.y - 11}, 1.3f, P.accent);
        chapterDecor(c, ch, cc + V2{4, -11}, 20.f);
        break;
    }
    }
}

// ---- Items, coins, effects -------------------------------------------------------------------

void specialItem(DrawContext& d) {
    // The order is the meaning of the kind parameter, 1 to 6; values outside are clamped to the
    // first or last.
    static const char* icons[] = {"heart", "cloud", "magnet", "dash", "shield", "star"};
    const int kind = std::clamp(d.integer("kind", 1), 1, 6);
    const int f = d.integer("frame", 1);
    // The bob and glow are timed for a cycle of four frames, and the glint moves 90 degrees a
    // frame, so both are back at the start together.
    const float t = static_cast<float>(f - 1) / 4.f;
    const V2 c{d.W * 0.5f, d.H * 0.5f + std::sin(t * 2.f * kPi) * 1.2f};
    const float r = d.W * 0.46f;
    d.c.circle(c, r, rgb(0xffffff, 0.22f + 0.12f * std::sin(t * 2.f * kPi)));
    d.c.ring(c, r - 0.8f, 1.4f, rgb(0xffffff, 0.85f));
    d.c.ellipse(c + V2{-r * 0.4f, -r * 0.5f}, r * 0.25f, r * 0.14f, rgb(0xffffff, 0.7f));
    drawIcon(d.c, icons[kind - 1], c.x, c.y, d.W * 0.6f);
    const float a = rad(90.f * f);
    d.c.polygon(star(c.x + std::cos(a) * r * 0.78f, c.y + std::sin(a) * r * 0.78f, 2.6f, 1.f, 4, 0.f),
                rgb(0xffffff));
}

// Picks the look by value: up to 50 a round coin, 100 a bag, 300 a gem, and anything else above 50
// a chest.
void coin(DrawContext& d) {
    const int v = d.integer("value", 1);
    const V2 c{d.W * 0.5f, d.H * 0.5f};
    const float body = d.num("body", d.W * 0.8f);
    Canvas& k = d.c;
    const Color L = ink::line();
    if (v <= 50) {
        // Bronze for 1, silver for 3, gold for the rest.
        const Color metal = v == 1 ? rgb(0xd08a4a) : v == 3 ? rgb(0xd8e0e8) : rgb(0xf6c33c);
        const float r = body * 0.5f;
        k.circleRim(c, r - 0.8f, metal, L, 1.f);
        k.circle(c, r * 0.68f, shade(metal, 0.88f));
        // Small values get a plain raised bar instead of a number.
        if (v >= 10) {
            TextStyle st;
            st.sizePoints = r * 0.95f;
            st.fill = shade(metal, 1.3f);
            st.fillBottom = rgb(0xffffff);
            st.outline = shade(metal, 0.5f);
            st.outlinePoints = 0.8f;
            st.shadowPoints = 0.f;
            drawText(k, std::to_string(v), c.x - r, c.y - r * 0.7f, r * 2.f, r * 1.4f, st);
        } else {
            k.roundRect(c.x - r * 0.14f, c.y - r * 0.45f, r * 0.28f, r * 0.9f, r * 0.1f, shade(metal, 1.3f));
        }
        k.circle(c + V2{-r * 0.42f, -r * 0.42f}, r * 0.15f, rgb(0xffffff, 0.8f));
    } else if (v == 100) {
        drawIcon(k, "bag", c.x, c.y, body);
    } else if (v == 300) {
        drawIcon(k, "gem", c.x, c.y, body);
    } else {
        drawIcon(k, "chest", c.x, c.y, body);
    }
}

// Fades mostly run on t and sizes on tEnd, so the first frame is at full strength and the last at
// full size. With of = 4, frame 4 of the sparkle has an opacity of 0.25 and its ring at the
// widest. A kind without a case draws nothing.
void effect(DrawContext& d) {
    const int kind = d.integer("kind", 1), f = d.integer("frame", 1), n = std::max(1, d.integer("of", 1));
    const float t = static_cast<float>(f - 1) / n; // 0 .. <1 through the animation
    const float tEnd = static_cast<float>(f) / n;  // 1 on the last frame
    Canvas& c = d.c;
    const Color L = ink::line();
    switch (kind) {
    case 1: { // coin sparkle: a ring and four stars flying out, fading
        const V2 o{d.W * 0.5f, d.H * 0.5f};
        const float a = 1.f - t;
        c.ring(o, 2.f + tEnd * d.W * 0.38f, 1.5f * a + 0.3f, rgb(0xfff3a0, a));
        for (int i = 0; i < 4; ++i) {
            const float ang = rad(45.f + 90.f * i);
            const float r = 2.f + tEnd * d.W * 0.35f;
            c.polygon(
                star(o.x + std::cos(ang) * r, o.y + std::sin(ang) * r, 3.f * a + 0.8f, 1.1f * a + 0.3f, 4, 0),
                rgb(0xffffff, a));
        }
        // The middle star shrinks as the ring grows, down to a small core rather than to nothing.
        c.polygon(star(o.x, o.y, 5.f * (1.f - tEnd) + 1.f, 1.8f * (1.f - tEnd) + 0.5f, 4, 45.f * t),
                  rgb(0xffe14a, a));
        break;
    }
    case 3: { // monster burst: a cloud puff and stars
        const V2 o{d.W * 0.5f, d.H * 0.55f};
        // Fades only partly, to 0.55 on the last of four frames, so the burst is still solid when
        // it ends.
        const float a = 1.f - t * 0.6f;
        for (int i = 0; i < 6; ++i) {
            const float ang = rad(60.f * i + 20.f);
            const float r = 4.f + tEnd * 8.f;
            c.circle(o + V2{std::cos(ang) * r, std::sin(ang) * r}, 5.f + tEnd * 2.f, rgb(0xffffff, a * 0.9f));
        }
        c.circle(o, 6.f + tEnd * 4.f, rgb(0xfff8e0, a));
        for (int i = 0; i < 3; ++i) {
            const float ang = rad(120.f * i - 90.f);
            const float r = 6.f + tEnd * 9.f;
            c.polygonRim(star(o.x + std::cos(ang) * r, o.y + std::sin(ang) * r, 3.5f, 1.5f, 5, 20.f * f),
                         rgb(0xffd23c, a), withAlpha(L, a), 0.8f);
        }
        break;
    }
    case 4: { // shield bubble with a sweeping glint
        const V2 o{d.W * 0.5f, d.H * 0.5f};
        const float r = d.W * 0.46f;
        c.circle(o, r, rgb(0x7fd0ff, 0.28f));
        c.ring(o, r - 1.f, 2.f, rgb(0xbfeaff, 0.9f));
        // The glint moves 72 degrees a frame, a full circle in five frames. The dots turn 12
        // degrees a frame, which is 60 in five, exactly their spacing, so both loop after five
        // frames.
        const float ga = rad(-140.f + 72.f * (f - 1));
        c.ellipse(o + V2{std::cos(ga) * r * 0.6f, std::sin(ga) * r * 0.6f}, r * 0.22f, r * 0.12f,
                  rgb(0xffffff, 0.75f));
        for (int i = 0; i < 6; ++i) {
            const float ang = rad(60.f * i + 12.f * f);
            c.circle(o + V2{std::cos(ang) * r * 0.82f, std::sin(ang) * r * 0.82f}, 1.f, rgb(0xffffff, 0.7f));
        }
        break;
    }
    case 5: { // star power aura around the hero (the hero's feet sit at 60% across, 10% up)
        const V2 feet{d.W * 0.6f, d.H * 0.9f};
        static const uint32_t rainbow[] = {0xff5a5a, 0xffa04a, 0xffe14a, 0x6ad84a, 0x4ab4ff, 0xa06aff};
        for (int i = 0; i < 6; ++i) {
            const float y = feet.y - 6.f - i * 4.f;
            // Only the trailing end on the left waves; the end at the hero stays put. Adding i
            // shifts each stripe, so the wave runs through the rainbow.
            const float wob = std::sin(t * 2.f * kPi + i) * 2.f;
            c.capsule({2.f, y + wob}, {feet.x - 8.f, y}, 1.6f, rgb(rainbow[i], 0.75f));
        }
        c.ellipse({feet.x, feet.y - 15.f}, 11.f, 17.f, rgb(0xfff3a0, 0.35f));
        for (int i = 0; i < 3; ++i) {
            // Offsets of 2.1 radians are close to a third of a circle, which spreads the three
            // stars evenly.
            const float ang = t * 2.f * kPi + i * 2.1f;
            const V2 s{feet.x + std::cos(ang) * 12.f, feet.y - 15.f + std::sin(ang) * 14.f};
            c.polygon(star(s.x, s.y, 3.f, 1.2f, 5, 36.f * f), rgb(0xffffff));
        }
        break;
    }
    case 6: { // magnet field: arcs pulsing out in front of the hero
        const V2 o{d.W * 0.2f + 4.f, d.H * 0.9f - 14.f};
        for (int i = 0; i < 3; ++i) {
            // Three arcs a third of a cycle apart; each fades out fully as it reaches its widest,
            // so the restart at the small radius is not seen.
            const float k = std::fmod(t + i / 3.f, 1.f);
            const float r = 6.f + k * (d.W * 0.7f);
            c.fillShape(
                o.x, o.y - r - 2, o.x + r + 2, o.y + r + 2,
                [&](float x, float y) {
                    // A band 2.4 thick around radius r, cut to the points at least r / 2 ahead of
                    // the centre, which leaves an arc of 60 degrees to either side of forward.
                    return std::max(std::fabs(std::hypot(x - o.x, y - o.y) - r) - 1.2f,
                                    -(x - o.x - r * 0.5f));
                },
                [&](float, float) { return rgb(0xff6a6a, 0.85f * (1.f - k)); });
        }
        break;
    }
    case 7: { // dash: a wind cone ahead of the flying hero
        const float ph = t * 2.f * kPi;
        c.fillShape(
            0, 0, d.W, d.H,
            [&](float x, float y) {
                const float cx = x - 4.f, cy = y - d.H * 0.55f;
                // The half height shrinks by 0.35 for each point to the right, so the cone is wide
                // at the hero's back and almost closed at the front.
                const float cone = std::fabs(cy) - (d.W - cx) * 0.35f;
                // Trims the cone to cx between 0 and W - 4, that is x from 4 to the right edge.
                return std::max({cone, -cx, cx - d.W + 4.f});
            },
            [&](float x, float) { return rgb(0xffffff, 0.15f + 0.35f * (x / d.W)); });
        for (int i = 0; i < 4; ++i) {
            const float k = std::fmod(t + i * 0.25f, 1.f);
            const float y = d.H * 0.55f + (i - 1.5f) * 5.f;
            c.capsule({6.f + k * 20.f, y}, {16.f + k * 20.f, y}, 0.9f, rgb(0xffffff, 0.9f - k * 0.6f));
        }
        c.ellipse({d.W - 8.f, d.H * 0.55f + std::sin(ph)}, 6.f, 10.f, rgb(0xfff3a0, 0.5f));
        break;
    }
    default:
        break;
    }
}

void lifePlus(DrawContext& d) {
    const float s = std::min(d.W, d.H);
    drawIcon(d.c, "plus", d.W * 0.5f, d.H * 0.5f, s * 0.9f, rgb(0x6ae05a));
}

void neuroLight(DrawContext& d) {
    static const uint32_t cols[] = {0x5fe05a, 0xffd23c, 0xff5a4a};
    const Color col = rgb(cols[std::clamp(d.integer("light", 0), 0, 2)]);
    // Frame 0 is the lit state and any other frame the dim one, which drops the halo and darkens
    // the lamp.
    const bool bright = d.integer("frame", 0) == 0;
    const V2 c{d.W * 0.5f, d.H * 0.5f};
    if (bright) {
        d.c.circle(c, d.W * 0.5f, withAlpha(col, 0.35f));
    }
    d.c.circleRim(c, d.W * 0.3f, bright ? shade(col, 1.2f) : shade(col, 0.6f), ink::line(), 1.f);
    d.c.circle(c + V2{-1.f, -1.f}, d.W * 0.1f, rgb(0xffffff, bright ? 0.9f : 0.4f));
}

// Pre-run item icons (items 0..7): invincible start, reborn, extra life, double coins, double
// experience, replacement hero, start dash, bingo ticket.
void itemIcon(DrawContext& d) {
    const int item = d.integer("item", 0);
    const V2 c{d.W * 0.5f, d.H * 0.5f};
    const float s = std::min(d.W, d.H);
    static const uint32_t backs[] = {0x3b8fe0, 0xf0608a, 0xe24b3b, 0xf29a2e,
                                     0x9358cc, 0x2fb3a6, 0xf07a2a, 0x4cbb3c};
    // The colour index is clamped, while the switch below compares the raw number and draws the
    // ticket for anything outside 0 to 6.
    const Color back = rgb(backs[std::clamp(item, 0, 7)]);
    d.c.roundRect(1, 1.5f, d.W - 2, d.H - 2, s * 0.22f, rgb(0x000000, 0.3f));
    d.c.roundRect(1, 0.5f, d.W - 2, d.H - 2, s * 0.22f, ink::line());
    // Painted over a shadow and a dark plate of the same size, and inset by 1.2 from the plate, so
    // the plate shows as the rim.
    d.c.gradientRoundRect(2.2f, 1.7f, d.W - 4.4f, d.H - 4.4f, s * 0.2f, shade(back, 1.3f), back);
    TextStyle st;
    st.sizePoints = s * 0.3f;
    st.outlinePoints = 1.f;
    st.shadowPoints = 0.f;
    switch (item) {
    case 0:
        drawIcon(d.c, "shield", c.x, c.y, s * 0.7f, rgb(0xffe14a));
        break;
    case 1:
        drawIcon(d.c, "heart", c.x, c.y + s * 0.05f, s * 0.62f);
        d.c.ellipseRim({c.x - s * 0.3f, c.y - s * 0.18f}, s * 0.14f, s * 0.08f, rgb(0xffffff), ink::line(),
                       0.8f);
        d.c.ellipseRim({c.x + s * 0.3f, c.y - s * 0.18f}, s * 0.14f, s * 0.08f, rgb(0xffffff), ink::line(),
                       0.8f);
        break;
    case 2:
        drawIcon(d.c, "heart", c.x - s * 0.05f, c.y + s * 0.03f, s * 0.66f);
        drawIcon(d.c, "plus", c.x + s * 0.25f, c.y - s * 0.22f, s * 0.32f);
        break;
    case 3:
        drawIcon(d.c, "coin", c.x - s * 0.08f, c.y, s * 0.6f);
        drawText(d.c, "x2", c.x, c.y, s * 0.48f, s * 0.4f, st);
        break;
    case 4:
        drawIcon(d.c, "exp", c.x - s * 0.05f, c.y - s * 0.05f, s * 0.55f);
        drawText(d.c, "x2", c.x, c.y + s * 0.05f, s * 0.48f, s * 0.4f, st);
        break;
    case 5:
        drawIcon(d.c, "person", c.x - s * 0.12f, c.y + s * 0.02f, s * 0.5f, rgb(0xfff0c0));
        // Drawn second, so it overlaps the tinted figure and stands in front.
        drawIcon(d.c, "person", c.x + s * 0.15f, c.y + s * 0.06f, s * 0.5f);
        break;
    case 6:
        drawIcon(d.c, "dash", c.x, c.y, s * 0.66f);
        break;
    default:
        d.c.roundRectRim(c.x - s * 0.32f, c.y - s * 0.2f, s * 0.64f, s * 0.4f, s * 0.06f, rgb(0xfff3d9),
                         ink::line(), 1.f);
        // Circles in the background colour over the two short sides look like notches punched out
        // of the ticket.
        d.c.circle({c.x - s * 0.32f, c.y}, s * 0.07f, back);
        d.c.circle({c.x + s * 0.32f, c.y}, s * 0.07f, back);
        drawIcon(d.c, "star", c.x, c.y, s * 0.26f);
    }
}

// Bingo cell icons: frames 1-3 start a spin (the icon drops out), 4-8 pass (a blurred streak),
// 9-11 stop (the icon drops in and bounces).
void bingoIcon(DrawContext& d) {
    const int item = d.integer("item", 1), f = d.integer("frame", 1);
    const V2 c{d.W * 0.5f, d.H * 0.5f};
    const float s = std::min(d.W, d.H) * 0.78f;
    auto drawAt = [&](float dy, float alpha) {
        // The icon goes onto a canvas of its own so that fading acts on the finished picture;
        // fading each shape would let the lower layers show through. Same pixel size and density,
        // so the two buffers line up index by index.
        Canvas tmp(d.c.widthPixels(), d.c.heightPixels(), d.c.pixelsPerPoint());
        tmp.save();
        tmp.translate(c.x - s * 0.5f, c.y - s * 0.5f + dy);
        // Reuse the item icon at the cell's size.
        ManifestEntry ie;
        ie.widthPoints = s;
        ie.heightPoints = s;
        ie.params["item"] = std::to_string(item);
        // The context only refers to tmp and ie, so both must live until itemIcon returns.
        DrawContext ic{tmp, ie, d.captions};
        // The constructor does not take the size from the entry, and itemIcon measures everything
        // by W and H.
        ic.W = s;
        ic.H = s;
        itemIcon(ic);
        tmp.restore();
        tmp.fade(alpha);
        auto& dst = d.c.pixels();
        const auto& src = tmp.pixels();
        for (size_t i = 0; i < dst.size(); i += 4) {
            const float a = src[i + 3];
            for (int k = 0; k < 4; ++k) {
                // Source-over blending for premultiplied colour, applied to the alpha channel as
                // well: 0.3 drawn over 0.3 gives 0.51. Existing pixels are kept, which lets
                // several copies build up a streak.
                dst[i + k] = src[i + k] + dst[i + k] * (1.f - a);
            }
        }
    };
    if (f <= 3) {
        // Frame 2 is a quarter of the height down at 0.7 opacity, frame 3 half the height down at
        // 0.4.
        drawAt(f == 1 ? 0.f : (f - 1) * d.H * 0.25f, 1.f - (f - 1) * 0.3f);
    } else if (f <= 8) {
        for (int k = 0; k < 3; ++k) {
            // Three faint copies 12% of the height apart make the blur. The first goes from half a
            // height above the middle on frame 4 to 0.3 below it on frame 8.
            drawAt(-d.H * 0.5f + ((f - 4) / 5.f) * d.H + k * d.H * 0.12f, 0.3f);
        }
    } else {
        // Indexed by frames 9, 10 and 11: still above the cell, slightly past the middle, then at
        // rest.
        static const float drop[] = {-0.25f, 0.06f, 0.f};
        drawAt(drop[f - 9] * d.H, 1.f);
    }
}

void bingoShine(DrawContext& d) {
    const int f = d.integer("frame", 1);
    // The frame gets thicker as it fades: width 4 at 0.7 opacity on frame 1, width 7 at 0.1 on
    // frame 4.
    d.c.roundRectStroke(2, 2, d.W - 4, d.H - 4, 8.f, 3.f + f, rgb(0xfff3a0, 0.9f - f * 0.2f));
    for (int i = 0; i < 4; ++i) {
        // The sparkles keep 90 degrees between them and turn 20 degrees a frame.
        const float a = rad(45.f + 90.f * i + f * 20.f);
        d.c.polygon(star(d.W * 0.5f + std::cos(a) * d.W * 0.4f, d.H * 0.5f + std::sin(a) * d.H * 0.4f, 4.f,
                         1.5f, 4, 0),
                    rgb(0xffffff));
    }
}

void brainBadge(DrawContext& d) {
    const int mode = d.integer("mode", 0);
    d.c.roundRect(0.5f, 0.5f, d.W - 1, d.H - 1, d.H * 0.4f, rgb(0x000000, 0.45f));
    if (mode == 0) {
        drawIcon(d.c, "brain", d.H * 0.55f, d.H * 0.5f, d.H * 0.75f);
        for (int i = 0; i < 4; ++i) {
            // Top and height change by the same 0.12 for each bar, so all four end at 0.82 of the
            // height and rise like a signal meter.
            d.c.roundRect(d.H + 2.f + i * 8.f, d.H * (0.7f - 0.12f * i), 5.f, d.H * (0.12f + 0.12f * i), 1.f,
                          rgb(0x7ff0a0));
        }
    } else {
        static const uint32_t cols[] = {0x5fe05a, 0xffd23c, 0x4ab4ff, 0xb0b0b0};
        // Modes 1 to 4 pick the colours in order, and higher modes keep the last one.
        d.c.circleRim({d.W * 0.5f, d.H * 0.5f}, d.H * 0.32f, rgb(cols[std::clamp(mode - 1, 0, 3)]),
                      ink::line(), 1.f);
    }
}

} // namespace

// The keys are the recipe names used in the manifest, and an existing entry of the same name is
// replaced. The flag allows trimming, which suits animation frames; pictures that rely on their
// exact size keep it false.
void registerActorRecipes(std::map<std::string, RecipeInfo>& t) {
    t["hero"] = {hero, true};
    t["heroportrait"] = {heroPortrait, false};
    t["card"] = {card, false};
    t["pet"] = {pet, true};
    t["petcard"] = {petCard, false};
    t["petarm"] = {petArm, false};
    t["monster"] = {monster, true};
    t["item"] = {specialItem, true};
    t["coin"] = {coin, false};
    t["effect"] = {effect, true};
    t["lifeplus"] = {lifePlus, false};
    t["neurolight"] = {neuroLight, false};
    t["itemicon"] = {itemIcon, false};
    t["bingoicon"] = {bingoIcon, true};
    t["bingoshine"] = {bingoShine, false};
    t["brain"] = {brainBadge, false};
}

} // namespace artgen

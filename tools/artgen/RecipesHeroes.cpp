// Hero recipes: the three heroes (a jointed figure posed per frame: run cycle, jump arc,
// somersault, slide, flight, crash, death), their menu portraits and the select cards.
#include "ActorShapes.h"
#include "Recipes.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {
using namespace shapes;

// Turns recipe parameters into drawings of a small jointed figure on a Canvas. A set of joint
// angles is filled in from a formula, a table or fixed numbers; forward kinematics turns it into
// joint positions, and the figure is then painted from the far limbs to the near ones. Poses live
// in a space with y up, feet near y = 0 and x = 36 as the middle, so a caller must flip and centre
// its canvas before drawing the figure. Nothing is kept between calls: a frame depends only on its
// parameters, and the look and jump tables are constant.
struct HeroLook {
    Color skin, hair, top, bottom, shoes, accent;
    int style; // 0 capped runner, 1 ponytail sprinter, 2 armoured knight
};

const HeroLook& heroLook(int hero) {
    static const HeroLook looks[3] = {
        {rgb(0xffd2ad), rgb(0x5a3a22), rgb(0x3e8ee8), rgb(0x2f4a7a), rgb(0xe8503a), rgb(0xe8503a), 0},
        {rgb(0xffdcc0), rgb(0x8a4ad0), rgb(0xf06aa8), rgb(0x4a3a6a), rgb(0xffffff), rgb(0xffd23c), 1},
        {rgb(0xf0c8a0), rgb(0x4a5a3a), rgb(0x5fb04a), rgb(0x6a7a8a), rgb(0x4a4a52), rgb(0xc9d2da), 2},
    };
    // Clamping makes an out-of-range number fall back to the nearest hero: 0 gives the first look
    // and 7 the third. The table is static, so the returned reference stays valid.
    return looks[std::clamp(hero - 1, 0, 2)];
}

// Angles are in degrees. Thigh and upper arm angles are measured from straight down, not from the
// torso, so changing lean moves the shoulder but does not turn the arms. Knee and elbow values are
// bends relative to the limb above them.
struct Pose {
    V2 hip{36.f, 20.f};
    float lean = 10.f;
    float thighF = 0.f, kneeF = 10.f, thighB = 0.f, kneeB = 10.f;
    float armF = 0.f, elbowF = 40.f, armB = 0.f, elbowB = 40.f;
    float spin = 0.f; // degrees, positive turns clockwise on screen (a forward flip)
    // Must move together with hip when the figure is shifted, or a spin would swing the body
    // around a point it has left.
    V2 spinCentre{36.f, 30.f};
    int eyes = 0;       // 0 open, 1 shut, 2 crosses, 3 dizzy
    int mouth = 0;      // 0 smile, 1 open, 2 wavy
    bool ground = true; // lift the figure so its lowest foot touches y = 1
    float hairSway = 0.f;
};

// Lengths in pose units, except kHead, which is the radius of the head.
constexpr float kThigh = 10.f, kShin = 10.f, kUpperArm = 8.f, kForearm = 7.5f, kTorso = 17.f, kHead = 9.5f;

struct Joints {
    V2 hip, neck, head, shoulder, kneeF, ankleF, toeF, kneeB, ankleB, toeB, elbowF, handF, elbowB, handB;
};

// Walks outwards from the hip, so each joint needs the one before it. Since everything hangs off
// the hip, moving p.hip shifts all joints equally and keeps the shape. Spin is not applied here.
Joints solve(const Pose& p) {
    Joints j;
    j.hip = p.hip;
    j.neck = j.hip + dirUp(p.lean, kTorso);
    // The head takes half the lean, which keeps the face more upright than the torso. The distance
    // is half a unit less than the head's radius, so head and neck overlap without a gap.
    j.head = j.neck + dirUp(p.lean * 0.5f, kHead - 0.5f);
    j.shoulder = j.neck - dirUp(p.lean, 2.5f);
    j.kneeF = j.hip + dirDown(p.thighF, kThigh);
    // A knee bend is subtracted, folding the shin backwards, while an elbow bend is added, folding
    // the forearm forwards. With thigh 40 and knee 12 the shin points at 28 degrees.
    j.ankleF = j.kneeF + dirDown(p.thighF - p.kneeF, kShin);
    // The foot stays at a right angle to the shin, so it tips with the leg instead of staying
    // level.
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

void drawHead(Canvas& c, const HeroLook& k, const Pose& p, V2 h) {
    const Color L = ink::line();
    const float rim = 1.1f;
    // Drawn before the head circle, which then hides the root of the ponytail.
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
                // The max of the two distances keeps only the part of the disc above h.y + 1.5.
                // The accent fill below is cut at h.y + 2.5, so a one-unit strip of line colour
                // remains as the cap's lower edge.
                return std::max(sdCircle(x, y, h.x, h.y, kHead + rim), -(y - h.y - 1.5f));
            },
            [&](float, float) { return L; });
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
                // The cut slopes: hair starts 3 units above the head's centre in the middle, 1
                // unit above at x + 8 and 5 above at x - 8, so the fringe hangs lower towards the
                // face. The eye is painted afterwards and stays on top.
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

// Takes the pose by value because grounding changes it. The returned joints include the ground
// shift but not the spin, so they match the drawing only when spin is 0, as it is for the crash
// pose that uses them.
Joints drawHeroFigure(Canvas& c, int hero, Pose p) {
    const HeroLook& k = heroLook(hero);
    Joints j = solve(p);
    if (p.ground) {
        // Measures the lowest foot point of the unspun figure and moves it to y = 2.5. The
        // starting hip height therefore cancels out: a grounded pose ends at the same height
        // whatever p.hip.y was. Poses that set a spin turn ground off and place the hip
        // themselves.
        const float low = std::min({j.toeF.y, j.toeB.y, j.ankleF.y - 1.5f, j.ankleB.y - 1.5f});
        p.hip.y += 1.f + 1.5f - low;
        p.spinCentre.y += 1.f + 1.5f - low;
        j = solve(p);
    }
    const Color L = ink::line();
    const float rim = 1.1f;
    c.save();
    // Moving the centre to the origin, turning and moving back makes the figure rotate about
    // spinCentre rather than about the canvas origin.
    c.translate(p.spinCentre.x, p.spinCentre.y);
    c.rotate(-p.spin); // y is up here, so a clockwise turn on screen is a negative angle
    c.translate(-p.spinCentre.x, -p.spinCentre.y);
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
    // The order of painting gives the depth: far arm and leg first, darkened to 0.78, then torso,
    // near leg, head and near arm. Moving a call changes what overlaps what.
    arm(j.elbowB, j.handB, 0.78f);
    leg(j.kneeB, j.ankleB, j.toeB, 0.78f);
    // Torso: shirt over the hip, a belt, and the character's accent.
    c.capsuleRim(j.hip + dirUp(p.lean, 2.f), j.neck - dirUp(p.lean, 1.5f), 6.6f, k.top, L, rim);
    c.capsule(j.hip + dirUp(p.lean, 1.5f) + V2{-0.5f, 0.f}, j.hip + dirUp(p.lean, 3.f), 6.2f, k.bottom);
    if (k.style == 1) {
        c.capsuleRim(j.neck - dirUp(p.lean, 2.f),
                     j.neck - dirUp(p.lean, 2.f) + V2{-8.f, -2.f + p.hairSway * 0.6f}, 2.f, k.accent, L,
                     rim); // scarf
    } else if (k.style == 2) {
        c.circle(j.hip + dirUp(p.lean, 10.f), 3.f, k.accent); // breastplate emblem
        c.circle(j.hip + dirUp(p.lean, 10.f), 1.5f, rgb(0xffd23c));
    } else {
        // The sideways offset follows the lean so the stripe stays on the chest: at a lean of 14
        // it moves about 2.2 units forward.
        c.roundRect(j.hip.x - 1.f + std::sin(rad(p.lean)) * 9.f, j.hip.y + 7.f, 3.f, 5.f, 1.f, rgb(0xffffff));
    }
    leg(j.kneeF, j.ankleF, j.toeF, 1.f);
    drawHead(c, k, p, j.head);
    arm(j.elbowF, j.handF, 1.f);
    c.restore();
    return j;
}

// Takes t as a fraction of one full cycle; t = 0 and t = 1 give the same pose, so the run loops.
// The two legs are half a cycle apart, and each arm swings against the leg of the same side.
Pose runPose(float t) {
    const float ph = t * 2.f * kPi;
    Pose p;
    p.lean = 14.f;
    p.thighF = 40.f * std::sin(ph);
    // The knee folds only while the thigh swings forward, when the cosine is positive. At t = 0
    // the front knee is at 12 + 75 = 87 degrees and the back one at 12. The max also keeps pow
    // away from a negative base, which would give NaN with this exponent.
    p.kneeF = 12.f + 75.f * std::pow(std::max(0.f, std::cos(ph)), 1.4f);
    p.thighB = 40.f * std::sin(ph + kPi);
    p.kneeB = 12.f + 75.f * std::pow(std::max(0.f, std::cos(ph + kPi)), 1.4f);
    p.armF = -45.f * std::sin(ph);
    p.elbowF = 85.f;
    p.armB = 45.f * std::sin(ph);
    p.elbowB = 85.f;
    p.hairSway = 2.f * std::sin(ph * 2.f);
    p.mouth = 0;
    return p;
}

Pose jumpPose(int f) {
    // Take-off crouch, launch, rise, tuck at the top, fall, reach for the ground.
    static const float table[7][10] = {
        // thighF kneeF thighB kneeB armF elbowF armB elbowB lean hipY
        {35, 80, -5, 70, -55, 60, -40, 70, 22, 0},   {15, 15, -35, 10, 150, 20, 135, 25, 6, 22},
        {75, 110, -20, 40, 145, 25, 120, 35, 6, 24}, {85, 125, 45, 115, 105, 55, 80, 65, 12, 26},
        {55, 85, -10, 45, 155, 25, 165, 20, 5, 25},  {30, 40, -15, 30, 125, 40, 140, 30, 2, 23},
        {50, 75, 15, 65, 65, 60, 40, 60, 8, 22},
    };
    // Frames past the seventh hold the last row, and frames below 1 use the first.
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
    p.ground = r[9] == 0.f;
    // The 16 is only a starting height, since grounding recomputes it.
    p.hip = {36.f, r[9] == 0.f ? 16.f : r[9]};
    p.mouth = f <= 2 ? 1 : 0;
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
    // Dividing by the frame count, not by the count less one, leaves out the end of the cycle:
    // with 8 frames t runs from 0 to 0.875, so a loop does not show the first pose twice. The
    // clamp on the count prevents a division by zero.
    const float t = static_cast<float>(f - 1) / of;
    Canvas& c = d.c;
    const float sc = d.num("scale", 1.f);
    c.save();
    c.flipY(d.H);
    // Together with the scale and the shift by -36 this puts pose x = 36 at the middle of the
    // drawing and scales about the bottom edge, so the feet stay down at any scale.
    c.translate(d.W * 0.5f, 0.f);
    c.scale(sc, sc);
    c.translate(-36.f, 0.f);
    Pose p;
    if (pose == "run") {
        p = runPose(t);
    } else if (pose == "jump") {
        p = jumpPose(f);
    } else if (pose == "2jump") {
        // Starts from the tuck row and pulls the limbs in tighter; lean, hair sway and mouth still
        // come from that row.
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
        p.spin = 360.f * t;
        // The ring grows through radii 9, 13 and 17 while its alpha drops through 0.68, 0.46 and
        // 0.24. By frame 5 the alpha formula would be negative, so the limit must stay below that.
        if (f <= 3) { // the air kick that starts the second jump
            c.ring({36.f, 14.f}, 5.f + f * 4.f, 1.6f, rgb(0xffffff, 0.9f - f * 0.22f));
        }
    } else if (pose == "slide") {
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
            // Puffs run a third of a cycle apart. Each drifts back, rises and grows as k goes from
            // 0 to 1, and its alpha reaches 0 there, so the jump back to the start is not seen as
            // a vanishing puff.
            const float k = std::fmod(t + i / 3.f, 1.f);
            drawPuff(c, {20.f - k * 16.f, 3.f + k * 5.f}, 2.5f + k * 2.5f, 1.f - k);
        }
    } else if (pose == "fly") {
        const float ph = t * 2.f * kPi;
        p.lean = 78.f;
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
        p.armF = 150.f + 10.f * (f % 2);
        p.elbowF = 30.f;
        p.armB = 170.f;
        p.elbowB = 20.f;
        // Crosses mark the impact frame; later frames switch to dizzy rings.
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
            // The fall takes frames 2 to 4: spin goes -30, -60, -90, tipping the figure onto its
            // back, while the hip sinks through 16, 12 and 8. Later frames hold the last position.
            // Grounding must be off, because it would measure the upright feet and lift the hip
            // back to standing height.
            const float fall = std::min(1.f, (f - 1) / 3.f);
            p.ground = false;
            p.spin = -90.f * fall;
            p.hip = {40.f + 8.f * fall, 20.f - 12.f * fall};
            p.spinCentre = p.hip;
            p.armF = 150.f - 60.f * fall;
            p.armB = 165.f - 50.f * fall;
        }
    }
    const Joints j = drawHeroFigure(c, n, p);
    if (pose == "crash") {
        // Stars circling the head.
        for (int i = 0; i < 3; ++i) {
            // Stars sit 120 degrees apart and advance 50 degrees a frame on a flattened ellipse,
            // 10 wide by 3 high in radius, which reads as a ring seen from the side.
            const float a = rad(120.f * i + 50.f * f);
            const V2 s{j.head.x - 3.f + std::cos(a) * 10.f, j.head.y + 12.f + std::sin(a) * 3.f};
            c.polygonRim(star(s.x, s.y, 3.2f, 1.4f, 5, 0.f), rgb(0xffe14a), ink::line(), 0.8f);
        }
    } else if (pose == "dead" && f >= 5) {
        // A little soul that leaves and fades.
        const float k = (f - 5) / 4.f;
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
    Pose p = d.str("pose") == "run" ? runPose(0.2f) : jumpPose(2);
    if (d.str("pose") == "cheer") {
        p = jumpPose(2);
        p.armF = 160.f;
        p.elbowF = 10.f;
        p.armB = 140.f;
        p.mouth = 1;
        // Brings the launch pose, which is airborne, back onto its feet; the nearly straight legs
        // set below then decide the hip height.
        p.ground = true;
        p.thighF = 10.f;
        p.kneeF = 10.f;
        p.thighB = -10.f;
        p.kneeB = 10.f;
    }
    drawHeroFigure(c, n, p);
    c.restore();
}

// Lays `over` onto `under` (both premultiplied, the same size) inside the point box (x, y, w, h).
void compositeInside(Canvas& under, const Canvas& over, float x, float y, float w, float h) {
    const float s = under.pixelsPerPoint();
    // Rounding the start up and the end down keeps partly covered edge pixels out of the box: at
    // 1.5 pixels per point, x = 9 gives 13.5 and starts at column 14. The end is exclusive, and a
    // box outside the canvas leaves the loops empty.
    const int x0 = std::max(0, static_cast<int>(std::ceil(x * s))),
              x1 = std::min(under.widthPixels(), static_cast<int>((x + w) * s));
    const int y0 = std::max(0, static_cast<int>(std::ceil(y * s))),
              y1 = std::min(under.heightPixels(), static_cast<int>((y + h) * s));
    std::vector<float>& dst = under.pixels();
    const std::vector<float>& src = over.pixels();
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            // The index uses the width of `under` for both buffers, which is why the sizes must
            // match.
            const size_t i = (static_cast<size_t>(py) * under.widthPixels() + px) * 4;
            const float a = src[i + 3];
            for (int k = 0; k < 4; ++k) {
                // With premultiplied colour the same formula serves all four channels, alpha
                // included, and src is not multiplied by a again.
                dst[i + k] = src[i + k] + dst[i + k] * (1.f - a);
            }
        }
    }
}

// A card (character, chapter or pet select) with its picture; no words, the reels go on top.
// A character card keeps a band below its picture for the characteristic icons and their levels
// (the scene puts them 58 to 82 points above the card's bottom), so its hero shows from the waist
// up, framed by the picture.
void card(DrawContext& d) {
    const Color base = d.color("color", buttonColor("blue"));
    const std::string what = d.str("show");
    const float pictureH = what == "hero" ? 56.f : d.H - 70.f;
    drawPanel(d.c, 0, 0, d.W, d.H, rgb(0xfff3d9), base, 22.f, "", 0);
    d.c.roundRect(8.f, 28.f, d.W - 18.f, pictureH, 8.f, shade(base, 1.55f));
    d.c.roundRect(8.f, d.H - 40.f, d.W - 18.f, 28.f, 8.f, rgb(0x000000, 0.1f));
    if (what == "hero") {
        // The hero goes on a canvas of its own so that only the part inside the picture is copied;
        // drawn directly, the legs would run over the card below it.
        Canvas figure(d.c.widthPixels(), d.c.heightPixels(), d.c.pixelsPerPoint());
        // This sets the feet far below the picture. Its lower edge is at 28 + 56 = 84, so figure
        // heights under (126 - 2 - 84) / 1.55, about 26 units, are cut off.
        figure.flipY(28.f + 98.f);
        figure.translate(d.W * 0.5f - 2.f, 2.f);
        figure.scale(1.55f, 1.55f);
        figure.translate(-36.f, 0.f);
        drawHeroFigure(figure, d.integer("hero", 1), runPose(0.15f));
        // The box is inset one point on each side of the picture's rectangle, leaving a thin
        // border of its background. It is given in the card's own coordinates, with y down.
        compositeInside(d.c, figure, 9.f, 29.f, d.W - 20.f, pictureH - 2.f);
    }
    // A number badge in the header (chapter and character cards).
    if (!d.e.param("label").empty()) {
        d.c.circleRim({d.W * 0.5f - 2.f, 13.5f}, 9.f, rgb(0xffffff), ink::line(), 1.2f);
        TextStyle st;
        st.sizePoints = 13.f;
        st.fill = shade(base, 0.6f);
        st.fillBottom = st.fill;
        st.outlinePoints = 0.f;
        st.shadowPoints = 0.f;
        // The text box is centred on the badge: its middle is at d.W / 2 - 2 and 4 + 9.5 = 13.5,
        // the circle's centre. Move both together.
        drawText(d.c, d.str("label"), d.W * 0.5f - 12.f, 4.f, 20.f, 19.f, st);
    }
}

} // namespace

// Assigning through the key replaces any recipe already registered under the same name.
void registerHeroRecipes(std::map<std::string, RecipeInfo>& t) {
    t["hero"] = {hero, true};
    t["heroportrait"] = {heroPortrait, false};
    t["card"] = {card, false};
}

} // namespace artgen

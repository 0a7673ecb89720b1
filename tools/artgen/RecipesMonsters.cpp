// Monster recipes: the chapter monsters asleep, waking and active, with each chapter's decoration.
#include "ActorShapes.h"
#include "Recipes.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {
using namespace shapes;

// The meaning of u depends on state: a one-way ramp while waking, a repeating phase while active.
// Asleep it stays 0, which makes every sine in the poses zero and holds the monster still.
struct MonsterState {
    int state = 0; // 0 asleep / idle, 1 waking, 2 active
    float u = 0.f; // waking progress 0..1, or active loop phase 0..1
};

// Turns the frame number into a pose using the optional ranges "act", "wake" and "loop", tested in
// order of priority. With wake 3-5 and act 6-9, frame 3 is waking at 1/3, frame 5 at 1, frame 6
// active at 0 and frame 9 active at 0.75. With no "loop" range, frames 1 and 2 are asleep.
MonsterState monsterState(const DrawContext& d) {
    const int f = d.integer("frame", 1);
    // Accepts "5-8" or a single "5", which becomes the range 5 to 5. A missing key returns false
    // and leaves a and b unchanged.
    auto range = [&](const std::string& key, int& a, int& b) {
        const std::string v = d.str(key);
        if (v.empty()) {
            return false;
        }
        // atoi stops at the dash, so the whole string can be passed for the first number.
        a = std::atoi(v.c_str());
        auto dash = v.find('-');
        b = dash == std::string::npos ? a : std::atoi(v.c_str() + dash + 1);
        return true;
    };
    MonsterState s;
    int a = 0, b = 0, wa = 0, wb = 0;
    const bool hasWake = range("wake", wa, wb);
    if (range("act", a, b) && f >= a && f <= b) {
        s.state = 2;
        // The phase stops short of 1 so that the last frame doesn't repeat the first. The test
        // above guarantees b >= a, so the divisor is at least 1.
        s.u = static_cast<float>(f - a) / (b - a + 1);
    } else if (hasWake && f >= wa && f <= wb) {
        s.state = 1;
        // The + 1 makes the last waking frame reach exactly 1, the fully awake pose.
        s.u = static_cast<float>(f - wa + 1) / (wb - wa + 1);
    } else if (hasWake && f > wb) { // frames between waking and the active loop: fully awake
        s.state = 1;
        s.u = 1.f;
    } else if (range("loop", a, b)) {
        s.state = 2;
        // Unlike the act branch, this one doesn't test f against the range, so the divisor needs
        // its own lower limit.
        s.u = static_cast<float>(f - a) / std::max(1, b - a + 1);
    }
    return s;
}

// "at" is the centre of the left eye; the right one sits 2.4 radii further along. Closed eyes are
// flat lines. A negative look shifts the pupils left, the way the monsters face.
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

// Draws the chapter's ornament at "top", the upper edge of the body. Callers do this last so it
// overlaps the finished monster. Only chapters 1 and 4 scale with w; chapters without a case add
// nothing.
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

// Works out the pose once, then draws one of five body types from it. Horizontal positions are
// absolute points around x = 24 and the canvas width isn't read, so another width would not
// recentre the monster.
void monster(DrawContext& d) {
    Canvas& c = d.c;
    const int ch = d.integer("chapter", 1), type = d.integer("type", 1);
    const ChapterPalette& P = chapterPalette(ch);
    const Color body = P.monster, dark = P.monster2, L = ink::line();
    const float rim = 1.1f;
    const MonsterState s = monsterState(d);
    // Also runs while waking, so sways built on it pass through one full cycle and are back at
    // zero when u reaches 1.
    const float ph = s.u * 2.f * kPi;
    const float ground = d.H - 1.f;
    // Returns before any pose is used, so the dummy looks the same on every frame.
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
        const V2 cc{24.f, ground - 14.f - 1.5f * std::sin(ph)};
        const float r = 13.f + std::sin(ph);
        std::vector<V2> spikes;
        for (int i = 0; i < 20; ++i) {
            const float a = 2.f * kPi * i / 20.f + ph * 0.25f;
            // Even points are tips and odd ones valleys, which gives ten spikes from twenty
            // points. The tips pulse twice per cycle, against once for the body.
            const float rr = (i % 2 == 0) ? r + 5.f + 1.5f * std::sin(ph * 2.f) : r;
            spikes.push_back({cc.x + std::cos(a) * rr, cc.y + std::sin(a) * rr * 0.9f});
        }
        c.polygonRim(spikes, dark, L, rim);
        // Covers the inner part of the spike polygon, so only the tips stick out around the body.
        c.circleRim(cc, r, body, L, rim);
        c.ellipse(cc + V2{-4, -5}, 4, 2.5f, rgb(0xffffff, 0.35f));
        // Closes the eyes only in the last 15% of the active loop, as a blink. In an eight-frame
        // loop that is just the last frame, at 0.875; a loop of six frames or fewer never gets
        // there.
        monsterEyes(c, cc + V2{-6.f, -1.f}, 3.f, s.u < 0.85f || s.state != 2);
        c.capsule(cc + V2{-6, 6}, cc + V2{1, 6}, 0.8f, L);
        chapterDecor(c, ch, cc + V2{0, -r}, r * 2.f);
        break;
    }
    case 2: { // plant that pops out and snaps
        // 0 is hidden and 1 fully out; it lifts the stem top from 8 to 26 points above the ground
        // and enlarges the head from 8 to 12.
        const float grow = s.state == 0 ? 0.f : (s.state == 1 ? s.u : 1.f);
        const float stemTop = ground - 8.f - 18.f * grow;
        c.capsuleRim({24, ground}, {24 + 2.f * std::sin(ph), stemTop}, 2.2f, rgb(0x4a9a3a), L, rim);
        c.save();
        c.translate(24, ground - 5);
        c.rotate(-25.f + 10.f * std::sin(ph));
        // The ellipse is centred 7 points to the side, its own radius, so the leaf turns about the
        // end that touches the stem.
        c.ellipseRim({-7, 0}, 7, 3, rgb(0x5cc23a), L, rim);
        c.restore();
        c.save();
        c.translate(24, ground - 7);
        c.rotate(25.f - 10.f * std::sin(ph));
        c.ellipseRim({7, 0}, 7, 3, rgb(0x5cc23a), L, rim);
        c.restore();
        const V2 head{24.f + 2.f * std::sin(ph), stemTop - 4.f};
        // Waking ends half open, exactly where the active sine starts at phase 0, so the jaws
        // don't jump between the two.
        const float open = s.state == 2 ? 0.5f + 0.5f * std::sin(ph) : (s.state == 1 ? s.u * 0.5f : 0.f);
        const float hr = 8.f + 4.f * grow;
        // Two jaws hinged at the back (right), opening towards the hero (left).
        for (int jaw = 0; jaw < 2; ++jaw) {
            const float dir = jaw == 0 ? -1.f : 1.f;
            c.save();
            // The hinge is 0.6 hr right of the head's centre and the jaw ellipse 0.6 hr left of
            // the hinge, so the closed head is centred on head.x.
            c.translate(head.x + hr * 0.6f, head.y);
            c.rotate(dir * 35.f * open);
            c.fillShape(
                -hr * 2.f, -hr, hr, hr,
                [&](float x, float y) {
                    // The dir * y term keeps one half of the ellipse: y >= 0, the lower jaw, when
                    // dir is -1. This pass is larger by rim and forms the outline.
                    return std::max(sdEllipse(x, y, -hr * 0.6f, 0, hr, hr * 0.8f) - rim, dir * y);
                },
                [&](float, float) { return L; });
            c.fillShape(
                -hr * 2.f, -hr, hr, hr,
                [&](float x, float y) {
                    // The extra 0.6 pulls the fill back from the cut, leaving a thin line along
                    // the bite edge.
                    return std::max(sdEllipse(x, y, -hr * 0.6f, 0, hr, hr * 0.8f), dir * y + 0.6f);
                },
                [&](float, float) { return jaw == 0 ? body : dark; });
            for (int tIdx = 0; tIdx < 3; ++tIdx) {
                const float tx = -hr * 1.3f + tIdx * hr * 0.45f;
                // The tips lie across the cut from the jaw's own half, so the two rows of teeth
                // point at each other.
                c.polygon({{tx, dir * 0.5f}, {tx + 2.f, dir * 0.5f}, {tx + 1.f, dir * 3.f}}, rgb(0xffffff));
            }
            c.restore();
        }
        if (grow > 0.3f) {
            monsterEyes(c, head + V2{-2.f, -hr * 0.9f}, 2.2f, s.state == 2);
        }
        chapterDecor(c, ch, head + V2{2, -hr - 2.f}, hr);
        break;
    }
    case 3: { // winged creature that wakes and hovers
        const float awake = s.state == 0 ? 0.f : (s.state == 1 ? s.u : 1.f);
        // Waking lifts the body to 4 points; the active hover then swings between 3 and 9.
        const float hover = s.state == 2 ? 6.f + 3.f * std::sin(ph) : awake * 4.f;
        const V2 cc{24.f, ground - 13.f - hover};
        // Beats twice per hover cycle. At zero flap the wing tips sit halfway up their range,
        // which is also the resting pose.
        const float flap = s.state == 2 ? std::sin(ph * 2.f) : 0.f;
        for (int side = 0; side < 2; ++side) {
            const float dir = side == 0 ? -1.f : 1.f;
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
        // The exact opposite of the eye test above, so the z disappears on the frame the eyes
        // open.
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
        // Parts appear in stages as this grows: legs past 0.2, the arm past 0.4, and the opened
        // eyes with their accent pupils past 0.6.
        const float rise = s.state == 0 ? 0.f : (s.state == 1 ? s.u : 1.f);
        // The absolute value gives two stomps per cycle, each sinking the body by up to 2 points.
        const float stomp = s.state == 2 ? std::fabs(std::sin(ph)) : 0.f;
        const float top = ground - 18.f - 12.f * rise + stomp * 2.f;
        if (rise > 0.2f) {
            // The legs come before the body so that it hides their upper ends.
            c.capsuleRim({16, ground - 2}, {17, top + 14}, 3.5f, dark, L, rim);
            c.capsuleRim({32, ground - 2}, {31, top + 14}, 3.5f, dark, L, rim);
        }
        // Standing, the body stops 2 points above the ground and leaves the feet visible; asleep
        // it rests on the ground.
        c.roundRectRim(8, top, 32, std::max(14.f, ground - top - 2.f * rise), 9.f, shade(body, 0.85f), L,
                       rim);
        c.roundRect(12, top + 3, 10, 5, 2.5f, rgb(0xffffff, 0.2f));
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
            // 21.2 is the second eye's centre: 15 plus 2.4 times the eye radius of 2.6.
            c.circle({21.2f, top + 9.f}, 1.f, P.accent);
        }
        chapterDecor(c, ch, {24.f, top}, 24.f);
        break;
    }
    default: { // walker, heading left
        const float step = std::sin(ph);
        // Lifts the body twice per cycle while the feet stay at ground level, so the legs seem to
        // push it up.
        const V2 cc{25.f, ground - 12.f - 1.f * std::fabs(step)};
        for (int i = 0; i < 3; ++i) {
            const float lx = cc.x - 8.f + i * 8.f;
            // The outer two legs swing together and the middle one against them.
            const float sw = (i % 2 == 0 ? step : -step) * 4.f;
            c.capsuleRim({lx, cc.y + 4.f}, {lx + sw, ground - 1.f}, 1.6f, dark, L, rim);
        }
        c.fillShape(
            cc.x - 16, cc.y - 14, cc.x + 16, cc.y + 8,
            [&](float x, float y) {
                // An ellipse cut flat 5 points below the centre. Subtracting rim after the cut
                // widens the flat edge too, so the outline also runs along the underside.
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
        // The walker's eyes stay open in every state; only the phase changes its pose.
        monsterEyes(c, {cc.x - 17.f, cc.y - 0.5f}, 2.f, true);
        c.capsule({cc.x - 15, cc.y - 5}, {cc.x - 19, cc.y - 11}, 0.7f, L);
        c.circle({cc.x - 19, cc.y - 11}, 1.3f, P.accent);
        chapterDecor(c, ch, cc + V2{4, -11}, 20.f);
        break;
    }
    }
}

} // namespace

// One recipe serves all monsters; the chapter, type and frame parameters select the drawing.
void registerMonsterRecipes(std::map<std::string, RecipeInfo>& t) {
    t["monster"] = {monster, true};
}

} // namespace artgen

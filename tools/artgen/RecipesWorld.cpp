// Scenery: the chapters' parallax strips (each piece seamless with its neighbours, because every
// silhouette is a sum of sines whose period is the whole strip), the fever course, cloud tiles,
// the menu and title backgrounds and the chapter thumbnails.
#include "Recipes.h"

#include <cmath>

namespace artgen {

namespace {
constexpr float kPi = 3.14159265f;

// A smooth silhouette height that repeats every `period` points.
float ridge(float x, float period, int seed, int terms = 4) {
    // Each term adds a sine of amplitude 1 / (1.3 k), so the default four terms sum to at most (1
    // + 1/2 + 1/3 + 1/4) / 1.3, about 1.6, in either direction. Callers that must keep a crest or
    // trough inside the picture have to allow 1.6 times their amplitude, not 1.
    float h = 0.f;
    for (int k = 1; k <= terms; ++k) {
        const float phase = std::fmod(seed * 1.618f * k + k * 0.7f, 6.2831f);
        // The frequency must stay a whole number, because that is what makes x and x + period give
        // the same height. The seed shifts the terms after the first: seed 3 gives 1, 2, 3, 4 and
        // seed 7 gives 1, 3, 4, 5.
        const int freq = k + (seed % 3) * (k > 1 ? 1 : 0);
        h += std::sin(2.f * kPi * freq * x / period + phase) / (k * 1.3f);
    }
    return h;
}

// Deterministic pseudo-random value in 0..1 for an integer.
float hash01(uint32_t n) {
    // The mixing relies on unsigned arithmetic wrapping on overflow, so n must not become a signed
    // type. The same n gives the same value on each run, which keeps the generated pictures
    // repeatable.
    n = (n << 13) ^ n;
    n = n * (n * n * 15731u + 789221u) + 1376312589u;
    // The mask drops the top bit so the quotient cannot be negative. Both ends of 0..1 are
    // possible, since the largest masked value rounds to the same float as the divisor. For n = 0
    // the sum is 1376312589, giving about 0.641.
    return static_cast<float>(n & 0x7fffffffu) / 2147483647.f;
}

// Adding offset to a piece's own x gives a position along the whole strip. Two neighbours
// therefore evaluate the same function at their shared edge, and their outlines meet.
struct Strip {
    float offset; // where this piece starts along the repeating strip
    float period; // length of the whole strip
};

// The span defaults to the picture's width and the count to one piece, so a piece without these
// parameters repeats with itself. With index 2, pieces 4 and span 200 the result is offset 400 and
// period 800. Neither pieces nor span may be zero, because ridge divides by the period.
Strip stripOf(const DrawContext& d) {
    const float n = d.num("pieces", 1.f);
    return {d.num("index", 0.f) * d.num("span", d.W), n * d.num("span", d.W)};
}

// Filled area under a repeating ridge line: y(x) = base - amp * ridge(...).
void ridgeFill(Canvas& c, float w, float h, const Strip& s, float base, float amp, int seed, Color top,
               Color bottom, float scaleX = 1.f) {
    c.fillShape(
        0, 0, w, h,
        [&](float x, float y) {
            // Only the local x is multiplied by scaleX, not the offset, so neighbouring pieces
            // line up when scaleX is 1.
            const float line = base - amp * ridge(s.offset + x * scaleX, s.period, seed);
            // A negative value means inside, and y grows downwards, so the area below the line is
            // filled. The vertical gap overstates the distance to a sloping line; the factor 0.7,
            // about the cosine of 45 degrees, brings it nearer to the true one.
            return (line - y) * 0.7f;
        },
        [&](float, float y) {
            // The gradient runs from base - amp to the picture's bottom. With h 200, base 84 and
            // amp 44 it starts at y = 40 and spans 160 points, so y = 120 is the even mix. Crests
            // can rise above the start, and the clamp gives them the plain top colour.
            return mix(top, bottom, std::clamp((y - (base - amp)) / std::max(1.f, h - base + amp), 0.f, 1.f));
        });
}

// The count is for the whole strip, not for one piece: each piece walks through all the stars and
// draws those that fall on it. Count, seed and period must therefore agree between the pieces of a
// strip.
void starsField(Canvas& c, float w, float h, const Strip& s, int count, uint32_t seed, float maxY) {
    for (int i = 0; i < count; ++i) {
        const float gx = hash01(seed + i * 3u) * s.period;
        float x = gx - s.offset;
        // The margin of 2 points exceeds the largest radius, 0.4 + 0.9 = 1.3, so a star straddling
        // the seam between two neighbours is drawn by both, each showing its own part.
        if (x < -2.f || x > w + 2.f) {
            continue;
        }
        const float y = hash01(seed + i * 3u + 1u) * maxY;
        const float r = 0.4f + hash01(seed + i * 3u + 2u) * 0.9f;
        c.circle({x, y}, r, rgb(0xffffff, 0.6f + 0.4f * hash01(seed + i)));
    }
    (void)h;
}

// ---- Chapter pieces --------------------------------------------------------------------------

void bgPiece(DrawContext& d) {
    // The "piece" parameter picks one branch of the chain below, while "chapter" picks the palette
    // and, in the layered pieces, the extra scenery and the ridge seed. Branches paint back to
    // front, so the order of calls inside them decides what covers what.
    Canvas& c = d.c;
    const std::string piece = d.str("piece");
    const int ch = d.integer("chapter", 0);
    const ChapterPalette& P = chapterPalette(ch);
    const Strip s = stripOf(d);
    const Color L = ink::line();
    const float W = d.W, H = d.H;
    // Frames count from 1 when the parameter is absent. The torch, the waterfall and the two
    // moving liquids use it; the other pieces ignore it.
    const int f = d.integer("frame", 1);

    if (piece == "hills") { // chapter 0 rolling hills
        ridgeFill(c, W, H, s, H * 0.42f, H * 0.22f, 3, shade(P.far, 1.1f), P.far);
        ridgeFill(c, W, H, s, H * 0.7f, H * 0.16f, 7, P.mid, shade(P.mid, 0.85f));
        for (int i = 0; i < 9; ++i) {
            const float x = std::fmod(i * 67.f + 13.f, W);
            // The base, amplitude and seed repeat those of the nearer hill above, so the flowers
            // follow its outline. The added 6, 11 or 16 points put them below the crest line, on
            // the grass. Change the hill and this line together.
            const float y = H * 0.7f - H * 0.16f * ridge(s.offset + x, s.period, 7) + 6.f + (i % 3) * 5.f;
            c.circle({x, y}, 1.6f, i % 2 ? rgb(0xffffff) : rgb(0xffe14a));
        }
    } else if (piece == "cloud") {
        drawIcon(c, "cloud", W * 0.5f, H * 0.5f, std::min(W * 0.62f, H * 1.15f), rgb(0xffffff, 0.95f));
    } else if (piece == "tree" || piece == "tree2" || piece == "bush") {
        const float trunkH = piece == "bush" ? 0.f : H * 0.35f;
        // A bush has a trunk height of zero and skips the trunk. For the trees the trunk goes
        // first, so that the crown is painted over its top.
        if (trunkH > 0.f) {
            c.roundRectRim(W * 0.5f - 5.f, H - trunkH - 2.f, 10.f, trunkH, 3.f, rgb(0x8a5a32), L, 1.2f);
        }
        const int blobs = piece == "tree2" ? 4 : 3;
        for (int i = 0; i < blobs; ++i) {
            // The blobs spread evenly from 0.3 to 0.7 of the width: three sit at 0.3, 0.5 and 0.7.
            // The max keeps the divisor above zero should a single blob ever be asked for.
            const float bx = W * (0.3f + 0.4f * i / std::max(1, blobs - 1));
            const float by = piece == "bush" ? H * 0.6f : H * (0.38f - 0.08f * (i % 2));
            const float r = piece == "bush" ? H * 0.36f : W * (piece == "tree2" ? 0.24f : 0.27f);
            c.circleRim({bx, by}, r, i % 2 ? P.near : shade(P.near, 1.12f), L, 1.2f);
        }
        c.circle({W * 0.38f, H * (piece == "bush" ? 0.45f : 0.28f)}, 4.f, rgb(0xffffff, 0.25f));
        if (piece != "tree2") {
            c.circle({W * 0.62f, H * (piece == "bush" ? 0.55f : 0.4f)}, 2.2f, rgb(0xff5a5a));
        }
    } else if (piece == "water") {
        c.fillShape(
            0, 0, W, H,
            [&](float x, float y) {
                // Exactly two waves fit the strip, and a whole number is needed for the ends to
                // join. The surface moves between y = 5.5 and y = 10.5.
                return (8.f + 2.5f * std::sin(2.f * kPi * 2.f * (s.offset + x) / s.period) - y) * 0.7f;
            },
            [&](float, float y) { return mix(shade(P.accent, 1.2f), shade(P.accent, 0.7f), y / H); });
        for (int i = 0; i < 6; ++i) {
            const float x = i * W / 6.f + 8.f;
            c.capsule({x, 18.f + (i % 2) * 14.f}, {x + 12.f, 18.f + (i % 2) * 14.f}, 1.f,
                      rgb(0xffffff, 0.5f));
        }
    } else if (piece == "mural") {
        const int v = d.integer("index", 0);
        c.roundRectRim(2, 2, W - 4, H - 4, 4.f, rgb(0x8a7a6a), L, 1.5f);
        c.roundRect(9, 9, W - 18, H - 18, 3.f, rgb(0x3a2e3e));
        const V2 o{W * 0.5f, H * 0.5f};
        if (v == 0) { // the sun and a runner
            c.circle(o + V2{0, -10}, 18.f, rgb(0xf29a2e));
            // Twelve rays stand 30 degrees apart around the sun's centre, which is 10 points above
            // the middle. They run from radius 22 to 28, leaving a gap of 4 around the disc of
            // radius 18.
            for (int i = 0; i < 12; ++i) {
                const float a = 2.f * kPi * i / 12.f;
                c.capsule(o + V2{std::cos(a) * 22.f, -10.f + std::sin(a) * 22.f},
                          o + V2{std::cos(a) * 28.f, -10.f + std::sin(a) * 28.f}, 1.5f, rgb(0xf29a2e));
            }
            c.capsule(o + V2{-20, 30}, o + V2{20, 30}, 1.5f, rgb(0xd8c8a8));
        } else { // a dragon coiling
            // Nine overlapping discs form the body: t runs from 0 to 1, taking them through one
            // full sine wave from left to right while the radius shrinks from 7 at the head to 4
            // at the tail.
            for (int i = 0; i < 9; ++i) {
                const float t = i / 8.f;
                c.circle(o + V2{-40.f + 80.f * t, 10.f * std::sin(t * 2.f * kPi)}, 7.f - 3.f * t,
                         rgb(0x5fa07a));
            }
            c.circle(o + V2{-42, 0}, 9.f, rgb(0x5fa07a));
            c.circle(o + V2{-44, -2}, 1.5f, rgb(0xffd23c));
        }
        for (int i = 0; i < 5; ++i) {
            c.capsule({12.f + i * 4.f, H - 14.f - i * 6.f}, {20.f + i * 5.f, H - 10.f - i * 6.f}, 0.7f,
                      rgb(0x000000, 0.35f));
        }
    } else if (piece == "torchstand") {
        c.roundRectRim(W * 0.5f - 3.f, 14.f, 6.f, H - 16.f, 2.f, rgb(0x5a5a62), L, 1.f);
        c.polygonRim({{2, 4}, {W - 2, 4}, {W * 0.5f + 4.f, 16.f}, {W * 0.5f - 4.f, 16.f}}, rgb(0x7a7a84), L,
                     1.f);
        c.roundRectRim(W * 0.5f - 6.f, H - 6.f, 12.f, 5.f, 2.f, rgb(0x5a5a62), L, 1.f);
    } else if (piece == "torch") {
        // The sway advances 2.1 radians a frame, nearly a third of a turn. The outer flame leans
        // with it and the inner one against it, and both grow with the frame number: in frame 1
        // the tips stand 25.5 and 17 points above the base.
        const float flick = std::sin(f * 2.1f);
        const V2 b{W * 0.5f, H * 0.85f};
        c.ellipse({b.x, b.y - 10.f}, W * 0.48f, H * 0.45f, rgb(0xffb02e, 0.25f));
        c.polygon({{b.x - 8.f, b.y}, {b.x + 8.f, b.y}, {b.x + 2.f + flick * 3.f, b.y - 24.f - f * 1.5f}},
                  rgb(0xff6a1a));
        c.polygon({{b.x - 5.f, b.y}, {b.x + 5.f, b.y}, {b.x - flick * 2.f, b.y - 16.f - f}}, rgb(0xffc83a));
        c.ellipse({b.x, b.y - 3.f}, 5.f, 4.f, rgb(0xfff3b0));
    } else if (piece == "column") {
        const int v = d.integer("index", 0);
        // The shaft covers y from 14 to H - 14, while the capital ends at 16 and the base starts
        // at H - 16. Both are drawn later and overlap the shaft by 2 points, which hides its
        // rounded ends and outline.
        c.roundRectRim(W * 0.15f, 14.f, W * 0.7f, H - 28.f, 2.f, P.far, L, 1.5f);
        for (int i = 0; i < 4; ++i) {
            c.roundRect(W * 0.2f + i * W * 0.16f, 18.f, 3.f, H - 36.f, 1.5f, shade(P.far, 0.8f));
        }
        c.roundRectRim(W * 0.05f, 2.f, W * 0.9f, 14.f, 3.f, P.mid, L, 1.5f);
        c.roundRectRim(W * 0.05f, H - 16.f, W * 0.9f, 14.f, 3.f, P.mid, L, 1.5f);
        if (v == 1) { // ivy
            for (int i = 0; i < 14; ++i) {
                // The leaves sit at fixed points from y = 20 down to y = 215 and do not scale with
                // the picture's height.
                const float y = 20.f + i * 15.f;
                const float x = W * 0.5f + 10.f * std::sin(i * 0.9f);
                c.ellipseRim({x, y}, 5.f, 3.f, P.accent2, L, 0.8f);
            }
        } else {
            c.polygon({{W * 0.3f, H * 0.4f}, {W * 0.45f, H * 0.43f}, {W * 0.35f, H * 0.5f}},
                      rgb(0x000000, 0.3f));
        }
    } else if (piece == "sewer") {
        for (int r = 0; r < 6; ++r) {
            // Odd rows are shifted right by half a brick, 16 points. Starting at column -1 fills
            // the gap this leaves at the left side with a brick that begins at -16.
            for (int k = -1; k < 4; ++k) {
                const float bx = k * 32.f + (r % 2) * 16.f, by = r * 14.f;
                c.roundRect(bx + 1.f, by + 1.f, 30.f, 12.f, 2.f, r % 2 ? P.mid : shade(P.mid, 0.9f));
            }
        }
        c.fillShape(
            0, 0, W, H, [&](float x, float y) { return sdCircle(x, y, W * 0.5f, H * 0.62f, 22.f); },
            [&](float, float) { return rgb(0x1a1420); });
        c.ring({W * 0.5f, H * 0.62f}, 22.f, 3.f, L);
        for (int i = -2; i <= 2; ++i) {
            c.capsule({W * 0.5f + i * 8.f, H * 0.62f - 20.f}, {W * 0.5f + i * 8.f, H - 2.f}, 1.2f,
                      rgb(0x6a6a72));
        }
    } else if (piece == "sewertop") {
        c.roundRectRim(0.5f, 1.5f, W - 1, H - 3, 2.f, P.near, L, 1.2f);
        const int v = d.integer("index", 0);
        for (int i = 0; i < 5; ++i) {
            // Index 0 gets moss along the top edge; other indices get darker slabs set into the
            // stone.
            if (v == 0) {
                c.ellipse({10.f + i * 23.f, 2.f}, 6.f, 2.5f, P.accent2);
            } else {
                c.roundRect(8.f + i * 22.f, 5.f, 10.f, 4.f, 1.f, shade(P.near, 0.7f));
            }
        }
    } else if (piece == "sewerwater") {
        // The surface ripples with the frame and uses the piece's own x, not the strip position.
        // Three frames advance it by 6.3 radians, almost a full turn, so frame 4 looks nearly like
        // frame 1.
        c.fillShape(
            0, 0, W, H,
            [&](float x, float y) { return (6.f + 2.f * std::sin(x * 0.11f + f * 2.1f) - y) * 0.7f; },
            [&](float, float y) { return mix(rgb(0x6ab89a, 0.95f), rgb(0x2a6a5a, 0.95f), y / H); });
        for (int i = 0; i < 5; ++i) {
            // The dashes are 27 points apart and drift 9 a frame, so after three frames a dash
            // reaches the x where its right-hand neighbour began. The remainder brings those that
            // pass the right side back in at the left.
            const float x = std::fmod(i * 27.f + f * 9.f, W);
            c.capsule({x, 10.f + (i % 2) * 6.f}, {x + 8.f, 10.f + (i % 2) * 6.f}, 0.8f, rgb(0xffffff, 0.5f));
        }
    } else if (piece == "far") { // distant layer of the ring rows
        // A constant negative distance counts every point as inside, so the sky gradient fills the
        // whole picture before anything else is drawn.
        c.fillShape(
            0, 0, W, H, [&](float, float) { return -1.f; },
            [&](float, float y) { return mix(P.skyTop, P.skyBottom, y / H); });
        if (ch == 5) {
            // The stars come before the ridge below, which then hides those that would lie behind
            // the hills.
            starsField(c, W, H, s, 40, 911u, H * 0.8f);
            if (d.integer("index", 0) == 1) {
                c.circle({W * 0.5f, H * 0.3f}, 12.f, rgb(0xfff3c0));
                // A second disc in the sky's colour turns the moon into a crescent. The mix of 0.3
                // matches the sky gradient at the moon's height of 0.3 H; if the moon moves up or
                // down, this value has to move with it.
                c.circle({W * 0.5f + 4.f, H * 0.3f - 3.f}, 10.f, mix(P.skyTop, P.skyBottom, 0.3f));
            }
        }
        ridgeFill(c, W, H, s, H * 0.75f, H * 0.18f, 11 + ch, P.far, shade(P.far, 0.8f));
        if (ch == 2) { // crystals glinting in the far wall
            for (int i = 0; i < 4; ++i) {
                // The index enters the horizontal hash but not the vertical one, so the pieces
                // place their crystals at different x positions while sharing the same four
                // heights.
                const float x = hash01(ch * 31u + d.integer("index", 0) * 7u + i) * W;
                const float y = H * (0.3f + 0.4f * hash01(i * 13u + 5u));
                c.polygon({{x, y - 5}, {x + 3, y}, {x, y + 5}, {x - 3, y}}, withAlpha(P.accent, 0.8f));
            }
        } else if (ch == 3) { // a volcano with smoke
            const float vx = W * 0.5f;
            c.polygon(
                {{vx - 30.f, H * 0.8f}, {vx - 8.f, H * 0.45f}, {vx + 8.f, H * 0.45f}, {vx + 30.f, H * 0.8f}},
                shade(P.far, 0.85f));
            c.ellipse({vx, H * 0.45f}, 8.f, 2.f, P.accent);
            c.circle({vx + 4.f, H * 0.3f}, 6.f, rgb(0x6a5a5a, 0.5f));
            c.circle({vx - 3.f, H * 0.2f}, 8.f, rgb(0x6a5a5a, 0.4f));
        } else if (ch == 4) {
            // This second, taller ridge is painted over the first, white at its crests and fading
            // to the far colour towards the bottom.
            ridgeFill(c, W, H, s, H * 0.55f, H * 0.25f, 17, rgb(0xffffff), P.far, 1.f);
        }
    } else if (piece == "mid") { // middle layer
        // The ridge swings up to 1.6 x `amp` either side of `base`; a piece that must cover the row
        // above down to its own picture's bottom keeps base + 1.6 amp low enough.
        const float base = H * d.num("base", 0.55f);
        const float amp = H * d.num("amp", 0.2f);
        ridgeFill(c, W, H, s, base, amp, 23 + ch, P.mid, shade(P.mid, 0.8f));
        if (ch == 2) { // stalagmites
            for (int i = 0; i < 3; ++i) {
                const float x = (i + 0.5f) * W / 3.f;
                // The tips stand 30 to 50 points above the base line. The index moves the hash by
                // 5 for a piece and i stays below 3, so no two pieces share a hash input.
                const float top = base - 30.f - 20.f * hash01(d.integer("index", 0) * 5u + i);
                c.polygonRim({{x - 10.f, H}, {x, top}, {x + 10.f, H}}, shade(P.mid, 1.1f), L, 1.f);
                c.polygon({{x - 3.f, top + 20.f}, {x, top + 10.f}, {x + 3.f, top + 20.f}}, P.accent);
            }
        } else if (ch == 3) { // lava veins
            for (int i = 0; i < 3; ++i) {
                const float x = (i + 0.3f) * W / 3.f;
                c.capsule({x, base + 10.f}, {x + 14.f, H - 6.f}, 1.5f, withAlpha(P.accent, 0.8f));
            }
        } else if (ch == 4) { // snow on the hills
            // The snow is a band made by overpainting: white from 3 points below the ridge line,
            // then the hill colour again from 10 points below. That leaves 7 points of white under
            // a thin edge of hill. All three outlines need the same seed and amplitude to stay
            // parallel.
            ridgeFill(c, W, H, s, base + 3.f, amp, 23 + ch, rgb(0xffffff), rgb(0xe9f6ff));
            c.fillShape(
                0, 0, W, H,
                [&](float x, float y) {
                    return (base + 10.f - amp * ridge(s.offset + x, s.period, 23 + ch) - y) * 0.7f;
                },
                [&](float, float y) { return mix(P.mid, shade(P.mid, 0.8f), y / H); });
        } else if (ch == 5) { // broken arches
            for (int i = 0; i < 2; ++i) {
                const float x = (i + 0.5f) * W / 2.f;
                // The left pillar starts 25 points above the base line and the right one 35. The
                // height H - base + 25 is what takes it exactly to the bottom, since base - 25
                // plus that height equals H.
                c.roundRectRim(x - 12.f, base - 25.f, 6.f, H - base + 25.f, 1.f, shade(P.mid, 1.2f), L, 1.f);
                c.roundRectRim(x + 6.f, base - 35.f, 6.f, H - base + 35.f, 1.f, shade(P.mid, 1.2f), L, 1.f);
                c.ring({x, base - 25.f}, 9.f, 4.f, shade(P.mid, 1.2f));
            }
        }
    } else if (piece == "near") { // front layer of chapters 4 and 5
        ridgeFill(c, W, H, s, H * d.num("base", 0.45f), H * d.num("amp", 0.12f), 31 + ch, P.near,
                  shade(P.near, 0.85f));
        for (int i = 0; i < 2; ++i) {
            const float x = (i + 0.5f) * W / 2.f;
            if (ch == 4) { // snowy pines
                const float b = H * 0.5f;
                for (int k = 0; k < 3; ++k) {
                    // Three tiers narrow from a half width of 20 to 15 and 10. Each is 18 points
                    // tall but only 12 above the one before, so going upwards it overlaps the
                    // lower tier by 6.
                    const float w = 20.f - k * 5.f, y = b - k * 12.f;
                    c.polygonRim({{x - w, y}, {x, y - 18.f}, {x + w, y}}, rgb(0x3a8a6a), L, 1.f);
                    // The cap covers the upper half of the tier. Halfway up, the triangle is half
                    // as wide, so w * 0.5 at y - 9 lies exactly on its sides.
                    c.polygon({{x - w * 0.5f, y - 9.f}, {x, y - 18.f}, {x + w * 0.5f, y - 9.f}},
                              rgb(0xffffff));
                }
            } else { // glowing crystals
                c.polygonRim({{x - 8.f, H * 0.5f}, {x - 3.f, H * 0.1f}, {x + 4.f, H * 0.5f}},
                             withAlpha(P.accent2, 0.9f), L, 1.f);
                c.polygonRim({{x + 2.f, H * 0.5f}, {x + 8.f, H * 0.25f}, {x + 12.f, H * 0.5f}},
                             withAlpha(P.accent, 0.9f), L, 1.f);
            }
        }
    } else if (piece == "waterfall") {
        c.roundRect(2, 0, W - 4, H, 4.f, rgb(0x8fe6ff, 0.8f));
        for (int i = 0; i < 8; ++i) {
            // The streaks fall 7 points a frame, and the remainder returns those past the bottom
            // to the top. The foam is drawn afterwards and covers the foot of the fall.
            const float y = std::fmod(i * 19.f + f * 7.f, H);
            c.capsule({5.f + (i % 3) * 8.f, y}, {5.f + (i % 3) * 8.f, y + 10.f}, 1.f, rgb(0xffffff, 0.8f));
        }
        drawIcon(c, "cloud", W * 0.5f, H - 5.f, W * 0.9f, rgb(0xffffff, 0.85f));
    } else if (piece == "lavaground") {
        ridgeFill(c, W, H, s, 14.f, 4.f, 41, P.ground, shade(P.ground, 0.7f));
        for (int i = 0; i < 3; ++i) {
            c.ellipse({30.f + i * 75.f, H - 14.f}, 18.f, 4.f, withAlpha(P.accent, 0.9f));
        }
    } else if (piece == "lavasurface") {
        c.fillShape(
            0, 0, W, H,
            [&](float x, float y) { return (5.f + 2.f * std::sin(x * 0.1f + f * 2.2f) - y) * 0.7f; },
            [&](float, float y) { return mix(P.accent2, P.accent, y / H); });
        for (int i = 0; i < 3; ++i) {
            // The remainder over W - 8 plus 4 keeps the centres between 4 and W - 4. The radius
            // cycles through 2, 3 and 4, so even the widest bubble's disc fits within the sides.
            // The width must be more than 8 points.
            const float x = std::fmod(i * 41.f + f * 13.f, W - 8.f) + 4.f;
            c.circleRim({x, 8.f}, 2.f + (f + i) % 3, P.accent2, shade(P.accent, 0.7f), 0.8f);
        }
    } else {
        // A misspelt piece name draws nothing and reports itself through the context's error text.
        d.error = "unknown scenery piece " + piece;
    }
}

// ---- Fever course, clouds ----------------------------------------------------------------------

void feverBg(DrawContext& d) {
    Canvas& c = d.c;
    c.fillShape(
        0, 0, d.W, d.H, [](float, float) { return -1.f; },
        [&](float, float y) { return mix(rgb(0x3a0a6a), rgb(0xff4aa8), y / d.H); });
    const V2 o{d.W * 0.5f, d.H * 0.9f};
    for (int i = 0; i < 16; ++i) {
        // The angles cover the half turn from pi to 2 pi, where the sine is negative and so points
        // up the screen. The half step centres each of the 16 rays in its slice of 11.25 degrees.
        const float a = kPi + kPi * (i + 0.5f) / 16.f;
        const V2 e{o.x + std::cos(a) * d.W, o.y + std::sin(a) * d.W};
        // This vector is perpendicular to the ray and 14 points long, so a ray is a wedge that
        // grows from a point to 28 points wide at a distance of one picture width.
        const V2 n{-std::sin(a) * 14.f, std::cos(a) * 14.f};
        c.polygon({o, e + n, e - n}, rgb(0xffffff, i % 2 ? 0.08f : 0.14f));
    }
    for (int i = 0; i < 40; ++i) {
        c.circle({hash01(i * 2u + 1u) * d.W, hash01(i * 2u + 2u) * d.H * 0.7f}, 0.6f + hash01(i) * 0.8f,
                 rgb(0xffffff, 0.8f));
    }
}

void feverBand(DrawContext& d) {
    d.c.roundRect(0, 0, d.W, d.H, 0.f, rgb(0x2a0a4a, 0.85f));
    d.c.roundRect(0, 0, d.W, 3.f, 0.f, rgb(0xff7ad0));
    d.c.roundRect(0, 3.f, d.W, 1.5f, 0.f, rgb(0xffffff, 0.8f));
    for (int i = 0; i < 4; ++i) {
        const float x = i * d.W / 4.f;
        // The slanted stripes lean 18 points to the right and stop at y = 5, just below the pink
        // and white edge lines, which end at 4.5.
        d.c.polygon({{x, d.H}, {x + 18.f, 5.f}, {x + 26.f, 5.f}, {x + 8.f, d.H}}, rgb(0xff7ad0, 0.35f));
    }
}

void feverBubble(DrawContext& d) {
    const V2 c{d.W * 0.5f, d.H * 0.5f};
    d.c.circle(c, d.W * 0.5f, rgb(0xffb0e8, 0.35f));
    d.c.ring(c, d.W * 0.4f, 1.2f, rgb(0xffffff, 0.9f));
    d.c.circle(c + V2{-d.W * 0.15f, -d.W * 0.15f}, d.W * 0.1f, rgb(0xffffff, 0.9f));
}

void spectrum(DrawContext& d) {
    // The number of colours must match the six bands that the height is divided into and the loop
    // runs over.
    static const uint32_t cols[] = {0xff4a4a, 0xffa04a, 0xffe14a, 0x6ad84a, 0x4ab4ff, 0xa06aff};
    const float band = d.H / 6.f;
    for (int i = 0; i < 6; ++i) {
        // The distance is zero at a band's upper and lower edge and negative between them, with
        // -0.5 as its floor. The opacity falls from 0.9 at the left to 0 at the right, so it is
        // 0.45 in the middle.
        d.c.fillShape(
            0, i * band, d.W, (i + 1) * band,
            [&](float x, float y) { return std::max(std::fabs(y - (i + 0.5f) * band) - band * 0.5f, -0.5f); },
            [&](float x, float) { return rgb(cols[i], std::clamp(1.f - x / d.W, 0.f, 1.f) * 0.9f); });
    }
}

// Cloud platform tiles (19 x 19 on the segment grid): 2 is the walkable top that tiles sideways.
void cloudTile(DrawContext& d) {
    const int v = d.integer("index", 1);
    const Color w = rgb(0xffffff), shadeC = rgb(0xcfe6ff), L = rgb(0x5a7aa8);
    if (v == 2) {
        // The bars run 2 points past both sides, so no side outline appears where tiles meet. The
        // white one starts 1.2 points lower and ends 1.2 higher than the blue one, which leaves
        // that much outline above and below.
        d.c.roundRect(-2, 6, d.W + 4, d.H - 8, 4.f, L);
        d.c.roundRect(-2, 7.2f, d.W + 4, d.H - 10.4f, 3.f, w);
        d.c.circle({d.W * 0.3f, 7.5f}, 5.f, w);
        d.c.circle({d.W * 0.75f, 8.f}, 4.f, w);
        d.c.roundRect(-2, d.H - 6, d.W + 4, 3.f, 1.5f, shadeC);
    } else {
        d.c.circleRim({d.W * 0.5f, d.H * 0.55f}, d.W * 0.4f, w, L, 1.f);
        d.c.circle({d.W * 0.35f, d.H * 0.65f}, d.W * (v == 1 ? 0.3f : 0.22f), shadeC);
    }
}

// ---- Menu backgrounds and chapter thumbnails -------------------------------------------------

// What sets each chapter apart, drawn over its sky and hills: the meadow's sun and trees, the
// castle's stone wall, columns and torches, the cave's stalactites and crystals, the volcano, the
// snowy pines, the ruins' broken arches under the moon.
void chapterFeatures(Canvas& c, int ch, float w, float h) {
    // Positions are mostly fractions of w and h, so one drawing serves cards and buttons of
    // different sizes. They count from the picture's own corner, which landscape sets up by moving
    // the canvas first.
    const ChapterPalette& P = chapterPalette(ch);
    switch (ch) {
    case 0:
        c.circle({w * 0.8f, h * 0.22f}, h * 0.11f, rgb(0xfff07a));
        c.ellipse({w * 0.25f, h * 0.2f}, w * 0.1f, h * 0.06f, rgb(0xffffff, 0.9f));
        c.ellipse({w * 0.33f, h * 0.17f}, w * 0.08f, h * 0.06f, rgb(0xffffff, 0.9f));
        for (float tx : {0.12f, 0.9f}) {
            c.roundRect(w * tx - 1.5f, h * 0.5f, 3.f, h * 0.3f, 1.f, rgb(0x7a4a2a));
            c.circleRim({w * tx, h * 0.48f}, h * 0.12f, rgb(0x4fb548), ink::line(), 0.8f);
        }
        break;
    case 1:
        // Brick courses over the whole wall, two columns and a torch between them.
        // Bricks are cut at the picture's sides, half bricks at the ends of every other course.
        for (int row = 0; row < 8; ++row)
            for (int col = -1; col < 7; ++col) {
                const float bw = w / 6.f, bh = h * 0.1f;
                // With w = 120 a brick is 20 wide. In an odd row column -1 would start at -10 and
                // is cut to 1..9, the half brick at the left; column 5 gives 110..119 at the
                // right.
                const float x0 = std::max(1.f, col * bw + (row % 2) * bw * 0.5f);
                const float x1 = std::min(w - 1.f, col * bw + (row % 2) * bw * 0.5f + bw - 1.f);
                // Columns that lie wholly outside end up with a negative width after the cut: in
                // an even row column -1 gives 1 to -1. They are skipped here along with slivers
                // under 2 points.
                if (x1 - x0 < 2.f)
                    continue;
                c.roundRectRim(x0, row * bh + 1.f, x1 - x0, bh - 1.f, 1.f,
                               shade(P.far, row % 3 == 0 ? 1.1f : 0.95f), shade(P.far, 0.7f), 0.6f);
            }
        for (float cx : {0.18f, 0.82f}) {
            c.roundRectRim(w * cx - w * 0.06f, h * 0.05f, w * 0.12f, h * 0.8f, 1.f, shade(P.mid, 1.2f),
                           ink::line(), 0.8f);
        }
        c.roundRect(w * 0.5f - 1.5f, h * 0.28f, 3.f, h * 0.14f, 1.f, rgb(0x5a4030));
        c.polygon({{w * 0.5f - 5, h * 0.28f}, {w * 0.5f, h * 0.12f}, {w * 0.5f + 5, h * 0.28f}},
                  rgb(0xff9a2a));
        c.polygon({{w * 0.5f - 2.5f, h * 0.28f}, {w * 0.5f, h * 0.18f}, {w * 0.5f + 2.5f, h * 0.28f}},
                  rgb(0xfff07a));
        break;
    case 2:
        for (int i = 0; i < 7; ++i) {
            // Multiplying by 3 before the remainder shuffles the lengths: successive stalactites
            // take 0.12, 0.42, 0.32 and 0.22 of the height, then start again, instead of growing
            // in steps.
            const float x = w * (0.07f + i * 0.145f),
                        len = h * (0.12f + 0.1f * static_cast<float>((i * 3) % 4));
            c.polygon({{x - w * 0.04f, 0.f}, {x, len}, {x + w * 0.04f, 0.f}}, shade(P.far, 0.8f));
        }
        c.roundRect(w * 0.7f, h * 0.08f, w * 0.07f, h * 0.78f, 2.f, rgb(0x9ee8ff, 0.75f));
        for (int i = 0; i < 3; ++i) {
            const float x = w * (0.2f + i * 0.18f), b = h * 0.84f, t = h * (0.6f - 0.06f * i);
            c.polygonRim({{x - w * 0.04f, b}, {x, t}, {x + w * 0.04f, b}}, rgb(0x7af0e0), ink::line(), 0.7f);
        }
        break;
    case 3:
        c.polygonRim(
            {{w * 0.2f, h * 0.82f}, {w * 0.45f, h * 0.25f}, {w * 0.6f, h * 0.25f}, {w * 0.85f, h * 0.82f}},
            shade(P.mid, 0.9f), ink::line(), 0.8f);
        c.polygon(
            {{w * 0.45f, h * 0.25f}, {w * 0.5f, h * 0.42f}, {w * 0.55f, h * 0.3f}, {w * 0.6f, h * 0.25f}},
            rgb(0xff6a1a));
        // The puffs climb to the right and widen as they rise, from a radius of 0.05 h to 0.09 h.
        for (int i = 0; i < 3; ++i)
            c.circle({w * (0.52f + 0.05f * i), h * (0.17f - 0.05f * i)}, h * (0.05f + 0.02f * i),
                     rgb(0x5a4a4a, 0.7f));
        c.roundRect(0.f, h * 0.8f, w, h * 0.06f, 2.f, rgb(0xff8a2a, 0.8f));
        break;
    case 4:
        for (int i = 0; i < 4; ++i) {
            const float x = w * (0.12f + i * 0.25f), b = h * 0.82f, t = h * (0.36f + 0.08f * (i % 2));
            c.polygonRim({{x - w * 0.08f, b}, {x, t}, {x + w * 0.08f, b}}, rgb(0x2f7a4a), ink::line(), 0.7f);
            // At 30 percent of the way down, the tree's half width is 0.08 * 0.3 = 0.024 w. The
            // cap is 0.035 w there, so the snow hangs a little over both sides.
            c.polygon({{x - w * 0.035f, t + (b - t) * 0.3f}, {x, t}, {x + w * 0.035f, t + (b - t) * 0.3f}},
                      rgb(0xffffff));
        }
        for (int i = 0; i < 9; ++i)
            c.circle({w * hash01(i * 7u + 11u), h * 0.6f * hash01(i * 7u + 12u)}, 1.3f, rgb(0xffffff, 0.9f));
        break;
    // Chapter 5 lands here, and so does any number outside 0 to 4.
    default:
        c.circle({w * 0.78f, h * 0.2f}, h * 0.1f, rgb(0xf4f0d0));
        for (float ax : {0.15f, 0.5f}) {
            // The arch looks broken because its lintel covers 0.7 of the span while the right
            // pillar starts at 0.78, and that pillar's top is 0.12 h lower than the left one's.
            const float aw = w * 0.26f, top = h * 0.3f;
            c.roundRectRim(w * ax, top, aw * 0.22f, h * 0.52f, 1.f, shade(P.mid, 1.3f), ink::line(), 0.8f);
            c.roundRectRim(w * ax + aw * 0.78f, top + h * 0.12f, aw * 0.22f, h * 0.4f, 1.f,
                           shade(P.mid, 1.3f), ink::line(), 0.8f);
            c.roundRectRim(w * ax, top - h * 0.06f, aw * 0.7f, h * 0.08f, 1.f, shade(P.mid, 1.3f),
                           ink::line(), 0.8f);
        }
        c.polygonRim({{w * 0.86f, h * 0.82f}, {w * 0.9f, h * 0.6f}, {w * 0.94f, h * 0.82f}}, rgb(0xc89aff),
                     ink::line(), 0.7f);
        break;
    }
}

void landscape(Canvas& c, int ch, float x0, float y0, float w, float h) {
    const ChapterPalette& P = chapterPalette(ch);
    // The saved state has to be restored at the end, otherwise what the caller draws next would be
    // shifted by x0 and y0. In between, all coordinates start at the scenery's corner.
    c.save();
    c.translate(x0, y0);
    c.fillShape(
        0, 0, w, h, [&](float x, float y) { return sdRoundBox(x, y, 0, 0, w, h, 6.f); },
        [&](float, float y) { return mix(P.skyTop, P.skyBottom, y / h); });
    if (ch != 1) { // the castle is a wall, not hills
        c.fillShape(
            0, 0, w, h,
            [&](float x, float y) {
                // Taking the larger of two distances keeps just the points inside both shapes, so
                // the hill is cut to the same rounded frame as the sky. The ridge's period is the
                // picture's width.
                return std::max((h * 0.6f - h * 0.12f * ridge(x, w, 5 + ch) - y) * 0.7f,
                                sdRoundBox(x, y, 0, 0, w, h, 6.f));
            },
            [&](float, float) { return P.far; });
        c.fillShape(
            0, 0, w, h,
            [&](float x, float y) {
                return std::max((h * 0.78f - h * 0.08f * ridge(x, w, 9 + ch) - y) * 0.7f,
                                sdRoundBox(x, y, 0, 0, w, h, 6.f));
            },
            [&](float, float) { return P.mid; });
    }
    chapterFeatures(c, ch, w, h);
    // The ground fills from 0.88 h down. It comes after the chapter's features and before the
    // bridge, whose tiles straddle its upper edge from 0.84 h to 0.94 h.
    c.fillShape(
        0, 0, w, h, [&](float, float y) { return std::max(h * 0.88f - y, std::fabs(y - h) - 100.f); },
        [&](float, float) { return P.ground; });
    // A bridge of tiles with a coin trail, in the chapter's colours.
    for (int i = 0; i < 6; ++i) {
        // A step of 0.15 w with tiles 0.14 w wide leaves narrow gaps, and the sixth tile ends at
        // 0.94 w.
        c.roundRectRim(w * 0.05f + i * w * 0.15f, h * 0.84f, w * 0.14f, h * 0.1f, 1.5f, shade(P.ground, 1.3f),
                       ink::line(), 0.8f);
    }
    for (int i = 0; i < 4; ++i) {
        // The sine lifts the coins into an arc: the first lies at 0.65 h, the third, near the
        // peak, at about 0.59 h, and the fourth comes down again.
        drawIcon(c, "coin", w * (0.3f + i * 0.13f), h * 0.65f - std::sin(i * 0.9f) * h * 0.06f, h * 0.1f);
    }
    c.restore();
}

// A chapter's card: a header strip for its name (a label the scene lays over it), the chapter's own
// scenery, and a lower well for the best score (a trophy, and the reel the scene puts beside it) or
// the open and lock buttons. The power-up scene's small button is the scenery with a dark strip
// along its bottom for the best score.
void chapterArt(DrawContext& d) {
    const int ch = d.integer("chapter", 0);
    if (d.str("style") == "button") {
        drawPanel(d.c, 0, 0, d.W, d.H, chapterPalette(ch).accent, rgb(0, 0.f), 0.f, "", 0);
        landscape(d.c, ch, 4.f, 4.f, d.W - 10.f, d.H - 11.f);
        const float strip = d.num("strip", 0.f);
        if (strip > 0.f) {
            // The strip ends at H - 7, the same bottom edge as the scenery, which starts at 4 and
            // is H - 11 tall. Without a "strip" parameter neither the strip nor the trophy is
            // drawn.
            d.c.roundRect(4.f, d.H - 7.f - strip, d.W - 10.f, strip, 3.f, rgb(0x102040, 0.72f));
            drawIcon(d.c, "trophy", 4.f + strip * 0.6f, d.H - 7.f - strip * 0.5f, strip * 0.8f);
        }
        return;
    }
    const float header = 22.f, well = d.num("well", 36.f);
    drawPanel(d.c, 0, 0, d.W, d.H, rgb(0xfff3d9), chapterPalette(ch).accent, header, "", 0);
    // The subtracted margins leave 3 points between scenery and well at any size: with H = 160 and
    // a well of 36 the scenery covers 27 to 115 and the well 118 to 154. The card must be taller
    // than well + 36, or no height remains for the scenery.
    landscape(d.c, ch, 8.f, header + 5.f, d.W - 18.f, d.H - header - well - 14.f);
    d.c.roundRect(8.f, d.H - well - 6.f, d.W - 18.f, well, 8.f, rgb(0x000000, 0.1f));
    drawIcon(d.c, "trophy", 15.f, d.H - 6.f - well * 0.5f, 16.f);
}

// Full-screen backdrops: the menus' common background, the title scene and the launch splash.
void backdrop(DrawContext& d) {
    Canvas& c = d.c;
    const std::string kind = d.str("kind", "menu");
    if (kind == "menu") {
        c.fillShape(
            0, 0, d.W, d.H, [](float, float) { return -1.f; },
            [&](float x, float y) {
                // Points with equal x + y share a shade, which makes the stripes diagonal. 4000 is
                // a multiple of 40, so it leaves the pattern where it is and merely keeps the
                // remainder's argument positive for small negative coordinates.
                const float stripe = std::fmod(x + y + 4000.f, 40.f) < 20.f ? 1.f : 0.94f;
                return shade(mix(rgb(0x7ac8f0), rgb(0x3a78c8), y / d.H), stripe);
            });
        // Faint stars and coins scattered over the stripes.
        for (int i = 0; i < 24; ++i) {
            const float x = hash01(i * 5u + 1u) * d.W, y = hash01(i * 5u + 2u) * d.H,
                        r = 3.f + 5.f * hash01(i * 5u + 3u);
            // One shape in three is a ring for a coin, 8 of the 24; the rest become stars.
            if (i % 3 == 0) {
                c.ring({x, y}, r, 1.5f, rgb(0xffffff, 0.18f));
                continue;
            }
            std::vector<V2> pts;
            for (int k = 0; k < 10; ++k) {
                // Ten corners 36 degrees apart, starting straight up, alternate between the full
                // radius and 0.45 of it, which gives five points.
                const float a = (-90.f + 36.f * k) * kPi / 180.f, rr = k % 2 ? r * 0.45f : r;
                pts.push_back({x + std::cos(a) * rr, y + std::sin(a) * rr});
            }
            c.polygon(pts, rgb(0xffffff, 0.16f));
        }
        return;
    }
    // Any kind other than "menu" gets the title scene; "splash" differs by the castle's position
    // and the added name.
    const ChapterPalette& P = chapterPalette(0);
    c.fillShape(
        0, 0, d.W, d.H, [](float, float) { return -1.f; },
        [&](float, float y) { return mix(P.skyTop, P.skyBottom, y / d.H); });
    const Strip s{0.f, d.W};
    ridgeFill(c, d.W, d.H, s, d.H * 0.62f, d.H * 0.1f, 5, chapterPalette(4).far, chapterPalette(4).mid);
    // A castle on the far hill.
    // On the splash the castle stands right of the centred name.
    const float cx = d.W * (kind == "splash" ? 0.8f : 0.72f), cy = d.H * 0.5f;
    c.roundRectRim(cx - 40, cy - 30, 80, 50, 2, rgb(0x9a93a8), ink::line(), 1.2f);
    // The towers are drawn after the wall and rise 25 points above it. The outer two stick out
    // past its ends, by 5 points on the left and 9 on the right.
    for (int i = 0; i < 3; ++i) {
        const float tx = cx - 45 + i * 40;
        c.roundRectRim(tx, cy - 55, 14, 40, 1, rgb(0xb0a9bd), ink::line(), 1.2f);
        c.polygonRim({{tx - 3, cy - 55}, {tx + 7, cy - 72}, {tx + 17, cy - 55}}, rgb(0xe24b3b), ink::line(),
                     1.2f);
    }
    c.roundRect(cx - 8, cy, 16, 20, 7, rgb(0x3a2e3e));
    ridgeFill(c, d.W, d.H, s, d.H * 0.8f, d.H * 0.06f, 9, P.mid, P.near);
    for (int i = 0; i < 5; ++i) {
        drawIcon(c, "cloud", d.W * (0.1f + 0.2f * i), d.H * (0.12f + 0.08f * (i % 2)), 36.f + 10.f * (i % 3),
                 rgb(0xffffff, 0.9f));
    }
    if (kind == "splash") {
        // The picture is wider than most screens and shown centred, so the name is centred too and
        // stays inside the middle 300 points: whole even on a square window (320 points wide).
        drawTitleText(c, "VARNETIDE", d.W * 0.5f - 140.f, d.H * 0.22f, 280.f, 70.f, 0, rgb(0xffe14a),
                      rgb(0xff8a2a), 50.f, 3.f);
    }
    // A bridge running across the front with coins above it.
    for (int i = 0; i < 40; ++i) {
        // Forty tiles of 19 points reach 760 points across; a wider picture would need more of
        // them.
        c.roundRectRim(i * 19.f, d.H - 30.f, 19.f, 19.f, 2.f, shade(P.ground, 1.2f + 0.1f * (i % 2)),
                       ink::line(), 0.8f);
    }
    for (int i = 0; i < 10; ++i) {
        drawIcon(c, "coin", d.W * 0.1f + i * 22.f, d.H - 48.f - 14.f * std::sin(i * 0.5f), 12.f);
    }
}

} // namespace

// The key is the recipe's name, and assigning through the index operator replaces an entry already
// registered under it. The many scenery pieces share the single name "bg" and are told apart by
// their "piece" parameter.
void registerWorldRecipes(std::map<std::string, RecipeInfo>& t) {
    t["bg"] = {bgPiece, false};
    t["feverbg"] = {feverBg, false};
    t["feverband"] = {feverBand, false};
    t["feverbubble"] = {feverBubble, false};
    t["spectrum"] = {spectrum, false};
    t["cloudtile"] = {cloudTile, false};
    t["chapterart"] = {chapterArt, false};
    t["backdrop"] = {backdrop, false};
}

} // namespace artgen

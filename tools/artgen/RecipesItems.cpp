// Item and effect recipes: special items, coins, effects, the pre-run item icons, the bingo
// cell icons and the brain badge.
#include "ActorShapes.h"
#include "Recipes.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {
using namespace shapes;

// The pose repeats every four frames: the bob follows a sine of (frame - 1) / 4 turns while the
// sparkle moves on a quarter turn per frame. Frame 2 sits 1.2 points below centre, frame 4 the
// same distance above, and frame 5 would match frame 1.
void specialItem(DrawContext& d) {
    static const char* icons[] = {"heart", "cloud", "magnet", "dash", "shield", "star"};
    // Clamping to 1..6 keeps icons[kind - 1] inside the table for any number in the manifest.
    const int kind = std::clamp(d.integer("kind", 1), 1, 6);
    const int f = d.integer("frame", 1);
    const float t = static_cast<float>(f - 1) / 4.f;
    const V2 c{d.W * 0.5f, d.H * 0.5f + std::sin(t * 2.f * kPi) * 1.2f};
    const float r = d.W * 0.46f;
    // The fill shares the bob's sine, so the bubble is most opaque (0.34) at its lowest point and
    // faintest (0.10) at its highest.
    d.c.circle(c, r, rgb(0xffffff, 0.22f + 0.12f * std::sin(t * 2.f * kPi)));
    d.c.ring(c, r - 0.8f, 1.4f, rgb(0xffffff, 0.85f));
    d.c.ellipse(c + V2{-r * 0.4f, -r * 0.5f}, r * 0.25f, r * 0.14f, rgb(0xffffff, 0.7f));
    drawIcon(d.c, icons[kind - 1], c.x, c.y, d.W * 0.6f);
    const float a = rad(90.f * f);
    d.c.polygon(star(c.x + std::cos(a) * r * 0.78f, c.y + std::sin(a) * r * 0.78f, 2.6f, 1.f, 4, 0.f),
                rgb(0xffffff));
}

// Values up to 50 are struck as a round coin; larger ones become a container or gem icon. "body"
// is the coin's diameter or the icon's size in points, and falls back to 80% of the width.
void coin(DrawContext& d) {
    const int v = d.integer("value", 1);
    const V2 c{d.W * 0.5f, d.H * 0.5f};
    const float body = d.num("body", d.W * 0.8f);
    Canvas& k = d.c;
    const Color L = ink::line();
    if (v <= 50) {
        // Only 1 and 3 have their own metal; every other value in this branch is gold.
        const Color metal = v == 1 ? rgb(0xd08a4a) : v == 3 ? rgb(0xd8e0e8) : rgb(0xf6c33c);
        const float r = body * 0.5f;
        k.circleRim(c, r - 0.8f, metal, L, 1.f);
        k.circle(c, r * 0.68f, shade(metal, 0.88f));
        // From 10 up the number itself is printed, in a box centred on the coin. Smaller values
        // get a plain vertical bar instead.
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
        // Catches every value above 50 other than 100 and 300.
        drawIcon(k, "chest", c.x, c.y, body);
    }
}

// Each kind is a separate animation driven by frame and "of", the frame count. A kind without a
// case leaves the canvas untouched.
void effect(DrawContext& d) {
    // The frame count is kept at 1 or more because both phases below divide by it.
    const int kind = d.integer("kind", 1), f = d.integer("frame", 1), n = std::max(1, d.integer("of", 1));
    // Two phases are kept because they end differently. With four frames, frame 4 has t = 0.75 and
    // tEnd = 1, so a shape sized by tEnd reaches its full spread while one faded by 1 - t still
    // shows at 0.25.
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
        // The centre star shrinks by tEnd, down to radii of 1 and 0.5 on the last frame, while the
        // ring and outer stars spread away from it.
        c.polygon(star(o.x, o.y, 5.f * (1.f - tEnd) + 1.f, 1.8f * (1.f - tEnd) + 0.5f, 4, 45.f * t),
                  rgb(0xffe14a, a));
        break;
    }
    case 3: { // monster burst: a cloud puff and stars
        const V2 o{d.W * 0.5f, d.H * 0.55f};
        // Fades only partly: with four frames the last one still has an alpha of 0.55, so the
        // burst ends abruptly rather than melting away.
        const float a = 1.f - t * 0.6f;
        for (int i = 0; i < 6; ++i) {
            const float ang = rad(60.f * i + 20.f);
            const float r = 4.f + tEnd * 8.f;
            c.circle(o + V2{std::cos(ang) * r, std::sin(ang) * r}, 5.f + tEnd * 2.f, rgb(0xffffff, a * 0.9f));
        }
        // Drawn after the six outer puffs so that it fills the gap they leave as they spread from
        // 4 towards 12 points.
        c.circle(o, 6.f + tEnd * 4.f, rgb(0xfff8e0, a));
        for (int i = 0; i < 3; ++i) {
            // The -90 degree offset sends the first star straight up, since y grows downwards
            // here.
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
        // Steps of 72 degrees bring the glint full circle in five frames. The dots below move 12
        // degrees a frame, so in those five frames they advance by one 60 degree gap and their
        // pattern closes at the same moment.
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
            // The index shifts each stripe's sine so the bands ripple instead of moving as a
            // block. Only the trailing end takes the offset; the end by the hero stays put.
            const float wob = std::sin(t * 2.f * kPi + i) * 2.f;
            c.capsule({2.f, y + wob}, {feet.x - 8.f, y}, 1.6f, rgb(rainbow[i], 0.75f));
        }
        c.ellipse({feet.x, feet.y - 15.f}, 11.f, 17.f, rgb(0xfff3a0, 0.35f));
        for (int i = 0; i < 3; ++i) {
            // 2.1 radians is close to a third of a turn, which spaces the three stars almost
            // evenly around the ellipse.
            const float ang = t * 2.f * kPi + i * 2.1f;
            const V2 s{feet.x + std::cos(ang) * 12.f, feet.y - 15.f + std::sin(ang) * 14.f};
            c.polygon(star(s.x, s.y, 3.f, 1.2f, 5, 36.f * f), rgb(0xffffff));
        }
        break;
    }
    case 6: { // magnet field: arcs pulsing out in front of the hero
        const V2 o{d.W * 0.2f + 4.f, d.H * 0.9f - 14.f};
        for (int i = 0; i < 3; ++i) {
            // The arcs share one cycle a third apart: at t = 0 they stand at k = 0, 1/3 and 2/3.
            // fmod restarts an arc that passes 1, and its alpha has dropped towards zero by then,
            // which hides the jump.
            const float k = std::fmod(t + i / 3.f, 1.f);
            const float r = 6.f + k * (d.W * 0.7f);
            c.fillShape(
                o.x, o.y - r - 2, o.x + r + 2, o.y + r + 2,
                [&](float x, float y) {
                    // Negative means inside. The first term is a band 1.2 points either side of
                    // radius r; the second keeps only x beyond o.x + r / 2, which leaves the 60
                    // degrees above and below straight ahead.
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
                // The half height shrinks as x grows: 0.35 of the width at x = 4, but only 1.4
                // points at the right edge. The other two terms cut the cone off at those two x
                // positions.
                const float cone = std::fabs(cy) - (d.W - cx) * 0.35f;
                return std::max({cone, -cx, cx - d.W + 4.f});
            },
            [&](float x, float) { return rgb(0xffffff, 0.15f + 0.35f * (x / d.W)); });
        for (int i = 0; i < 4; ++i) {
            // The streaks start a quarter cycle apart; each slides 20 points to the right and
            // fades from 0.9 towards 0.3 before wrapping.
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
    // Sizing by the shorter side keeps the icon in proportion on a canvas that isn't square.
    const float s = std::min(d.W, d.H);
    drawIcon(d.c, "plus", d.W * 0.5f, d.H * 0.5f, s * 0.9f, rgb(0x6ae05a));
}

void neuroLight(DrawContext& d) {
    static const uint32_t cols[] = {0x5fe05a, 0xffd23c, 0xff5a4a};
    const Color col = rgb(cols[std::clamp(d.integer("light", 0), 0, 2)]);
    // Frame counts from 0 here: 0, also the default, is the lit lamp and any other frame is the
    // dim one.
    const bool bright = d.integer("frame", 0) == 0;
    const V2 c{d.W * 0.5f, d.H * 0.5f};
    if (bright) {
        // The halo has to go down before the lamp, or it would tint the lamp's face and outline.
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
    // Only the colour lookup is clamped; the switch below uses the raw item, so 7 and anything
    // outside 0..6 draw the ticket.
    const Color back = rgb(backs[std::clamp(item, 0, 7)]);
    // Three stacked plates: a shadow one point lower, the outline, then the coloured face inset by
    // 1.2 points on each side so the outline shows around it.
    d.c.roundRect(1, 1.5f, d.W - 2, d.H - 2, s * 0.22f, rgb(0x000000, 0.3f));
    d.c.roundRect(1, 0.5f, d.W - 2, d.H - 2, s * 0.22f, ink::line());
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
        drawIcon(d.c, "person", c.x + s * 0.15f, c.y + s * 0.06f, s * 0.5f);
        break;
    case 6:
        drawIcon(d.c, "dash", c.x, c.y, s * 0.66f);
        break;
    default:
        d.c.roundRectRim(c.x - s * 0.32f, c.y - s * 0.2f, s * 0.64f, s * 0.4f, s * 0.06f, rgb(0xfff3d9),
                         ink::line(), 1.f);
        // Painting in the background colour over the card's two side edges makes them look
        // notched.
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
    // Draws the whole icon on a scratch canvas, fades it once, then composites it. Fading each
    // shape separately would let the plates show through one another. A negative dy is above the
    // cell's centre.
    auto drawAt = [&](float dy, float alpha) {
        // The scratch canvas takes the same pixel size and scale as the target, because the blend
        // loop walks both buffers with one index.
        Canvas tmp(d.c.widthPixels(), d.c.heightPixels(), d.c.pixelsPerPoint());
        tmp.save();
        tmp.translate(c.x - s * 0.5f, c.y - s * 0.5f + dy);
        // Reuse the item icon at the cell's size.
        ManifestEntry ie;
        ie.widthPoints = s;
        ie.heightPoints = s;
        ie.params["item"] = std::to_string(item);
        DrawContext ic{tmp, ie, d.captions};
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
                // Source-over for colour already multiplied by alpha, so the source is added
                // unscaled. The alpha channel goes through the same formula.
                dst[i + k] = src[i + k] + dst[i + k] * (1.f - a);
            }
        }
    };
    if (f <= 3) {
        // Frames 1, 2 and 3 are offset by 0, 0.25 and 0.5 of the height, with alphas of 1, 0.7 and
        // 0.4.
        drawAt(f == 1 ? 0.f : (f - 1) * d.H * 0.25f, 1.f - (f - 1) * 0.3f);
    } else if (f <= 8) {
        for (int k = 0; k < 3; ++k) {
            // Three faint copies, 0.12 of the height apart, make the streak. The first moves from
            // -0.5 of the height on frame 4 to +0.3 on frame 8.
            drawAt(-d.H * 0.5f + ((f - 4) / 5.f) * d.H + k * d.H * 0.12f, 0.3f);
        }
    } else {
        static const float drop[] = {-0.25f, 0.06f, 0.f};
        // Frame 9 is a quarter of the height above, frame 10 overshoots slightly below, and frame
        // 11 rests in place at full strength.
        drawAt(drop[f - 9] * d.H, 1.f);
    }
}

void bingoShine(DrawContext& d) {
    const int f = d.integer("frame", 1);
    // The border thickens as it fades: 4 points at alpha 0.7 on frame 1, 6 points at 0.3 on frame
    // 3.
    d.c.roundRectStroke(2, 2, d.W - 4, d.H - 4, 8.f, 3.f + f, rgb(0xfff3a0, 0.9f - f * 0.2f));
    for (int i = 0; i < 4; ++i) {
        // Each frame turns the four stars by 20 degrees along an ellipse that follows the cell's
        // proportions.
        const float a = rad(45.f + 90.f * i + f * 20.f);
        d.c.polygon(star(d.W * 0.5f + std::cos(a) * d.W * 0.4f, d.H * 0.5f + std::sin(a) * d.H * 0.4f, 4.f,
                         1.5f, 4, 0),
                    rgb(0xffffff));
    }
}

// Mode 0 shows the brain with a row of bars; any other mode is a single coloured disc.
void brainBadge(DrawContext& d) {
    const int mode = d.integer("mode", 0);
    d.c.roundRect(0.5f, 0.5f, d.W - 1, d.H - 1, d.H * 0.4f, rgb(0x000000, 0.45f));
    if (mode == 0) {
        drawIcon(d.c, "brain", d.H * 0.55f, d.H * 0.5f, d.H * 0.75f);
        for (int i = 0; i < 4; ++i) {
            // Top and height change by the same 0.12 step, so all four bars end at 0.82 of the
            // height while growing taller. They run from H + 2 to H + 31 points across, which the
            // badge's width has to allow for.
            d.c.roundRect(d.H + 2.f + i * 8.f, d.H * (0.7f - 0.12f * i), 5.f, d.H * (0.12f + 0.12f * i), 1.f,
                          rgb(0x7ff0a0));
        }
    } else {
        static const uint32_t cols[] = {0x5fe05a, 0xffd23c, 0x4ab4ff, 0xb0b0b0};
        // Modes 1 to 4 pick the four colours in order; higher modes stay on the last, grey.
        d.c.circleRim({d.W * 0.5f, d.H * 0.5f}, d.H * 0.32f, rgb(cols[std::clamp(mode - 1, 0, 3)]),
                      ink::line(), 1.f);
    }
}

} // namespace

// The drawing functions are local to this source file, so these table entries are how other code
// reaches them. Assigning to a key already present replaces its recipe.
void registerItemRecipes(std::map<std::string, RecipeInfo>& t) {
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

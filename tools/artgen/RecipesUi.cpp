// Menu and heads-up pictures: buttons, panels, dialogs, banners, icons, gauges, digit strips,
// toggles, tips and the loading animations.
#include "Recipes.h"

#include <cmath>

namespace artgen {

namespace {
// Used to turn degrees into radians here; angles grow clockwise on the picture, since y runs
// downwards.
constexpr float kPi = 3.14159265f;

// Builds the outline of a star as 2 * points corners that alternate between the outer and inner
// radius. The -90 puts the first outer corner straight above the centre when rotDeg is 0. With
// points = 5 the step is 36 degrees, so the corners lie at -90 (outer), -54 (inner), -18 (outer)
// and so on. points must be at least 1 to give a shape; 0 returns an empty list.
std::vector<V2> starPoints(float cx, float cy, float outer, float inner, int points, float rotDeg) {
    std::vector<V2> p;
    for (int i = 0; i < points * 2; ++i) {
        const float r = (i % 2 == 0) ? outer : inner;
        const float a = (rotDeg - 90.f + 180.f * i / points) * kPi / 180.f;
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return p;
}
} // namespace

// ---- Shared pieces ---------------------------------------------------------------------------

void drawTitleText(Canvas& c, const std::string& text, float x, float y, float w, float h, int language,
                   Color fill, Color fillBottom, float sizePoints, float outlinePoints) {
    // The text keeps the shared dark rim whatever the fill. A caller that passes an outline of 0
    // also loses the shadow, so flat text needs just that one argument.
    TextStyle st;
    st.sizePoints = sizePoints;
    st.fill = fill;
    st.fillBottom = fillBottom;
    st.outline = ink::line();
    st.outlinePoints = outlinePoints;
    st.shadowPoints = outlinePoints > 0.f ? 1.f : 0.f;
    st.language = language;
    drawText(c, text, x, y, w, h, st);
}

// Stacks the button from back to front, each layer covering most of the one before, so the order
// of the calls is what produces rim, lip and highlight. All thicknesses follow the height: with h
// = 40 the rim is 2, the corner radius 16.8 (if the button is at least 33.6 wide) and the lip 4
// points. The lower limits keep rim and lip visible on very small buttons.
void drawButton(Canvas& c, float x, float y, float w, float h, Color base, const std::string& caption,
                int language, const std::string& icon) {
    const float rim = std::max(1.f, h * 0.05f);
    // Capping the radius at half the width keeps a button that is narrower than it is high from
    // getting corners larger than itself.
    const float r = std::min(h * 0.42f, w * 0.5f);
    const float lip = std::max(1.5f, h * 0.1f);
    // Shadow, rim, the darker lip, the face and its highlight.
    c.roundRect(x + rim, y + rim + 1.f, w - rim * 2, h - rim * 2, r, rgb(0x000000, 0.25f));
    // The rim stops half a point short on the right and one point short at the bottom, which
    // leaves a sliver of the shadow showing there.
    c.roundRect(x, y, w - 0.5f, h - 1.f, r, ink::line());
    // This darker body fills everything inside the rim. Its radius is r - rim, so the rim stays
    // equally thick around the corners.
    c.roundRect(x + rim, y + rim, w - rim * 2 - 0.5f, h - rim * 2 - 1.f, r - rim, shade(base, 0.7f));
    // The face is shorter than the body beneath it by exactly lip, and that uncovered strip is the
    // 3D lip. With h = 40 the body is 35 high and the face 31, so 4 points of the dark colour
    // remain below.
    c.gradientRoundRect(x + rim, y + rim, w - rim * 2 - 0.5f, h - rim * 2 - 1.f - lip, r - rim,
                        shade(base, 1.18f), base);
    // The highlight covers the upper 22 percent of the inner height and is pulled in by 0.4 r on
    // both sides, so it does not poke out of the rounded corners.
    c.roundRect(x + rim + r * 0.4f, y + rim + 1.f, w - rim * 2 - r * 0.8f, (h - rim * 2) * 0.22f, r * 0.3f,
                rgb(0xffffff, 0.35f));
    float tx = x + rim + 2.f, tw = w - rim * 2 - 4.f;
    if (!icon.empty()) {
        const float is = h * 0.62f;
        // Alone, the icon sits in the middle of the button; beside a caption it moves to the left
        // end. The vertical centre uses h - lip, because the face, not the whole button, is what
        // the icon should look centred on.
        const float icx = caption.empty() ? x + w * 0.5f : x + rim + h * 0.45f;
        drawIcon(c, icon, icx, y + (h - lip) * 0.5f, is);
        if (!caption.empty()) {
            // The caption box starts just past the icon's half width (0.55 against 0.5 of its
            // size) and ends 3 points before the right rim. For x = 0, w = 120, h = 40 the icon
            // centre is 20, its size 24.8, so the text runs from 33.64 for 81.36 points.
            tx = icx + is * 0.55f;
            tw = x + w - rim - 3.f - tx;
        }
    }
    if (!caption.empty()) {
        TextStyle st;
        st.sizePoints = h * 0.52f;
        // The outline is a very dark shade of the button's own colour rather than the common rim
        // colour, so it follows any base passed in.
        st.outline = shade(base, 0.35f);
        st.outlinePoints = std::max(1.f, h * 0.05f);
        st.shadowPoints = 0.f;
        st.language = language;
        // The box leaves out both rims and the lip, so the caption is placed on the face alone. An
        // outline is added outside the glyphs, which is why the size stays near half the height.
        drawText(c, caption, tx, y + rim, tw, h - rim * 2 - lip, st);
    }
}

// Draws the panel in layers inside the box x, y, w, h. Rim and body end 2 points before the right
// edge and 3 before the bottom, and the offset shadow fills up to exactly x + w and y + h, so a
// panel given the full picture size keeps its shadow. The header colour and the title have an
// effect only when headerH is above 0.
void drawPanel(Canvas& c, float x, float y, float w, float h, Color body, Color header, float headerH,
               const std::string& title, int language) {
    // Small panels get a radius of a fifth of their shorter side; from 50 points on, the radius
    // stays at 10. The inner layers subtract from r to follow the same curve.
    const float r = std::min(10.f, std::min(w, h) * 0.2f);
    c.roundRect(x + 2.f, y + 3.f, w - 2.f, h - 3.f, r, rgb(0x000000, 0.3f));
    c.roundRect(x, y, w - 2.f, h - 3.f, r, ink::line());
    // This slightly darker body shows as a bevel 1.5 points wide around the lighter gradient drawn
    // next.
    c.roundRect(x + 2.f, y + 2.f, w - 6.f, h - 7.f, r - 1.5f, shade(body, 0.82f));
    c.gradientRoundRect(x + 3.5f, y + 3.5f, w - 9.f, h - 10.f, r - 2.5f, shade(body, 1.06f), body);
    if (w > 60.f && h > 40.f) { // a thin inner line, stitched-paper style
        // The line runs 7 points in from the rim. It is drawn before the header, so a header strip
        // covers its upper part; drawing it later would put a line across the title.
        c.roundRectStroke(x + 7.f, y + 7.f, w - 16.f, h - 17.f, std::max(2.f, r - 5.f), 0.8f,
                          shade(body, 0.88f));
    }
    if (headerH > 0.f) {
        // The header uses the same left edge, width and corner radius as the paper body, so its
        // top corners coincide with the panel's.
        c.gradientRoundRect(x + 3.5f, y + 3.5f, w - 9.f, headerH, r - 2.5f, shade(header, 1.15f), header);
        // A square-cornered dark strip over the last 2 points of the header separates it from the
        // paper and squares off the rounded lower corners there.
        c.roundRect(x + 3.5f, y + 3.5f + headerH - 2.f, w - 9.f, 2.f, 0.f, shade(header, 0.7f));
        if (!title.empty()) {
            drawTitleText(c, title, x + 8.f, y + 3.5f, w - 18.f, headerH, language, rgb(0xffffff),
                          rgb(0xfff0b0), headerH * 0.62f, 1.6f);
        }
    }
}

// Finds the icon by name in one chain of comparisons and draws it from coordinates that are
// multiples of s, so an icon keeps its proportions at any size. Later calls cover earlier ones,
// and many icons rely on that to hide rims and joints. Besides the names listed in the header, it
// also knows "paw" and "door".
void drawIcon(Canvas& c, const std::string& name, float cx, float cy, float size, Color tint) {
    const float s = size * 0.5f; // radius-like unit
    // The rim grows with the icon but stays between 0.8 and 2.2 points: size 13 would give 0.78
    // and gets 0.8, size 40 would give 2.4 and gets 2.2.
    const float rim = std::clamp(size * 0.06f, 0.8f, 2.2f);
    const Color L = ink::line();
    // A tint with any alpha above 0 replaces the icon's main colour; the default tint has alpha 0
    // and leaves the built-in one. Details given as plain rgb, such as glints or metal parts, and
    // the dark rim do not follow the tint.
    auto pick = [&](uint32_t hex) { return tint.a > 0.f ? tint : rgb(hex); };
    if (name == "coin") {
        c.circleRim({cx, cy}, s * 0.9f, pick(0xf6c33c), L, rim);
        c.circle({cx, cy}, s * 0.62f, shade(pick(0xf6c33c), 0.86f));
        c.roundRect(cx - s * 0.14f, cy - s * 0.42f, s * 0.28f, s * 0.84f, s * 0.1f,
                    shade(pick(0xf6c33c), 1.3f));
        c.circle({cx - s * 0.35f, cy - s * 0.4f}, s * 0.14f, rgb(0xffffff, 0.7f));
    } else if (name == "star") {
        // The centre is lowered by 0.06 s because a five-pointed star reaches less far down than
        // up; its lower tips are at about 0.81 of the outer radius.
        auto pts = starPoints(cx, cy + s * 0.06f, s * 0.98f, s * 0.45f, 5, 0.f);
        c.polygonRim(pts, pick(0xffd23c), L, rim);
        auto in = starPoints(cx, cy + s * 0.06f, s * 0.55f, s * 0.26f, 5, 0.f);
        c.polygon(in, shade(pick(0xffd23c), 1.3f));
    } else if (name == "heart") {
        const Color h = pick(0xf0435a);
        std::vector<V2> pts;
        // Samples a heart-shaped parametric curve at 48 points. hx stays within -16 and 16 and hy
        // runs down to -17, at t = pi, so dividing by 17 makes the curve fit the radius s.
        for (int i = 0; i < 48; ++i) {
            const float t = 2.f * kPi * i / 48.f;
            const float hx = 16.f * std::pow(std::sin(t), 3.f);
            const float hy =
                13.f * std::cos(t) - 5.f * std::cos(2 * t) - 2.f * std::cos(3 * t) - std::cos(4 * t);
            // hy counts upwards while the canvas counts downwards, hence cy - hy. The bottom tip
            // (hy = -17) lands at cy + 0.95 s once the whole shape is raised by 0.05 s.
            pts.push_back({cx + hx * s / 17.f, cy - hy * s / 17.f - s * 0.05f});
        }
        c.polygonRim(pts, h, L, rim);
        c.ellipse({cx - s * 0.4f, cy - s * 0.35f}, s * 0.18f, s * 0.12f, rgb(0xffffff, 0.7f));
    } else if (name == "magnet") {
        const Color red = pick(0xe5443a);
        // The magnet is drawn around the origin and tilted by the transform. The restore at its
        // end must stay paired with this save, or whatever is drawn next would be moved and turned
        // as well.
        c.save();
        c.translate(cx, cy);
        c.rotate(-20.f);
        c.capsuleRim({-s * 0.5f, -s * 0.6f}, {-s * 0.5f, s * 0.2f}, s * 0.26f, red, L, rim);
        c.capsuleRim({s * 0.5f, -s * 0.6f}, {s * 0.5f, s * 0.2f}, s * 0.26f, red, L, rim);
        c.ring({0, s * 0.2f}, s * 0.5f, s * 0.52f, L);
        c.fillShape(
            -s, 0, s, s,
            [&](float x, float y) {
                // The larger of two distances is the overlap of two shapes: a band reaching 0.26 s
                // to each side of radius 0.5 s, and the half plane below y = 0.2 s. At (0, 0.7 s)
                // the values are -0.26 s and -0.5 s, so the point is inside; at (0, -0.3 s) the
                // second is +0.5 s, so it is outside.
                return std::max(std::fabs(std::hypot(x, y - s * 0.2f) - s * 0.5f) - s * 0.26f,
                                -(y - s * 0.2f));
            },
            [&](float, float) { return red; });
        c.roundRect(-s * 0.76f, -s * 0.82f, s * 0.52f, s * 0.3f, 1.f, rgb(0xe8eef2));
        c.roundRect(s * 0.24f, -s * 0.82f, s * 0.52f, s * 0.3f, 1.f, rgb(0xe8eef2));
        c.restore();
    } else if (name == "dash") {
        // A winged boot.
        c.polygonRim({{cx - s * 0.5f, cy - s * 0.7f},
                      {cx + s * 0.05f, cy - s * 0.7f},
                      {cx + s * 0.1f, cy + s * 0.1f},
                      {cx + s * 0.75f, cy + s * 0.25f},
                      {cx + s * 0.75f, cy + s * 0.6f},
                      {cx - s * 0.55f, cy + s * 0.6f}},
                     pick(0xf08a2a), L, rim);
        c.polygonRim({{cx - s * 0.45f, cy - s * 0.3f},
                      {cx - s * 0.98f, cy - s * 0.75f},
                      {cx - s * 0.85f, cy - s * 0.2f},
                      {cx - s * 0.98f, cy - s * 0.05f},
                      {cx - s * 0.5f, cy + s * 0.05f}},
                     rgb(0xffffff), L, rim);
        // The sole is painted last, over the boot's lower rim area, and keeps its pale colour
        // whatever the tint.
        c.roundRect(cx - s * 0.55f, cy + s * 0.4f, s * 1.3f, s * 0.2f, 1.f, rgb(0xfff2c0));
    } else if (name == "shield") {
        std::vector<V2> pts = {
            {cx - s * 0.8f, cy - s * 0.75f}, {cx, cy - s * 0.95f}, {cx + s * 0.8f, cy - s * 0.75f},
            {cx + s * 0.7f, cy + s * 0.2f},  {cx, cy + s * 0.95f}, {cx - s * 0.7f, cy + s * 0.2f}};
        c.polygonRim(pts, pick(0x3e8ee8), L, rim);
        c.polygon({{cx, cy - s * 0.7f},
                   {cx + s * 0.55f, cy - s * 0.55f},
                   {cx + s * 0.48f, cy + s * 0.15f},
                   {cx, cy + s * 0.68f}},
                  shade(pick(0x3e8ee8), 1.3f));
    } else if (name == "cloud") {
        const Color w = pick(0xffffff);
        // All dark shapes, each one rim larger, come before all the light ones. The light shapes
        // then hide the dark edges inside the cloud, and just the outline of the union is left.
        // Drawing each puff with its own rim would leave lines across the cloud.
        c.circle({cx - s * 0.45f, cy + s * 0.1f}, s * 0.42f + rim, L);
        c.circle({cx + s * 0.1f, cy - s * 0.2f}, s * 0.55f + rim, L);
        c.circle({cx + s * 0.55f, cy + s * 0.15f}, s * 0.38f + rim, L);
        c.roundRect(cx - s * 0.85f - rim, cy + s * 0.05f - rim, s * 1.75f + 2 * rim, s * 0.5f + 2 * rim,
                    s * 0.25f, L);
        c.circle({cx - s * 0.45f, cy + s * 0.1f}, s * 0.42f, w);
        c.circle({cx + s * 0.1f, cy - s * 0.2f}, s * 0.55f, w);
        c.circle({cx + s * 0.55f, cy + s * 0.15f}, s * 0.38f, w);
        c.roundRect(cx - s * 0.85f, cy + s * 0.05f, s * 1.75f, s * 0.5f, s * 0.25f, w);
        c.roundRect(cx - s * 0.7f, cy + s * 0.35f, s * 1.4f, s * 0.14f, s * 0.07f, rgb(0xcfe6ff));
    } else if (name == "lock") {
        // The shackle is a dark ring with a thinner grey ring on top. The lock's body is drawn
        // afterwards and hides the lower half, so a full ring is enough.
        c.ring({cx, cy - s * 0.25f}, s * 0.42f, s * 0.2f + rim * 2, L);
        c.ring({cx, cy - s * 0.25f}, s * 0.42f, s * 0.2f, rgb(0xb8c0c8));
        c.roundRectRim(cx - s * 0.7f, cy - s * 0.15f, s * 1.4f, s * 1.05f, s * 0.18f, pick(0xf2b632), L, rim);
        c.circle({cx, cy + s * 0.3f}, s * 0.14f, L);
        c.roundRect(cx - s * 0.06f, cy + s * 0.3f, s * 0.12f, s * 0.3f, 0.5f, L);
    } else if (name == "gear") {
        std::vector<V2> pts;
        for (int i = 0; i < 32; ++i) {
            const float a = 2.f * kPi * (i + 0.5f) / 32.f;
            // The corners go in pairs, two outside and two inside, which gives 32 / 4 = 8
            // flat-topped teeth. i = 0 and 1 use 0.95 s, i = 2 and 3 use 0.72 s, then it repeats.
            const float r = (i / 2) % 2 == 0 ? s * 0.95f : s * 0.72f;
            pts.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
        }
        c.polygonRim(pts, pick(0xdfe6ec), L, rim);
        c.circleRim({cx, cy}, s * 0.32f, rgb(0x6b7785), L, rim);
    } else if (name == "back") {
        c.polygonRim({{cx - s * 0.85f, cy - s * 0.05f},
                      {cx - s * 0.05f, cy - s * 0.8f},
                      {cx - s * 0.05f, cy - s * 0.35f},
                      {cx + s * 0.55f, cy - s * 0.35f},
                      {cx + s * 0.85f, cy - s * 0.05f},
                      {cx + s * 0.85f, cy + s * 0.55f},
                      {cx + s * 0.5f, cy + s * 0.55f},
                      {cx + s * 0.5f, cy + s * 0.1f},
                      {cx - s * 0.05f, cy + s * 0.1f},
                      {cx - s * 0.05f, cy + s * 0.7f}},
                     pick(0xffffff), L, rim);
    } else if (name == "trophy") {
        const Color g = pick(0xf5c242);
        // Both handles are whole rings, dark ones first and then narrower gold ones. The cup must
        // come after them because it covers their inner halves.
        c.ring({cx - s * 0.55f, cy - s * 0.35f}, s * 0.28f, s * 0.14f + rim, L);
        c.ring({cx + s * 0.55f, cy - s * 0.35f}, s * 0.28f, s * 0.14f + rim, L);
        c.ring({cx - s * 0.55f, cy - s * 0.35f}, s * 0.28f, s * 0.14f, g);
        c.ring({cx + s * 0.55f, cy - s * 0.35f}, s * 0.28f, s * 0.14f, g);
        c.polygonRim({{cx - s * 0.6f, cy - s * 0.8f},
                      {cx + s * 0.6f, cy - s * 0.8f},
                      {cx + s * 0.4f, cy + s * 0.05f},
                      {cx + s * 0.12f, cy + s * 0.25f},
                      {cx + s * 0.12f, cy + s * 0.5f},
                      {cx - s * 0.12f, cy + s * 0.5f},
                      {cx - s * 0.12f, cy + s * 0.25f},
                      {cx - s * 0.4f, cy + s * 0.05f}},
                     g, L, rim);
        c.roundRectRim(cx - s * 0.5f, cy + s * 0.5f, s, s * 0.32f, s * 0.08f, shade(g, 0.8f), L, rim);
        c.ellipse({cx - s * 0.25f, cy - s * 0.5f}, s * 0.1f, s * 0.2f, rgb(0xffffff, 0.6f));
    } else if (name == "pause") {
        c.roundRectRim(cx - s * 0.55f, cy - s * 0.65f, s * 0.38f, s * 1.3f, s * 0.1f, pick(0xffffff), L, rim);
        c.roundRectRim(cx + s * 0.17f, cy - s * 0.65f, s * 0.38f, s * 1.3f, s * 0.1f, pick(0xffffff), L, rim);
    } else if (name == "music") {
        const Color w = pick(0xffffff);
        c.ellipseRim({cx - s * 0.45f, cy + s * 0.5f}, s * 0.3f, s * 0.24f, w, L, rim);
        c.ellipseRim({cx + s * 0.45f, cy + s * 0.35f}, s * 0.3f, s * 0.24f, w, L, rim);
        c.capsuleRim({cx - s * 0.2f, cy + s * 0.5f}, {cx - s * 0.2f, cy - s * 0.6f}, s * 0.08f, w, L, rim);
        c.capsuleRim({cx + s * 0.7f, cy + s * 0.35f}, {cx + s * 0.7f, cy - s * 0.75f}, s * 0.08f, w, L, rim);
        c.polygonRim({{cx - s * 0.2f, cy - s * 0.6f},
                      {cx + s * 0.7f, cy - s * 0.8f},
                      {cx + s * 0.7f, cy - s * 0.5f},
                      {cx - s * 0.2f, cy - s * 0.3f}},
                     w, L, rim);
    } else if (name == "speaker") {
        const Color w = pick(0xffffff);
        c.polygonRim({{cx - s * 0.8f, cy - s * 0.3f},
                      {cx - s * 0.35f, cy - s * 0.3f},
                      {cx + s * 0.1f, cy - s * 0.75f},
                      {cx + s * 0.1f, cy + s * 0.75f},
                      {cx - s * 0.35f, cy + s * 0.3f},
                      {cx - s * 0.8f, cy + s * 0.3f}},
                     w, L, rim);
        for (int i = 0; i < 2; ++i) {
            const float r = s * (0.45f + 0.3f * i);
            c.fillShape(
                cx, cy - r - s * 0.2f, cx + r + s * 0.2f, cy + r + s * 0.2f,
                [&](float x, float y) {
                    // Each sound wave is the part of a ring that lies right of cx + 0.2 s, again
                    // as the maximum of two distances. The cut keeps the arcs clear of the
                    // loudspeaker, whose right edge is at cx + 0.1 s. The two radii are 0.45 s and
                    // 0.75 s.
                    return std::max(std::fabs(std::hypot(x - cx - s * 0.05f, y - cy) - r) - s * 0.08f,
                                    -(x - cx - s * 0.2f));
                },
                [&](float, float) { return w; });
        }
    } else if (name == "check") {
        // Both strokes are laid down dark and one rim wider before either is drawn in colour, so
        // no dark line crosses the corner where they meet.
        c.capsule({cx - s * 0.6f, cy}, {cx - s * 0.15f, cy + s * 0.5f}, s * 0.17f + rim, L);
        c.capsule({cx - s * 0.15f, cy + s * 0.5f}, {cx + s * 0.7f, cy - s * 0.55f}, s * 0.17f + rim, L);
        c.capsule({cx - s * 0.6f, cy}, {cx - s * 0.15f, cy + s * 0.5f}, s * 0.17f, pick(0x5fd048));
        c.capsule({cx - s * 0.15f, cy + s * 0.5f}, {cx + s * 0.7f, cy - s * 0.55f}, s * 0.17f,
                  pick(0x5fd048));
    } else if (name == "close") {
        const Color w = pick(0xffffff);
        // As with the tick, both dark strokes come first, so the crossing in the middle stays free
        // of rim lines.
        c.capsule({cx - s * 0.55f, cy - s * 0.55f}, {cx + s * 0.55f, cy + s * 0.55f}, s * 0.17f + rim, L);
        c.capsule({cx + s * 0.55f, cy - s * 0.55f}, {cx - s * 0.55f, cy + s * 0.55f}, s * 0.17f + rim, L);
        c.capsule({cx - s * 0.55f, cy - s * 0.55f}, {cx + s * 0.55f, cy + s * 0.55f}, s * 0.17f, w);
        c.capsule({cx + s * 0.55f, cy - s * 0.55f}, {cx - s * 0.55f, cy + s * 0.55f}, s * 0.17f, w);
    } else if (name == "left" || name == "right") {
        // One arrow serves both names: d mirrors the x offsets, putting the tip at 0.8 s to the
        // left or to the right.
        const float d = name == "left" ? -1.f : 1.f;
        c.polygonRim({{cx + d * s * 0.8f, cy},
                      {cx - d * s * 0.45f, cy - s * 0.85f},
                      {cx - d * s * 0.45f, cy + s * 0.85f}},
                     pick(0xffffff), L, rim);
    } else if (name == "plus") {
        c.roundRectRim(cx - s * 0.7f, cy - s * 0.2f, s * 1.4f, s * 0.4f, s * 0.1f, pick(0xffffff), L, rim);
        c.roundRectRim(cx - s * 0.2f, cy - s * 0.7f, s * 0.4f, s * 1.4f, s * 0.1f, pick(0xffffff), L, rim);
        // The upright bar, drawn second, leaves its side rims across the flat bar. Painting the
        // flat bar once more without a rim removes them and joins both bars into one cross.
        c.roundRect(cx - s * 0.7f, cy - s * 0.2f, s * 1.4f, s * 0.4f, s * 0.1f, pick(0xffffff));
    } else if (name == "bulb") {
        c.circleRim({cx, cy - s * 0.2f}, s * 0.62f, pick(0xffe15a), L, rim);
        c.roundRectRim(cx - s * 0.3f, cy + s * 0.35f, s * 0.6f, s * 0.5f, s * 0.12f, rgb(0xb8c0c8), L, rim);
        c.capsule({cx - s * 0.2f, cy - s * 0.1f}, {cx, cy + s * 0.25f}, s * 0.06f, rgb(0xf08a2a));
        c.capsule({cx + s * 0.2f, cy - s * 0.1f}, {cx, cy + s * 0.25f}, s * 0.06f, rgb(0xf08a2a));
        c.circle({cx - s * 0.25f, cy - s * 0.45f}, s * 0.14f, rgb(0xffffff, 0.8f));
    } else if (name == "brain") {
        const Color p = pick(0xf29ab8);
        c.ellipseRim({cx - s * 0.3f, cy}, s * 0.55f, s * 0.7f, p, L, rim);
        c.ellipseRim({cx + s * 0.3f, cy}, s * 0.55f, s * 0.7f, p, L, rim);
        // The dark line marks the gap between the two overlapping halves and has to follow both of
        // them.
        c.capsule({cx, cy - s * 0.6f}, {cx, cy + s * 0.6f}, s * 0.05f, L);
        c.capsule({cx - s * 0.55f, cy - s * 0.1f}, {cx - s * 0.2f, cy + s * 0.15f}, s * 0.05f,
                  shade(p, 0.7f));
        c.capsule({cx + s * 0.2f, cy - s * 0.3f}, {cx + s * 0.55f, cy + s * 0.05f}, s * 0.05f,
                  shade(p, 0.7f));
    } else if (name == "meter") {
        // A flag on a pole: distance run.
        c.capsuleRim({cx - s * 0.5f, cy + s * 0.85f}, {cx - s * 0.5f, cy - s * 0.8f}, s * 0.1f, rgb(0xd9dde2),
                     L, rim);
        c.polygonRim({{cx - s * 0.4f, cy - s * 0.8f},
                      {cx + s * 0.8f, cy - s * 0.45f},
                      {cx - s * 0.4f, cy - s * 0.05f}},
                     pick(0x47c85a), L, rim);
    } else if (name == "exp") {
        c.roundRectRim(cx - s * 0.9f, cy - s * 0.55f, s * 1.8f, s * 1.1f, s * 0.3f, pick(0x8b5bd6), L, rim);
        TextStyle st;
        st.sizePoints = s * 0.9f;
        st.outlinePoints = 0.f;
        st.shadowPoints = 0.f;
        // The letters are a literal, not a caption key, so they are the same in each language.
        // Their size follows s, not the rim.
        drawText(c, "EXP", cx - s * 0.85f, cy - s * 0.55f, s * 1.7f, s * 1.1f, st);
    } else if (name == "chest") {
        c.roundRectRim(cx - s * 0.85f, cy - s * 0.35f, s * 1.7f, s * 1.05f, s * 0.12f, pick(0xa4622e), L,
                       rim);
        c.roundRectRim(cx - s * 0.85f, cy - s * 0.8f, s * 1.7f, s * 0.5f, s * 0.25f,
                       shade(pick(0xa4622e), 1.15f), L, rim);
        c.roundRect(cx - s * 0.85f, cy - s * 0.35f, s * 1.7f, s * 0.14f, 0.f, rgb(0xf5c242));
        c.roundRectRim(cx - s * 0.15f, cy - s * 0.45f, s * 0.3f, s * 0.4f, s * 0.06f, rgb(0xf5c242), L,
                       rim * 0.7f);
        c.circle({cx - s * 0.4f, cy - s * 0.85f}, s * 0.18f, rgb(0xffe27a));
        c.circle({cx + s * 0.3f, cy - s * 0.9f}, s * 0.16f, rgb(0xffe27a));
    } else if (name == "gem") {
        const Color g = pick(0x3cd27a);
        c.polygonRim({{cx - s * 0.8f, cy - s * 0.3f},
                      {cx - s * 0.4f, cy - s * 0.75f},
                      {cx + s * 0.4f, cy - s * 0.75f},
                      {cx + s * 0.8f, cy - s * 0.3f},
                      {cx, cy + s * 0.85f}},
                     g, L, rim);
        // The two lighter facets lie inside the outline and are shades of g, so a tinted gem keeps
        // its cut look.
        c.polygon({{cx - s * 0.4f, cy - s * 0.3f}, {cx + s * 0.4f, cy - s * 0.3f}, {cx, cy + s * 0.65f}},
                  shade(g, 1.25f));
        c.polygon({{cx - s * 0.4f, cy - s * 0.75f}, {cx, cy - s * 0.3f}, {cx - s * 0.8f, cy - s * 0.3f}},
                  shade(g, 1.45f));
    } else if (name == "bag") {
        const Color b = pick(0xc9a15a);
        c.circleRim({cx, cy + s * 0.2f}, s * 0.7f, b, L, rim);
        c.polygonRim({{cx - s * 0.3f, cy - s * 0.5f},
                      {cx + s * 0.3f, cy - s * 0.5f},
                      {cx + s * 0.5f, cy - s * 0.85f},
                      {cx - s * 0.5f, cy - s * 0.85f}},
                     b, L, rim);
        c.roundRect(cx - s * 0.35f, cy - s * 0.55f, s * 0.7f, s * 0.14f, 0.f, rgb(0xe0503a));
        // Calls this function again for a coin of 0.75 s. No tint is passed on, so the coin stays
        // gold on a tinted bag, and the nesting ends there because the coin branch draws shapes
        // only.
        drawIcon(c, "coin", cx, cy + s * 0.25f, s * 0.75f);
    } else if (name == "bolt") {
        c.polygonRim({{cx + s * 0.15f, cy - s * 0.95f},
                      {cx - s * 0.55f, cy + s * 0.1f},
                      {cx - s * 0.05f, cy + s * 0.1f},
                      {cx - s * 0.2f, cy + s * 0.95f},
                      {cx + s * 0.55f, cy - s * 0.15f},
                      {cx + s * 0.05f, cy - s * 0.15f}},
                     pick(0xffd23c), L, rim);
    } else if (name == "clock") {
        c.circleRim({cx, cy}, s * 0.85f, pick(0xffffff), L, rim);
        c.capsule({cx, cy}, {cx, cy - s * 0.55f}, s * 0.08f, L);
        c.capsule({cx, cy}, {cx + s * 0.4f, cy}, s * 0.08f, L);
    } else if (name == "person") {
        c.circleRim({cx, cy - s * 0.4f}, s * 0.38f, pick(0xffffff), L, rim);
        c.roundRectRim(cx - s * 0.65f, cy + s * 0.05f, s * 1.3f, s * 0.85f, s * 0.4f, pick(0xffffff), L, rim);
    } else if (name == "skull") {
        c.circleRim({cx, cy - s * 0.1f}, s * 0.7f, pick(0xf2f2f2), L, rim);
        c.roundRectRim(cx - s * 0.4f, cy + s * 0.35f, s * 0.8f, s * 0.45f, s * 0.1f, pick(0xf2f2f2), L, rim);
        c.circle({cx - s * 0.28f, cy - s * 0.1f}, s * 0.18f, L);
        c.circle({cx + s * 0.28f, cy - s * 0.1f}, s * 0.18f, L);
    } else if (name == "hand") {
        const Color skin = pick(0xffd7b5);
        c.capsuleRim({cx - s * 0.1f, cy - s * 0.85f}, {cx - s * 0.1f, cy + s * 0.1f}, s * 0.16f, skin, L,
                     rim);
        c.roundRectRim(cx - s * 0.3f, cy - s * 0.1f, s * 0.95f, s * 0.95f, s * 0.35f, skin, L, rim);
        // Repaints the finger without its rim, since the palm drawn after it left a dark edge
        // across its lower end. Without this line the finger would look cut off from the hand.
        c.capsule({cx - s * 0.1f, cy - s * 0.85f}, {cx - s * 0.1f, cy + s * 0.1f}, s * 0.16f, skin);
        c.roundRect(cx - s * 0.3f, cy + s * 0.75f, s * 0.95f, s * 0.2f, s * 0.08f, rgb(0x4a90e2));
    } else if (name == "paw") {
        const Color p = pick(0xffffff);
        c.ellipseRim({cx, cy + s * 0.3f}, s * 0.45f, s * 0.38f, p, L, rim);
        for (int i = 0; i < 4; ++i) {
            // The toes stand at -60, -20, 20 and 60 degrees from straight up, which is why sine
            // gives x and cosine gives y. The first one lands at about -0.54 s, -0.25 s from the
            // centre.
            const float a = (-60.f + 40.f * i) * kPi / 180.f;
            c.circleRim({cx + std::sin(a) * s * 0.62f, cy - std::cos(a) * s * 0.5f}, s * 0.18f, p, L, rim);
        }
    } else if (name == "door") {
        c.roundRectRim(cx - s * 0.55f, cy - s * 0.8f, s * 1.1f, s * 1.6f, s * 0.12f, pick(0xa4622e), L, rim);
        c.circle({cx + s * 0.3f, cy + s * 0.05f}, s * 0.1f, rgb(0xf5c242));
    } else {
        // An unknown name is not reported: the function returns nothing and sets no error, so a
        // misspelt icon shows up just as a magenta disc in the finished picture.
        c.circleRim({cx, cy}, s * 0.8f, rgb(0xff00ff), L, rim);
    }
}

// ---- Recipes ---------------------------------------------------------------------------------

namespace {

// Fills the whole canvas with the colour parameter, black when it is absent.
void solid(DrawContext& d) {
    d.c.clear(d.color("color", rgb(0x000000)));
}

// Draws a plain button, or with split above 0 one that has a dark well on its right. split is the
// share of the button's inner width at which the well starts. It has to leave more than a quarter
// of the button's height to the right of it, because that much is taken off the well's width.
void button(DrawContext& d) {
    // text() records an error when the caption is missing, so it is called only if the entry names
    // one. That makes the caption optional for buttons that carry just an icon.
    const std::string cap = d.e.param("caption").empty() ? "" : d.text();
    const float m = d.num("margin", 1.f);
    const Color base = d.color("color", buttonColor("green"));
    const float split = d.num("split", 0.f);
    if (split <= 0.f) {
        drawButton(d.c, m, m, d.W - 2 * m, d.H - 2 * m, base, cap, d.language, d.str("icon"));
        return;
    }
    // Caption or icon on the left, a dark well on the right where the game puts a price reel.
    drawButton(d.c, m, m, d.W - 2 * m, d.H - 2 * m, base, "", d.language, "");
    // This repeats the lip formula of drawButton, so that the well and the icon are placed on the
    // face. The two must be changed together.
    const float h = d.H - 2 * m, lip = std::max(1.5f, h * 0.1f);
    // For W = 102, H = 42, margin 1 and split 0.5, h is 40 and sx is 51. The well is then 40 wide
    // and 22 high, and the space on its left starts at x = 9 and is 41 wide.
    const float sx = m + (d.W - 2 * m) * split;
    d.c.roundRect(sx, m + h * 0.2f, d.W - m - sx - h * 0.25f, h * 0.6f - lip * 0.5f, h * 0.2f,
                  rgb(0x000000, 0.25f));
    const float left = m + h * 0.2f, lw = sx - left - 1.f;
    if (!d.str("icon").empty()) {
        drawIcon(d.c, d.str("icon"), cap.empty() ? left + lw * 0.5f : left + h * 0.3f, m + (h - lip) * 0.5f,
                 h * 0.55f);
    }
    if (!cap.empty()) {
        TextStyle st;
        st.sizePoints = h * 0.45f;
        st.outline = shade(base, 0.35f);
        st.outlinePoints = 1.f;
        st.shadowPoints = 0.f;
        st.language = d.language;
        // The icon is centred at left + 0.3 h and is 0.55 h wide, so it ends at left + 0.575 h and
        // the caption starts just after it. Without an icon the caption takes the whole space up
        // to the well.
        const float tx = d.str("icon").empty() ? left : left + h * 0.6f;
        drawText(d.c, cap, tx, m + 1.f, sx - tx - 1.f, h - lip - 2.f, st);
    }
}

// The bingo board: a panel with the 3 x 3 cell wells (cells 54 points apart).
void bingoBoard(DrawContext& d) {
    // The header height is 0, so the purple passed here is never painted and no title appears.
    drawPanel(d.c, 0, 0, d.W, d.H, rgb(0xffe9b0), buttonColor("purple"), 0.f, "", 0);
    for (int i = 0; i < 9; ++i) {
        // Columns are centred at x = 58, 112 and 166. Rows are measured from the picture's bottom
        // edge: 207, 153 and 99 points above it, with i / 3 = 0 as the top row. A change in the
        // picture's height therefore moves the grid along with the bottom.
        const float cx = 58.f + (i % 3) * 54.f, cy = d.H - (207.f - (i / 3) * 54.f);
        // Each well is a 50 point square on a pitch of 54, leaving 4 points between neighbours.
        // The paper-coloured square on top leaves a 2 point purple edge.
        d.c.roundRect(cx - 25.f, cy - 25.f, 50.f, 50.f, 8.f, rgb(0x6a3a9a));
        d.c.roundRect(cx - 23.f, cy - 23.f, 46.f, 46.f, 7.f, rgb(0xfff8e8));
    }
}

// A round icon button (back, options, achievements, pause, exit, close, arrows).
void iconButton(DrawContext& d) {
    // The radius comes from the shorter side, so the button stays round in a picture that is not
    // square; the 1 point taken off makes room for the shadow.
    const float r = std::min(d.W, d.H) * 0.5f - 1.f;
    const V2 c{d.W * 0.5f, d.H * 0.5f};
    const Color base = d.color("color", buttonColor("orange"));
    d.c.circle({c.x + 0.5f, c.y + 1.f}, r, rgb(0x000000, 0.3f));
    d.c.circle(c, r - 0.5f, ink::line());
    d.c.circle({c.x, c.y}, r - 2.f, shade(base, 0.72f));
    // The face is slightly smaller than the dark disc below it and sits 1 point higher, which
    // leaves a lip of 1.5 points at the bottom. Its colour runs over the picture's full height,
    // not just the height of the face.
    d.c.fillShape(
        0, 0, d.W, d.H, [&](float x, float y) { return sdCircle(x, y, c.x, c.y - 1.f, r - 2.5f); },
        [&](float, float y) { return mix(shade(base, 1.2f), base, std::clamp(y / d.H, 0.f, 1.f)); });
    d.c.ellipse({c.x, c.y - r * 0.5f}, r * 0.55f, r * 0.22f, rgb(0xffffff, 0.3f));
    drawIcon(d.c, d.str("icon", "star"), c.x, c.y - 0.5f, r * 1.1f);
}

// A bare icon in the middle of the picture, at 92 percent of the shorter side so that rims near
// the icon's edge still fit. Without a tint parameter the fallback has alpha 0 and the icon keeps
// its own colours.
void icon(DrawContext& d) {
    drawIcon(d.c, d.str("icon", "star"), d.W * 0.5f, d.H * 0.5f, std::min(d.W, d.H) * 0.92f,
             d.color("tint", rgb(0, 0.f)));
}

// Passes the entry's parameters on to drawPanel and may add a sunken area. slotPanel calls it as
// its first step, so the parameters read here apply to that recipe too. A caption needs a header
// height above 0 to be visible, although it is looked up, and can fail, without one.
void panel(DrawContext& d) {
    const std::string title = d.e.param("caption").empty() ? "" : d.text();
    drawPanel(d.c, 0, 0, d.W, d.H, d.color("color", ink::cream()),
              d.color("headerColor", buttonColor("orange")), d.num("header", 0.f), title, d.language);
    // Optional inner well (where reels, lists or pictures go, or a light text stands out).
    if (d.num("wellH", 0.f) > 0.f) {
        // wellH alone switches the well on; the other three values then fall back to 0 and have to
        // be given with it. Its colour is by default a darker shade of the panel's own, so
        // recolouring the panel carries over.
        d.c.roundRect(d.num("wellX"), d.num("wellY"), d.num("wellW"), d.num("wellH"), 5.f,
                      d.color("wellColor", shade(d.color("color", ink::cream()), 0.86f)));
    }
}

// Ribbon banner for scene titles.
void title(DrawContext& d) {
    // A missing caption is an error for this recipe, because the text is fetched without first
    // testing for it.
    const Color base = d.color("color", buttonColor("orange"));
    const float h = d.H - 4.f;
    const float tail = h * 0.45f;
    // Draws both tails in one colour, shifted by dx and dy. The fifth corner of each polygon lies
    // inside the tail, at 0.55 of its length, and cuts the notch into the outer end.
    auto ribbon = [&](float dx, float dy, Color col) {
        d.c.polygon({{dx + 0, dy + 4},
                     {dx + tail + 4, dy + 4},
                     {dx + tail + 4, dy + h},
                     {dx + 0, dy + h},
                     {dx + tail * 0.55f, dy + h * 0.55f + 2}},
                    col);
        d.c.polygon({{dx + d.W - 2, dy + 4},
                     {dx + d.W - tail - 6, dy + 4},
                     {dx + d.W - tail - 6, dy + h},
                     {dx + d.W - 2, dy + h},
                     {dx + d.W - 2 - tail * 0.55f, dy + h * 0.55f + 2}},
                    col);
    };
    ribbon(0, 0, ink::line());
    ribbon(1.5f, 0, shade(base, 0.7f));
    // The middle band starts at 0.8 of the tail length and covers the tails' inner ends, so it has
    // to be drawn after them. With H = 44, h is 40 and tail is 18: the band begins at 14.4 while
    // the left tail reaches to 22.
    d.c.roundRect(tail * 0.8f, 0, d.W - tail * 1.6f - 2, h, 4.f, ink::line());
    d.c.gradientRoundRect(tail * 0.8f + 1.5f, 1.5f, d.W - tail * 1.6f - 5, h - 3, 3.f, shade(base, 1.2f),
                          base);
    d.c.roundRect(tail * 0.8f + 4, 3, d.W - tail * 1.6f - 10, h * 0.2f, 2.f, rgb(0xffffff, 0.3f));
    drawTitleText(d.c, d.text(), tail * 0.8f + 4, 0, d.W - tail * 1.6f - 10, h, d.language, rgb(0xffffff),
                  rgb(0xfff0b0), h * 0.62f, 1.8f);
}

// Outlined words alone (fever title halves, pet-action label, level up, count go, new record).
void caption(DrawContext& d) {
    TextStyle st;
    // Defaults follow the picture's height, so an entry that gives only a caption still fills its
    // frame. color2 falls back to color, which turns the gradient into a flat fill.
    st.sizePoints = d.num("size", d.H * 0.8f);
    st.fill = d.color("color", rgb(0xffffff));
    st.fillBottom = d.color("color2", st.fill);
    st.outline = d.color("outline", ink::line());
    st.outlinePoints = d.num("rim", std::max(1.f, d.H * 0.07f));
    st.shadowPoints = d.num("shadow", 1.f);
    st.language = d.language;
    st.align = d.integer("align", 1);
    st.wrap = d.integer("wrap", 0) != 0;
    if (d.str("back") == "burst") {
        const V2 c{d.W * 0.5f, d.H * 0.5f};
        std::vector<V2> pts;
        for (int i = 0; i < 28; ++i) {
            const float a = 2.f * kPi * i / 28.f;
            // Alternating radii of 1 and 0.82 over 28 corners give a burst with 14 spikes. x is
            // scaled by half the width and y by half the height, so it stretches to an oval in a
            // wide picture. It is drawn before the text, which goes on top.
            const float r = (i % 2 == 0 ? 1.f : 0.82f);
            pts.push_back({c.x + std::cos(a) * r * d.W * 0.5f, c.y + std::sin(a) * r * d.H * 0.5f});
        }
        d.c.polygonRim(pts, d.color("backColor", buttonColor("red")), ink::line(), 1.2f);
    }
    drawText(d.c, d.text(), 1, 0, d.W - 2, d.H, st);
}

// A glyph strip for the number reels: cells of cellW x cellH stacked from the top, digits 0..9 and
// a comma in cell 10 (drawn in the left `comma` points of its cell).
void digits(DrawContext& d) {
    // Without parameters the picture is divided into 11 equal cells. For H = 220 each is 20 high,
    // digit 7 starts at y = 140 and the comma at y = 200.
    const float cw = d.num("cellW", d.W), ch = d.num("cellH", d.H / 11.f);
    TextStyle st;
    st.fill = d.color("color", rgb(0xffffff));
    st.fillBottom = d.color("color2", st.fill);
    st.outline = d.color("outline", ink::line());
    st.outlinePoints = d.num("rim", std::max(0.8f, ch * 0.08f));
    st.shadowPoints = 0.f;
    std::vector<GlyphCell> cells;
    for (int i = 0; i < 10; ++i) {
        cells.push_back({std::string(1, static_cast<char>('0' + i)), 0.f, ch * i, cw, ch});
    }
    // The comma's cell is as high as the others but narrower, half a digit by default and never
    // below 2 points. Its left edge stays at 0, so the free space is on its right.
    cells.push_back({",", 0.f, ch * 10, std::max(2.f, d.num("comma", cw * 0.5f)), ch});
    drawGlyphCells(d.c, cells, st);
}

// Gauge pieces: fill (with moving stripes by frame), frame and the cover of the unfilled part.
void gaugeFill(DrawContext& d) {
    // color2 defaults to a darker shade of color, so a gauge can be recoloured with one parameter.
    // The radius is limited to half the height, which is a fully round end.
    const Color a = d.color("color", rgb(0x5fd048)), b = d.color("color2", shade(a, 0.75f));
    const float r = std::min(d.H * 0.5f, d.num("radius", d.H * 0.5f));
    // Each frame shifts the stripes by step points. They repeat every 8, so an animation closes
    // without a jump when the number of frames times step is a multiple of 8, for example 4 frames
    // of step 2.
    const float phase = d.num("frame", 0.f) * d.num("step", 0.f);
    d.c.fillShape(
        0, 0, d.W, d.H, [&](float x, float y) { return sdRoundBox(x, y, 0, 0, d.W, d.H, r); },
        [&](float x, float y) {
            const float t = std::clamp(y / d.H, 0.f, 1.f);
            Color col = mix(shade(a, 1.25f), b, t);
            if (d.integer("stripes", 0)) {
                // Points with equal x + y share a value, which makes the stripes diagonal: 3
                // points bright out of each 8, measured along x. fmod keeps the sign of its
                // argument, so 1000 is added to keep it positive; being 125 * 8, it does not move
                // the pattern.
                const float s = std::fmod(x + y + phase + 1000.f, 8.f);
                if (s < 3.f) {
                    col = shade(col, 1.15f);
                }
            }
            return col;
        });
    // The gloss is a separate shape over the top 28 percent and lies above the stripes, so it does
    // not move with the frames.
    d.c.roundRect(1, 0.5f, d.W - 2, std::max(1.f, d.H * 0.28f), r * 0.5f, rgb(0xffffff, 0.35f));
}

// Draws the dark trough with a 1 point rim and, if the entry names one, an icon over its left end.
// The inner radius is held at 0 or more, so a square frame with radius 0 works.
void gaugeFrame(DrawContext& d) {
    const float r = d.num("radius", d.H * 0.5f);
    d.c.roundRect(0, 0, d.W, d.H, r, ink::line());
    d.c.roundRect(1, 1, d.W - 2, d.H - 2, std::max(0.f, r - 1), rgb(0x30262a));
    if (d.str("icon") != "") {
        const float s = d.H * 1.5f;
        drawIcon(d.c, d.str("icon"), s * 0.4f, d.H * 0.5f, s);
    }
}

// A rectangle with square corners that fills the picture edge to edge, unlike the rounded fill. It
// takes no parameters; only the picture's size varies.
void gaugeCover(DrawContext& d) {
    d.c.fillShape(
        0, 0, d.W, d.H, [&](float x, float y) { return sdRoundBox(x, y, 0, 0, d.W, d.H, 0.f); },
        [&](float, float y) { return mix(rgb(0x4a3f48), rgb(0x2a2228), std::clamp(y / d.H, 0.f, 1.f)); });
}

void toggle(DrawContext& d) {
    const bool on = d.integer("on", 0) != 0;
    const Color base = on ? buttonColor("green") : buttonColor("grey");
    const float r = d.H * 0.5f - 1.f;
    d.c.roundRect(0.5f, 1.5f, d.W - 1, d.H - 2, r, rgb(0x000000, 0.3f));
    d.c.roundRect(0.5f, 0.5f, d.W - 1, d.H - 2, r, ink::line());
    d.c.gradientRoundRect(2, 2, d.W - 4, d.H - 5, r - 1.5f, shade(base, 0.8f), base);
    const float kx = on ? d.W - r - 1.5f : r + 1.5f;
    d.c.circleRim({kx, d.H * 0.5f - 0.5f}, r - 2.f, rgb(0xffffff), ink::line(), 1.2f);
    // A light for on, a dimmed ring for off: no words, so every language reads it.
    if (on) {
        // The mark goes to the end of the track that the knob leaves free: left when on, right
        // when off. If the knob positions change sides, the marks have to change too.
        d.c.circle({r + 3.f, d.H * 0.5f - 0.5f}, r * 0.32f, rgb(0xeaffc0));
    } else {
        d.c.ring({d.W - r - 3.f, d.H * 0.5f - 0.5f}, r * 0.32f, 1.6f, rgb(0xe8e8e8));
    }
}

// Round badge (countdown plate, level badge).
void badge(DrawContext& d) {
    const Color base = d.color("color", buttonColor("blue"));
    const V2 c{d.W * 0.5f, d.H * 0.5f};
    const float inset = d.num("inset", 0.f);
    // inset makes the whole badge smaller within the picture. The face takes another 3.5 points
    // off each radius, so half of each side must exceed inset + 5 for a face to remain.
    const float rx = d.W * 0.5f - 1.5f - inset, ry = d.H * 0.5f - 1.5f - inset;
    d.c.ellipse({c.x + 1, c.y + 1.5f}, rx, ry, rgb(0x000000, 0.3f));
    d.c.ellipse(c, rx, ry, ink::line());
    d.c.ellipse(c, rx - 2, ry - 2, shade(base, 0.7f));
    // The face is 1.5 points smaller than the darker ellipse and raised by 1, so more of the dark
    // colour shows below than above.
    d.c.fillShape(
        0, 0, d.W, d.H, [&](float x, float y) { return sdEllipse(x, y, c.x, c.y - 1, rx - 3.5f, ry - 3.5f); },
        [&](float, float y) { return mix(shade(base, 1.3f), base, std::clamp(y / d.H, 0.f, 1.f)); });
    if (d.integer("ring", 0)) {
        d.c.ring(c, std::min(rx, ry) * 0.78f, 2.f, rgb(0xffffff, 0.6f));
    }
    if (!d.e.param("label").empty()) {
        TextStyle st;
        st.sizePoints = d.H * 0.6f;
        st.outline = shade(base, 0.35f);
        st.outlinePoints = 1.f;
        st.shadowPoints = 0.f;
        // The label is printed as written in the entry and does not go through the caption table,
        // which is why no language is set.
        drawText(d.c, d.str("label"), 1, 0, d.W - 2, d.H - 1, st);
    }
}

// Draws just an outline, leaving the middle transparent for what the frame surrounds. Three
// strokes follow the same path, from widest to narrowest: dark at w + 2, the colour at w, and a
// bright core at 0.35 w. In the reverse order the dark one would hide the rest.
void selectFrame(DrawContext& d) {
    const Color g = d.color("color", rgb(0xffe24a));
    const float w = d.num("width", 3.f), r = d.num("radius", 10.f);
    d.c.roundRectStroke(w, w, d.W - 2 * w, d.H - 2 * w, r, w + 2.f, ink::line());
    d.c.roundRectStroke(w, w, d.W - 2 * w, d.H - 2 * w, r, w, g);
    d.c.roundRectStroke(w, w, d.W - 2 * w, d.H - 2 * w, r, w * 0.35f, shade(g, 1.5f));
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the left or right side and i / 2 the top or bottom, so the four rounds put a
        // small four-pointed sparkle on each corner.
        const float x = (i % 2) ? d.W - w * 1.2f : w * 1.2f, y = (i / 2) ? d.H - w * 1.2f : w * 1.2f;
        auto pts = starPoints(x, y, w * 1.6f, w * 0.6f, 4, 0.f);
        d.c.polygon(pts, rgb(0xffffff));
    }
}

// The achievement row background, coloured by achievement type.
void rowBar(DrawContext& d) {
    static const uint32_t colors[] = {0x4c9be8, 0x5cc23a, 0xf29a2e, 0x9358cc, 0xe24b3b, 0xe8b92a};
    // type counts from 1 and is clamped to 1..6, so an out-of-range value takes the nearest entry.
    // t indexes both the colours and the icon names, so the two tables need the same length and
    // order, and the upper limit here must match them.
    const int t = std::clamp(d.integer("type", 1) - 1, 0, 5);
    const Color base = rgb(colors[t]);
    d.c.roundRect(0, 0, d.W, d.H - 1, 7.f, ink::line());
    d.c.gradientRoundRect(1.5f, 1.5f, d.W - 3, d.H - 4, 6.f, shade(base, 1.15f), shade(base, 0.85f));
    d.c.roundRect(d.W - 62.f, 4, 58.f, d.H - 9, 5.f, rgb(0x000000, 0.2f));
    static const char* icons[] = {"star", "door", "exp", "person", "trophy", "coin"};
    // The icon's centre is 85 points from the right edge, left of the darker field that starts at
    // 62 points from it. Both are fixed distances, so a wider row only lengthens the free part on
    // the left.
    drawIcon(d.c, icons[t], d.W - 85.f, d.H * 0.5f, d.H * 0.55f);
}

// Draws a paper-coloured box with wrapped caption text in it. The caption is required: text() sets
// the error if it is missing. The text box keeps clear of the rounded border and of the shadow
// strip on the right and at the bottom.
void tip(DrawContext& d) {
    d.c.roundRect(1, 2, d.W - 2, d.H - 3, 8.f, rgb(0x000000, 0.35f));
    d.c.roundRect(0, 0, d.W - 2, d.H - 3, 8.f, ink::line());
    d.c.gradientRoundRect(1.5f, 1.5f, d.W - 5, d.H - 6, 7.f, rgb(0xfffbe8), rgb(0xfbe7b8));
    // No bulb of its own: the loading layer shows its "tip.png" bulb right above the tip.
    TextStyle st;
    st.sizePoints = d.num("size", 11.f);
    st.fill = ink::brown();
    st.fillBottom = ink::brown();
    st.outlinePoints = 0.f;
    st.shadowPoints = 0.f;
    st.language = d.language;
    st.wrap = true;
    st.align = 1;
    drawText(d.c, d.text(), 8.f, 2.f, d.W - 18.f, d.H - 7.f, st);
}

// Rays of light around the centre; `frame` turns them.
void light(DrawContext& d) {
    const V2 c{d.W * 0.5f, d.H * 0.5f};
    // rays must be at least 1, since the width of a sector is 360 divided by it.
    const int rays = d.integer("rays", 12);
    const Color col = d.color("color", rgb(0xfff3b0));
    const float rot = d.num("frame", 0.f) * 7.f;
    const float R = std::min(d.W, d.H) * 0.5f;
    d.c.fillShape(
        0, 0, d.W, d.H,
        [&](float x, float y) {
            const float dx = x - c.x, dy = y - c.y;
            const float a = std::atan2(dy, dx) * 180.f / kPi + rot;
            const float sector = 360.f / rays;
            // Gives the angle in degrees to the nearest ray's edge, negative inside a ray. Each
            // ray takes 0.44 of its sector. Adding 3600 keeps the fmod argument positive, and as
            // it is always a whole number of sectors it does not turn the picture. With 12 rays
            // the sector is 30: a = 7 gives 8 - 6.6 = 1.4, outside, and a = 14 gives 1 - 6.6,
            // inside.
            const float m = std::fabs(std::fmod(a + 3600.f, sector) - sector * 0.5f) - sector * 0.22f;
            // Multiplying the angle by the distance from the centre turns degrees into an arc
            // length in points, so edges are smoothed alike near the centre and far out. The
            // second term cuts the rays off at the circle of radius R.
            return std::max(m * std::hypot(dx, dy) * kPi / 180.f, std::hypot(dx, dy) - R);
        },
        [&](float x, float y) {
            const float r = std::hypot(x - c.x, y - c.y) / R;
            // The rays fade from 0.9 alpha at the centre to nothing at R, so the circular cut
            // leaves no visible edge.
            return withAlpha(col, std::clamp(1.f - r, 0.f, 1.f) * 0.9f);
        });
    d.c.fillShape(
        0, 0, d.W, d.H, [&](float x, float y) { return sdCircle(x, y, c.x, c.y, R * 0.45f); },
        [&](float x, float y) {
            const float r = std::hypot(x - c.x, y - c.y) / (R * 0.45f);
            return withAlpha(rgb(0xffffff), std::clamp(1.f - r, 0.f, 1.f) * 0.8f);
        });
}

// The loading hand: taps down and up over its frames.
void hand(DrawContext& d) {
    const int f = d.integer("frame", 1), n = d.integer("of", 8);
    // Frames count from 1 and of is the number of frames, which must not be 0. Frame 1 is at rest,
    // and the frame after the last would equal it, so the loop is even.
    const float t = static_cast<float>(f - 1) / n;
    // Only the first half of the sine wave presses; the negative half is held at 0 and becomes a
    // pause. With 8 frames press is 0, 0.71, 1, 0.71 and then 0 for frames 5 to 8.
    const float press = std::max(0.f, std::sin(t * 2.f * kPi));
    const V2 tipPos{d.W * 0.5f, d.H * 0.55f + press * 5.f};
    if (press > 0.6f) {
        // The ripple shows only near the lowest point, in frames 2 to 4 of 8. Its radius grows
        // with press, from about 6.5 points to 10.6 in frame 3. It is drawn before the hand, so
        // the finger lies over it.
        d.c.ring({d.W * 0.5f - 2.f, d.H * 0.2f + 4.f}, 5.f + (press - 0.6f) * 14.f, 1.5f,
                 rgb(0xffffff, 0.8f));
    }
    drawIcon(d.c, "hand", tipPos.x, tipPos.y, d.H * 0.7f);
}

// Loading dots: one of `count` dots is lit per frame.
void dots(DrawContext& d) {
    const int f = d.integer("frame", 1), n = d.integer("count", 4);
    for (int i = 0; i < n; ++i) {
        const float x = d.W * (i + 0.5f) / n;
        // frame counts from 1 and wraps around, so frame 5 of 4 dots lights the first again. With
        // a count of 0 the loop body is not reached and the remainder by zero does not happen.
        const bool lit = (i == (f - 1) % n);
        const float r = d.H * (lit ? 0.36f : 0.26f);
        // The lit dot differs in three ways: it is larger, yellow and raised by 1.5 points.
        // Centres divide the width evenly; for W = 80 and 4 dots they are 10, 30, 50 and 70.
        d.c.circleRim({x, d.H * 0.5f - (lit ? 1.5f : 0.f)}, r, lit ? rgb(0xffd23c) : rgb(0xffffff, 0.7f),
                      ink::line(), 1.f);
    }
}

// The radius of half the width gives round ends at top and bottom, so the picture is meant to be
// higher than it is wide.
void scrollThumb(DrawContext& d) {
    d.c.roundRect(0.5f, 0.5f, d.W - 1, d.H - 1, d.W * 0.5f, ink::line());
    d.c.gradientRoundRect(1.5f, 1.5f, d.W - 3, d.H - 3, d.W * 0.5f - 1, rgb(0xfff0c0), rgb(0xf2a93a));
}

// The track is two translucent layers, so the background shows through, and it is rounded by half
// its width like the thumb.
void gutter(DrawContext& d) {
    d.c.roundRect(0, 0, d.W, d.H, d.W * 0.5f, rgb(0x000000, 0.25f));
    d.c.roundRect(1, 1, d.W - 2, d.H - 2, d.W * 0.5f - 1, rgb(0x6b4a2e, 0.6f));
}

// A single small dot. The radius gives up 1.2 points so that the 1 point rim stays within the
// picture.
void pip(DrawContext& d) {
    d.c.circleRim({d.W * 0.5f, d.H * 0.5f}, std::min(d.W, d.H) * 0.5f - 1.2f, d.color("color", rgb(0xffd23c)),
                  ink::line(), 1.f);
}

// A title letter that hops on the title screen. The title places each letter's frame at a fixed
// point, and those points are closer together for some letters than others, so a frame says where
// the glyph stands in it: `centre` points from its left edge (the middle by default). The glyph is
// laid out in a box wide enough that no capital is narrowed, so every letter keeps one size and only
// the frame's width decides what is kept; `drop` lowers the glyph by that many points.
void letter(DrawContext& d) {
    constexpr float kGlyphBoxWidthPoints = 70.f;
    static const uint32_t cols[] = {0xff6a4a, 0xffb02e, 0xffe04a, 0x7bd84a, 0x4ac4ff,
                                    0x9b7bff, 0xff7ad0, 0x4ae0c0, 0xffa0a0};
    // index counts from 1 and is clamped to the nine colours of the table; a larger index repeats
    // the last colour. The bound 8 must follow the table's length.
    const int i = std::clamp(d.integer("index", 1) - 1, 0, 8);
    TextStyle st;
    st.sizePoints = d.H * 1.0f;
    st.fill = shade(rgb(cols[i]), 1.35f);
    st.fillBottom = rgb(cols[i]);
    st.outline = ink::line();
    st.outlinePoints = 2.6f;
    st.shadowPoints = 2.f;
    const float centre = d.num("centre", d.W * 0.5f);
    // The 70 point box is centred on centre and may start left of the frame. For W = 40 and the
    // default centre of 20 it runs from -15 to 55. The glyph comes straight from the entry and is
    // not a caption key.
    drawText(d.c, d.str("glyph", "A"), centre - kGlyphBoxWidthPoints * 0.5f, d.num("drop"),
             kGlyphBoxWidthPoints, d.H, st);
}

// The start button's shine: a bright band that sweeps across over the frames.
void shine(DrawContext& d) {
    const int f = d.integer("frame", 1), n = d.integer("of", 5);
    // Places the band's centre for frame f, counted from 1, in the middle of its time slice. With
    // 5 frames it is at -0.06, 0.22, 0.5, 0.78 and 1.06 times the width, so the sweep begins and
    // ends beyond the edges.
    const float x = -d.W * 0.2f + (d.W * 1.4f) * (f - 0.5f) / n;
    const float r = d.H * 0.42f;
    d.c.fillShape(
        0, 0, d.W, d.H,
        [&](float px, float py) {
            // The 0.6 shifts the band sideways with the height, so it leans to the right at the
            // top. It is 0.56 H wide measured along x.
            const float band = std::fabs((px - x) + (py - d.H * 0.5f) * 0.6f) - d.H * 0.28f;
            // Taking the maximum with the rounded box limits the band to the button's face. The
            // box leaves 3 points free at the top and sides and 5 at the bottom, so the shine
            // stays off the rim there.
            return std::max(band, sdRoundBox(px, py, 3, 3, d.W - 6, d.H - 8, r));
        },
        [&](float, float) { return rgb(0xffffff, 0.55f); });
}

// An item's bar in the item popups: the icon's square on the left; right of it the name (white)
// on the brown top and, on a light body below it, the item's info (brown) and when it is offered
// (red), the popup's labels at 40, 24 and 13 points above the bar's bottom.
void itemBar(DrawContext& d) {
    d.c.roundRect(0, 1, d.W, d.H - 1, 9.f, rgb(0x000000, 0.3f));
    d.c.roundRect(0, 0, d.W - 1, d.H - 2, 9.f, ink::line());
    d.c.gradientRoundRect(1.5f, 1.5f, d.W - 4, d.H - 5, 8.f, rgb(0x8a5a34), rgb(0x6a4024));
    // The darker strip behind the name starts at H - 2, 5 points right of the icon's square, which
    // ends at H - 7. Its place depends on the height because the square's side does.
    d.c.roundRect(d.H - 2, 5, d.W - d.H - 4, 14.f, 6.f, rgb(0x000000, 0.18f));
    // The light body runs under the icon's square too: the centred texts start left of the square's edge.
    d.c.roundRect(5, 21.5f, d.W - 11, d.H - 28.f, 6.f, rgb(0xfff3d9));
    // The square has the same colour as the light body and overlaps it, so the two read as one
    // L-shaped area.
    d.c.roundRect(5, 5, d.H - 12, d.H - 12, 7.f, rgb(0xfff3d9));
}

void pointBar(DrawContext& d) {
    // Two wells, each holding its icon, its number (right-aligned on the bar at 108 + 4.5 and
    // 192 + 4.5 points, 9 points a digit) and its buy button (centred at 124 and 208 points). The
    // first `lead` points stay empty: the bar's left end sits under the level bar.
    const float h = d.H - 2.f;
    // lead is where the first well starts and split the middle of the gap between the two. With
    // the defaults the first runs from 15 to 135.5 and the second from 138.5 to the right edge,
    // leaving 3 points between them.
    const float lead = d.num("lead", 15.f), split = d.num("split", 137.f);
    const float wells[2][2] = {{lead, split - 1.5f}, {split + 1.5f, d.W}};
    for (int i = 0; i < 2; ++i) {
        const float x0 = wells[i][0], w = wells[i][1] - wells[i][0];
        d.c.roundRect(x0, 1, w, h, h * 0.5f, rgb(0x000000, 0.3f));
        d.c.roundRect(x0, 0, w, h, h * 0.5f, ink::line());
        d.c.gradientRoundRect(x0 + 1.5f, 1.5f, w - 3, h - 3, h * 0.5f - 1.5f, rgb(0x5a4a6a), rgb(0x3a2e48));
        // The icon's place follows the well's left end, so changing lead or split moves it too.
        drawIcon(d.c, i == 0 ? "coin" : "star", x0 + h * 0.5f + 1.f, h * 0.5f, h * 0.86f);
    }
}

// Draws a rounded bar with a darker well for the part that changes in the game. The well stretches
// from wellX to 3.5 points before the right edge, and its radius is half of wellH, so its ends
// stay round. H - 2 leaves room for the shadow below.
void levelBar(DrawContext& d) {
    const float h = d.H - 2.f;
    d.c.roundRect(0, 1, d.W, h, h * 0.5f, rgb(0x000000, 0.3f));
    d.c.roundRect(0, 0, d.W, h, h * 0.5f, ink::line());
    d.c.gradientRoundRect(1.5f, 1.5f, d.W - 3, h - 3, h * 0.5f - 1.5f, rgb(0x5a4a6a), rgb(0x3a2e48));
    d.c.roundRect(d.num("wellX", 5.5f), d.num("wellY", 3.5f), d.W - d.num("wellX", 5.5f) - 3.5f,
                  d.num("wellH", 15.5f), d.num("wellH", 15.5f) * 0.5f, rgb(0x1e1822));
}

// A dark panel without a header: the height of 0 means neither the strip nor a title is drawn. The
// disc is placed from the left and bottom edges, so it keeps its distance to that corner when the
// size changes.
void optionBox(DrawContext& d) {
    drawPanel(d.c, 0, 0, d.W, d.H, rgb(0x5a4a6a), rgb(0, 0.f), 0.f, "", 0);
    d.c.circle({31, d.H - 32.5f}, 20.f, rgb(0x000000, 0.2f));
}

// The Kakao invitation button: a speech bubble and a person with a plus.
void kakao(DrawContext& d) {
    const Color y = rgb(0xfee500);
    d.c.roundRect(0, 1, d.W, d.H - 1, d.H * 0.4f, rgb(0x000000, 0.3f));
    d.c.roundRect(0, 0, d.W - 1, d.H - 2, d.H * 0.4f, ink::line());
    d.c.gradientRoundRect(1.5f, 1.5f, d.W - 4, d.H - 5, d.H * 0.4f - 1.5f, shade(y, 1.1f), y);
    const V2 b{d.H * 0.62f, d.H * 0.45f};
    d.c.ellipse(b, d.H * 0.38f, d.H * 0.3f, rgb(0x3c1e1e));
    // The bubble's pointed tail begins inside the ellipse and has the same colour, so no joint
    // shows. Its offsets are fixed points, while the ellipse scales with the height.
    d.c.polygon({{b.x - 4, b.y + 4}, {b.x - 8, b.y + 10}, {b.x + 2, b.y + 6}}, rgb(0x3c1e1e));
    // Passing a tint replaces the white default of both icons with the bubble's dark brown. Their
    // places along the bar follow the width, their sizes the height.
    drawIcon(d.c, "person", d.W * 0.55f, d.H * 0.45f, d.H * 0.55f, rgb(0x3c1e1e));
    drawIcon(d.c, "plus", d.W * 0.78f, d.H * 0.45f, d.H * 0.45f, rgb(0x3c1e1e));
}

// Help pages: a speech bubble with words and an arrow to the thing it explains.
void helpBubble(DrawContext& d) {
    const std::string dir = d.str("point", "down");
    const float a = 8.f;
    float x = 0, y = 0, w = d.W, h = d.H;
    // The body gives up 8 points on the side where the arrow goes. The point parameter has to be
    // down, up or left.
    if (dir == "down") {
        h -= a;
    } else if (dir == "up") {
        y += a;
        h -= a;
    } else if (dir == "left") {
        x += a;
        w -= a;
    }
    const Color body = rgb(0xfffbe8);
    std::vector<V2> tipPts;
    const float mx = d.num("tipX", d.W * 0.5f);
    if (dir == "down") {
        // The arrow's base lies 2 points inside the body so that the two overlap. For H = 60 the
        // body ends at 52, the base is at y = 50 and the tip at 59.5. tipX moves the arrow along
        // the edge; an arrow to the left always sits at half the height.
        tipPts = {{mx - 7, h - 2}, {mx + 7, h - 2}, {mx, d.H - 0.5f}};
    } else if (dir == "up") {
        tipPts = {{mx - 7, a + 2}, {mx + 7, a + 2}, {mx, 0.5f}};
    } else {
        tipPts = {{a + 2, d.H * 0.5f - 7}, {a + 2, d.H * 0.5f + 7}, {0.5f, d.H * 0.5f}};
    }
    d.c.polygonRim(tipPts, body, ink::line(), 1.5f);
    d.c.roundRectRim(x + 1.5f, y + 1.5f, w - 3, h - 3, 8.f, body, ink::line(), 1.5f);
    // The body's rim was drawn across the arrow's base. Filling the arrow once more without a rim
    // opens that line, so bubble and arrow become one shape.
    d.c.polygon(tipPts, body);
    TextStyle st;
    st.sizePoints = 12.f;
    st.fill = ink::brown();
    st.fillBottom = ink::brown();
    st.outlinePoints = 0.f;
    st.shadowPoints = 0.f;
    st.language = d.language;
    st.wrap = true;
    drawText(d.c, d.text(), x + 6, y + 4, w - 12, h - 8, st);
}

// A result panel with its row labels (the reels stand right of them).
void resultPanel(DrawContext& d) {
    // The title is required here, and the header is 26 points high unless the entry says
    // otherwise.
    drawPanel(d.c, 0, 0, d.W, d.H, ink::cream(), buttonColor("blue"), d.num("header", 26.f), d.text(),
              d.language);
    TextStyle st;
    st.sizePoints = 11.f;
    st.fill = ink::brown();
    st.fillBottom = ink::brown();
    st.outlinePoints = 0.f;
    st.shadowPoints = 0.f;
    st.language = d.language;
    st.align = 0;
    // Rows given as captions row1..row6 with their heights (from the panel's bottom).
    for (int i = 1; i <= 6; ++i) {
        const std::string key = "row" + std::to_string(i);
        // Rows that are not given are skipped one by one, so numbers may be left out. The
        // parameter row1 holds a caption key and row1y the height of that row.
        if (d.e.param(key).empty()) {
            continue;
        }
        // Heights count from the bottom while the canvas counts from the top. With H = 200 and
        // row1y = 150, rowY is 50 and the row's strip covers 41.5 to 56.5.
        const float rowY = d.H - d.num(key + "y", 0.f);
        d.c.roundRect(14.f, rowY - 8.5f, d.W - 28.f, 15.f, 5.f, rgb(0x000000, 0.07f));
        // The label may use 40 percent of the panel's width, which keeps the right side free.
        drawText(d.c, d.text(key), 20.f, rowY - 8.5f, d.W * 0.4f, 15.f, st);
    }
    if (d.num("gaugeY", 0.f) > 0.f) {
        // gaugeY is the height of the gauge's lower edge above the panel's bottom, and 15.5 is the
        // gauge's own height. The outer shape starts 2 points outside that place and the inner one
        // half a point, leaving a dark rim of 1.5 points all round.
        const float gy = d.H - d.num("gaugeY") - 15.5f;
        d.c.roundRect(d.num("gaugeX") - 2.f, gy - 2.f, 189.5f, 19.5f, 9.f, ink::line());
        d.c.roundRect(d.num("gaugeX") - 0.5f, gy - 0.5f, 186.5f, 16.5f, 8.f, rgb(0x30262a));
    }
}

// Shop panels: five packs, each with its picture and how much it gives.
void shopPanel(DrawContext& d) {
    drawPanel(d.c, 0, 0, d.W, d.H, ink::cream(), rgb(0, 0.f), 0.f, "", 0);
    // Any kind other than "star" gives the coin version; stars selects the icon, the text colours
    // and the row of amounts together.
    const bool stars = d.str("kind") == "star";
    // The amounts are painted as literal text, the first row for coins and the second for stars,
    // so a change to a pack means editing this table and drawing the picture again.
    static const char* amounts[2][5] = {{"10,000", "55,000", "132,000", "312,000", "720,000"},
                                        {"5", "27", "60", "180", "340"}};
    for (int p = 0; p < 5; ++p) {
        // The packs are centred at 52.5, 132, 211.5, 291 and 370.5, each on a field 72 wide with
        // 7.5 points between fields. These are fixed places; only the height adapts to the
        // picture.
        const float cx = p * 79.5f + 52.5f;
        d.c.roundRect(cx - 36.f, 14.f, 72.f, d.H - 70.f, 8.f, rgb(0x000000, 0.08f));
        const float s = 22.f + p * 4.f;
        const float iy = 14.f + (d.H - 70.f) * 0.45f;
        for (int k = 0; k <= p; ++k) {
            // Pack p shows p + 1 icons, spread evenly around its centre, 6 points apart and each
            // 2.5 higher. In the last pack the offsets run from -12 to 12, and each icon is 8
            // percent of s smaller than the one before, which it partly covers.
            const float ox = (k - p * 0.5f) * 6.f, oy = -k * 2.5f;
            drawIcon(d.c, stars ? "star" : "coin", cx + ox, iy + oy, s * (1.f - 0.08f * k));
        }
        TextStyle st;
        st.sizePoints = 12.f;
        st.fill = stars ? rgb(0xffe14a) : rgb(0xffffff);
        st.fillBottom = stars ? rgb(0xf5a623) : rgb(0xfff0b0);
        st.outlinePoints = 1.5f;
        // The text box ends at H - 60, 4 points above the lower edge of the field at H - 56.
        drawText(d.c, amounts[stars ? 1 : 0][p], cx - 38.f, d.H - 78.f, 76.f, 18.f, st);
    }
}

// Item grid frame of the power-up scene: a panel with slots four to a row.
void slotPanel(DrawContext& d) {
    // The panel comes first because the slots are translucent and darken what is already there.
    // All parameters of the panel recipe work here as well.
    panel(d);
    const int cols = d.integer("cols", 4), rows = d.integer("rows", 2);
    const float sx = d.num("slotX", 20.f), sy = d.num("slotY", 20.f), dx = d.num("dx", 38.f),
                dy = d.num("dy", 36.5f);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // slotX and slotY are the centre of the first slot, measured from the top left, hence
            // the 17 points taken off for half a slot. With the defaults the columns are centred
            // at 20, 58, 96 and 134, with 4 points between slots, and the rows at 20 and 56.5.
            d.c.roundRect(sx + c * dx - 17.f, sy + r * dy - 17.f, 34.f, 34.f, 7.f, rgb(0x000000, 0.12f));
        }
    }
}

} // namespace

// Adds the recipes of this group to the table under the names that entries use. A name that is
// already in the table is overwritten without notice, so names must differ between the groups. The
// second value permits trimming and is true only for hand, dots and shine; the gauge fill and the
// light also vary by frame but keep their full size.
void registerUiRecipes(std::map<std::string, RecipeInfo>& t) {
    t["solid"] = {solid, false};
    t["button"] = {button, false};
    t["iconbutton"] = {iconButton, false};
    t["icon"] = {icon, false};
    t["panel"] = {panel, false};
    t["title"] = {title, false};
    t["caption"] = {caption, false};
    t["digits"] = {digits, false};
    t["gauge_fill"] = {gaugeFill, false};
    t["gauge_frame"] = {gaugeFrame, false};
    t["gauge_cover"] = {gaugeCover, false};
    t["toggle"] = {toggle, false};
    t["badge"] = {badge, false};
    t["selectframe"] = {selectFrame, false};
    t["rowbar"] = {rowBar, false};
    t["tip"] = {tip, false};
    t["light"] = {light, false};
    t["hand"] = {hand, true};
    t["dots"] = {dots, true};
    t["scrollthumb"] = {scrollThumb, false};
    t["gutter"] = {gutter, false};
    t["pip"] = {pip, false};
    t["letter"] = {letter, false};
    t["shine"] = {shine, true};
    t["itembar"] = {itemBar, false};
    t["pointbar"] = {pointBar, false};
    t["levelbar"] = {levelBar, false};
    t["optionbox"] = {optionBox, false};
    t["kakao"] = {kakao, false};
    t["help"] = {helpBubble, false};
    t["resultpanel"] = {resultPanel, false};
    t["shoppanel"] = {shopPanel, false};
    t["slotpanel"] = {slotPanel, false};
    t["bingoboard"] = {bingoBoard, false};
}

} // namespace artgen

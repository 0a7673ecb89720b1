/*
 * Turns shape calls in points into blended pixels. Each shape method supplies a bounding box, a
 * signed-distance function and a paint to fillShape, which maps pixels back through the current
 * transform and blends the covered ones. Transform calls alter only shapes drawn after them, and
 * later shapes cover earlier ones, so call order decides the picture. clear, blendMask and fade
 * work on the pixel buffer directly and ignore the transform.
 */
#include "Canvas.h"

namespace artgen {

// Reads 0xRRGGBB and ignores higher bits: 0xff8000 gives r 1, g about 0.502, b 0.
Color rgb(uint32_t hex, float alpha) {
    return {((hex >> 16) & 0xff) / 255.f, ((hex >> 8) & 0xff) / 255.f, (hex & 0xff) / 255.f, alpha};
}

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color shade(Color c, float factor) {
    if (factor <= 1.f) {
        return {c.r * factor, c.g * factor, c.b * factor, c.a};
    }
    // A factor of 1.5 gives t = 0.5, so a channel of 0.2 becomes 0.6; factors above 2 stay white.
    const float t = std::min(factor - 1.f, 1.f);
    return {c.r + (1.f - c.r) * t, c.g + (1.f - c.g) * t, c.b + (1.f - c.b) * t, c.a};
}

Color withAlpha(Color c, float alpha) {
    c.a = alpha;
    return c;
}

// The size is the distance to the nearest edge; the sign comes from even-odd crossings, so a
// region the outline winds round twice counts as outside.
float sdPolygon(float x, float y, const std::vector<V2>& pts) {
    const size_t n = pts.size();
    if (n < 3) {
        // A large positive distance means no coverage.
        return 1e9f;
    }
    float best = 1e30f;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const V2 a = pts[j], b = pts[i];
        best = std::min(best, sdSegment(x, y, a, b));
        // The uneven comparison counts a vertex shared by two edges once and skips horizontal
        // edges, which would otherwise divide by zero.
        if (((b.y > y) != (a.y > y)) && (x < (a.x - b.x) * (y - b.y) / (a.y - b.y) + b.x)) {
            inside = !inside;
        }
    }
    return inside ? -best : best;
}

Canvas::Canvas(int widthPixels, int heightPixels, float pixelsPerPoint)
    : w_(std::max(1, widthPixels)), h_(std::max(1, heightPixels)), s_(pixelsPerPoint),
      px_(static_cast<size_t>(w_) * h_ * 4, 0.f) {}

void Canvas::translate(float x, float y) {
    // The offset runs along the local axes: after scale(2, 2), translate(3, 0) adds 6 to e.
    xf_.e += xf_.a * x + xf_.c * y;
    xf_.f += xf_.b * x + xf_.d * y;
}

void Canvas::rotate(float degrees) {
    const float r = degrees * 3.14159265f / 180.f, cs = std::cos(r), sn = std::sin(r);
    // The copy is needed because a and b are overwritten before c and d are computed from them.
    const Xf o = xf_;
    xf_.a = o.a * cs + o.c * sn;
    xf_.b = o.b * cs + o.d * sn;
    xf_.c = -o.a * sn + o.c * cs;
    xf_.d = -o.b * sn + o.d * cs;
}

// Leaves e and f alone, so the local origin stays where it is.
void Canvas::scale(float sx, float sy) {
    xf_.a *= sx;
    xf_.b *= sx;
    xf_.c *= sy;
    xf_.d *= sy;
}

namespace {
struct Solid {
    Color c;
    Color operator()(float, float) const { return c; }
};
} // namespace

void Canvas::circle(V2 c, float r, Color col) {
    fillShape(
        c.x - r, c.y - r, c.x + r, c.y + r, [&](float x, float y) { return sdCircle(x, y, c.x, c.y, r); },
        Solid{col});
}

void Canvas::ellipse(V2 c, float rx, float ry, Color col) {
    fillShape(
        c.x - rx, c.y - ry, c.x + rx, c.y + ry,
        [&](float x, float y) { return sdEllipse(x, y, c.x, c.y, rx, ry); }, Solid{col});
}

void Canvas::roundRect(float x, float y, float w, float h, float r, Color col) {
    fillShape(
        x, y, x + w, y + h, [&](float px, float py) { return sdRoundBox(px, py, x, y, w, h, r); },
        Solid{col});
}

void Canvas::gradientRoundRect(float x, float y, float w, float h, float r, Color top, Color bottom) {
    fillShape(
        x, y, x + w, y + h, [&](float px, float py) { return sdRoundBox(px, py, x, y, w, h, r); },
        [&](float, float py) { return mix(top, bottom, std::clamp((py - y) / h, 0.f, 1.f)); });
}

void Canvas::capsule(V2 a, V2 b, float r, Color col) {
    fillShape(
        std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r,
        [&](float x, float y) { return sdSegment(x, y, a, b) - r; }, Solid{col});
}

void Canvas::polygon(const std::vector<V2>& pts, Color col) {
    if (pts.size() < 3) {
        return;
    }
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto p : pts) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    fillShape(
        x0, y0, x1, y1, [&](float x, float y) { return sdPolygon(x, y, pts); }, Solid{col});
}

void Canvas::ring(V2 c, float r, float width, Color col) {
    // The band straddles the radius: r = 10 and width = 4 cover 8 to 12.
    const float o = r + width * 0.5f;
    fillShape(
        c.x - o, c.y - o, c.x + o, c.y + o,
        [&](float x, float y) { return std::fabs(sdCircle(x, y, c.x, c.y, r)) - width * 0.5f; }, Solid{col});
}

void Canvas::roundRectStroke(float x, float y, float w, float h, float r, float width, Color col) {
    const float o = width * 0.5f;
    fillShape(
        x - o, y - o, x + w + o, y + h + o,
        [&](float px, float py) { return std::fabs(sdRoundBox(px, py, x, y, w, h, r)) - o; }, Solid{col});
}

// The fill is painted over a larger solid disc, so a translucent fill lets the rim colour show
// through.
void Canvas::circleRim(V2 c, float r, Color fill, Color rimColor, float rim) {
    circle(c, r + rim, rimColor);
    circle(c, r, fill);
}

void Canvas::ellipseRim(V2 c, float rx, float ry, Color fill, Color rimColor, float rim) {
    ellipse(c, rx + rim, ry + rim, rimColor);
    ellipse(c, rx, ry, fill);
}

void Canvas::roundRectRim(float x, float y, float w, float h, float r, Color fill, Color rimColor,
                          float rim) {
    // Growing the radius along with the box keeps the rim equally wide round the corners.
    roundRect(x - rim, y - rim, w + 2 * rim, h + 2 * rim, r + rim, rimColor);
    roundRect(x, y, w, h, r, fill);
}

void Canvas::capsuleRim(V2 a, V2 b, float r, Color fill, Color rimColor, float rim) {
    capsule(a, b, r + rim, rimColor);
    capsule(a, b, r, fill);
}

void Canvas::polygonRim(const std::vector<V2>& pts, Color fill, Color rimColor, float rim) {
    if (pts.size() < 3) {
        return;
    }
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto p : pts) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // Subtracting rim from the distance pushes the outline outwards and rounds its convex corners.
    fillShape(
        x0 - rim, y0 - rim, x1 + rim, y1 + rim, [&](float x, float y) { return sdPolygon(x, y, pts) - rim; },
        Solid{rimColor});
    polygon(pts, fill);
}

// Replaces pixels instead of blending, so it must premultiply the straight colour itself.
void Canvas::clear(Color c) {
    for (size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = c.r * c.a;
        px_[i + 1] = c.g * c.a;
        px_[i + 2] = c.b * c.a;
        px_[i + 3] = c.a;
    }
}

// The mask is row-major and needs maskW * maskH values; parts beyond the canvas are clipped.
void Canvas::blendMask(const std::vector<float>& mask, int maskW, int maskH, int x0, int y0, Color col) {
    for (int y = 0; y < maskH; ++y) {
        const int ty = y + y0;
        if (ty < 0 || ty >= h_) {
            continue;
        }
        for (int x = 0; x < maskW; ++x) {
            const int tx = x + x0;
            const float m = mask[static_cast<size_t>(y) * maskW + x];
            if (tx < 0 || tx >= w_ || m <= 0.f) {
                continue;
            }
            // Coverage above 1 could make the weight of the old pixel negative.
            blend(tx, ty, col, std::min(m, 1.f));
        }
    }
}

void Canvas::fade(float factor) {
    // Premultiplied storage lets one factor scale all four channels without shifting the hue.
    for (auto& v : px_) {
        v *= factor;
    }
}

} // namespace artgen

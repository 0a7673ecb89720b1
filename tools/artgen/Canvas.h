// A small vector rasteriser for the art generator: shapes are signed-distance functions evaluated
// per pixel, so every edge is anti-aliased and the same recipe draws crisply at 1 and 2 pixels per
// point. Recipes draw in points (origin top left, y down) through a transform stack; the canvas
// keeps premultiplied RGBA floats until the picture is written out.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace artgen {

struct Color {
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f; // straight (not premultiplied), 0..1
};

Color rgb(uint32_t hex, float alpha = 1.f);
Color mix(Color a, Color b, float t);
// factor < 1 darkens towards black, > 1 lightens towards white (2 = white).
Color shade(Color c, float factor);
Color withAlpha(Color c, float alpha);

struct V2 {
    float x = 0.f, y = 0.f;
};
inline V2 operator+(V2 a, V2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline V2 operator*(V2 a, float s) {
    return {a.x * s, a.y * s};
}
inline float dot(V2 a, V2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float length(V2 a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}
inline V2 rotated(V2 v, float degrees) {
    const float r = degrees * 3.14159265f / 180.f, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// A unit vector pointing at `degrees` from straight down, turning towards +x (figure limbs).
inline V2 limb(float degreesFromDown, float len) {
    const float r = degreesFromDown * 3.14159265f / 180.f;
    return {std::sin(r) * len, std::cos(r) * len};
}

// Signed distances in local units (negative inside).
inline float sdCircle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}
inline float sdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float nx = (x - cx) / rx, ny = (y - cy) / ry;
    return (std::sqrt(nx * nx + ny * ny) - 1.f) * std::min(rx, ry);
}
inline float sdRoundBox(float x, float y, float bx, float by, float bw, float bh, float r) {
    r = std::min(r, std::min(bw, bh) * 0.5f);
    const float hx = bw * 0.5f - r, hy = bh * 0.5f - r;
    const float qx = std::fabs(x - (bx + bw * 0.5f)) - hx, qy = std::fabs(y - (by + bh * 0.5f)) - hy;
    return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}
inline float sdSegment(float x, float y, V2 a, V2 b) {
    const V2 pa{x - a.x, y - a.y}, ba = b - a;
    const float len2 = dot(ba, ba);
    const float h = len2 > 0.f ? std::clamp(dot(pa, ba) / len2, 0.f, 1.f) : 0.f;
    return length(pa - ba * h);
}
float sdPolygon(float x, float y, const std::vector<V2>& pts);

class Canvas {
public:
    Canvas(int widthPixels, int heightPixels, float pixelsPerPoint);

    int widthPixels() const { return w_; }
    int heightPixels() const { return h_; }
    float pixelsPerPoint() const { return s_; }
    float widthPoints() const { return w_ / s_; }
    float heightPoints() const { return h_ / s_; }
    // Premultiplied RGBA, rows top first.
    const std::vector<float>& pixels() const { return px_; }
    std::vector<float>& pixels() { return px_; }

    void save() { stack_.push_back(xf_); }
    void restore() {
        if (!stack_.empty()) {
            xf_ = stack_.back();
            stack_.pop_back();
        }
    }
    void translate(float x, float y);
    void rotate(float degrees);
    void scale(float sx, float sy);
    // Figures are drawn y-up from their feet: this flips the local y axis around a baseline.
    void flipY(float baselineY) {
        translate(0.f, baselineY);
        scale(1.f, -1.f);
    }

    // Fills the pixels of the local box (minX..maxX, minY..maxY) where `sdf(x, y) < 0`, with the
    // colour `paint(x, y)`, both in local units. `opacity` scales the coverage.
    template <class Sdf, class Paint>
    void fillShape(float minX, float minY, float maxX, float maxY, Sdf&& sdf, Paint&& paint,
                   float opacity = 1.f);

    void circle(V2 c, float r, Color col);
    void ellipse(V2 c, float rx, float ry, Color col);
    void roundRect(float x, float y, float w, float h, float r, Color col);
    void gradientRoundRect(float x, float y, float w, float h, float r, Color top, Color bottom);
    void capsule(V2 a, V2 b, float r, Color col);
    void polygon(const std::vector<V2>& pts, Color col);
    void ring(V2 c, float r, float width, Color col);
    void roundRectStroke(float x, float y, float w, float h, float r, float width, Color col);
    // Shapes with a dark rim, the game's cartoon look: the rim is drawn first, `rim` wide outside.
    void circleRim(V2 c, float r, Color fill, Color rimColor, float rim);
    void ellipseRim(V2 c, float rx, float ry, Color fill, Color rimColor, float rim);
    void roundRectRim(float x, float y, float w, float h, float r, Color fill, Color rimColor, float rim);
    void capsuleRim(V2 a, V2 b, float r, Color fill, Color rimColor, float rim);
    void polygonRim(const std::vector<V2>& pts, Color fill, Color rimColor, float rim);

    void clear(Color c);
    // Blends a coverage mask given in pixels of this canvas at pixel offset (x0, y0).
    void blendMask(const std::vector<float>& mask, int maskW, int maskH, int x0, int y0, Color col);
    // Multiplies every pixel's alpha (and premultiplied colour) by `factor`.
    void fade(float factor);

private:
    struct Xf {
        float a = 1.f, b = 0.f, c = 0.f, d = 1.f, e = 0.f, f = 0.f; // x' = a x + c y + e, y' = b x + d y + f
    };
    void blend(int x, int y, Color col, float coverage) {
        float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
        const float a = col.a * coverage;
        p[0] = col.r * a + p[0] * (1.f - a);
        p[1] = col.g * a + p[1] * (1.f - a);
        p[2] = col.b * a + p[2] * (1.f - a);
        p[3] = a + p[3] * (1.f - a);
    }

    int w_, h_;
    float s_;
    std::vector<float> px_;
    Xf xf_;
    std::vector<Xf> stack_;
};

template <class Sdf, class Paint>
void Canvas::fillShape(float minX, float minY, float maxX, float maxY, Sdf&& sdf, Paint&& paint,
                       float opacity) {
    const float det = xf_.a * xf_.d - xf_.b * xf_.c;
    if (std::fabs(det) < 1e-9f || opacity <= 0.f) {
        return;
    }
    // Local units to pixels, for the anti-aliasing ramp (uniform scales are exact).
    const float distScale = std::sqrt(std::fabs(det)) * s_;
    const float pad = 1.5f / distScale;
    minX -= pad;
    minY -= pad;
    maxX += pad;
    maxY += pad;
    float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
    const float cx[4] = {minX, maxX, minX, maxX}, cy[4] = {minY, minY, maxY, maxY};
    for (int i = 0; i < 4; ++i) {
        const float X = (xf_.a * cx[i] + xf_.c * cy[i] + xf_.e) * s_;
        const float Y = (xf_.b * cx[i] + xf_.d * cy[i] + xf_.f) * s_;
        bx0 = std::min(bx0, X);
        by0 = std::min(by0, Y);
        bx1 = std::max(bx1, X);
        by1 = std::max(by1, Y);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(bx0))),
              y0 = std::max(0, static_cast<int>(std::floor(by0)));
    const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(bx1))),
              y1 = std::min(h_ - 1, static_cast<int>(std::ceil(by1)));
    // Inverse transform: canvas points back to local units.
    const float ia = xf_.d / det, ib = -xf_.b / det, ic = -xf_.c / det, id = xf_.a / det;
    const float ie = -(ia * xf_.e + ic * xf_.f), iff = -(ib * xf_.e + id * xf_.f);
    for (int y = y0; y <= y1; ++y) {
        const float py = (y + 0.5f) / s_;
        for (int x = x0; x <= x1; ++x) {
            const float pxp = (x + 0.5f) / s_;
            const float lx = ia * pxp + ic * py + ie, ly = ib * pxp + id * py + iff;
            const float d = sdf(lx, ly) * distScale;
            const float cov = std::clamp(0.5f - d, 0.f, 1.f);
            if (cov <= 0.f) {
                continue;
            }
            blend(x, y, paint(lx, ly), cov * opacity);
        }
    }
}

} // namespace artgen

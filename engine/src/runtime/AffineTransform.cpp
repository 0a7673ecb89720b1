/*
 * Builds, joins and inverts 2D transforms that take a point to (a*x + c*y + tx, b*x + d*y + ty).
 */
#include "engine/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

AffineTransform AffineTransform::translation(float txPoints, float tyPoints) {
    AffineTransform t;
    t.tx = txPoints;
    t.ty = tyPoints;
    return t;
}

AffineTransform AffineTransform::scaling(float sx, float sy) {
    AffineTransform t;
    t.a = sx;
    t.d = sy;
    return t;
}

// At 90 degrees the point (1, 0) goes to (0, -1), which is clockwise with y pointing up.
AffineTransform AffineTransform::rotationClockwise(float degrees) {
    const float radians = degrees * 3.14159265358979323846f / 180.f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    AffineTransform t;
    t.a = c;
    t.b = -s;
    t.c = s;
    t.d = c;
    return t;
}

// Gives the upright box around the four moved corners, so a turned rectangle grows: a 2 x 2 square
// at 45 degrees becomes about 2.83 x 2.83.
Rect AffineTransform::apply(const Rect& r) const {
    const Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                       apply(Vec2(r.getMaxX(), r.getMaxY())), apply(Vec2(r.getMinX(), r.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// This transform acts first, then o. Scaling by 2 then moving by 3 takes x = 1 to 5; the other
// order gives 8.
AffineTransform AffineTransform::then(const AffineTransform& o) const {
    AffineTransform r;
    r.a = o.a * a + o.c * b;
    r.b = o.b * a + o.d * b;
    r.c = o.a * c + o.c * d;
    r.d = o.b * c + o.d * d;
    r.tx = o.a * tx + o.c * ty + o.tx;
    r.ty = o.b * tx + o.d * ty + o.ty;
    return r;
}

AffineTransform AffineTransform::inverted() const {
    const float det = a * d - b * c;
    // Without a usable determinant the result is the identity, with no other sign of failure.
    if (det == 0.f || !std::isfinite(det))
        return identity();
    const float inv = 1.f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // With scale 2 and tx = 6, det is 4 and this gives -12 / 4 = -3.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

} // namespace engine

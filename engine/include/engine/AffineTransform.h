// A 2D affine transform (a 2x2 matrix plus a translation) used for every node-to-parent and
// node-to-world conversion. Nodes build and cache them; renderers and hit tests apply them.
// Applying to a point: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
#pragma once

#include "engine/Types.h"

namespace engine {

struct AffineTransform {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
    float tx = 0.f, ty = 0.f;

    static constexpr AffineTransform identity() { return AffineTransform{}; }
    static AffineTransform translation(float txPoints, float tyPoints);
    static AffineTransform scaling(float sx, float sy);
    // Clockwise for positive degrees, as on screen with y up.
    static AffineTransform rotationClockwise(float degrees);

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Size applyToSize(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The axis-aligned box around the transformed rectangle.
    Rect apply(const Rect& r) const;

    // The transform that applies `*this` first and then `outer`.
    AffineTransform then(const AffineTransform& outer) const;
    // The inverse; a singular transform (a zero scale) yields the identity, so hit tests miss
    // harmlessly instead of producing infinities.
    AffineTransform inverted() const;
    bool isIdentity() const { return a == 1.f && b == 0.f && c == 0.f && d == 1.f && tx == 0.f && ty == 0.f; }
    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
    bool operator!=(const AffineTransform& o) const { return !(*this == o); }
};

} // namespace engine

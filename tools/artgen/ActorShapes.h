// Shapes the actor recipes share: angles in degrees, limb directions in figure space (y up) and
// star polygons. Each actor recipe file (heroes, pets, monsters, items) includes it.
#pragma once

#include "Canvas.h"

#include <cmath>
#include <vector>

namespace artgen {
namespace shapes {

constexpr float kPi = 3.14159265f;
inline float rad(float deg) {
    return deg * kPi / 180.f;
}
// Figure space is y up: an angle measured from straight down, turning towards +x (forward).
inline V2 dirDown(float deg, float len) {
    return {std::sin(rad(deg)) * len, -std::cos(rad(deg)) * len};
}
inline V2 dirUp(float deg, float len) {
    return {std::sin(rad(deg)) * len, std::cos(rad(deg)) * len};
}

inline std::vector<V2> star(float cx, float cy, float outer, float inner, int points, float rotDeg) {
    std::vector<V2> p;
    for (int i = 0; i < points * 2; ++i) {
        const float r = (i % 2 == 0) ? outer : inner;
        const float a = rad(rotDeg - 90.f + 180.f * i / points);
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return p;
}

} // namespace shapes
} // namespace artgen

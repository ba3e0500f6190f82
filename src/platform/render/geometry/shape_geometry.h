#pragma once
// Shapes as outlines of points, before any renderer sees them: pure arithmetic on the
// game's own vectors, tested without a renderer.
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace platform::geometry {

inline float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// (0, 0) for a vector too short to have a direction.
inline Vec2 normalized(Vec2 v) {
    const float len = v.length();
    return len > 1e-6f ? Vec2{v.x / len, v.y / len} : Vec2{0, 0};
}

// Positive when the outline turns clockwise on screen (y down).
float signedArea(std::span<const Vec2> points);
// Every corner turns the same way (straight runs do not count).
bool isConvex(std::span<const Vec2> points);

// A sensible segment count for a curve of `radiusPx` screen pixels (12 to 160).
int curveSegments(float radiusPx);
// Outlines in local units around the origin (for shapes that turn and scale).
void ellipseOutline(std::vector<Vec2>& out, Vec2 radii, int segments);
void roundedRectOutline(std::vector<Vec2>& out, Vec2 halfSize, float radius, int segmentsPerCorner);

}  // namespace platform::geometry

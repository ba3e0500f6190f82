#pragma once
// Splits a polygon outline into convex pieces Box2D can take (at most 8 corners each):
// a convex outline is kept whole or cut into fans, a concave one is ear-clipped into
// triangles, and an outline that crosses itself falls back to its convex hull.
#include <vector>

#include "platform/core/math.h"

namespace platform {

// `outline` in order, either winding, without the first point repeated at the end.
// Writes counter-clockwise pieces to `pieces` (cleared first); none for a degenerate outline.
void splitIntoConvexPieces(const std::vector<Vec2>& outline, std::vector<std::vector<Vec2>>& pieces,
                           int maxCorners = 8);

// Twice the signed area (positive when counter-clockwise).
float twiceSignedArea(const std::vector<Vec2>& polygon);

}  // namespace platform

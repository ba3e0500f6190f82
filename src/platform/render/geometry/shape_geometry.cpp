/*
 * Measures closed outlines and builds new ones around the origin. The last point joins back to the
 * first by index wrap-around, so builders never repeat the start to close a loop. Both builders
 * empty the caller's vector first and, for positive sizes, run clockwise with y down, which
 * signedArea reports as positive.
 */
#include "platform/render/geometry/shape_geometry.h"

#include <algorithm>
#include <cmath>

namespace platform::geometry {

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

float signedArea(std::span<const Vec2> p) {
    float a = 0;
    // Shoelace sum: the square (0,0), (2,0), (2,2), (0,2) adds 0 + 4 + 4 + 0, halved to 4.
    for (size_t i = 0, n = p.size(); i < n; ++i) a += cross(p[i], p[(i + 1) % n]);
    return a * 0.5f;
}

bool isConvex(std::span<const Vec2> p) {
    size_t n = p.size();
    if (n < 4) return true;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        float c = cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]);
        // Near-straight corners have no reliable sign, so they must not set or contradict the
        // turn.
        if (std::fabs(c) < 1e-4f) continue;
        int s = c > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    return true;
}

int curveSegments(float radiusPx) {
    const float n = std::ceil(2 * kPi * std::fabs(radiusPx) / 5.0f);
    // A NaN radius passes through to here and would fail the comparison below, giving 160.
    if (std::isnan(n)) return 12;
    // Comparing before the cast keeps huge or infinite values out of int; radius 40 gives 51.
    return n < 160 ? std::max(12, static_cast<int>(n)) : 160;
}

void ellipseOutline(std::vector<Vec2>& out, Vec2 radii, int segments) {
    out.clear();
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({radii.x * std::cos(a), radii.y * std::sin(a)});
    }
}

void roundedRectOutline(std::vector<Vec2>& out, Vec2 half, float radius, int segmentsPerCorner) {
    out.clear();
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    if (radius <= 0 || segmentsPerCorner < 1) {
        out.push_back({-half.x, -half.y});
        out.push_back({half.x, -half.y});
        out.push_back({half.x, half.y});
        out.push_back({-half.x, half.y});
        return;
    }
    const Vec2 centres[4] = {{half.x - radius, half.y - radius},
                             {-half.x + radius, half.y - radius},
                             {-half.x + radius, -half.y + radius},
                             {half.x - radius, -half.y + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        // Both arc ends are included, giving segmentsPerCorner + 1 points per corner; straight
        // sides are the gaps between arcs.
        for (int i = 0; i <= segmentsPerCorner; ++i) {
            float a = (static_cast<float>(corner) + static_cast<float>(i) / static_cast<float>(segmentsPerCorner)) * kPi * 0.5f;
            out.push_back({centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
        }
    }
}

}  // namespace platform::geometry

/*
 * Works in stages: tolerances come from the outline's extent, near-duplicate neighbours go, the
 * winding becomes counter-clockwise, and the outline is then fanned, ear-clipped or replaced by
 * its hull. The winding step must precede the convexity test and the ear clipping, since both read
 * a positive cross product as a left turn. The helpers share no state and pass points and pieces
 * through vectors. `epsArea` is compared with doubled areas and `sameSq` with squared distances,
 * so both grow with the square of the size.
 */
#include "platform/physics/convex_pieces.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979323846f;

float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Drops repeated neighbours (including the last point repeating the first).
void dropRepeats(const std::vector<Vec2>& in, std::vector<Vec2>& out, float sameSq) {
    out.clear();
    for (Vec2 p : in) {
        if (!out.empty()) {
            Vec2 d = p - out.back();
            // Measured from the last kept point, so a run of tiny steps still yields a point once
            // it has moved far enough.
            if (d.x * d.x + d.y * d.y <= sameSq) continue;
        }
        out.push_back(p);
    }
    while (out.size() > 1) {
        Vec2 d = out.back() - out.front();
        if (d.x * d.x + d.y * d.y > sameSq) break;
        out.pop_back();
    }
}

// Counter-clockwise, every corner turning left (or straight) and the turns adding up to
// one full turn: a convex outline that does not wind around twice.
bool isConvex(const std::vector<Vec2>& p, float epsArea) {
    size_t n = p.size();
    float turning = 0;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        if (cross(a, b, c) < -epsArea) return false;
        Vec2 e1 = b - a, e2 = c - b;
        // The signed turn at corner b. A square adds four quarter turns, 2π in all; a five-pointed
        // star turns left at every corner too but adds up to 4π and fails the limit below.
        turning += std::atan2(e1.x * e2.y - e1.y * e2.x, e1.x * e2.x + e1.y * e2.y);
    }
    return turning < 2 * kPi + 0.01f;
}

bool segmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float eps) {
    float d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
    // Each segment's ends must lie strictly on opposite sides of the other, so touching or
    // overlapping edges do not count. For (0,0)-(2,2) against (0,2)-(2,0) the values are 4, -4,
    // -4, 4: a crossing.
    return ((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) && ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps));
}

bool selfIntersects(const std::vector<Vec2>& p, float eps) {
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (segmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n], eps)) return true;
        }
    return false;
}

// Cuts a convex counter-clockwise outline into fans of at most `maxCorners` corners.
void fan(const std::vector<Vec2>& p, int maxCorners, std::vector<std::vector<Vec2>>& pieces) {
    int n = static_cast<int>(p.size());
    if (n <= maxCorners) {
        pieces.push_back(p);
        return;
    }
    // Every piece starts at p[0], and the next one begins at the corner where the last ended, so
    // neighbours share an edge. Ten corners with a limit of 8 give 0,1..7 and then 0,7,8,9. A
    // limit below 3 would never advance `start`; the caller rejects it.
    for (int start = 1; start < n - 1;) {
        int end = std::min(start + maxCorners - 2, n - 1);
        std::vector<Vec2> piece{p[0]};
        for (int i = start; i <= end; ++i) piece.push_back(p[static_cast<size_t>(i)]);
        pieces.push_back(std::move(piece));
        start = end;
    }
}

bool insideOrOnTriangle(Vec2 q, Vec2 a, Vec2 b, Vec2 c, float eps) {
    return cross(a, b, q) >= -eps && cross(b, c, q) >= -eps && cross(c, a, q) >= -eps;
}

// Ear clipping of a simple counter-clockwise outline; false when no ear can be found.
bool earClip(const std::vector<Vec2>& p, float epsArea, float sameSq, std::vector<std::vector<Vec2>>& pieces) {
    // Indices into `p` of the corners not yet cut off, still in outline order.
    std::vector<int> left(p.size());
    for (size_t i = 0; i < p.size(); ++i) left[i] = static_cast<int>(i);
    auto same = [&](Vec2 u, Vec2 v) {
        Vec2 d = u - v;
        return d.x * d.x + d.y * d.y <= sameSq;
    };
    while (left.size() > 3) {
        size_t m = left.size();
        bool clipped = false;
        // One corner goes per pass; the erase makes `m` and the neighbour positions stale, so the
        // search starts again.
        for (size_t i = 0; i < m && !clipped; ++i) {
            Vec2 a = p[static_cast<size_t>(left[(i + m - 1) % m])];
            Vec2 b = p[static_cast<size_t>(left[i])];
            Vec2 c = p[static_cast<size_t>(left[(i + 1) % m])];
            float turn = cross(a, b, c);
            if (std::fabs(turn) <= epsArea) {
                // A straight corner or a zero-width spike: dropping it changes no area.
                left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
            if (turn < 0) continue;  // reflex corner
            bool empty = true;
            for (size_t j = 0; j < m && empty; ++j) {
                if (j == i || j == (i + 1) % m || j == (i + m - 1) % m) continue;
                Vec2 q = p[static_cast<size_t>(left[j])];
                // An outline may touch itself at a corner. Such a twin lies on the triangle's edge
                // and would otherwise block the ear.
                if (same(q, a) || same(q, b) || same(q, c)) continue;
                if (insideOrOnTriangle(q, a, b, c, epsArea)) empty = false;
            }
            if (!empty) continue;
            pieces.push_back({a, b, c});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        // Triangles cut so far stay in `pieces`; the caller clears them before falling back to the
        // hull.
        if (!clipped) return false;
    }
    if (left.size() == 3) {
        Vec2 a = p[static_cast<size_t>(left[0])], b = p[static_cast<size_t>(left[1])], c = p[static_cast<size_t>(left[2])];
        // A sliver is left out, so success can still mean no pieces, which the caller checks.
        if (cross(a, b, c) > epsArea) pieces.push_back({a, b, c});
    }
    return true;
}

// Andrew's monotone chain; counter-clockwise, without straight corners.
std::vector<Vec2> convexHull(std::vector<Vec2> pts, float epsArea) {
    std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vec2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= epsArea) --k;
        hull[k++] = pts[i];
    }
    // The upper chain runs back from the second-to-last point; `lower` keeps it from popping
    // corners of the finished lower chain.
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= epsArea) --k;
        hull[k++] = pts[i];
    }
    // The upper chain ends on the starting point again, so that repeat is cut off.
    hull.resize(k > 0 ? k - 1 : 0);
    return hull;
}

}  // namespace

float twiceSignedArea(const std::vector<Vec2>& polygon) {
    float sum = 0;
    for (size_t i = 0, n = polygon.size(); i < n; ++i) {
        Vec2 a = polygon[i], b = polygon[(i + 1) % n];
        // Shoelace sum: the unit square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2.
        sum += a.x * b.y - a.y * b.x;
    }
    return sum;
}

void splitIntoConvexPieces(const std::vector<Vec2>& outline, std::vector<std::vector<Vec2>>& pieces, int maxCorners) {
    pieces.clear();
    if (outline.size() < 3 || maxCorners < 3) return;
    float minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY;
    for (Vec2 p : outline) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    float extent = std::max(maxX - minX, maxY - minY);
    if (!(extent > 0) || !std::isfinite(extent)) return;
    // Tolerances scale with the outline so that tiny and large pictures behave alike.
    float epsArea = 1e-6f * extent * extent;
    float sameSq = 1e-10f * extent * extent;

    std::vector<Vec2> p;
    dropRepeats(outline, p, sameSq);
    if (p.size() < 3) return;
    auto hullInstead = [&] {
        pieces.clear();
        std::vector<Vec2> hull = convexHull(p, epsArea);
        if (hull.size() >= 3) fan(hull, maxCorners, pieces);
    };
    // An outline that crosses itself has no inside to cut up; its hull is the fair stand-in.
    if (selfIntersects(p, epsArea)) return hullInstead();
    float area2 = twiceSignedArea(p);
    // Tested after the crossing check because the two halves of a bow tie can cancel to zero area,
    // yet it should get its hull. What is flat here has no crossing and yields no pieces.
    if (std::fabs(area2) <= epsArea) return;
    if (area2 < 0) std::reverse(p.begin(), p.end());

    if (isConvex(p, epsArea)) return fan(p, maxCorners, pieces);
    if (earClip(p, epsArea, sameSq, pieces) && !pieces.empty()) return;
    hullInstead();
}

}  // namespace platform

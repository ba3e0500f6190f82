/*
 * Erases cells of a cover grid under round brush stamps. Both stamps turn away an empty grid and
 * non-finite or negative input, find the rows the shape can reach, work out a slightly wide span
 * on each, trim it with an exact distance test and pass the rest to clearSpan. Stamps change cells
 * only there, so the running erased count and the dirty rectangle move together. The dirty
 * rectangle grows until takeDirtyRect hands it over and empties it.
 */
#include "platform/render/coverage_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Cell index range [x0, x1] on a row whose centres may lie in the continuous range [lo, hi],
// one cell wider on each side than rounding could lose, clipped to the row.
bool paddedSpan(double lo, double hi, int width, int& x0, int& x1) {
    // Written as a negation so that NaN fails too, as does the infinity to -infinity range
    // stampSegment is left with when nothing meets the row.
    if (!(lo <= hi)) return false;
    // Clamped before the casts, since converting an out-of-range double to int is undefined. The
    // limits reach one past the row, so a range far outside gives x0 > x1. With lo 2.2, hi 4.7 and
    // width 10 the result is 1 to 5, while the centres inside are those of cells 2 to 4.
    double first = std::clamp(std::ceil(lo - 0.5) - 1, 0.0, static_cast<double>(width));
    double last = std::clamp(std::floor(hi - 0.5) + 1, -1.0, static_cast<double>(width - 1));
    x0 = static_cast<int>(first);
    x1 = static_cast<int>(last);
    return x0 <= x1;
}

// Rows whose centres may lie in [top, bottom], clipped to the grid.
bool rowRange(double top, double bottom, int height, int& y0, int& y1) {
    if (!(top <= bottom)) return false;
    y0 = static_cast<int>(std::clamp(std::ceil(top - 0.5), 0.0, static_cast<double>(height)));
    y1 = static_cast<int>(std::clamp(std::floor(bottom - 0.5), -1.0, static_cast<double>(height - 1)));
    return y0 <= y1;
}

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

void CoverageGrid::resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // A grid with one side zero is stored as 0 by 0, so both sizes agree with the empty cell
    // array.
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
    cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 1);
    erased_ = 0;
    dirty_ = {0, 0, width_, height_};
}

void CoverageGrid::reset() {
    std::fill(cells_.begin(), cells_.end(), std::uint8_t{1});
    erased_ = 0;
    dirty_ = {0, 0, width_, height_};
}

int CoverageGrid::clearSpan(int y, int x0, int x1) {
    std::uint8_t* cell = cells_.data() + index(x0, y);
    int n = x1 - x0 + 1;
    int cleared = 0;
    for (int i = 0; i < n; ++i) {
        // Cells hold 1 or 0, so the sum counts those still covered.
        cleared += cell[i];
        cell[i] = 0;
    }
    if (cleared > 0) {
        erased_ += cleared;
        markDirty(y, x0, x1);
    }
    return cleared;
}

void CoverageGrid::markDirty(int y, int x0, int x1) {
    // An empty rectangle is replaced, not grown: a minimum with its zeros would stretch it to the
    // grid's corner.
    if (dirty_.empty()) {
        dirty_ = {x0, y, x1 + 1, y + 1};
        return;
    }
    dirty_.x0 = std::min(dirty_.x0, x0);
    dirty_.x1 = std::max(dirty_.x1, x1 + 1);
    dirty_.y0 = std::min(dirty_.y0, y);
    dirty_.y1 = std::max(dirty_.y1, y + 1);
}

int CoverageGrid::stampCircle(Vec2 center, float radius) {
    if (cells_.empty() || !finite(center) || !std::isfinite(radius) || radius < 0) return 0;
    const double cx = center.x, cy = center.y, r = radius, r2 = r * r;
    int y0, y1;
    if (!rowRange(cy - r, cy + r, height_, y0, y1)) return 0;
    int cleared = 0;
    for (int y = y0; y <= y1; ++y) {
        const double dy = (y + 0.5) - cy;
        const double dy2 = dy * dy;
        const double rest = r2 - dy2;
        // Rounding in rowRange may admit a row just outside the circle, and the square root needs
        // a value of zero or more.
        if (rest < 0) continue;
        const double half = std::sqrt(rest);
        int x0, x1;
        if (!paddedSpan(cx - half, cx + half, width_, x0, x1)) continue;
        // The padded ends are trimmed by the exact test, so the stamp agrees cell for cell
        // with "centre inside the circle".
        auto inside = [&](int x) {
            const double dx = (x + 0.5) - cx;
            return dx * dx + dy2 <= r2;
        };
        while (x0 <= x1 && !inside(x0)) ++x0;
        while (x1 >= x0 && !inside(x1)) --x1;
        if (x0 <= x1) cleared += clearSpan(y, x0, x1);
    }
    return cleared;
}

int CoverageGrid::stampSegment(Vec2 a, Vec2 b, float radius) {
    if (cells_.empty() || !finite(a) || !finite(b) || !std::isfinite(radius) || radius < 0) return 0;
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    // So short a segment has no usable direction, and the divisions by its length below need one
    // that is not zero.
    if (length2 < 1e-12) return stampCircle(a, radius);
    const double r = radius, r2 = r * r;
    const double length = std::sqrt(length2);
    // The sides of the swept band: the segment pushed out by the radius both ways.
    const double nx = -dy / length * r, ny = dx / length * r;
    // Listed in order around the band, so neighbours, last to first included, form its edges. From
    // (0,0) to (10,0) with radius 1 they are (0,1), (10,1), (10,-1) and (0,-1).
    const double corner[4][2] = {{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}};

    int y0, y1;
    if (!rowRange(std::min(ay, by) - r, std::max(ay, by) + r, height_, y0, y1)) return 0;
    int cleared = 0;
    for (int y = y0; y <= y1; ++y) {
        const double yc = y + 0.5;
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        auto include = [&](double x) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        };
        // The capsule is convex, so its row is one interval: the hull of the two end
        // circles' rows and the band's row.
        const double ends[2][2] = {{ax, ay}, {bx, by}};
        for (const auto& end : ends) {
            const double ex = end[0], ey = end[1];
            const double rest = r2 - (yc - ey) * (yc - ey);
            if (rest >= 0) {
                double half = std::sqrt(rest);
                include(ex - half);
                include(ex + half);
            }
        }
        for (int i = 0; i < 4; ++i) {
            const double* p = corner[i];
            const double* q = corner[(i + 1) % 4];
            if ((p[1] <= yc && yc <= q[1]) || (q[1] <= yc && yc <= p[1])) {
                // An edge lying along the row adds both its ends; interpolating would divide by
                // zero.
                if (p[1] == q[1]) {
                    include(p[0]);
                    include(q[0]);
                } else {
                    include(p[0] + (yc - p[1]) * (q[0] - p[0]) / (q[1] - p[1]));
                }
            }
        }
        int x0, x1;
        if (!paddedSpan(lo, hi, width_, x0, x1)) continue;
        auto inside = [&](int x) {
            const double px = (x + 0.5) - ax, py = yc - ay;
            // The nearest point's place along the segment. Holding it to 0..1 measures cells
            // beyond an end from that end, which rounds the caps.
            const double t = std::clamp((px * dx + py * dy) / length2, 0.0, 1.0);
            const double ex = px - t * dx, ey = py - t * dy;
            return ex * ex + ey * ey <= r2;
        };
        while (x0 <= x1 && !inside(x0)) ++x0;
        while (x1 >= x0 && !inside(x1)) --x1;
        if (x0 <= x1) cleared += clearSpan(y, x0, x1);
    }
    return cleared;
}

float CoverageGrid::naiveErasedFraction() const {
    if (cells_.empty()) return 0.0f;
    std::size_t erased = 0;
    for (std::uint8_t c : cells_) erased += c == 0 ? 1 : 0;
    return static_cast<float>(erased) / static_cast<float>(cells_.size());
}

CellRect CoverageGrid::takeDirtyRect() {
    CellRect taken = dirty_;
    dirty_ = {};
    return taken;
}

}  // namespace platform

// The coverage grid under a scratch cover: which cells a stamp clears, the running erased
// count against a full recount and a brute-force model, and the dirty rect the cover
// texture is refreshed from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "platform/render/coverage_grid.h"

using namespace platform;

namespace {

// Brute-force shape tests, one cell centre at a time: the model the grid must agree with.
bool centreInCircle(int x, int y, Vec2 c, float r) {
    // Cells are judged by their centre, half a cell in from the corner. The edge counts as inside:
    // with centre 50.5 and radius 5, cell 55 has its centre at 55.5, so 25 <= 25 and it is erased.
    double dx = (x + 0.5) - static_cast<double>(c.x), dy = (y + 0.5) - static_cast<double>(c.y);
    return dx * dx + dy * dy <= static_cast<double>(r) * r;
}

bool centreInCapsule(int x, int y, Vec2 a, Vec2 b, float r) {
    double px = (x + 0.5) - a.x, py = (y + 0.5) - a.y;
    double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    double len2 = dx * dx + dy * dy;
    // t is how far along the segment the nearest point lies, clamped so that beyond either end the
    // distance is taken to that end, which rounds the caps. A segment of no length would divide by
    // zero, so t stays 0 and the shape becomes a circle around a.
    double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
    double ex = px - t * dx, ey = py - t * dy;
    return ex * ex + ey * ey <= static_cast<double>(r) * r;
}

// A plain bool-per-cell copy of the grid, stamped by testing every cell.
struct ReferenceGrid {
    int w, h;
    std::vector<bool> erased;
    ReferenceGrid(int w_, int h_) : w(w_), h(h_), erased(static_cast<size_t>(w_ * h_), false) {}
    // Returns how many cells this stamp newly erased, not how many lie inside the shape. The
    // grid's stamp calls return the same figure, so the two can be compared directly, even on a
    // partly erased grid.
    template <class Inside>
    int stamp(Inside inside) {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!erased[static_cast<size_t>(y * w + x)] && inside(x, y)) {
                    erased[static_cast<size_t>(y * w + x)] = true;
                    ++n;
                }
        return n;
    }
};

// The sizes are asserted first because the loops index both grids by the reference's size. covered
// and erased are opposites, so equal values mean a mismatch. Mismatches are summed so that a bad
// stamp gives one failure instead of thousands.
void expectSameCells(const CoverageGrid& grid, const ReferenceGrid& ref) {
    ASSERT_EQ(grid.width(), ref.w);
    ASSERT_EQ(grid.height(), ref.h);
    int mismatches = 0;
    for (int y = 0; y < ref.h; ++y)
        for (int x = 0; x < ref.w; ++x)
            if (grid.covered(x, y) == ref.erased[static_cast<size_t>(y * ref.w + x)]) ++mismatches;
    EXPECT_EQ(mismatches, 0);
}

// The realistic cover: 5.6 x 6 world units at 48 cells a unit.
constexpr int kW = 269, kH = 288;

TEST(CoverageGrid, FreshGridIsFullyCoveredAndWhollyDirty) {
    CoverageGrid grid(kW, kH);
    EXPECT_EQ(grid.erasedFraction(), 0.0f);
    EXPECT_EQ(grid.naiveErasedFraction(), 0.0f);
    EXPECT_EQ(grid.cellCount(), kW * kH);
    // Taking the rect also clears it: the first call hands over the whole grid and the second
    // finds nothing.
    EXPECT_EQ(grid.takeDirtyRect(), (CellRect{0, 0, kW, kH}));
    EXPECT_TRUE(grid.takeDirtyRect().empty());
}

TEST(CoverageGrid, RubbingEverywhereReadsExactlyOne) {
    CoverageGrid grid(kW, kH);
    // Passes lie 17 cells apart, so a cell centre is at most 8.5 from the nearest one, well within
    // the brush.
    const float r = 17;
    // Back-and-forth passes from beyond one side to beyond the other, closer together
    // than the brush is wide, starting and ending past the edges: every cell is swept,
    // and stamps clipped to the grid count each cell once.
    for (float y = -r / 2; y < kH + r; y += r) {
        // The cast drops the fraction toward zero: y / r runs -0.5, 0.5, 1.5, 2.5, giving 0, 0, 1,
        // 2. The first two passes therefore both go right, and the direction alternates after
        // that.
        bool rightward = static_cast<int>(y / r) % 2 == 0;
        Vec2 a{-r, y}, b{kW + r, y};
        grid.stampSegment(rightward ? a : b, rightward ? b : a, r);
    }
    EXPECT_EQ(grid.erasedCount(), grid.cellCount());
    // Compared exactly, with no tolerance: a fraction that only comes near one fails here.
    EXPECT_EQ(grid.erasedFraction(), 1.0f);
    EXPECT_EQ(grid.naiveErasedFraction(), 1.0f);
}

// One circle to stamp, in cell units, where cell (x, y) spans x to x + 1 and y to y + 1.
struct CircleCase {
    const char* what;
    Vec2 center;
    float radius;
    bool interior;  // whole circle on the grid: its share is close to pi r^2 / area
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const CircleCase& c, std::ostream* os) { *os << c.what; }

class SingleStamp : public ::testing::TestWithParam<CircleCase> {};

TEST_P(SingleStamp, ClearsExactlyTheCellsWhoseCentreIsInside) {
    const CircleCase& c = GetParam();
    CoverageGrid grid(kW, kH);
    ReferenceGrid ref(kW, kH);
    // The grid starts fully covered, so the newly erased count from the model is also the expected
    // running total.
    int expected = ref.stamp([&](int x, int y) { return centreInCircle(x, y, c.center, c.radius); });

    EXPECT_EQ(grid.stampCircle(c.center, c.radius), expected);
    EXPECT_EQ(grid.erasedCount(), expected);
    EXPECT_EQ(grid.erasedFraction(), grid.naiveErasedFraction());
    // A few units of rounding are allowed here because this division may not be rounded as the
    // grid's own is. The comparison with the recount above allows none.
    EXPECT_FLOAT_EQ(grid.erasedFraction(), static_cast<float>(expected) / (kW * kH));
    expectSameCells(grid, ref);
    if (c.interior) {
        // Every cell the boundary gets into lies within half a diagonal of the circle, so
        // the count differs from the area by at most that ring's area.
        double area = std::numbers::pi * c.radius * c.radius;
        // The circumference times a whole cell diagonal, half of it on each side of the circle.
        // For radius 17 the area is about 908 cells and the ring about 151, so a count from 757 to
        // 1059 passes.
        double ring = 2 * std::numbers::pi * c.radius * std::sqrt(2.0);
        EXPECT_NEAR(expected, area, ring);
        EXPECT_NEAR(grid.erasedFraction(), area / (kW * kH), ring / (kW * kH));
    }
}

// The two 0.4 circles differ only in position. At (10.5, 10.5) the circle sits on a cell centre
// and erases that one cell; at (10, 10) the nearest centres are about 0.71 away and it erases
// none.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SingleStamp,
    ::testing::Values(CircleCase{"centred on a cell", {100.5f, 120.5f}, 17.0f, true},
                      CircleCase{"on a cell corner", {100.0f, 120.0f}, 17.0f, true},
                      CircleCase{"radius through cell centres", {50.5f, 50.5f}, 5.0f, true},
                      CircleCase{"odd offset", {133.37f, 71.91f}, 23.6f, true},
                      CircleCase{"large", {134.5f, 144.0f}, 100.0f, true},
                      CircleCase{"smaller than a cell", {10.5f, 10.5f}, 0.4f, false},
                      CircleCase{"between centres", {10.0f, 10.0f}, 0.4f, false},
                      CircleCase{"over the top-left corner", {2.0f, 3.0f}, 12.0f, false},
                      CircleCase{"over the bottom-right corner", {kW - 1.0f, kH + 4.0f}, 12.0f, false},
                      CircleCase{"wholly outside", {-40.0f, 100.0f}, 12.0f, false},
                      CircleCase{"covers the whole grid", {134.0f, 144.0f}, 400.0f, false}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "on a
        // cell corner" becomes "on_a_cell_corner". Names must stay distinct after this
        // replacement. The cast is needed because isalnum is undefined for negative char values.
        std::string name = info.param.what;
        std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

TEST(CoverageGrid, StampingTheSameSpotTwiceCountsItOnce) {
    CoverageGrid grid(kW, kH);
    int first = grid.stampCircle({80, 90}, 10);
    // Without this, a stamp that erased nothing would satisfy the zero checks below.
    EXPECT_GT(first, 0);
    EXPECT_EQ(grid.stampCircle({80, 90}, 10), 0);
    EXPECT_EQ(grid.stampCircle({80, 90}, 6), 0);
    EXPECT_EQ(grid.erasedCount(), first);
    EXPECT_EQ(grid.erasedFraction(), grid.naiveErasedFraction());
}

struct SegmentCase {
    const char* what;
    Vec2 a, b;
    float radius;
};

void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.what; }

class SegmentStamp : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentStamp, SweepsTheWholeCapsuleWithNoGap) {
    const SegmentCase& c = GetParam();
    CoverageGrid grid(kW, kH);
    ReferenceGrid ref(kW, kH);
    // The capsule is the set of points within the radius of the segment, which is what a round
    // brush covers when dragged from a to b.
    int expected = ref.stamp([&](int x, int y) { return centreInCapsule(x, y, c.a, c.b, c.radius); });
    EXPECT_EQ(grid.stampSegment(c.a, c.b, c.radius), expected);
    expectSameCells(grid, ref);
    EXPECT_EQ(grid.erasedFraction(), grid.naiveErasedFraction());

    // Points along the path, well inside the brush, are all cleared: nothing is left
    // between the two ends however far apart they are.
    for (int i = 0; i <= 64; ++i) {
        float t = i / 64.0f;
        Vec2 p = c.a + (c.b - c.a) * t;
        // floor, not a plain cast: a cast would turn -0.5 into 0 and treat a point off the grid as
        // lying in the first column or row.
        int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
        // Points off the grid have no cell to ask about. Brushes under 1 are skipped because a
        // point can be about 0.71 from the centre of its own cell, so a thin brush may rightly
        // leave that cell covered.
        if (x < 0 || y < 0 || x >= kW || y >= kH || c.radius < 1) continue;
        EXPECT_FALSE(grid.covered(x, y)) << "gap at t=" << t;
    }
}

// The strokes cover each way the sweep can meet the grid: ends inside, one end or both outside,
// and no contact at all. At y = -30 a brush of 15 reaches only -15, so that case must return 0.
// The one with no length must act as a circle.
INSTANTIATE_TEST_SUITE_P(
    Strokes, SegmentStamp,
    ::testing::Values(SegmentCase{"horizontal", {10.5f, 50.5f}, {250.5f, 50.5f}, 4.0f},
                      SegmentCase{"vertical", {30.2f, 5.0f}, {30.2f, 280.0f}, 6.5f},
                      SegmentCase{"steep diagonal", {20.0f, 270.0f}, {60.0f, 10.0f}, 3.0f},
                      SegmentCase{"shallow diagonal", {5.3f, 100.7f}, {262.1f, 131.4f}, 9.25f},
                      SegmentCase{"thin brush", {12.0f, 12.0f}, {200.0f, 150.0f}, 1.0f},
                      SegmentCase{"from outside in", {-80.0f, -40.0f}, {120.0f, 130.0f}, 12.0f},
                      SegmentCase{"across and out", {-50.0f, 140.0f}, {kW + 50.0f, 150.0f}, 15.0f},
                      SegmentCase{"wholly outside", {-50.0f, -30.0f}, {kW + 50.0f, -30.0f}, 15.0f},
                      SegmentCase{"shorter than a cell", {77.0f, 88.0f}, {77.3f, 88.2f}, 8.0f},
                      SegmentCase{"no length", {77.0f, 88.0f}, {77.0f, 88.0f}, 8.0f}),
    [](const auto& info) {
        std::string name = info.param.what;
        std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

TEST(CoverageGrid, RunningCountMatchesRecountAndModelOverRandomStamps) {
    // A smaller grid so the brute-force model stays quick.
    const int w = 97, h = 131;
    CoverageGrid grid(w, h);
    ReferenceGrid ref(w, h);
    // A fixed seed repeats the same stamps on every run with the same standard library, so a
    // failing stamp number can be reproduced.
    std::mt19937 rng(20240611);
    // Centres fall up to 20 cells outside the grid and radii go up to 25, so the run mixes stamps
    // that are inside, clipped and wholly missed.
    std::uniform_real_distribution<float> px(-20, w + 20), py(-20, h + 20), pr(0.3f, 25);
    int total = 0;
    for (int i = 0; i < 400; ++i) {
        Vec2 a{px(rng), py(rng)};
        float r = pr(rng);
        int got, want;
        if (i % 3 == 0) {
            got = grid.stampCircle(a, r);
            want = ref.stamp([&](int x, int y) { return centreInCircle(x, y, a, r); });
        } else {
            Vec2 b{px(rng), py(rng)};
            got = grid.stampSegment(a, b, r);
            want = ref.stamp([&](int x, int y) { return centreInCapsule(x, y, a, b, r); });
        }
        // Stops at the first difference, since each later stamp builds on the cells this one left.
        ASSERT_EQ(got, want) << "stamp " << i;
        total += got;
        ASSERT_EQ(grid.erasedFraction(), grid.naiveErasedFraction()) << "stamp " << i;
    }
    EXPECT_EQ(grid.erasedCount(), total);
    expectSameCells(grid, ref);
    // Guards the test itself: the stamps must have erased a good share of the grid for the
    // agreement to mean much.
    EXPECT_GT(grid.erasedFraction(), 0.5f);
}

// Bounding box of the cells that differ between two snapshots.
CellRect changedCells(const std::vector<bool>& before, const CoverageGrid& grid) {
    // Starts inside out, so the first changed cell sets all four bounds. The upper bounds are one
    // past the last cell: a change in column 5 alone gives 5 to 6. With no change the box stays
    // inside out and is returned as the default rect.
    CellRect r{grid.width(), grid.height(), 0, 0};
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x)
            if (before[static_cast<size_t>(y * grid.width() + x)] != grid.covered(x, y)) {
                r.x0 = std::min(r.x0, x), r.y0 = std::min(r.y0, y);
                r.x1 = std::max(r.x1, x + 1), r.y1 = std::max(r.y1, y + 1);
            }
    return r.empty() ? CellRect{} : r;
}

// Stored row by row, matching the index changedCells uses. It must be taken before the stamp it is
// compared across.
std::vector<bool> snapshot(const CoverageGrid& grid) {
    std::vector<bool> s;
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x) s.push_back(grid.covered(x, y));
    return s;
}

TEST(CoverageGrid, DirtyRectIsTheBoxOfChangedCells) {
    CoverageGrid grid(kW, kH);
    // Drops the whole-grid rect a new grid starts with; otherwise the first stamp's box would be
    // hidden in it.
    grid.takeDirtyRect();

    auto before = snapshot(grid);
    grid.stampCircle({40.3f, 60.8f}, 9.5f);
    EXPECT_EQ(grid.takeDirtyRect(), changedCells(before, grid));

    // Two stamps between reads: one box around both.
    before = snapshot(grid);
    grid.stampCircle({200, 30}, 5);
    grid.stampSegment({100, 250}, {130, 270}, 4);
    CellRect both = grid.takeDirtyRect();
    EXPECT_EQ(both, changedCells(before, grid));
    // Bounds worked out by hand, apart from the helper: the circle reaches left to column 195, and
    // the segment ends at y = 270 with a radius of 4.
    EXPECT_LE(both.x0, 195);
    EXPECT_GE(both.y1, 270);

    // Nothing new erased: nothing to refresh.
    grid.stampCircle({40.3f, 60.8f}, 9.5f);
    // Reaches only to -80, so it touches no cell and must not widen the rect.
    grid.stampCircle({-100, -100}, 20);
    EXPECT_TRUE(grid.takeDirtyRect().empty());

    // Partly erased already: only the rows and columns that changed.
    before = snapshot(grid);
    // This centre is 14.2 below the first one and the radii add up to 19, so the circles overlap
    // and the top of this one is already erased.
    grid.stampCircle({40.3f, 75.0f}, 9.5f);
    EXPECT_EQ(grid.takeDirtyRect(), changedCells(before, grid));
}

TEST(CoverageGrid, ResetCoversEverythingAgain) {
    CoverageGrid grid(kW, kH);
    grid.stampSegment({0, 0}, {kW, kH}, 30);
    // Emptied here so that the full rect read at the end can only come from reset().
    grid.takeDirtyRect();
    ASSERT_GT(grid.erasedFraction(), 0.1f);
    grid.reset();
    EXPECT_EQ(grid.erasedFraction(), 0.0f);
    EXPECT_EQ(grid.naiveErasedFraction(), 0.0f);
    EXPECT_TRUE(grid.covered(kW / 2, kH / 2));
    EXPECT_EQ(grid.takeDirtyRect(), (CellRect{0, 0, kW, kH}));
}

TEST(CoverageGrid, DegenerateInputsEraseNothing) {
    // A grid without cells must report a fraction of 0, where dividing 0 by 0 would give NaN.
    CoverageGrid empty(0, 10);
    EXPECT_EQ(empty.cellCount(), 0);
    EXPECT_EQ(empty.stampCircle({0, 0}, 5), 0);
    EXPECT_EQ(empty.stampSegment({0, 0}, {3, 3}, 5), 0);
    EXPECT_EQ(empty.erasedFraction(), 0.0f);
    EXPECT_EQ(empty.naiveErasedFraction(), 0.0f);

    CoverageGrid grid(40, 30);
    const float nan = std::nanf("");
    const float inf = INFINITY;
    EXPECT_EQ(grid.stampCircle({nan, 10}, 5), 0);
    EXPECT_EQ(grid.stampCircle({10, 10}, nan), 0);
    EXPECT_EQ(grid.stampCircle({10, 10}, -1), 0);
    EXPECT_EQ(grid.stampCircle({inf, 10}, 5), 0);
    EXPECT_EQ(grid.stampSegment({10, 10}, {inf, 10}, 5), 0);
    // Finite, but far outside the range of int. Converting such a bound to int without limiting it
    // first is undefined behaviour.
    EXPECT_EQ(grid.stampCircle({1e30f, -1e30f}, 5), 0);
    // Row centres 8.5 to 11.5 are within 2 of y = 10, while 7.5 and 12.5 are not: 4 rows of 40
    // cells make 160.
    EXPECT_EQ(grid.stampSegment({-1e6f, 10}, {1e6f, 10}, 2), 160);  // rows 8 to 11, end to end
    EXPECT_EQ(grid.erasedFraction(), grid.naiveErasedFraction());
}

}  // namespace

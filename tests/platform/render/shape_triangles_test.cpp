// The triangles of filled shapes and strokes, as arithmetic alone (no renderer): how many,
// where, in which colour, that they cover the shape once, and what degenerate sizes give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/render/geometry/shape_geometry.h"
#include "platform/render/geometry/shape_triangles.h"

namespace {

using namespace platform;
using namespace platform::geometry;

constexpr float kAny = std::numeric_limits<float>::quiet_NaN();  // not checked
constexpr DrawColor kInk{200, 100, 50, 255};
constexpr DrawColor kGlass{20, 160, 220, 128};

DrawColor clearOf(DrawColor c) { return {c.r, c.g, c.b, 0}; }
Vec2 pos(const DrawVertex& v) { return {v.position.x, v.position.y}; }

// Twice the signed area of the triangle starting at indices[first].
float turnOf(const ShapeMesh& m, std::size_t first) {
    Vec2 a = pos(m.vertices[m.indices[first]]), b = pos(m.vertices[m.indices[first + 1]]),
         c = pos(m.vertices[m.indices[first + 2]]);
    return cross(b - a, c - b);
}

// The outline made of every other vertex, from `offset` (0: the solid edge, 1: the rim's).
float ringArea(const ShapeMesh& m, std::size_t n, std::size_t offset) {
    std::vector<Vec2> ring;
    for (std::size_t i = 0; i < n; ++i) ring.push_back(pos(m.vertices[2 * i + offset]));
    return signedArea(ring);
}

std::vector<Vec2> roundedRect(DrawRectF r, float radius) {
    std::vector<Vec2> out;
    roundedRectPolygon(out, r, radius);
    return out;
}
std::vector<Vec2> ellipse(Vec2 centre, Vec2 radii, float angleDeg) {
    std::vector<Vec2> out;
    ellipsePolygon(out, centre, radii, angleDeg);
    return out;
}

struct FillCase {
    std::string name;
    std::vector<Vec2> outline;
    bool convex, plainInside;
    DrawColor color;
    int solidTriangles;  // -1: a plain rectangle inside, and a band of triangles round it
    Vec2 lo, hi;         // the outline's own bounds
    enum { Plain, SharpTips, Flat } kind;  // sharp tips reach further than half a pixel along
                                           // one axis, less along the other; a flat shape has no
                                           // area: only counts, colours and bounds are checked
};

TEST(ShapeTriangles, FilledShapesCoverTheirOutlineOnceWithASoftRim) {
    const std::vector<Vec2> square{{10, 20}, {110, 20}, {110, 120}, {10, 120}};
    const std::vector<Vec2> backwards{{10, 120}, {110, 120}, {110, 20}, {10, 20}};
    const std::vector<Vec2> arrow{{0, 0}, {100, 50}, {0, 100}, {40, 50}};
    // Ear clipping from a corner that is no ear: a notch the tip's triangle would cover, and
    // the inner corner of an L.
    const std::vector<Vec2> deepArrow{{100, 50}, {0, 100}, {90, 50}, {0, 0}};
    const std::vector<Vec2> ell{{40, 40}, {40, 100}, {0, 100}, {0, 0}, {100, 0}, {100, 40}};
    const std::vector<Vec2> star{{50, 0}, {60, 40}, {100, 50}, {60, 60}, {50, 100}, {40, 60}, {0, 50}, {40, 40}};
    const FillCase cases[] = {
        {"square as a strip", square, true, false, kInk, 2, {10, 20}, {110, 120}, FillCase::Plain},
        {"square the other way round", backwards, true, false, kGlass, 2, {10, 20}, {110, 120}, FillCase::Plain},
        {"square with a plain inside", square, true, true, kInk, -1, {10, 20}, {110, 120}, FillCase::Plain},
        {"circle", ellipse({50, 50}, {41, 41}, 0), true, false, kGlass, 52 - 2, {9, 9}, {91, 91}, FillCase::Plain},
        {"circle with a plain inside", ellipse({50, 50}, {41, 41}, 0), true, true, kInk, -1, {9, 9}, {91, 91}, FillCase::Plain},
        {"ellipse turned upright", ellipse({200, 300}, {60, 20}, 90), true, false, kInk, 76 - 2, {180, 240}, {220, 360},
         FillCase::Plain},
        {"rounded rectangle with a plain inside", roundedRect({100, 200, 300, 120}, 20), true, true, kGlass, -1,
         {100, 200}, {400, 320}, FillCase::Plain},
        {"small rounded rectangle: no plain inside", roundedRect({0, 0, 40, 40}, 6), true, true, kInk, 4 * 4 - 2,
         {0, 0}, {40, 40}, FillCase::Plain},
        {"concave arrow", arrow, false, true, kInk, 2, {0, 0}, {100, 100}, FillCase::SharpTips},
        {"deep arrow from its tip", deepArrow, false, false, kInk, 2, {0, 0}, {100, 100}, FillCase::SharpTips},
        {"L from its inner corner", ell, false, false, kGlass, 4, {0, 0}, {100, 100}, FillCase::Plain},
        {"concave star", star, false, false, kGlass, 6, {0, 0}, {100, 100}, FillCase::SharpTips},
        {"circle of no radius", ellipse({30, 40}, {0, 0}, 0), true, true, kInk, 12 - 2, {30, 40}, {30, 40},
         FillCase::Flat},
        {"rounded rectangle of no width", roundedRect({50, 60, 0, 40}, 8), true, true, kInk, 2, {50, 60}, {50, 100},
         FillCase::Flat},
        {"circle smaller than a pixel", ellipse({5, 5}, {0.3f, 0.3f}, 0), true, true, kGlass, 12 - 2, {4.7f, 4.7f},
         {5.3f, 5.3f}, FillCase::Flat},
    };
    ShapeMesh mesh;
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t n = c.outline.size();
        for (Vec2 p : c.outline) {
            EXPECT_NEAR(std::clamp(p.x, c.lo.x, c.hi.x), p.x, 0.01f);
            EXPECT_NEAR(std::clamp(p.y, c.lo.y, c.hi.y), p.y, 0.01f);
        }
        const FilledShape shape = featheredFill(mesh, c.outline, c.convex, c.color, c.plainInside);
        const bool hole = c.solidTriangles < 0;
        ASSERT_EQ(mesh.vertices.size(), 2 * n + (hole ? 4 : 0));
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        for (int i : mesh.indices) ASSERT_TRUE(i >= 0 && static_cast<std::size_t>(i) < mesh.vertices.size());
        EXPECT_EQ(mesh.indices.size() - static_cast<std::size_t>(shape.solidIndices), 6 * n) << "two a rim edge";
        EXPECT_EQ(hole, shape.hole.w > 0 && shape.hole.h > 0);
        if (!hole) {
            EXPECT_EQ(shape.solidIndices, 3 * c.solidTriangles);
        }

        // Solid inside, clear rim; the rectangle's corners solid too.
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            const bool rim = i < 2 * n && i % 2 == 1;
            EXPECT_EQ(mesh.vertices[i].color, rim ? clearOf(c.color) : c.color) << "vertex " << i;
            EXPECT_TRUE(std::isfinite(mesh.vertices[i].position.x) && std::isfinite(mesh.vertices[i].position.y));
        }

        // Half a pixel in and out of the outline (a corner of a square moves along both axes).
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (std::size_t i = 1; i < 2 * n; i += 2) {
            Vec2 p = pos(mesh.vertices[i]);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        if (c.kind == FillCase::Flat) {
            for (const DrawVertex& v : mesh.vertices) {
                EXPECT_GE(v.position.x, c.lo.x - 1.01f);
                EXPECT_LE(v.position.x, c.hi.x + 1.01f);
                EXPECT_GE(v.position.y, c.lo.y - 1.01f);
                EXPECT_LE(v.position.y, c.hi.y + 1.01f);
            }
            continue;
        }
        if (c.kind == FillCase::Plain) {
            EXPECT_NEAR(lo.x, c.lo.x - 0.5f, 0.01f);
            EXPECT_NEAR(lo.y, c.lo.y - 0.5f, 0.01f);
            EXPECT_NEAR(hi.x, c.hi.x + 0.5f, 0.01f);
            EXPECT_NEAR(hi.y, c.hi.y + 0.5f, 0.01f);
        }
        // Each point moves in and out by the same step, outwards off its next edge: half a
        // pixel off both its edges, never more than a pixel (a very sharp tip is held back).
        const float orient = signedArea(c.outline) > 0 ? 1.0f : -1.0f;
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 in = pos(mesh.vertices[2 * i]) - c.outline[i], out = pos(mesh.vertices[2 * i + 1]) - c.outline[i];
            const Vec2 edge = c.outline[(i + 1) % n] - c.outline[i];
            EXPECT_NEAR(in.x, -out.x, 1e-3f);
            EXPECT_NEAR(in.y, -out.y, 1e-3f);
            EXPECT_GT(dot(out, Vec2{edge.y, -edge.x} * orient), 0) << "point " << i;
            if (c.kind == FillCase::Plain) {
                EXPECT_GE(out.length(), 0.5f - 1e-3f) << "point " << i;
            }
            EXPECT_LE(out.length(), 1.0f + 1e-3f) << "point " << i;
        }

        // Every triangle turns the outline's way, so none folds over another; their areas add
        // up to the shrunk outline's (solid) and to the grown one's (with the rim): once each.
        double solid = 0, all = 0;
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            const float turn = turnOf(mesh, t) * orient;
            EXPECT_GE(turn, -1e-3f) << "triangle " << t / 3;
            (t < static_cast<std::size_t>(shape.solidIndices) ? solid : all) += turn * 0.5;
        }
        const double plain = double(shape.hole.w) * shape.hole.h;
        all += solid + plain;
        solid += plain;
        EXPECT_NEAR(solid, ringArea(mesh, n, 0) * orient, 0.5);
        EXPECT_NEAR(all, ringArea(mesh, n, 1) * orient, 0.5);
        if (hole) {
            EXPECT_GE(shape.hole.x, c.lo.x + 2);
            EXPECT_GE(shape.hole.y, c.lo.y + 2);
            EXPECT_LE(shape.hole.x + shape.hole.w, c.hi.x - 2);
            EXPECT_LE(shape.hole.y + shape.hole.h, c.hi.y - 2);
            EXPECT_GT(plain, 0.3 * ringArea(mesh, n, 0) * orient) << "most of a large fill is plain";
        }
    }
}

struct StrokeCase {
    std::string name;
    std::vector<Vec2> path;
    float startWidth, endWidth;
    std::size_t kept;
    std::uint8_t coreAlphaStart, coreAlphaEnd;
    bool sharpTurns;    // at every inner point
    Vec2 lo, hi;        // the band's bounds (kAny: not checked)
    float area;         // the band's area (kAny: not checked)
};

TEST(ShapeTriangles, StrokesAreABandWithASoftRimMitredAtTheJoins) {
    const DrawColor ink{10, 20, 30, 200};
    const StrokeCase cases[] = {
        {"straight", {{0, 0}, {100, 0}}, 10, 10, 2, 200, 200, false, {0, -5.5f}, {100, 5.5f}, 100 * 11},
        {"repeated points dropped", {{0, 0}, {0.001f, 0}, {50, 0}, {50, 0.005f}, {100, 0}}, 4, 4, 3, 200, 200, false,
         {0, -2.5f}, {100, 2.5f}, 100 * 5},
        {"tapering to nothing", {{0, 0}, {0, 80}}, 8, 0, 2, 200, 0, false, {-4.5f, 0}, {4.5f, 80}, (9 + 1) * 0.5f * 80},
        {"thinner than its rim: fades", {{0, 0}, {100, 0}}, 0.5f, 0.5f, 2, 100, 100, false, {0, -0.75f}, {100, 0.75f},
         100 * 1.5f},
        {"gentle turn", {{0, 0}, {50, 0}, {100, 50}}, 6, 6, 3, 200, 200, false, {kAny, kAny}, {kAny, kAny}, kAny},
        {"right angle, mitred", {{0, 0}, {50, 0}, {50, 50}}, 10, 10, 3, 200, 200, true, {0, -5.5f}, {55.5f, 50}, kAny},
        {"hairpin, blunted", {{0, 0}, {50, 0}, {0, 1}}, 10, 10, 3, 200, 200, true, {kAny, kAny}, {kAny, kAny}, kAny},
    };
    ShapeMesh mesh;
    StrokePath path;
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(c.name);
        path.set(c.path, c.startWidth, c.endWidth);
        ASSERT_EQ(path.points.size(), c.kept);
        for (std::size_t i = 1; i + 1 < c.kept; ++i) EXPECT_EQ(path.sharpTurnAt(i), c.sharpTurns) << "point " << i;
        strokeBand(mesh, path, ink);
        ASSERT_EQ(mesh.vertices.size(), 4 * c.kept);
        ASSERT_EQ(mesh.indices.size(), 18 * (c.kept - 1));  // three bands of two triangles per piece
        for (int i : mesh.indices) ASSERT_TRUE(i >= 0 && static_cast<std::size_t>(i) < mesh.vertices.size());

        // Across the band: clear, core, core, clear.
        for (std::size_t i = 0; i < c.kept; ++i) {
            const std::uint8_t core = i == 0 ? c.coreAlphaStart : i + 1 == c.kept ? c.coreAlphaEnd : ink.a;
            EXPECT_EQ(mesh.vertices[4 * i].color, clearOf(ink));
            EXPECT_EQ(mesh.vertices[4 * i + 1].color, (DrawColor{ink.r, ink.g, ink.b, core}));
            EXPECT_EQ(mesh.vertices[4 * i + 2].color, (DrawColor{ink.r, ink.g, ink.b, core}));
            EXPECT_EQ(mesh.vertices[4 * i + 3].color, clearOf(ink));
            // The mitre never reaches past its limit, however sharp the turn.
            const float reach = (path.widthAt(i) * 0.5f + kFeather * 0.5f) / 0.3f;
            for (int k = 0; k < 4; ++k)
                EXPECT_LE((pos(mesh.vertices[4 * i + k]) - path.points[i]).length(), reach + 1e-3f);
        }
        if (!std::isnan(c.lo.x)) {
            Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
            for (const DrawVertex& v : mesh.vertices) {
                lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
                hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
            }
            EXPECT_NEAR(lo.x, c.lo.x, 0.01f);
            EXPECT_NEAR(lo.y, c.lo.y, 0.01f);
            EXPECT_NEAR(hi.x, c.hi.x, 0.01f);
            EXPECT_NEAR(hi.y, c.hi.y, 0.01f);
        }
        if (!std::isnan(c.area)) {
            // All triangles turn one way and tile the band.
            double area = 0;
            const float first = turnOf(mesh, 0);
            for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
                const float turn = turnOf(mesh, t);
                EXPECT_GE(turn * first, 0.0f) << "triangle " << t / 3;
                area += std::fabs(turn) * 0.5;
            }
            EXPECT_NEAR(area, c.area, 0.05);
        }
    }
}

TEST(ShapeTriangles, RoundCapsSitOnTheEndOfAStrokeWideEnoughForOne) {
    struct Case {
        float width;
        Vec2 facing;
        std::size_t points;  // 0: no cap
    };
    const Vec2 end{40, 30};
    const Case cases[] = {{1.0f, {1, 0}, 0}, {0.0f, {0, 1}, 0}, {1.2f, {0, -1}, 7}, {40.0f, {0.6f, 0.8f}, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        std::vector<Vec2> out{{1, 2}};
        const bool made = roundCap(out, end, c.facing, c.width);
        EXPECT_EQ(made, c.points > 0);
        if (!made) {
            EXPECT_EQ(out.size(), 1u) << "left as it was";
            continue;
        }
        ASSERT_EQ(out.size(), c.points);
        // A half circle about a centre one pixel back into the stroke, bulging the way it faces.
        const Vec2 centre = end - c.facing * kFeather;
        const float r = c.width * 0.5f;
        for (Vec2 p : out) {
            EXPECT_NEAR((p - centre).length(), r, 1e-3f);
            EXPECT_GE(dot(p - centre, c.facing), -1e-3f);
        }
        EXPECT_NEAR(dot(out.front() - centre, c.facing), 0, 1e-3f);
        EXPECT_NEAR(dot(out.back() - centre, c.facing), 0, 1e-3f);
        EXPECT_NEAR((out.front() - out.back()).length(), c.width, 1e-3f) << "the flat side spans the stroke";
        EXPECT_TRUE(isConvex(out));
    }
}

TEST(ShapeTriangles, BuffersAreReusedFromShapeToShape) {
    ShapeMesh mesh;
    const std::vector<Vec2> big = ellipse({500, 500}, {300, 300}, 0);
    const std::vector<Vec2> small = roundedRect({0, 0, 20, 10}, 3);
    featheredFill(mesh, big, true, kInk, true);
    const DrawVertex* vertices = mesh.vertices.data();
    const int* indices = mesh.indices.data();
    featheredFill(mesh, small, true, kInk, true);
    EXPECT_EQ(mesh.vertices.size(), 2 * small.size()) << "the last shape's triangles are gone";
    featheredFill(mesh, big, true, kInk, true);
    EXPECT_EQ(mesh.vertices.data(), vertices);
    EXPECT_EQ(mesh.indices.data(), indices);

    // Textured triangles take the same buffer: one colour, each point's texture place.
    const std::vector<Vec2> points{{0, 0}, {8, 0}, {0, 8}};
    const std::vector<Vec2> uv{{0, 0}, {1, 0}, {0, 1}};
    texturedVertices(mesh, points, uv, kGlass);
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.vertices.data(), vertices);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pos(mesh.vertices[i]), points[i]);
        EXPECT_EQ((Vec2{mesh.vertices[i].uv.x, mesh.vertices[i].uv.y}), uv[i]);
        EXPECT_EQ(mesh.vertices[i].color, kGlass);
    }
}

}  // namespace

// Shape outlines and their tests of turning, as arithmetic alone (no renderer).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/geometry/shape_geometry.h"

namespace {

using namespace platform;
using namespace platform::geometry;

// The sign gives the direction: with y down, clockwise is positive. The arrow's cross products sum
// to 100 - 40 = 60, and half of that is 30. Its notch at (4, 5) breaks convexity, while (5, 0), on
// a straight side of straightRun, does not.
TEST(ShapeGeometry, AreaAndConvexityOfOutlines) {
    const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};  // clockwise on screen (y down)
    const std::vector<Vec2> back{{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    const std::vector<Vec2> arrow{{0, 0}, {10, 5}, {0, 10}, {4, 5}};
    const std::vector<Vec2> straightRun{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_FLOAT_EQ(signedArea(square), 100);
    EXPECT_FLOAT_EQ(signedArea(back), -100);
    EXPECT_FLOAT_EQ(signedArea(arrow), 30);
    EXPECT_TRUE(isConvex(square));
    EXPECT_TRUE(isConvex(back));
    EXPECT_FALSE(isConvex(arrow));
    EXPECT_TRUE(isConvex(straightRun));
}

TEST(ShapeGeometry, OutlinesFollowTheirShape) {
    std::vector<Vec2> out;
    ellipseOutline(out, {20, 10}, 64);
    ASSERT_EQ(out.size(), 64u);
    for (Vec2 p : out) EXPECT_NEAR(p.x * p.x / 400 + p.y * p.y / 100, 1.0, 1e-4);
    EXPECT_NEAR(std::fabs(signedArea(out)), 3.14159 * 200, 3.14159 * 200 * 0.01);

    roundedRectOutline(out, {30, 20}, 5, 4);
    // The 30 and 20 are half extents. Four steps a corner give five points, 20 in all, and the
    // area is 2400 less (4 - pi) * 25, about 21.5, for the corners.
    EXPECT_EQ(out.size(), 4u * 5u);
    for (Vec2 p : out) EXPECT_TRUE(std::fabs(p.x) <= 30.001f && std::fabs(p.y) <= 20.001f);
    EXPECT_NEAR(std::fabs(signedArea(out)), 60 * 40 - (4 - 3.14159) * 25, 3.0);
    roundedRectOutline(out, {30, 20}, 0, 4);  // no radius: the four corners
    EXPECT_EQ(out.size(), 4u);
    roundedRectOutline(out, {3, 2}, 50, 4);  // a radius past the shape is held to it
    for (Vec2 p : out) EXPECT_TRUE(std::fabs(p.x) <= 3.001f && std::fabs(p.y) <= 2.001f);

    // The count is held between 12 and 160, and a NaN gives the lower limit.
    EXPECT_EQ(curveSegments(0), 12);
    EXPECT_EQ(curveSegments(1e30f), 160);
    EXPECT_EQ(curveSegments(std::nanf("")), 12);
    EXPECT_GT(curveSegments(100), curveSegments(30));
}

}  // namespace

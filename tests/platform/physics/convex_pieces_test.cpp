// Cutting polygon outlines into the convex pieces Box2D takes: the pieces must cover
// exactly the outline (its hull when it crosses itself), each convex with at most 8 corners.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/convex_pieces.h"

using platform::Vec2;

namespace {

// Counts the edges that a ray from q towards larger x crosses; an odd count means inside,
// whichever way the outline winds. A corner at the ray's height counts for one side only, because
// a.y > q.y is strict. The same test skips level edges and the zero-length edge of a repeated
// corner, so the division by b.y - a.y is not by zero.
bool insideOutline(const std::vector<Vec2>& poly, Vec2 q) {  // even-odd rule
    bool in = false;
    // j trails i and starts at the last corner, so the closing edge is tested too.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Vec2 a = poly[i], b = poly[j];
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Expects counterclockwise corners: a point to the right of an edge by more than the tolerance is
// outside.
bool insideConvex(const std::vector<Vec2>& piece, Vec2 q) {
    for (size_t i = 0; i < piece.size(); ++i) {
        Vec2 a = piece[i], b = piece[(i + 1) % piece.size()];
        if ((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x) < -1e-5f) return false;
    }
    return true;
}

// Corners run counterclockwise from (radius, 0), and the first is not repeated at the end.
std::vector<Vec2> regular(int corners, float radius) {
    std::vector<Vec2> out;
    for (int i = 0; i < corners; ++i) {
        float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(corners);
        out.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return out;
}

TEST(ConvexPieces, PiecesCoverTheOutlineExactly) {
    struct Case {
        const char* what;
        std::vector<Vec2> outline;
        std::vector<Vec2> covered;  // what the pieces must cover (empty: the outline itself)
        // A range, since an outline can be cut in several ways. Twenty corners make 18 triangles
        // and a piece of 8 corners holds 6 of them, so 3 is the least. For the L and the comb the
        // upper limit is the plain triangle count, 6 - 2 = 4 and 12 - 2 = 10.
        size_t minPieces, maxPieces;
    };
    std::vector<Vec2> ell{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::vector<Vec2> ellClockwise(ell.rbegin(), ell.rend());
    std::vector<Vec2> comb{{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    // The edges (0,0)-(2,2) and (2,0)-(0,2) cross at (1,1), so the even-odd rule on this outline
    // would give two triangles, not the square expected.
    std::vector<Vec2> bowTie{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    const Case cases[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, {}, 1, 1},
        {"square with its first corner repeated", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {}, 1, 1},
        {"convex, eight corners", regular(8, 1), {}, 1, 1},
        {"convex, twenty corners", regular(20, 1), {}, 3, 4},
        {"concave L", ell, {}, 2, 4},
        {"concave L, clockwise", ellClockwise, {}, 2, 4},
        {"comb", comb, {}, 3, 10},
        {"crossing itself: its hull", bowTie, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<std::vector<Vec2>> pieces;
        platform::splitIntoConvexPieces(k.outline, pieces);
        EXPECT_GE(pieces.size(), k.minPieces);
        EXPECT_LE(pieces.size(), k.maxPieces);
        for (const auto& piece : pieces) {
            EXPECT_GE(piece.size(), 3u);
            EXPECT_LE(piece.size(), 8u);
            EXPECT_GT(platform::twiceSignedArea(piece), 0);
            for (size_t i = 0; i < piece.size(); ++i) {
                Vec2 a = piece[i], b = piece[(i + 1) % piece.size()], c = piece[(i + 2) % piece.size()];
                // A left turn or a straight run passes; the tolerance absorbs rounding at nearly
                // straight corners.
                EXPECT_GE((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x), -1e-5f) << "not convex";
            }
        }
        const std::vector<Vec2>& covered = k.covered.empty() ? k.outline : k.covered;
        // Off the grid of the outlines' corners, so that no sample lies on an edge.
        for (int i = 0; i < 75; ++i)
            for (int j = 0; j < 55; ++j) {
                // The samples span about -1.99 to 5.41 across and -1.97 to 3.43 up, which leaves a
                // margin around the largest outline, the 5 x 3 comb, to catch pieces that stick
                // out.
                float x = -2.0f + 0.1f * static_cast<float>(i) + 0.0137f;
                float y = -2.0f + 0.1f * static_cast<float>(j) + 0.0291f;
                bool inPiece = false;
                for (const auto& piece : pieces) inPiece = inPiece || insideConvex(piece, {x, y});
                // Stops the test at the first wrong sample, as one bad piece could otherwise
                // report thousands.
                ASSERT_EQ(inPiece, insideOutline(covered, {x, y})) << "at " << x << ", " << y;
            }
    }
}

TEST(ConvexPieces, DegenerateOutlinesGiveNoPieces) {
    const std::vector<std::vector<Vec2>> cases = {
        {},
        {{0, 0}, {1, 1}},
        {{0, 0}, {1, 1}, {2, 2}, {3, 3}},  // a line
        {{1, 1}, {1, 1}, {1, 1}},
    };
    for (const auto& outline : cases) {
        // Starts with a leftover entry, so the check also shows that the call clears old output.
        std::vector<std::vector<Vec2>> pieces{{{9, 9}}};
        platform::splitIntoConvexPieces(outline, pieces);
        EXPECT_TRUE(pieces.empty()) << outline.size() << " points";
    }
}

}  // namespace

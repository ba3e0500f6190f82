#pragma once
// Shapes built into triangles in the draw list's own terms: a filled outline with a
// one-pixel soft rim (convex ones as a strip, or as a band around a plain rectangle;
// concave ones by ear clipping), a stroked path, textured triangles. Pure arithmetic into
// buffers that only grow, so a frame of shapes allocates nothing once they are warm.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/draw/draw_types.h"

namespace platform::geometry {

constexpr float kFeather = 1.0f;  // soft rim of filled shapes and lines, in pixels

inline std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
inline DrawColor drawColor(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// The triangles of one shape, reused from shape to shape.
struct ShapeMesh {
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
    std::vector<Vec2> normals;  // per outline point, outward
    std::vector<int> ring;      // ear clipping: the corners not cut off yet
};

// A filled outline: indices [0, solidIndices) cover the solid inside, the rest its soft rim.
// `hole` (whole pixels, empty when none) is inside the shape and left to be filled as a
// plain rectangle: the triangles go round it and meet it on whole pixels.
struct FilledShape {
    int solidIndices = 0;
    DrawRect hole;
};

// Fills `mesh` with `points` (either winding, at least three). The solid part is the
// outline shrunk by half a pixel; a ring out to half a pixel beyond it fades to clear.
// `plainInside`: a large convex shape may leave its inside to a plain rectangle.
FilledShape featheredFill(ShapeMesh& mesh, std::span<const Vec2> points, bool convex, DrawColor color,
                          bool plainInside);

// Outlines placed on the screen, in the order the fills above take them.
void roundedRectPolygon(std::vector<Vec2>& out, const DrawRectF& rect, float radius);
// Radii along the ellipse's own axes, turned `angleDeg` clockwise on screen.
void ellipsePolygon(std::vector<Vec2>& out, Vec2 centre, Vec2 radii, float angleDeg);

// A path to stroke: its points without repeats and how far along each one lies.
struct StrokePath {
    std::vector<Vec2> points;
    std::vector<float> along;
    float total = 0;
    float startWidth = 0, endWidth = 0;

    // Points closer than a hundredth of a pixel to the last one kept are dropped.
    void set(std::span<const Vec2> path, float fromWidth, float toWidth);
    // The width at point i (never below 0).
    float widthAt(std::size_t i) const {
        float t = total > 0 ? along[i] / total : 0;
        return std::max(0.0f, startWidth + (endWidth - startWidth) * t);
    }
    // The path turns so sharply at inner point i that a round join hides its mitre.
    bool sharpTurnAt(std::size_t i) const;
};

// The band of a stroke of two points or more: a solid core and a soft rim on both sides,
// mitred at the joins (blunted where they are very sharp). A core thinner than the rim
// fades instead of thinning.
void strokeBand(ShapeMesh& mesh, const StrokePath& path, DrawColor color);
// The outline of a round cap at a stroke's end facing away along `facing` (unit length),
// for featheredFill; false (and `out` untouched) when the stroke is too thin for one.
bool roundCap(std::vector<Vec2>& out, Vec2 end, Vec2 facing, float width);

// Triangles of a texture: `uv` 0..1 per point, one colour for all.
void texturedVertices(ShapeMesh& mesh, std::span<const Vec2> points, std::span<const Vec2> uv, DrawColor color);

}  // namespace platform::geometry

#pragma once
// What the renderer's frame (graphics.cpp) and its primitives (shapes.cpp) share: the
// rectangle conversions into the draw list's terms, the range every draw must stay in, and
// the scratch buffers the primitives fill.
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include <SDL.h>

#include "platform/render/geometry/shape_geometry.h"
#include "platform/render/geometry/shape_triangles.h"
#include "platform/render/graphics.h"

namespace platform {

namespace graphics_parts {

using geometry::cross;
using geometry::dot;
using geometry::isConvex;
using geometry::normalized;
using geometry::signedArea;

constexpr std::size_t kMaxTextureChanges = 64;

// The binding's API speaks SDL's rectangles; the draw list and the shape builders their own.
inline DrawRect drawRect(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h}; }
inline DrawRectF drawRect(const SDL_FRect& r) { return {r.x, r.y, r.w, r.h}; }

// Screen coordinates past this are no picture of the game, and past int range when
// rounded to pixels: draws that reach them are left out.
constexpr float kMaxCoordinate = 1.0e7f;
inline bool inRange(float v) { return std::fabs(v) <= kMaxCoordinate; }  // false for NaN too
inline bool inRange(const SDL_FRect& r) { return inRange(r.x) && inRange(r.y) && inRange(r.w) && inRange(r.h); }
inline bool inRange(const DrawRectF& r) { return inRange(r.x) && inRange(r.y) && inRange(r.w) && inRange(r.h); }
inline bool inRange(Vec2 p) { return inRange(p.x) && inRange(p.y); }
inline bool inRange(std::span<const Vec2> points) {
    return std::all_of(points.begin(), points.end(), [](Vec2 p) { return inRange(p); });
}

}  // namespace graphics_parts

using namespace graphics_parts;

// Buffers the primitives fill; they only grow.
struct Graphics::Scratch {
    geometry::ShapeMesh mesh;
    geometry::StrokePath stroke;
    std::vector<Vec2> cap;  // the outline being filled (rounded rectangle, ellipse, cap)

    // Tiles of one translucent colour each, copied over the inside of translucent fills. An
    // unscaled copy blends through the same blitter as the software renderer's triangles (a
    // rectangle fill rounds differently), so the pixels match the triangles' to the bit.
    struct Tile {
        DrawColor color{};
        OwnedTexture texture;
        std::uint64_t lastUsed = 0;
    };
    // Set while a rounded rectangle is filled: its band meets the tiles without a pixel blended
    // twice; an ellipse's long fan triangles leave a few rim pixels covered twice.
    bool tiledInside = false;
    static constexpr int kTileSide = 128;
    static constexpr std::size_t kMaxTiles = 24;
    std::vector<Tile> tiles;
    std::vector<Uint32> tilePixels;

    const CachedTexture* tileOf(Graphics& g, DrawColor c);
    // A kept drawing taken again uses its tiles this frame as well.
    void usedAgain(Texture* texture, std::uint64_t frame) {
        for (Tile& t : tiles)
            if (t.texture.texture() == texture) t.lastUsed = frame;
    }
    void blendRect(Graphics& g, const DrawRect& area, DrawColor c);
};

}  // namespace platform

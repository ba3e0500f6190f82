#pragma once
// The renderer's own words for what a frame draws: rectangles, colours, vertices, blending
// and textures. The draw list speaks only these, and each backend (SDL's renderer, the
// game's own canvas, a browser canvas) turns them into its own.
#include <cstdint>

namespace platform {

// A backend's texture, opaque to everything but that backend.
struct Texture;

struct DrawColor {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const DrawColor&) const = default;
};

// Whole pixels, and pixels in floating point.
struct DrawRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const DrawRect&) const = default;
};
struct DrawRectF {
    float x = 0, y = 0, w = 0, h = 0;
};

struct DrawPoint {
    float x = 0, y = 0;
};

// A triangle corner: where, its colour, and where in the texture (0..1).
struct DrawVertex {
    DrawPoint position;
    DrawColor color;
    DrawPoint uv;
};

enum class DrawBlend : std::uint8_t {
    None,   // the source replaces what is there
    Blend,  // straight-alpha "source over"
};

// Flip bits of a copy.
constexpr int kFlipX = 1, kFlipY = 2;

}  // namespace platform

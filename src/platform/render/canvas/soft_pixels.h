#pragma once
// Pixels of the headless canvas and of the textures drawn onto it, as the game's own
// rasteriser sees them. Every primitive decides each pixel from the command and that pixel
// alone, never from the clip it is drawn through: redrawing a region of the canvas gives the
// same pixels as redrawing it whole.
#include <cstdint>

namespace platform::soft {

// 32-bit pixels, `pitch` pixels a row. The canvas is ARGB8888 (0xAARRGGBB); a texture is
// ARGB8888 or, when `abgr`, RGBA32 (bytes R, G, B, A in memory: 0xAABBGGRR).
struct PixelView {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;
    bool abgr = false;
};

// A half-open box of pixels [x0, x1) x [y0, y1).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// A texture pixel as ARGB8888.
inline std::uint32_t toArgb(std::uint32_t p, bool abgr) {
    if (!abgr) return p;
    return (p & 0xFF00FF00u) | ((p & 0x00FF0000u) >> 16) | ((p & 0x000000FFu) << 16);
}

// x * a / 255, rounded, for 8-bit x and a.
inline std::uint32_t mul255(std::uint32_t x, std::uint32_t a) {
    std::uint32_t t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

// Straight-alpha "source over" of an ARGB8888 source onto an ARGB8888 pixel, as SDL's
// SDL_BLENDMODE_BLEND: rgb = src.rgb * a + dst.rgb * (1 - a), alpha = a + dst.a * (1 - a).
inline std::uint32_t blendOver(std::uint32_t dst, std::uint32_t src) {
    const std::uint32_t a = src >> 24;
    if (a == 255) return src;
    if (a == 0) return dst;
    const std::uint32_t na = 255 - a;
    const std::uint32_t r = mul255((src >> 16) & 0xFF, a) + mul255((dst >> 16) & 0xFF, na);
    const std::uint32_t g = mul255((src >> 8) & 0xFF, a) + mul255((dst >> 8) & 0xFF, na);
    const std::uint32_t b = mul255(src & 0xFF, a) + mul255(dst & 0xFF, na);
    const std::uint32_t outA = a + mul255(dst >> 24, na);
    return outA << 24 | r << 16 | g << 8 | b;
}

}  // namespace platform::soft

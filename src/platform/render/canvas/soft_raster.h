#pragma once
// The headless canvas's own fills and triangles. Each pixel is decided by the command and
// the pixel alone, so drawing through any clip gives exactly the pixels of drawing whole.
#include "platform/render/draw/draw_types.h"

#include "platform/render/canvas/soft_pixels.h"

namespace platform::soft {

// Whole pixels of a float rectangle, as SDL's software renderer takes them (truncated, at
// least one pixel across).
Box fillBox(const DrawRectF& rect);

// DrawBlend::None writes `color` as it is; DrawBlend::Blend blends it over.
void fillRect(PixelView& canvas, const DrawRectF& rect, DrawColor color, DrawBlend blend, Box clip);

// Triangles of `indices` (three a triangle) over `vertices` in canvas pixels, the colour
// interpolated from the vertices'. Pixel centres sit at +0.5 and a pixel on an edge belongs
// to one side only, so triangles sharing an edge never cover a pixel twice. With `texture`,
// each pixel takes the texel at its uv (0..1 across the texture), modulated by the colour.
// Returns false, drawing nothing, for a blend mode other than NONE and BLEND.
bool drawTriangles(PixelView& canvas, const DrawVertex* vertices, int vertexCount, const int* indices, int indexCount,
                   const PixelView* texture, DrawBlend blend, Box clip);

}  // namespace platform::soft

/*
 * Overloads taking SDL's blend modes, colours, rectangles and vertices convert them to the
 * rasteriser's own types and forward to the function of the same name, so a test can hand one set
 * of values to both renderers. They keep no state and do no drawing themselves.
 */
#pragma once
// The canvas rasteriser called in SDL's terms, so its tests set each case beside SDL's own
// software renderer with the same values.
#include <SDL.h>

#include "platform/render/canvas/soft_copy.h"
#include "platform/render/canvas/soft_raster.h"

namespace platform::soft {

// A two-way choice: SDL_BLENDMODE_ADD or MOD also comes out as Blend, so comparisons with SDL are
// meaningful for NONE and BLEND.
inline DrawBlend fromSdl(SDL_BlendMode b) { return b == SDL_BLENDMODE_NONE ? DrawBlend::None : DrawBlend::Blend; }
inline DrawColor fromSdl(SDL_Color c) { return {c.r, c.g, c.b, c.a}; }
inline DrawRectF fromSdl(const SDL_FRect& r) { return {r.x, r.y, r.w, r.h}; }

inline Box fillBox(const SDL_FRect& r) { return fillBox(fromSdl(r)); }
inline void fillRect(PixelView& c, const SDL_FRect& r, SDL_Color color, SDL_BlendMode b, Box clip) {
    fillRect(c, fromSdl(r), fromSdl(color), fromSdl(b), clip);
}
inline bool drawTriangles(PixelView& c, const SDL_Vertex* v, int n, const int* indices, int indexCount,
                          const PixelView* texture, SDL_BlendMode b, Box clip) {
    // The vertices are read in place through a cast, not converted, so both structs need the same
    // field order as well as the same size.
    static_assert(sizeof(SDL_Vertex) == sizeof(DrawVertex));
    return drawTriangles(c, reinterpret_cast<const DrawVertex*>(v), n, indices, indexCount, texture, fromSdl(b), clip);
}
inline void copyTexture(PixelView& canvas, const PixelView& texture, const SDL_Rect& src, const SDL_FRect& dst,
                        double angleDeg, int flip, SDL_Color tint, SDL_BlendMode b, Box clip) {
    copyTexture(canvas, texture, DrawRect{src.x, src.y, src.w, src.h}, fromSdl(dst), angleDeg, flip, fromSdl(tint),
                fromSdl(b), clip);
}

}  // namespace platform::soft

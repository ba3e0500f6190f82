#pragma once
// Texture copies onto the headless canvas: plain, scaled and turned pictures, sampled
// bilinearly like the textures' linear scale mode, tinted and blended as SDL does.
#include "platform/render/draw/draw_types.h"

#include "platform/render/canvas/soft_pixels.h"

namespace platform::soft {

// Draws part `src` (texture pixels) of `texture` into `dst` (canvas pixels), turned `angleDeg`
// clockwise about dst's centre, flipped by `flip` (kFlipX, kFlipY), colour and alpha
// modulated by `tint`, blended by `blend`, touching only canvas
// pixels inside `clip` (already inside the canvas). Bilinear sampling (the textures' scale mode).
//
// A canvas pixel is covered when its centre lies inside dst (turned); its value depends on the
// command and that pixel only, so a copy drawn through clips that tile the canvas gives the
// pixels of the copy drawn whole. `src` is cut to the texture, as SDL does, and the part left
// is stretched over the whole of dst. An unscaled, unturned copy is drawn texel for pixel even
// off whole pixels, so it stays crisp; a turned one fades over the outer half pixel of its rim.
void copyTexture(PixelView& canvas, const PixelView& texture, const DrawRect& src, const DrawRectF& dst,
                 double angleDeg, int flip, DrawColor tint, DrawBlend blend, Box clip);

}  // namespace platform::soft

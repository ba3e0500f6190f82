#pragma once
// Texture copies onto the headless canvas: plain, scaled and turned pictures, sampled
// bilinearly like the textures' linear scale mode, tinted and blended as SDL does.
#include <SDL.h>

#include "platform/render/soft_pixels.h"

namespace platform::soft {

// Draws part `src` (texture pixels) of `texture` into `dst` (canvas pixels), turned `angleDeg`
// clockwise about dst's centre, flipped by `flip` (SDL_RendererFlip bits), colour and alpha
// modulated by `tint`, blended by `blend` (SDL_BLENDMODE_BLEND or _NONE), touching only canvas
// pixels inside `clip` (already inside the canvas). Bilinear sampling (the textures' scale mode).
//
// A canvas pixel is covered when its centre lies inside dst (turned); its value depends on the
// command and that pixel only, so a copy drawn through clips that tile the canvas gives the
// pixels of the copy drawn whole. `src` is cut to the texture, as SDL does, and the part left
// is stretched over the whole of dst. An unscaled, unturned copy is drawn texel for pixel even
// off whole pixels, so it stays crisp; a turned one fades over the outer half pixel of its rim.
void copyTexture(PixelView& canvas, const PixelView& texture, const SDL_Rect& src, const SDL_FRect& dst,
                 double angleDeg, int flip, SDL_Color tint, SDL_BlendMode blend, Box clip);

}  // namespace platform::soft

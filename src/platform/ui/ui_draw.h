#pragma once
// Drawing in an element's local UI space: rectangles, convex outlines and textures placed
// through its ScreenMapping (turned, scaled and mirrored as the element is).
#include <span>
#include <vector>

#include "platform/render/graphics.h"
#include "platform/ui/ui_rect.h"

namespace platform::ui_draw {

// Part `src` of `tex` stretched over `local`.
void texture(Graphics& g, const ScreenMapping& m, const CachedTexture& tex, const SDL_Rect& src, const Rect& local,
             Color tint);
// `screenScratch` is reused between calls.
void rect(Graphics& g, const ScreenMapping& m, const Rect& local, Color c, std::vector<Vec2>& screenScratch);
void convex(Graphics& g, const ScreenMapping& m, std::span<const Vec2> local, Color c,
            std::vector<Vec2>& screenScratch);
// Clips a convex outline to an axis-aligned rectangle (Sutherland-Hodgman); `out` may not alias `in`.
void clipConvex(std::span<const Vec2> in, const Rect& clip, std::vector<Vec2>& out, std::vector<Vec2>& scratch);

}  // namespace platform::ui_draw

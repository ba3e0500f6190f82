/*
 * Replays a recorded draw list through SDL's renderer. Each frame clears the target to the list's
 * background, then runs the full command list once per region, in list order, with drawing clipped
 * to that region. Clip, draw colour and blend mode are renderer state shared by all commands, so
 * each command sets what it relies on before drawing.
 */
#include "platform/render/sdl/sdl_target.h"

#include <algorithm>
#include <cstddef>

namespace platform {

namespace {

// Geometry reinterprets the vertex array in place, so a changed size or member offset must stop
// the build rather than garble the drawing.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex) && offsetof(DrawVertex, color) == offsetof(SDL_Vertex, color) &&
                  offsetof(DrawVertex, uv) == offsetof(SDL_Vertex, tex_coord),
              "draw list vertices go to SDL as they are");

SDL_Rect toSdl(const DrawRect& r) { return {r.x, r.y, r.w, r.h}; }
SDL_FRect toSdl(const DrawRectF& r) { return {r.x, r.y, r.w, r.h}; }
SDL_BlendMode toSdl(DrawBlend b) { return b == DrawBlend::None ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND; }

}  // namespace

void SdlTarget::draw(const DrawList& list, std::span<const DrawRect> regions) {
    // Drawn whole: the clear takes the window's borders around the canvas too.
    const DrawColor bg = list.background();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderClear(renderer_);
    for (const DrawRect& region : regions) {
        const SDL_Rect r = toSdl(region);
        for (const DrawList::Command& c : list.commands()) execute(list, c, r);
    }
    // Lifts the last command's clip, which would otherwise confine whatever is drawn next.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlTarget::execute(const DrawList& list, const DrawList::Command& c, const SDL_Rect& region) {
    SDL_Rect clip = region;
    if (c.hasClip) {
        const SDL_Rect own = toSdl(c.clip);
        // No overlap means nothing to draw: a clip spanning x 0 to 50 is skipped in a region
        // starting at x 100.
        if (!SDL_IntersectRect(&own, &region, &clip)) return;
    }
    SDL_RenderSetClipRect(renderer_, &clip);
    switch (c.kind) {
        case DrawList::Kind::Copy: {
            SDL_Texture* t = sdl(c.texture);
            // The tint stays on the texture between calls, so every copy sets it again, even for
            // plain white.
            SDL_SetTextureColorMod(t, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(t, c.color.a);
            const SDL_Rect src = toSdl(c.src);
            const SDL_FRect dst = toSdl(c.dst);
            // Without a source rectangle the whole texture is used; the null centre turns it about
            // the middle of dst.
            SDL_RenderCopyExF(renderer_, t, c.hasSrc ? &src : nullptr, &dst, c.angle, nullptr,
                              static_cast<SDL_RendererFlip>(c.flip));
            break;
        }
        case DrawList::Kind::Geometry:
            SDL_SetRenderDrawBlendMode(renderer_, toSdl(c.blend));
            // Indices count from the command's own first vertex: with firstVertex 40, index 2
            // reads vertex 42.
            SDL_RenderGeometry(renderer_, sdl(c.texture), reinterpret_cast<const SDL_Vertex*>(list.vertices() + c.firstVertex),
                               static_cast<int>(c.vertexCount), list.indices() + c.firstIndex,
                               static_cast<int>(c.indexCount));
            break;
        case DrawList::Kind::Fill: {
            SDL_SetRenderDrawBlendMode(renderer_, toSdl(c.blend));
            SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
            const SDL_FRect dst = toSdl(c.dst);
            SDL_RenderFillRectF(renderer_, &dst);
            break;
        }
    }
}

}  // namespace platform

#pragma once
// SDL's renderer as a draw target (the accelerated window): the whole list drawn every
// frame through SDL's calls, into the renderer's current target. Textures are SDL's own;
// the renderer's types are met here and nowhere else in the draw path.
#include <span>

#include <SDL.h>

#include "platform/render/draw/draw_list.h"

namespace platform {

class SdlTarget final : public DrawTarget {
public:
    explicit SdlTarget(SDL_Renderer* renderer) : renderer_(renderer) {}
    void draw(const DrawList& list, std::span<const DrawRect> regions) override;
    bool drawsWhole() const override { return true; }

    static SDL_Texture* sdl(const Texture* t) { return reinterpret_cast<SDL_Texture*>(const_cast<Texture*>(t)); }
    static Texture* ours(SDL_Texture* t) { return reinterpret_cast<Texture*>(t); }

private:
    void execute(const DrawList& list, const DrawList::Command& c, const SDL_Rect& region);
    SDL_Renderer* renderer_;
};

}  // namespace platform

#pragma once
// An SDL surface the holder owns: freed when it goes, whichever way the code leaves.
#include <SDL.h>

#include <memory>

namespace platform {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using OwnedSurface = std::unique_ptr<SDL_Surface, SurfaceFree>;

}  // namespace platform

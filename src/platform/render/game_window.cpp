/*
 * Opens a centred, resizable, high-DPI window, trying OpenGL first when asked and falling back to
 * a plain one if that creation fails.
 */
#include "platform/render/game_window.h"

namespace platform {

SDL_Window* openGameWindow(const std::string& title, int w, int h, bool forOpenGl) {
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    auto open = [&](Uint32 extra) {
        return SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags | extra);
    };
    SDL_Window* window = forOpenGl ? open(SDL_WINDOW_OPENGL) : nullptr;
    return window ? window : open(0);
}

}  // namespace platform

// The floor under the game's window start: a bare SDL program that opens a window of the
// game's shape, made for OpenGL as the game's is, with the game's renderer flags, and
// presents one cleared frame (no driver loaded ahead, no game). Prints the milliseconds
// from its start to that frame, to set beside the game's "first frame presented" log line
// on the same display.
#include <SDL.h>

#include <chrono>
#include <cstdio>

namespace {
const auto gStart = std::chrono::steady_clock::now();
}

int main() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_floor: cannot start video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1012, 1800,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE)
               : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "window_floor: cannot open a window with a renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RenderSetLogicalSize(renderer, 1080, 1920);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gStart).count();
    std::printf("%.0f\n", ms);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

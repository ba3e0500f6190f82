#pragma once
// The game's window on the desktop.
#include <string>

#include <SDL.h>

namespace platform {

// A resizable window of the given size, centred. `forOpenGl` makes it ready for OpenGL from
// the start (the accelerated renderer would otherwise hide, destroy and make it again); where
// the video driver has no OpenGL, a plain window is made instead. Null on failure (SDL_GetError).
SDL_Window* openGameWindow(const std::string& title, int w, int h, bool forOpenGl);

}  // namespace platform

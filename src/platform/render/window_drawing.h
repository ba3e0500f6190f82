#pragma once
// What draws a window's frames (the "windowRenderer" setting): SDL's accelerated renderer,
// or the game's own canvas shown in the window. "auto" takes the canvas where SDL would
// draw in software anyway (no GPU, OpenGL on a software rasteriser, SDL_RENDER_DRIVER=software).
#include <string_view>

namespace platform {

enum class WindowDrawing { Auto, Canvas, Accelerated };

// "auto", "software" (the canvas) or "accelerated".
inline bool parseWindowDrawing(std::string_view name, WindowDrawing& out) {
    if (name == "auto" || name.empty()) out = WindowDrawing::Auto;
    else if (name == "software") out = WindowDrawing::Canvas;
    else if (name == "accelerated") out = WindowDrawing::Accelerated;
    else return false;
    return true;
}

}  // namespace platform

#pragma once
// A window that shows the game's own canvas: no GPU and no renderer of SDL's, the canvas
// scaled into the window's own pixels where it changed, and only those parts of the window
// sent to the display. A resized or uncovered window is shown whole again.
#include <vector>

#include <SDL.h>

#include "platform/core/math.h"
#include "platform/render/canvas/canvas_scaler.h"
#include "platform/render/canvas/soft_pixels.h"

namespace platform {

class CanvasWindow {
public:
    explicit CanvasWindow(SDL_Window* window) : window_(window) {}

    // Whether "auto" shows the canvas even where SDL has a GPU renderer: in a browser page,
    // where drawing only what changed beats redrawing the whole canvas with WebGL.
    static bool preferred();

    // The canvas changed in `box` (canvas pixels) since it was last shown.
    void changed(const soft::Box& box);
    // The window must be shown whole at the next present (resized, uncovered, new).
    void invalidate() { whole_ = true; }
    // Sends what changed to the display.
    void present(const soft::PixelView& canvas);
    // A point in window coordinates (as pointer events give them) on the canvas.
    Vec2 toCanvas(Vec2 windowPoint) const;

private:
    static constexpr std::size_t kMaxPending = 32;  // then the window is shown whole
    SDL_Window* window_;
    soft::CanvasScaler scaler_;
    int w_ = 0, h_ = 0, canvasW_ = 0, canvasH_ = 0;
    bool whole_ = true;
    std::vector<soft::Box> pending_;
    std::vector<SDL_Rect> rects_;
};

}  // namespace platform

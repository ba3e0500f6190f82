#pragma once
// A window that shows the game's own canvas: no GPU and no renderer of SDL's, the canvas
// scaled into the window's own pixels where it changed, and only those parts of the window
// sent to the display. A resized or uncovered window is shown whole again.
//
// On an X display the scaled pixels go to the display a band of rows at a time, so the
// game holds no copy of the whole window beside its canvas (SDL's window surface is one
// more picture of the window's size); elsewhere they go through SDL's window surface.
#include <memory>
#include <vector>

#include <SDL.h>

#include "platform/core/math.h"
#include "platform/render/canvas/canvas_scaler.h"
#include "platform/render/canvas/soft_pixels.h"

namespace platform {

class CanvasWindow {
public:
    explicit CanvasWindow(SDL_Window* window);
    ~CanvasWindow();
    CanvasWindow(const CanvasWindow&) = delete;
    CanvasWindow& operator=(const CanvasWindow&) = delete;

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
    // The scaled pixels go to the display in bands, without a window surface.
    bool sendsBands() const { return bands_ != nullptr; }

    // Rows of the window a band holds.
    static constexpr int kBandRows = 64;

private:
    struct Bands;
    static constexpr std::size_t kMaxPending = 32;  // then the window is shown whole
    // The window's size in pixels has changed (or is first known): fitted again.
    void refit(const soft::PixelView& canvas, int w, int h);
    void presentThroughSurface(const soft::PixelView& canvas);
    void presentInBands(const soft::PixelView& canvas);

    SDL_Window* window_;
    soft::CanvasScaler scaler_;
    int w_ = 0, h_ = 0, canvasW_ = 0, canvasH_ = 0;
    bool whole_ = true;
    std::vector<soft::Box> pending_;
    std::vector<SDL_Rect> rects_;
    std::unique_ptr<Bands> bands_;
};

}  // namespace platform

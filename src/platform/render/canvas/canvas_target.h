#pragma once
// The game's own canvas as a draw target: every command drawn by the game's rasteriser
// into pixels the game owns, from textures whose pixels it owns (CanvasTextures). Large
// redraws are cut into bands of rows drawn on the worker pool; every pixel depends on its
// commands alone, so the picture is the same however it is cut. What shows the canvas (a
// headless run's screenshots, a window, a browser canvas) reads its pixels.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/canvas/canvas_textures.h"
#include "platform/render/canvas/soft_pixels.h"
#include "platform/render/draw/draw_list.h"

namespace platform {

class WorkerPool;

class CanvasTarget final : public DrawTarget {
public:
    CanvasTarget(const soft::PixelView& canvas, const TexelSource& textures, WorkerPool* workers)
        : canvas_(canvas), textures_(textures), workers_(workers) {}

    void draw(const DrawList& list, std::span<const DrawRect> regions) override;
    const soft::PixelView& canvas() const { return canvas_; }

private:
    struct Resolved {
        bool ok = false;  // a texture without pixels here is left out
        soft::PixelView texels;
    };
    void drawRegion(const DrawRect& region);
    void execute(const DrawList::Command& c, const Resolved& r, const DrawRect& clip);

    soft::PixelView canvas_;
    const TexelSource& textures_;
    WorkerPool* workers_;
    const DrawList* list_ = nullptr;
    std::vector<Resolved> resolved_;  // by command, this frame
    std::vector<DrawRect> bands_;
};

}  // namespace platform

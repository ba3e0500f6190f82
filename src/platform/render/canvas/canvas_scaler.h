#pragma once
// The canvas shown at another size (a window, a browser canvas): bilinear, letterboxed in
// the middle of the destination. Each destination pixel depends on the canvas alone, so
// scaling only where the canvas changed gives the same picture as scaling it whole.
#include <cstdint>
#include <vector>

#include "platform/render/canvas/soft_pixels.h"

namespace platform::soft {

class CanvasScaler {
public:
    // A canvas of `canvasW` x `canvasH` fitted into a destination of `w` x `h` pixels.
    void fit(int canvasW, int canvasH, int w, int h);
    // Where the canvas lands in the destination (the rest is border).
    const Box& picture() const { return picture_; }
    // The destination pixels a changed box of the canvas reaches.
    Box reach(const Box& canvasBox) const;
    // Writes the destination pixels of `area` (inside picture()) from `canvas`; `out` takes
    // 0x00RRGGBB words (the top byte is set opaque).
    void scale(const PixelView& canvas, PixelView& out, const Box& area) const;
    // A destination point as a canvas point.
    void toCanvas(float x, float y, float& cx, float& cy) const;

    struct Tap {
        int at = 0;           // first source pixel
        std::uint32_t f = 0;  // weight of the next one, 0..256
    };

private:
    int canvasW_ = 0, canvasH_ = 0;
    Box picture_;
    std::vector<Tap> columns_, rows_;  // per destination column and row of the picture
};

}  // namespace platform::soft

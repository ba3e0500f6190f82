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
    // What one thread scales with: each canvas row it reads, scaled across once into a
    // row of the destination's width, and the two rows a destination row mixes. Sized by
    // fit(); nothing is allocated while scaling.
    class Rows {
    public:
        void resize(int width);

    private:
        friend class CanvasScaler;
        std::vector<std::uint32_t> left_, right_;  // the two canvas pixels each column mixes
        std::vector<std::uint32_t> upper_, lower_;  // canvas rows scaled across
        int upperRow_ = -1, lowerRow_ = -1;         // which canvas rows they hold
    };

    // A canvas of `canvasW` x `canvasH` fitted into a destination of `w` x `h` pixels.
    void fit(int canvasW, int canvasH, int w, int h);
    // Where the canvas lands in the destination (the rest is border).
    const Box& picture() const { return picture_; }
    // The destination pixels a changed box of the canvas reaches.
    Box reach(const Box& canvasBox) const;
    // Writes the destination pixels of `area` (inside picture()) from `canvas`; `out` takes
    // 0x00RRGGBB words (the top byte is set opaque).
    void scale(const PixelView& canvas, PixelView& out, const Box& area);
    // The same with rows of the caller's (several threads scaling bands of one picture at
    // once, each with its own). `rows` must have been sized to picture()'s width.
    void scale(const PixelView& canvas, PixelView& out, const Box& area, Rows& rows) const;
    // The same into a part of the destination held apart (a band of rows on its way to the
    // display): destination pixel (x, y) goes to `out` at (x - outX, y - outY).
    void scale(const PixelView& canvas, PixelView& out, const Box& area, Rows& rows, int outX, int outY) const;
    // A destination point as a canvas point.
    void toCanvas(float x, float y, float& cx, float& cy) const;

    struct Tap {
        int at = 0;           // first source pixel
        std::uint32_t f = 0;  // weight of the next one, 0..256
    };

private:
    // Canvas row `y`, columns [x0, x1) of the picture, scaled across into `to`.
    void across(const PixelView& canvas, int y, int x0, int x1, Rows& rows, std::uint32_t* to) const;

    int canvasW_ = 0, canvasH_ = 0;
    Box picture_;
    std::vector<Tap> columns_, rows_;  // per destination column and row of the picture
    // The columns' weights of the next pixel, one per byte of a destination pixel (none
    // for its alpha byte), as the mixing loop reads them.
    std::vector<std::uint16_t> byteWeights_;
    Rows rows1_;  // scale() without rows of the caller's
};

}  // namespace platform::soft

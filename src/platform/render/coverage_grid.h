#pragma once
// What is left of a scratch-off cover: a grid of cells, each still covered or already
// rubbed away. A brush stamp walks only the rows it touches and the span of each row, and
// keeps a running count of erased cells, so the erased fraction is a division, not a scan.
//
// Coordinates are in cell units: cell (x, y) spans [x, x+1) x [y, y+1), its centre is at
// (x + 0.5, y + 0.5), row 0 is the top row. A cell is erased by a stamp when its centre lies
// inside the brush shape (boundary included).
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace platform {

// A rectangle of cells, half-open: [x0, x1) x [y0, y1).
struct CellRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return empty() ? 0 : x1 - x0; }
    int height() const { return empty() ? 0 : y1 - y0; }
    bool operator==(const CellRect&) const = default;
};

class CoverageGrid {
public:
    CoverageGrid() = default;
    CoverageGrid(int width, int height) { resize(width, height); }

    // Sets the size and covers every cell again.
    void resize(int width, int height);
    // Covers every cell again; the whole grid becomes dirty.
    void reset();

    int width() const { return width_; }
    int height() const { return height_; }
    int cellCount() const { return width_ * height_; }
    int erasedCount() const { return erased_; }
    bool covered(int x, int y) const { return cells_[index(x, y)] != 0; }
    // One byte a cell, row after row: 1 covered, 0 erased.
    const std::uint8_t* row(int y) const { return cells_.data() + index(0, y); }

    // Clears the cells whose centre is within `radius` of `center`. Returns how many cells
    // this stamp erased (cells already erased are not counted again).
    int stampCircle(Vec2 center, float radius);
    // Clears the cells within `radius` of the segment a-b: the shape a round brush sweeps
    // moving from a to b, so a fast stroke leaves no gap between frames.
    int stampSegment(Vec2 a, Vec2 b, float radius);

    // erased / total, kept up to date by the stamps.
    float erasedFraction() const {
        return cells_.empty() ? 0.0f : static_cast<float>(erased_) / static_cast<float>(cells_.size());
    }
    // The same figure by counting every cell (a check on the running count).
    float naiveErasedFraction() const;

    // Cells changed since the last call (empty when nothing changed); clears it.
    CellRect takeDirtyRect();
    const CellRect& dirtyRect() const { return dirty_; }

private:
    int index(int x, int y) const { return y * width_ + x; }
    // Clears cells [x0, x1] of row y (already clipped) and grows the dirty rect if any changed.
    int clearSpan(int y, int x0, int x1);
    void markDirty(int y, int x0, int x1);

    int width_ = 0, height_ = 0;
    int erased_ = 0;
    std::vector<std::uint8_t> cells_;
    CellRect dirty_;
};

}  // namespace platform

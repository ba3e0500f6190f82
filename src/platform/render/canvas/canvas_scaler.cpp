/*
 * Resamples a canvas into a letterboxed rectangle of a destination with integer bilinear mixing.
 * fit() must come first: it places the rectangle and builds one table of source positions and
 * weights for its columns and one for its rows. scale() then walks the destination rows, has
 * across() bring each needed canvas row to the destination's width, and mixes two such rows into
 * the output. The const overloads only read the tables and write to the caller's Rows and output,
 * so bands can share one scaler while each brings its own Rows.
 */
#include "platform/render/canvas/canvas_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace platform::soft {

namespace {

// Where the machine has AVX2 the loops below run as its wider vector code too (the same
// integer arithmetic, so the same pixels); the loader picks the version once.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define WOBBLE_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define WOBBLE_WIDE_VECTORS
#endif

// Pixel centres are matched, hence the two half-pixel shifts: 4 source pixels shown on 2 give a
// step of 2, and destination 0 samples at 0.5, so at 0 with weight 128. The clamp repeats the edge
// pixels. Holding `at` to source - 2 keeps at + 1 inside the row, so the last pixel is reached as
// weight 256 on the tap before it.
void taps(std::vector<CanvasScaler::Tap>& out, int source, int destination) {
    out.resize(static_cast<std::size_t>(std::max(destination, 0)));
    const double step = static_cast<double>(source) / std::max(destination, 1);
    for (int i = 0; i < destination; ++i) {
        const double s = std::clamp((i + 0.5) * step - 0.5, 0.0, static_cast<double>(source - 1));
        const int at = std::min(static_cast<int>(s), std::max(source - 2, 0));
        out[static_cast<std::size_t>(i)] = {at, static_cast<std::uint32_t>(std::lround((s - at) * 256))};
    }
}

// Each byte (x * (256 - w) + y * w) / 256, rounded down: a channel of two pixels mixed.
// Written over bytes and 16-bit products so that the compiler turns it into vector code.
WOBBLE_WIDE_VECTORS void mixBytes(const std::uint8_t* __restrict x, const std::uint8_t* __restrict y,
                                  const std::uint16_t* __restrict w, int bytes, std::uint8_t* __restrict out) {
    // The sum never exceeds 255 * 256 = 65280, so it fits 16 unsigned bits. Weight 0 gives x and
    // weight 256 gives y exactly.
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>((x[i] * static_cast<std::uint16_t>(256 - w[i]) + y[i] * w[i]) >> 8);
}

// One weight for the whole run: used to mix two rows, where all columns share it.
WOBBLE_WIDE_VECTORS void mixBytes(const std::uint8_t* __restrict x, const std::uint8_t* __restrict y, std::uint16_t w,
                                  int bytes, std::uint8_t* __restrict out) {
    const auto v = static_cast<std::uint16_t>(256 - w);
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>((x[i] * v + y[i] * w) >> 8);
}

}  // namespace

// The row numbers are forgotten because the buffers no longer match any canvas row at the new
// width.
void CanvasScaler::Rows::resize(int width) {
    const auto n = static_cast<std::size_t>(std::max(width, 0));
    for (auto* v : {&left_, &right_, &upper_, &lower_}) v->resize(n);
    upperRow_ = lowerRow_ = -1;
}

// The smaller ratio wins so that both sides fit: a 100 x 50 canvas in 300 x 300 gets k = 3 and a
// picture from (0, 75) to (300, 225). The canvas sizes are divisors here and must be positive.
void CanvasScaler::fit(int canvasW, int canvasH, int w, int h) {
    canvasW_ = canvasW;
    canvasH_ = canvasH;
    const double k = std::min(static_cast<double>(w) / canvasW, static_cast<double>(h) / canvasH);
    const int pw = std::max(1, static_cast<int>(std::lround(canvasW * k)));
    const int ph = std::max(1, static_cast<int>(std::lround(canvasH * k)));
    picture_.x0 = (w - pw) / 2;
    picture_.y0 = (h - ph) / 2;
    picture_.x1 = picture_.x0 + pw;
    picture_.y1 = picture_.y0 + ph;
    taps(columns_, canvasW, pw);
    taps(rows_, canvasH, ph);
    // The alpha slot keeps weight 0, so the mix takes the left pixel's alpha, which across() has
    // set to 255.
    byteWeights_.assign(static_cast<std::size_t>(pw) * 4, 0);
    for (std::size_t x = 0; x < columns_.size(); ++x)
        for (std::size_t b = 0; b < 3; ++b) byteWeights_[x * 4 + b] = static_cast<std::uint16_t>(columns_[x].f);
    // Only the scaler's own rows follow the new width; callers must resize theirs after a fit.
    rows1_.resize(pw);
}

Box CanvasScaler::reach(const Box& c) const {
    const double kx = static_cast<double>(picture_.x1 - picture_.x0) / std::max(canvasW_, 1);
    const double ky = static_cast<double>(picture_.y1 - picture_.y0) / std::max(canvasH_, 1);
    // A pixel to spare each side: bilinear taps reach into the neighbour.
    Box b{picture_.x0 + static_cast<int>(std::floor(c.x0 * kx)) - 1, picture_.y0 + static_cast<int>(std::floor(c.y0 * ky)) - 1,
          picture_.x0 + static_cast<int>(std::ceil(c.x1 * kx)) + 1, picture_.y0 + static_cast<int>(std::ceil(c.y1 * ky)) + 1};
    // The cut can leave x1 <= x0 or y1 <= y0, which scale() takes as nothing to do.
    b.x0 = std::max(b.x0, picture_.x0), b.y0 = std::max(b.y0, picture_.y0);
    b.x1 = std::min(b.x1, picture_.x1), b.y1 = std::min(b.y1, picture_.y1);
    return b;
}

void CanvasScaler::across(const PixelView& canvas, int y, int x0, int x1, Rows& rows, std::uint32_t* to) const {
    const std::uint32_t* row = canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.pitch;
    const int n = x1 - x0;
    // columns_ starts at the picture's left edge: with picture_.x0 = 75, destination column 80 is
    // entry 5.
    const Tap* c = columns_.data() + (x0 - picture_.x0);
    std::uint32_t* __restrict left = rows.left_.data();
    std::uint32_t* __restrict right = rows.right_.data();
    // Opaque on both sides, so that the mixed alpha is opaque too.
    if (canvasW_ >= 2) {
        // memcpy because the pair may start at an address not aligned to 8 bytes. The read ends
        // inside the row since taps() holds `at` to width - 2.
        for (int i = 0; i < n; ++i) {
            std::uint64_t pair;  // a tap's two pixels sit side by side
            std::memcpy(&pair, row + c[i].at, sizeof pair);
            left[i] = static_cast<std::uint32_t>(pair) | 0xFF000000u;
            right[i] = static_cast<std::uint32_t>(pair >> 32) | 0xFF000000u;
        }
    } else {
        // A single column has no neighbour, and an 8-byte read would run past it.
        for (int i = 0; i < n; ++i) left[i] = right[i] = row[0] | 0xFF000000u;
    }
    mixBytes(reinterpret_cast<const std::uint8_t*>(left), reinterpret_cast<const std::uint8_t*>(right),
             byteWeights_.data() + static_cast<std::ptrdiff_t>(x0 - picture_.x0) * 4, n * 4,
             reinterpret_cast<std::uint8_t*>(to));
}

void CanvasScaler::scale(const PixelView& canvas, PixelView& out, const Box& area) { scale(canvas, out, area, rows1_); }

void CanvasScaler::scale(const PixelView& canvas, PixelView& out, const Box& area, Rows& rows) const {
    scale(canvas, out, area, rows, 0, 0);
}

// Rows kept from an earlier call are not reused, since the canvas pixels or the column span may
// have changed. A canvas of another size than fit() was given is refused because the tables would
// index outside it.
void CanvasScaler::scale(const PixelView& canvas, PixelView& out, const Box& area, Rows& rows, int outX, int outY) const {
    const int x0 = std::max(area.x0, picture_.x0), x1 = std::min(area.x1, picture_.x1);
    const int y0 = std::max(area.y0, picture_.y0), y1 = std::min(area.y1, picture_.y1);
    if (x1 <= x0 || y1 <= y0 || canvas.width != canvasW_ || canvas.height != canvasH_) return;
    // Each canvas row is scaled across once for the destination rows that read it.
    rows.upperRow_ = rows.lowerRow_ = -1;
    for (int y = y0; y < y1; ++y) {
        const Tap& r = rows_[static_cast<std::size_t>(y - picture_.y0)];
        const int upper = r.at, lower = std::min(r.at + 1, canvas.height - 1);
        // Enlarged twice, destination rows 1 and 2 both mix canvas rows 0 and 1, so nothing is
        // rescaled between them. Row 3 mixes 1 and 2: the swap makes the held row 1 the upper one,
        // and only row 2 is scaled.
        if (rows.upperRow_ != upper) {
            if (rows.lowerRow_ == upper) {
                std::swap(rows.upper_, rows.lower_);
                std::swap(rows.upperRow_, rows.lowerRow_);
            } else {
                across(canvas, upper, x0, x1, rows, rows.upper_.data());
                rows.upperRow_ = upper;
            }
        }
        // On a canvas one row high there is no lower row, so the row is mixed with itself.
        const std::uint32_t* below = rows.upper_.data();
        if (lower != upper) {
            if (rows.lowerRow_ != lower) {
                across(canvas, lower, x0, x1, rows, rows.lower_.data());
                rows.lowerRow_ = lower;
            }
            below = rows.lower_.data();
        }
        std::uint32_t* o = out.pixels + static_cast<std::ptrdiff_t>(y - outY) * out.pitch + (x0 - outX);
        mixBytes(reinterpret_cast<const std::uint8_t*>(rows.upper_.data()), reinterpret_cast<const std::uint8_t*>(below),
                 static_cast<std::uint16_t>(r.f), (x1 - x0) * 4, reinterpret_cast<std::uint8_t*>(o));
    }
}

// The inverse of the fit, not clamped: a point on the border gives coordinates outside the canvas.
// For 100 x 50 shown in 300 x 300, (150, 150) gives (50, 25).
void CanvasScaler::toCanvas(float x, float y, float& cx, float& cy) const {
    const float pw = static_cast<float>(std::max(picture_.x1 - picture_.x0, 1));
    const float ph = static_cast<float>(std::max(picture_.y1 - picture_.y0, 1));
    cx = (x - static_cast<float>(picture_.x0)) * static_cast<float>(canvasW_) / pw;
    cy = (y - static_cast<float>(picture_.y0)) * static_cast<float>(canvasH_) / ph;
}

}  // namespace platform::soft

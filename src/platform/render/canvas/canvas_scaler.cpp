#include "platform/render/canvas/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace platform::soft {

namespace {

void taps(std::vector<CanvasScaler::Tap>& out, int source, int destination) {
    out.resize(static_cast<std::size_t>(std::max(destination, 0)));
    const double step = static_cast<double>(source) / std::max(destination, 1);
    for (int i = 0; i < destination; ++i) {
        const double s = std::clamp((i + 0.5) * step - 0.5, 0.0, static_cast<double>(source - 1));
        const int at = std::min(static_cast<int>(s), std::max(source - 2, 0));
        out[static_cast<std::size_t>(i)] = {at, static_cast<std::uint32_t>(std::lround((s - at) * 256))};
    }
}

inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    const std::uint32_t gg = (((a & 0x00FF00u) * g + (b & 0x00FF00u) * f) >> 8) & 0x00FF00u;
    return rb | gg;
}

}  // namespace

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
}

Box CanvasScaler::reach(const Box& c) const {
    const double kx = static_cast<double>(picture_.x1 - picture_.x0) / std::max(canvasW_, 1);
    const double ky = static_cast<double>(picture_.y1 - picture_.y0) / std::max(canvasH_, 1);
    // A pixel to spare each side: bilinear taps reach into the neighbour.
    Box b{picture_.x0 + static_cast<int>(std::floor(c.x0 * kx)) - 1, picture_.y0 + static_cast<int>(std::floor(c.y0 * ky)) - 1,
          picture_.x0 + static_cast<int>(std::ceil(c.x1 * kx)) + 1, picture_.y0 + static_cast<int>(std::ceil(c.y1 * ky)) + 1};
    b.x0 = std::max(b.x0, picture_.x0), b.y0 = std::max(b.y0, picture_.y0);
    b.x1 = std::min(b.x1, picture_.x1), b.y1 = std::min(b.y1, picture_.y1);
    return b;
}

void CanvasScaler::scale(const PixelView& canvas, PixelView& out, const Box& area) const {
    const int x0 = std::max(area.x0, picture_.x0), x1 = std::min(area.x1, picture_.x1);
    const int y0 = std::max(area.y0, picture_.y0), y1 = std::min(area.y1, picture_.y1);
    const int last = canvas.width - 1;
    for (int y = y0; y < y1; ++y) {
        const Tap& r = rows_[static_cast<std::size_t>(y - picture_.y0)];
        const std::uint32_t* a = canvas.pixels + static_cast<std::ptrdiff_t>(r.at) * canvas.pitch;
        const std::uint32_t* b = r.at + 1 < canvas.height ? a + canvas.pitch : a;
        std::uint32_t* o = out.pixels + static_cast<std::ptrdiff_t>(y) * out.pitch;
        for (int x = x0; x < x1; ++x) {
            const Tap& c = columns_[static_cast<std::size_t>(x - picture_.x0)];
            const int n = std::min(c.at + 1, last);
            o[x] = 0xFF000000u | mix(mix(a[c.at], a[n], c.f), mix(b[c.at], b[n], c.f), r.f);
        }
    }
}

void CanvasScaler::toCanvas(float x, float y, float& cx, float& cy) const {
    const float pw = static_cast<float>(std::max(picture_.x1 - picture_.x0, 1));
    const float ph = static_cast<float>(std::max(picture_.y1 - picture_.y0, 1));
    cx = (x - static_cast<float>(picture_.x0)) * static_cast<float>(canvasW_) / pw;
    cy = (y - static_cast<float>(picture_.y0)) * static_cast<float>(canvasH_) / ph;
}

}  // namespace platform::soft

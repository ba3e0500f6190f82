#include "platform/render/canvas/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::soft {

namespace {

std::uint32_t argbOf(DrawColor c) {
    return std::uint32_t{c.a} << 24 | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | std::uint32_t{c.b};
}

// A float coordinate as an int the canvas can hold, whatever the caller passed.
int toPixel(float v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -1.0e8f, 1.0e8f));
}

Box intersect(Box a, Box b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// blendOver with one source colour for a whole run, two channels a multiply: the same
// bits as blendOver pixel by pixel.
struct ConstantBlend {
    std::uint32_t na, rb, ag;
    explicit ConstantBlend(std::uint32_t src) {
        const std::uint32_t a = src >> 24;
        na = 255 - a;
        rb = mul255((src >> 16) & 0xFF, a) << 16 | mul255(src & 0xFF, a);
        ag = a << 16 | mul255((src >> 8) & 0xFF, a);
    }
    static std::uint32_t lanes(std::uint32_t x, std::uint32_t a) {
        std::uint32_t t = x * a + 0x00800080u;
        return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    }
    std::uint32_t over(std::uint32_t dst) const {
        return (ag + lanes((dst >> 8) & 0x00FF00FFu, na)) << 8 | (rb + lanes(dst & 0x00FF00FFu, na));
    }
};

void fillRun(std::uint32_t* row, int n, std::uint32_t color, bool blend) {
    if (!blend || (color >> 24) == 255) {
        std::fill(row, row + n, color);
        return;
    }
    if ((color >> 24) == 0) return;
    const ConstantBlend b(color);
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each channel in a 16-bit lane: the same rounding as mul255.
    const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi16(128);
    const __m128i na = _mm_set1_epi16(static_cast<short>(b.na));
    const __m128i premul = _mm_set1_epi32(static_cast<int>((b.ag & 0xFFu) << 8 | (b.ag >> 16) << 24 | b.rb));
    auto scale = [&](__m128i x) {
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, na), bias);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; i + 4 <= n; i += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        __m128i lo = scale(_mm_unpacklo_epi8(d, zero)), hi = scale(_mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_add_epi8(_mm_packus_epi16(lo, hi), premul));
    }
#endif
    for (; i < n; ++i) row[i] = b.over(row[i]);
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    std::int64_t q = a / b;
    return q - ((a % b != 0) && (a < 0));
}
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

constexpr int kSub = 8;  // sub-pixel bits of vertex positions
constexpr std::int64_t kOne = 1 << kSub, kHalf = kOne / 2;
constexpr int kFrac = 16;  // fraction bits of interpolated values
constexpr float kMaxCoord = 32768.0f;

// Half away from zero, as llround, without the library call: a frame sets up thousands of triangles.
std::int64_t roundToInt(double v) { return static_cast<std::int64_t>(v < 0 ? v - 0.5 : v + 0.5); }

std::int64_t snap(float v) { return roundToInt(static_cast<double>(std::clamp(v, -kMaxCoord, kMaxCoord)) * kOne); }

// A value that varies linearly over the triangle, at pixel centre (x, y): k + dx * x + dy * y,
// in fixed point. Exact integers, so a pixel's value does not depend on where a run starts.
struct Plane {
    std::int64_t k = 0, dx = 0, dy = 0;
    std::int64_t at(int x, int y) const { return k + dx * x + dy * y; }
};

struct Setup {
    double x0, y0, e1x, e1y, e2x, e2y, det;
    Plane plane(double v0, double v1, double v2) const {
        const double gx = ((v1 - v0) * e2y - (v2 - v0) * e1y) / det;
        const double gy = ((v2 - v0) * e1x - (v1 - v0) * e2x) / det;
        const double scale = static_cast<double>(std::int64_t{1} << kFrac);
        Plane p;
        p.dx = roundToInt(gx * scale);
        p.dy = roundToInt(gy * scale);
        p.k = roundToInt((v0 + gx * (0.5 - x0) + gy * (0.5 - y0)) * scale);
        return p;
    }
};

int channelOf(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>((v + (std::int64_t{1} << (kFrac - 1))) >> kFrac, 0, 255));
}

struct Edge {
    std::int64_t ax, ay, dx, dy;
    bool inclusive;  // a pixel centre exactly on it is inside
    std::int64_t step;  // kOne * |dy|
    double inverse;     // 1 / step
};

// The least x with step * x >= n (step > 0), by a guess in floating point made exact: a
// division per edge and row cost more than the rest of a thin triangle's row.
std::int64_t leastAtLeast(std::int64_t n, std::int64_t step, double inverse) {
    auto x = static_cast<std::int64_t>(std::ceil(static_cast<double>(n) * inverse));
    while (step * x < n) ++x;
    while (step * (x - 1) >= n) --x;
    return x;
}

// The greatest x with step * x <= n (step > 0).
std::int64_t greatestAtMost(std::int64_t n, std::int64_t step, double inverse) {
    auto x = static_cast<std::int64_t>(std::floor(static_cast<double>(n) * inverse));
    while (step * x > n) --x;
    while (step * (x + 1) <= n) ++x;
    return x;
}

}  // namespace

Box fillBox(const DrawRectF& rect) {
    const int x = toPixel(rect.x), y = toPixel(rect.y);
    const int w = std::max(toPixel(rect.w), 1), h = std::max(toPixel(rect.h), 1);
    return {x, y, x + w, y + h};
}

void fillRect(PixelView& canvas, const DrawRectF& rect, DrawColor color, DrawBlend blend, Box clip) {
    const Box b = intersect(intersect(fillBox(rect), clip), Box{0, 0, canvas.width, canvas.height});
    if (b.empty()) return;
    const std::uint32_t c = argbOf(color);
    const bool blended = blend != DrawBlend::None;
    for (int y = b.y0; y < b.y1; ++y)
        fillRun(canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.pitch + b.x0, b.x1 - b.x0, c, blended);
}

namespace {

struct Triangle {
    const DrawVertex* v[3];
};

void drawTriangle(PixelView& canvas, Triangle t, const PixelView* texture, bool blend, Box clip) {
    // Most triangles of a shape miss a band of the canvas: a look at their bounds first.
    const DrawPoint p0 = t.v[0]->position, p1 = t.v[1]->position, p2 = t.v[2]->position;
    if (std::max({p0.x, p1.x, p2.x}) < static_cast<float>(clip.x0) - 1 ||
        std::min({p0.x, p1.x, p2.x}) > static_cast<float>(clip.x1) + 1 ||
        std::max({p0.y, p1.y, p2.y}) < static_cast<float>(clip.y0) - 1 ||
        std::min({p0.y, p1.y, p2.y}) > static_cast<float>(clip.y1) + 1)
        return;
    std::int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        const DrawPoint p = t.v[i]->position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        X[i] = snap(p.x);
        Y[i] = snap(p.y);
    }
    std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return;
    if (area < 0) {  // one winding for all: inside is where every edge function is >= 0
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        std::swap(t.v[1], t.v[2]);
    }
    const std::int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    const std::int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    // Pixel rows and columns whose centres can be inside.
    const Box reach{static_cast<int>(ceilDiv(minX - kHalf, kOne)), static_cast<int>(ceilDiv(minY - kHalf, kOne)),
                    static_cast<int>(floorDiv(maxX - kHalf, kOne)) + 1, static_cast<int>(floorDiv(maxY - kHalf, kOne)) + 1};
    const Box b = intersect(reach, clip);
    if (b.empty()) return;

    // Of the two triangles sharing an edge, walked in opposite directions, exactly one
    // takes the pixel centres on it.
    Edge edges[3];
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        Edge& e = edges[i];
        e.ax = X[i];
        e.ay = Y[i];
        e.dx = X[j] - X[i];
        e.dy = Y[j] - Y[i];
        e.inclusive = e.dy > 0 || (e.dy == 0 && e.dx < 0);
        e.step = kOne * (e.dy < 0 ? -e.dy : e.dy);
        e.inverse = e.step != 0 ? 1.0 / static_cast<double>(e.step) : 0.0;
    }

    const DrawColor c0 = t.v[0]->color, c1 = t.v[1]->color, c2 = t.v[2]->color;
    const bool uniform = c0.r == c1.r && c0.r == c2.r && c0.g == c1.g && c0.g == c2.g && c0.b == c1.b &&
                         c0.b == c2.b && c0.a == c1.a && c0.a == c2.a;
    const bool textured = texture && texture->pixels && texture->width > 0 && texture->height > 0;
    const double fx0 = static_cast<double>(X[0]) / kOne, fy0 = static_cast<double>(Y[0]) / kOne;
    const Setup s{fx0,
                  fy0,
                  static_cast<double>(X[1] - X[0]) / kOne,
                  static_cast<double>(Y[1] - Y[0]) / kOne,
                  static_cast<double>(X[2] - X[0]) / kOne,
                  static_cast<double>(Y[2] - Y[0]) / kOne,
                  static_cast<double>(std::llabs(area)) / (kOne * kOne)};
    Plane pr, pg, pb, pa, pu, pv;
    if (!uniform) {
        pr = s.plane(c0.r, c1.r, c2.r);
        pg = s.plane(c0.g, c1.g, c2.g);
        pb = s.plane(c0.b, c1.b, c2.b);
        pa = s.plane(c0.a, c1.a, c2.a);
    }
    if (textured) {
        const double w = texture->width, h = texture->height;
        pu = s.plane(t.v[0]->uv.x * w, t.v[1]->uv.x * w, t.v[2]->uv.x * w);
        pv = s.plane(t.v[0]->uv.y * h, t.v[1]->uv.y * h, t.v[2]->uv.y * h);
    }
    const std::uint32_t flat = argbOf(c0);

    for (int y = b.y0; y < b.y1; ++y) {
        const std::int64_t py = static_cast<std::int64_t>(y) * kOne + kHalf;
        std::int64_t lo = b.x0, hi = b.x1 - 1;  // inclusive columns
        for (const Edge& e : edges) {
            // E(px) = dx * (py - ay) - dy * (px - ax), inside when E >= 0 (> 0 unless inclusive).
            const std::int64_t bias = e.inclusive ? 0 : 1;
            const std::int64_t k = e.dx * (py - e.ay) + e.dy * e.ax;  // E = k - dy * px
            if (e.dy == 0) {
                if (k < bias) lo = hi + 1;
            } else if (e.dy < 0) {  // E grows with x: px >= (bias - k) / -dy
                lo = std::max(lo, leastAtLeast(bias - k + kHalf * e.dy, e.step, e.inverse));
            } else {  // E falls with x: px <= (k - bias) / dy
                hi = std::min(hi, greatestAtMost(k - bias - kHalf * e.dy, e.step, e.inverse));
            }
            if (lo > hi) break;
        }
        if (lo > hi) continue;
        const int x0 = static_cast<int>(lo), n = static_cast<int>(hi - lo + 1);
        std::uint32_t* row = canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.pitch + x0;
        if (!textured && uniform) {
            fillRun(row, n, flat, blend);
            continue;
        }
        std::int64_t r = 0, g = 0, bl = 0, a = 0, u = 0, v = 0;
        if (!uniform) r = pr.at(x0, y), g = pg.at(x0, y), bl = pb.at(x0, y), a = pa.at(x0, y);
        if (textured) u = pu.at(x0, y), v = pv.at(x0, y);
        for (int i = 0; i < n; ++i) {
            std::uint32_t src = flat;
            if (!uniform) {
                src = static_cast<std::uint32_t>(channelOf(a)) << 24 | static_cast<std::uint32_t>(channelOf(r)) << 16 |
                      static_cast<std::uint32_t>(channelOf(g)) << 8 | static_cast<std::uint32_t>(channelOf(bl));
                r += pr.dx, g += pg.dx, bl += pb.dx, a += pa.dx;
            }
            if (textured) {
                const int tx = static_cast<int>(std::clamp<std::int64_t>(u >> kFrac, 0, texture->width - 1));
                const int ty = static_cast<int>(std::clamp<std::int64_t>(v >> kFrac, 0, texture->height - 1));
                const std::uint32_t texel =
                    toArgb(texture->pixels[static_cast<std::ptrdiff_t>(ty) * texture->pitch + tx], texture->abgr);
                src = mul255(texel >> 24, src >> 24) << 24 | mul255((texel >> 16) & 0xFF, (src >> 16) & 0xFF) << 16 |
                      mul255((texel >> 8) & 0xFF, (src >> 8) & 0xFF) << 8 | mul255(texel & 0xFF, src & 0xFF);
                u += pu.dx, v += pv.dx;
            }
            row[i] = blend ? blendOver(row[i], src) : src;
        }
    }
}

}  // namespace

bool drawTriangles(PixelView& canvas, const DrawVertex* vertices, int vertexCount, const int* indices, int indexCount,
                   const PixelView* texture, DrawBlend blend, Box clip) {
    clip = intersect(clip, Box{0, 0, canvas.width, canvas.height});
    if (clip.empty()) return true;
    for (int i = 0; i + 2 < indexCount; i += 3) {
        Triangle t{};
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            const int idx = indices[i + k];
            if (idx < 0 || idx >= vertexCount) valid = false;
            else t.v[k] = &vertices[idx];
        }
        if (valid) drawTriangle(canvas, t, texture, blend == DrawBlend::Blend, clip);
    }
    return true;
}

}  // namespace platform::soft

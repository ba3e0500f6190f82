#include "platform/render/canvas/soft_copy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::soft {
namespace {

using u32 = std::uint32_t;
using i64 = std::int64_t;

constexpr u32 kLanes = 0x00FF00FFu;

// mul255 on both 8-bit lanes of 0x00XX00YY at once.
inline u32 mul255Pair(u32 lanes, u32 a) {
    const u32 t = lanes * a + 0x00800080u;
    return ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
}

// blendOver, two channels a multiply: the same rounding, so the same pixels.
inline u32 blendOverPairs(u32 dst, u32 src) {
    const u32 a = src >> 24;
    const u32 na = 255 - a;
    const u32 rb = mul255Pair(src & kLanes, a) + mul255Pair(dst & kLanes, na);
    const u32 ag = mul255Pair(((src >> 8) & 0xFFu) | 0x00FF0000u, a) + mul255Pair((dst >> 8) & kLanes, na);
    return rb | ag << 8;
}

// Mix of two packed pixels, `f` (0..256) parts of b in 256; every channel alike.
inline u32 lerp(u32 a, u32 b, u32 f) {
    const u32 g = 256 - f;
    const u32 rb = (((a & kLanes) * g + (b & kLanes) * f + 0x00800080u) >> 8) & kLanes;
    const u32 ag = (((a >> 8) & kLanes) * g + ((b >> 8) & kLanes) * f + 0x00800080u) & ~kLanes;
    return rb | ag;
}

// What happens to a sampled texel on its way to the canvas: byte order, tint, blend.
struct Ink {
    bool abgr = false;
    bool tinted = false;
    bool blend = true;
    u32 r = 255, g = 255, b = 255, a = 255;

    u32 shade(u32 p) const {
        p = toArgb(p, abgr);
        return tinted ? tint(p) : p;
    }
    u32 tint(u32 p) const {
        return mul255(p >> 24, a) << 24 | mul255((p >> 16) & 0xFF, r) << 16 | mul255((p >> 8) & 0xFF, g) << 8 |
               mul255(p & 0xFF, b);
    }
    void put(u32& d, u32 p) const {
        if (!blend) {
            d = p;
            return;
        }
        const u32 alpha = p >> 24;
        if (alpha == 255)
            d = p;
        else if (alpha != 0)
            d = blendOverPairs(d, p);
    }
};

#if defined(__SSE2__)
// Four pixels at a time, each channel in a 16-bit lane: the same arithmetic as the scalar
// helpers above, so a pixel comes out the same whichever way it was drawn.

inline __m128i widenLo(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline __m128i widenHi(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }

inline __m128i mul255Lanes(__m128i x, __m128i a) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// lerp on widened pixels, `f` the weight of b in every lane of its pixel.
inline __m128i lerpLanes(__m128i a, __m128i b, __m128i f) {
    const __m128i g = _mm_sub_epi16(_mm_set1_epi16(256), f);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, g), _mm_mullo_epi16(b, f));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// blendOver on two widened pixels; exact for every alpha, so no branch is needed.
inline __m128i blendLanes(__m128i d, __m128i s) {
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i na = _mm_sub_epi16(_mm_set1_epi16(255), a);
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    return _mm_add_epi16(mul255Lanes(_mm_or_si128(s, alphaLanes), a), mul255Lanes(d, na));
}

inline __m128i swapRedBlue(__m128i p) {
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i low = _mm_set1_epi32(0xFF);
    return _mm_or_si128(_mm_and_si128(p, keep),
                        _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), low), _mm_slli_epi32(_mm_and_si128(p, low), 16)));
}

inline __m128i tintLanes(const Ink& ink) {
    const auto r = static_cast<short>(ink.r), g = static_cast<short>(ink.g), b = static_cast<short>(ink.b),
               a = static_cast<short>(ink.a);
    return _mm_set_epi16(a, r, g, b, a, r, g, b);
}

// Four texels (texture byte order) onto four canvas pixels, as Ink::put(out, ink.shade(p)).
inline void put4(u32* out, __m128i s, const Ink& ink, __m128i tint) {
    if (ink.abgr) s = swapRedBlue(s);
    if (ink.blend) {
        const __m128i a = _mm_srli_epi32(s, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF) return;  // all clear
        if (!ink.tinted && _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_set1_epi32(255))) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), s);
            return;
        }
    }
    __m128i lo = widenLo(s), hi = widenHi(s);
    if (ink.tinted) lo = mul255Lanes(lo, tint), hi = mul255Lanes(hi, tint);
    if (ink.blend) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
        lo = blendLanes(widenLo(d), lo), hi = blendLanes(widenHi(d), hi);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
}
#endif

// Sizes within this of a whole pixel sample exactly like the whole pixel (the bilinear weights
// have 8 bits), so they take the plain path.
constexpr double kWhole = 1.0 / 1024;

bool nearWhole(double v, double& whole) {
    whole = std::nearbyint(v);
    return std::fabs(v - whole) < kWhole;
}

// The canvas columns [first, last) whose centres lie in [from, from + size), cut to [lo, hi).
void centresIn(double from, double size, int lo, int hi, int& first, int& last) {
    const double a = std::ceil(from - 0.5), b = std::ceil(from + size - 0.5);
    first = a < lo ? lo : (a > hi ? hi : static_cast<int>(a));
    last = b > hi ? hi : (b < lo ? lo : static_cast<int>(b));
}

// ---- plain: one texel per pixel --------------------------------------------------------------

void copyPlain(PixelView& canvas, const PixelView& texture, const DrawRect& src, int dstX, int dstY, int flip,
               const Ink& ink, Box clip) {
    const int x0 = std::max(clip.x0, dstX), x1 = std::min(clip.x1, dstX + src.w);
    const int y0 = std::max(clip.y0, dstY), y1 = std::min(clip.y1, dstY + src.h);
    if (x1 <= x0 || y1 <= y0) return;
    const bool flipH = flip & kFlipX, flipV = flip & kFlipY;
    const int colStart = flipH ? src.w - 1 - (x0 - dstX) : x0 - dstX;
    const int rowStart = flipV ? src.h - 1 - (y0 - dstY) : y0 - dstY;
    const u32* texels = texture.pixels + static_cast<std::ptrdiff_t>(src.y) * texture.pitch + src.x;
    const int colStep = flipH ? -1 : 1;
#if defined(__SSE2__)
    const __m128i tint = tintLanes(ink);
#endif
    for (int y = y0; y < y1; ++y) {
        const int texRow = flipV ? rowStart - (y - y0) : rowStart + (y - y0);
        const u32* row = texels + static_cast<std::ptrdiff_t>(texRow) * texture.pitch;
        u32* out = canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.pitch;
        int x = x0, col = colStart;
#if defined(__SSE2__)
        for (; x + 4 <= x1; x += 4, col += 4 * colStep) {
            __m128i p;
            if (flipH)
                p = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + col - 3)), 0x1B);
            else
                p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + col));
            put4(out + x, p, ink, tint);
        }
#endif
        for (; x < x1; ++x, col += colStep) {
            const u32 p = row[col];
            if (ink.blend && (p >> 24) == 0) continue;  // most of an emoji's box
            ink.put(out[x], ink.shade(p));
        }
    }
}

// ---- scaled, unturned: bilinear, the src rect's edge texels repeated --------------------------

// Where a canvas column or row samples: texels i0 and i1, `f` parts of i1 in 256.
struct Tap {
    int i0 = 0, i1 = 0;
    u32 f = 0;
};

// The tap of the pixel whose centre lies `offset` into a span of `size` pixels showing `texels`
// texels, the far end first when flipped.
Tap tapAt(double offset, double size, int texels, bool flipped) {
    if (flipped) offset = size - offset;
    const double t = offset * texels / size - 0.5;
    const i64 fixed = static_cast<i64>(std::floor(t * 256.0 + 0.5));
    Tap tap;
    const i64 i = fixed >> 8;
    if (i < 0) return tap;
    if (i >= texels - 1) {
        tap.i0 = tap.i1 = texels - 1;
        return tap;
    }
    tap.i0 = static_cast<int>(i);
    tap.i1 = tap.i0 + 1;
    tap.f = static_cast<u32>(fixed & 255);
    return tap;
}

// Per-call tables; they only grow, so a copy allocates nothing once the largest has been seen.
struct ScaleTables {
    std::vector<int> first, second;  // texel columns of each canvas column
    std::vector<std::uint64_t> weights;  // its weight of `second`, in all four 16-bit lanes
    std::vector<u32> row;                // the texel row between two src rows
};

ScaleTables& scaleTables() {
    // Room for a canvas row and a large texture from the start, so a bigger copy showing up
    // mid-game does not allocate in its frame.
    constexpr std::size_t kRoom = 2048;
    thread_local ScaleTables tables{std::vector<int>(kRoom), std::vector<int>(kRoom),
                                    std::vector<std::uint64_t>(kRoom), std::vector<u32>(kRoom)};
    return tables;
}

template <class T>
void atLeast(std::vector<T>& v, std::size_t n) {
    if (v.size() < n) v.resize(n);
}

void copyScaled(PixelView& canvas, const PixelView& texture, const DrawRect& src, const DrawRectF& dst, int flip,
                const Ink& ink, Box clip) {
    int x0, x1, y0, y1;
    centresIn(dst.x, dst.w, clip.x0, clip.x1, x0, x1);
    centresIn(dst.y, dst.h, clip.y0, clip.y1, y0, y1);
    if (x1 <= x0 || y1 <= y0) return;
    const auto span = static_cast<std::size_t>(x1 - x0);
    ScaleTables& t = scaleTables();
    atLeast(t.first, span), atLeast(t.second, span), atLeast(t.weights, span);
    atLeast(t.row, static_cast<std::size_t>(src.w));
    const bool flipH = flip & kFlipX, flipV = flip & kFlipY;
    int lo = src.w, hi = 0;  // the texel columns used
    for (int x = x0; x < x1; ++x) {
        const Tap tap = tapAt(x + 0.5 - dst.x, dst.w, src.w, flipH);
        const auto k = static_cast<std::size_t>(x - x0);
        t.first[k] = tap.i0, t.second[k] = tap.i1, t.weights[k] = tap.f * 0x0001000100010001ull;
        lo = std::min(lo, tap.i0), hi = std::max(hi, tap.i1);
    }
    const u32* texels = texture.pixels + static_cast<std::ptrdiff_t>(src.y) * texture.pitch + src.x;
    const int* first = t.first.data();
    const int* second = t.second.data();
#if defined(__SSE2__)
    const __m128i tint = tintLanes(ink);
#endif
    for (int y = y0; y < y1; ++y) {
        // Down the texture first, over just the texel columns used, then across per pixel.
        const Tap down = tapAt(y + 0.5 - dst.y, dst.h, src.h, flipV);
        const u32* row = texels + static_cast<std::ptrdiff_t>(down.i0) * texture.pitch;
        if (down.f != 0) {
            const u32* below = texels + static_cast<std::ptrdiff_t>(down.i1) * texture.pitch;
            u32* mixed = t.row.data();
            int i = lo;
#if defined(__SSE2__)
            const __m128i f = _mm_set1_epi16(static_cast<short>(down.f));
            for (; i + 4 <= hi + 1; i += 4) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + i));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(mixed + i),
                                 _mm_packus_epi16(lerpLanes(widenLo(a), widenLo(b), f), lerpLanes(widenHi(a), widenHi(b), f)));
            }
#endif
            for (; i <= hi; ++i) mixed[i] = lerp(row[i], below[i], down.f);
            row = mixed;
        }
        u32* out = canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.pitch;
        int x = x0;
#if defined(__SSE2__)
        for (; x + 4 <= x1; x += 4) {
            const int k = x - x0;
            const __m128i a = _mm_set_epi32(static_cast<int>(row[first[k + 3]]), static_cast<int>(row[first[k + 2]]),
                                            static_cast<int>(row[first[k + 1]]), static_cast<int>(row[first[k]]));
            const __m128i b = _mm_set_epi32(static_cast<int>(row[second[k + 3]]), static_cast<int>(row[second[k + 2]]),
                                            static_cast<int>(row[second[k + 1]]), static_cast<int>(row[second[k]]));
            const __m128i f01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&t.weights[static_cast<std::size_t>(k)]));
            const __m128i f23 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&t.weights[static_cast<std::size_t>(k) + 2]));
            const __m128i p = _mm_packus_epi16(lerpLanes(widenLo(a), widenLo(b), f01), lerpLanes(widenHi(a), widenHi(b), f23));
            put4(out + x, p, ink, tint);
        }
#endif
        for (; x < x1; ++x) {
            const auto k = static_cast<std::size_t>(x - x0);
            const u32 p = lerp(row[first[k]], row[second[k]], static_cast<u32>(t.weights[k] & 0xFFFF));
            if (ink.blend && (p >> 24) == 0) continue;
            ink.put(out[x], ink.shade(p));
        }
    }
}

// ---- turned: each covered pixel's centre mapped back into the texture --------------------------

constexpr double kOne = 4294967296.0;  // 32.32 fixed point
constexpr i64 kHalf = i64{1} << 31;

i64 toFixed(double v) { return static_cast<i64>(std::llround(v * kOne)); }

// Texel index and weight along one axis at fixed-point texel coordinate `t` (pixel centres at
// .5), the src rect's edge texels repeated.
inline void axisTap(i64 t, int texels, int& i0, int& i1, u32& f) {
    t += (i64{1} << 23) - kHalf;  // from centres, rounded to 1/256
    const i64 i = t >> 32;
    if (i < 0) {
        i0 = i1 = 0, f = 0;
    } else if (i >= texels - 1) {
        i0 = i1 = texels - 1, f = 0;
    } else {
        i0 = static_cast<int>(i), i1 = i0 + 1, f = static_cast<u32>((t >> 24) & 255);
    }
}

// How much of a turned picture's rim pixel shows (0..256): it fades over the outer half pixel,
// as SDL's smoothed rotation does, so turned figures get no jagged edge.
inline u32 rimAt(i64 offset, i64 size) {
    const i64 inside = std::min(offset, size - offset) + kHalf;
    return inside >= (i64{1} << 32) ? 256 : static_cast<u32>(inside >> 24);
}

i64 floorDiv(i64 a, i64 b) {  // b > 0
    const i64 q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Narrows [lo, hi) to the steps k for which 0 <= start + k * step < end: exactly the pixels a
// test of each would keep, worked out once a row.
void keepInside(i64 start, i64 step, i64 end, i64& lo, i64& hi) {
    i64 a, b;
    if (step == 0) {
        if (start < 0 || start >= end) hi = lo;
        return;
    }
    if (step > 0) {
        a = -floorDiv(start, step);
        b = -floorDiv(start - end, step);
    } else {
        a = floorDiv(start - end, -step) + 1;
        b = floorDiv(start, -step) + 1;
    }
    lo = std::max(lo, a), hi = std::min(hi, b);
}

void turnedCosSin(double angleDeg, double& c, double& s) {
    // Quarter turns exactly, so they land on texel centres.
    if (angleDeg == 90) {
        c = 0, s = 1;
    } else if (angleDeg == 180) {
        c = -1, s = 0;
    } else if (angleDeg == 270) {
        c = 0, s = -1;
    } else {
        const double r = angleDeg * (std::numbers::pi / 180.0);
        c = std::cos(r), s = std::sin(r);
    }
}

void copyTurned(PixelView& canvas, const PixelView& texture, const DrawRect& src, const DrawRectF& dst,
                double angleDeg, int flip, const Ink& ink, Box clip) {
    double c, s;
    turnedCosSin(angleDeg, c, s);
    const double cx = dst.x + dst.w * 0.5, cy = dst.y + dst.h * 0.5;
    // Clockwise on screen (y down): p = centre + R q; the bounding box of the turned corners.
    const double hw = dst.w * 0.5, hh = dst.h * 0.5;
    const double ex = std::fabs(c) * hw + std::fabs(s) * hh, ey = std::fabs(s) * hw + std::fabs(c) * hh;
    if (!(ex < 1e8 && ey < 1e8)) return;
    int x0, x1, y0, y1;
    centresIn(cx - ex - 1, 2 * ex + 2, clip.x0, clip.x1, x0, x1);
    centresIn(cy - ey - 1, 2 * ey + 2, clip.y0, clip.y1, y0, y1);
    if (x1 <= x0 || y1 <= y0) return;

    // Where canvas pixel centre (x, y) falls, in dst pixels (unturned, for coverage and the
    // rim) and in texels (flipped, for sampling): each affine in x and y about an anchor pixel
    // near the centre, u = uc + ux (x - ax) + uy (y - ay). In fixed point every pixel gets the
    // same value whichever clip it is drawn through.
    const double kx = src.w / static_cast<double>(dst.w), ky = src.h / static_cast<double>(dst.h);
    // Far beyond any screen the fixed-point sums could overflow: such a copy draws nothing.
    const double reach = ex + ey + std::fabs(cx) + std::fabs(cy) + 4;
    if (!(reach * std::max({kx, ky, 1.0}) < 1e8)) return;
    const i64 ax = static_cast<i64>(std::floor(cx)), ay = static_cast<i64>(std::floor(cy));
    const double px = ax + 0.5 - cx, py = ay + 0.5 - cy;
    const double uc = c * px + s * py + hw, vc = -s * px + c * py + hh;
    const i64 dux = toFixed(c), duy = toFixed(s), duc = toFixed(uc);
    const i64 dvx = toFixed(-s), dvy = toFixed(c), dvc = toFixed(vc);
    const bool flipH = flip & kFlipX, flipV = flip & kFlipY;
    const double su = flipH ? -kx : kx, sv = flipV ? -ky : ky;
    const i64 tux = toFixed(c * su), tuy = toFixed(s * su), tuc = toFixed(flipH ? src.w - uc * kx : uc * kx);
    const i64 tvx = toFixed(-s * sv), tvy = toFixed(c * sv), tvc = toFixed(flipV ? src.h - vc * ky : vc * ky);
    const i64 uEnd = toFixed(dst.w), vEnd = toFixed(dst.h);

    const u32* texels = texture.pixels + static_cast<std::ptrdiff_t>(src.y) * texture.pitch + src.x;
    const int pitch = texture.pitch;
    // The four texels around (tu, tv), their weights and the rim, for one pixel.
    struct Sample {
        u32 p00, p01, p10, p11, fx, fy, rim;
    };
    auto sampleAt = [&](i64 u, i64 v, i64 tu, i64 tv) {
        int i0, i1, j0, j1;
        Sample q;
        axisTap(tu, src.w, i0, i1, q.fx);
        axisTap(tv, src.h, j0, j1, q.fy);
        const u32* r0 = texels + static_cast<std::ptrdiff_t>(j0) * pitch;
        const u32* r1 = texels + static_cast<std::ptrdiff_t>(j1) * pitch;
        q.p00 = r0[i0], q.p01 = r0[i1], q.p10 = r1[i0], q.p11 = r1[i1];
        q.rim = (rimAt(u, uEnd) * rimAt(v, vEnd) + 128) >> 8;
        return q;
    };
    auto withRim = [](u32 p, u32 rim) {
        return rim < 256 ? (p & 0x00FFFFFFu) | (((p >> 24) * rim + 128) >> 8) << 24 : p;
    };
    // Down the texture first, then across: the same order on every way through below.
    auto mix = [](u32 p00, u32 p01, u32 p10, u32 p11, u32 fx, u32 fy) {
        return lerp(lerp(p00, p10, fy), lerp(p01, p11, fy), fx);
    };
#if defined(__SSE2__)
    const __m128i tint = tintLanes(ink);
    auto pairOfWeights = [](u32 a, u32 b) {
        const auto wa = static_cast<short>(a), wb = static_cast<short>(b);
        return _mm_set_epi16(wb, wb, wb, wb, wa, wa, wa, wa);
    };
#endif
    const i64 tapRound = (i64{1} << 23) - kHalf;  // as axisTap
    for (int y = y0; y < y1; ++y) {
        const i64 rx = x0 - ax, ry = y - ay;
        const i64 u0 = duc + duy * ry + dux * rx, v0 = dvc + dvy * ry + dvx * rx;
        const i64 tu0 = tuc + tuy * ry + tux * rx, tv0 = tvc + tvy * ry + tvx * rx;
        // The pixels of this row whose centres lie inside dst, and within them the inner run:
        // off the rim, all four texels inside src, so no edge to handle.
        i64 lo = 0, hi = x1 - x0;
        keepInside(u0, dux, uEnd, lo, hi);
        keepInside(v0, dvx, vEnd, lo, hi);
        if (hi <= lo) continue;
        i64 innerLo = lo, innerHi = hi;
        keepInside(u0 - kHalf, dux, uEnd - 2 * kHalf + 1, innerLo, innerHi);
        keepInside(v0 - kHalf, dvx, vEnd - 2 * kHalf + 1, innerLo, innerHi);
        keepInside(tu0 + tapRound, tux, static_cast<i64>(src.w - 1) << 32, innerLo, innerHi);
        keepInside(tv0 + tapRound, tvx, static_cast<i64>(src.h - 1) << 32, innerLo, innerHi);
        if (innerHi < innerLo) innerLo = innerHi = hi;
        u32* out = canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.pitch;

        // Pixels [from, to) of the row, each tap checked against the edges.
        auto edgeRun = [&](i64 from, i64 to) {
            i64 u = u0 + dux * from, v = v0 + dvx * from, tu = tu0 + tux * from, tv = tv0 + tvx * from;
            i64 k = from;
#if defined(__SSE2__)
            for (; k + 4 <= to; k += 4) {
                // Built in registers: gathered through memory, the halves stall store forwarding.
                Sample q[4];
                for (int n = 0; n < 4; ++n, u += dux, v += dvx, tu += tux, tv += tvx) q[n] = sampleAt(u, v, tu, tv);
                auto gather = [&](u32 Sample::*texel) {
                    return _mm_set_epi32(static_cast<int>(q[3].*texel), static_cast<int>(q[2].*texel),
                                         static_cast<int>(q[1].*texel), static_cast<int>(q[0].*texel));
                };
                const __m128i a = gather(&Sample::p00), b = gather(&Sample::p01), c2 = gather(&Sample::p10),
                              d = gather(&Sample::p11);
                const __m128i fx01 = pairOfWeights(q[0].fx, q[1].fx), fx23 = pairOfWeights(q[2].fx, q[3].fx);
                const __m128i fy01 = pairOfWeights(q[0].fy, q[1].fy), fy23 = pairOfWeights(q[2].fy, q[3].fy);
                const __m128i lo16 = lerpLanes(lerpLanes(widenLo(a), widenLo(c2), fy01),
                                               lerpLanes(widenLo(b), widenLo(d), fy01), fx01);
                const __m128i hi16 = lerpLanes(lerpLanes(widenHi(a), widenHi(c2), fy23),
                                               lerpLanes(widenHi(b), widenHi(d), fy23), fx23);
                __m128i p = _mm_packus_epi16(lo16, hi16);
                if ((q[0].rim & q[1].rim & q[2].rim & q[3].rim) != 256) {  // on the rim
                    alignas(16) u32 px[4];
                    _mm_store_si128(reinterpret_cast<__m128i*>(px), p);
                    for (int n = 0; n < 4; ++n) px[n] = withRim(px[n], q[n].rim);
                    p = _mm_load_si128(reinterpret_cast<const __m128i*>(px));
                }
                put4(out + x0 + k, p, ink, tint);
            }
#endif
            for (; k < to; ++k, u += dux, v += dvx, tu += tux, tv += tvx) {
                const Sample q = sampleAt(u, v, tu, tv);
                const u32 p = withRim(mix(q.p00, q.p01, q.p10, q.p11, q.fx, q.fy), q.rim);
                if (ink.blend && (p >> 24) == 0) continue;
                ink.put(out[x0 + k], ink.shade(p));
            }
        };

        // The inner run: each pixel's four texels are two neighbouring pairs.
        auto innerRun = [&](i64 from, i64 to) {
            i64 tu = tu0 + tapRound + tux * from, tv = tv0 + tapRound + tvx * from;
            auto texelsAt = [&](i64 a, i64 b) { return texels + (b >> 32) * pitch + (a >> 32); };
            auto weightOf = [](i64 t) { return static_cast<u32>((t >> 24) & 255); };
            i64 k = from;
#if defined(__SSE2__)
            auto pairAt = [](const u32* t) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t)); };
            // Two pixels in 16-bit lanes: down first (per pixel fy), then across (per pixel fx).
            auto twoPixels = [&](const u32* t0, const u32* t1, u32 fx0, u32 fy0, u32 fx1, u32 fy1) {
                const __m128i top = _mm_unpacklo_epi64(pairAt(t0), pairAt(t1));
                const __m128i bottom = _mm_unpacklo_epi64(pairAt(t0 + pitch), pairAt(t1 + pitch));
                const __m128i down0 = lerpLanes(widenLo(top), widenLo(bottom), _mm_set1_epi16(static_cast<short>(fy0)));
                const __m128i down1 = lerpLanes(widenHi(top), widenHi(bottom), _mm_set1_epi16(static_cast<short>(fy1)));
                return lerpLanes(_mm_unpacklo_epi64(down0, down1), _mm_unpackhi_epi64(down0, down1),
                                 pairOfWeights(fx0, fx1));
            };
            for (; k + 4 <= to; k += 4) {
                const u32* t[4];
                u32 fx[4], fy[4];
                for (int n = 0; n < 4; ++n, tu += tux, tv += tvx)
                    t[n] = texelsAt(tu, tv), fx[n] = weightOf(tu), fy[n] = weightOf(tv);
                const __m128i p = _mm_packus_epi16(twoPixels(t[0], t[1], fx[0], fy[0], fx[1], fy[1]),
                                                   twoPixels(t[2], t[3], fx[2], fy[2], fx[3], fy[3]));
                put4(out + x0 + k, p, ink, tint);
            }
#endif
            for (; k < to; ++k, tu += tux, tv += tvx) {
                const u32* t = texelsAt(tu, tv);
                const u32 p = mix(t[0], t[1], t[pitch], t[pitch + 1], weightOf(tu), weightOf(tv));
                if (ink.blend && (p >> 24) == 0) continue;
                ink.put(out[x0 + k], ink.shade(p));
            }
        };

        edgeRun(lo, innerLo);
        innerRun(innerLo, innerHi);
        edgeRun(innerHi, hi);
    }
}

}  // namespace

void copyTexture(PixelView& canvas, const PixelView& texture, const DrawRect& src, const DrawRectF& dst,
                 double angleDeg, int flip, DrawColor tint, DrawBlend blend, Box clip) {
    if (clip.empty() || !canvas.pixels || !texture.pixels) return;
    if (!(dst.w > 0) || !(dst.h > 0) || !std::isfinite(dst.x) || !std::isfinite(dst.y) || !std::isfinite(dst.w) ||
        !std::isfinite(dst.h) || !std::isfinite(angleDeg))
        return;
    // As SDL: the part of src on the texture, stretched over the whole of dst.
    const int px0 = std::max(src.x, 0), py0 = std::max(src.y, 0);
    const int px1 = std::min(src.x + src.w, texture.width), py1 = std::min(src.y + src.h, texture.height);
    if (src.w <= 0 || src.h <= 0 || px1 <= px0 || py1 <= py0) return;
    const DrawRect part{px0, py0, px1 - px0, py1 - py0};

    Ink ink;
    ink.abgr = texture.abgr;
    ink.blend = blend != DrawBlend::None;
    ink.r = tint.r, ink.g = tint.g, ink.b = tint.b, ink.a = tint.a;
    ink.tinted = (tint.r & tint.g & tint.b & tint.a) != 255;
    if (ink.blend && tint.a == 0) return;  // draws nothing

    double turn = std::fmod(angleDeg, 360.0);
    if (turn < 0) turn += 360.0;
    if (turn != 0) {
        copyTurned(canvas, texture, part, dst, turn, flip, ink, clip);
        return;
    }
    // Unscaled, a copy covers whole texel-sized pixels wherever it lies: it is drawn texel for
    // pixel from the first covered one, crisp (text and emoji at fractional places stay sharp,
    // as SDL keeps them).
    double w, h;
    const double x = std::ceil(dst.x - 0.5), y = std::ceil(dst.y - 0.5);
    if (nearWhole(dst.w, w) && nearWhole(dst.h, h) && w == part.w && h == part.h && std::fabs(x) < 1e8 &&
        std::fabs(y) < 1e8) {
        copyPlain(canvas, texture, part, static_cast<int>(x), static_cast<int>(y), flip, ink, clip);
        return;
    }
    copyScaled(canvas, texture, part, dst, flip, ink, clip);
}

}  // namespace platform::soft

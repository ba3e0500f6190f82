// What a texture copy onto the 1080x1920 headless canvas costs: an emoji-sized (256 px) and a
// panel-sized (1000 px) picture drawn plain, scaled 1.5x and turned 10 degrees, by the game's
// own copy against SDL's software renderer doing the same copy onto an ARGB8888 surface.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/canvas/soft_copy.h"

namespace {

using u32 = std::uint32_t;
constexpr int kCanvasW = 1080, kCanvasH = 1920;

enum Mode { Plain, Scaled, Turned };
const char* const kModeNames[] = {"plain", "scaled 1.5x", "turned 10"};

// An emoji-like picture: a disc of colour with a soft rim on a transparent square, or a
// panel: opaque with rounded, soft corners.
std::vector<u32> picture(int size, bool panel) {
    std::vector<u32> px(static_cast<size_t>(size) * size);
    const double c = size / 2.0, corner = size * 0.08;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double inside;  // pixels inside the edge, negative outside
            if (panel) {
                const double dx = std::max(0.0, std::fabs(x + 0.5 - c) - (c - corner));
                const double dy = std::max(0.0, std::fabs(y + 0.5 - c) - (c - corner));
                inside = corner - std::hypot(dx, dy);
            } else {
                inside = c * 0.92 - std::hypot(x + 0.5 - c, y + 0.5 - c);
            }
            const u32 a = static_cast<u32>(std::clamp(inside + 0.5, 0.0, 1.0) * 255 + 0.5);
            const u32 r = static_cast<u32>(x * 255 / size), g = static_cast<u32>(y * 255 / size);
            px[static_cast<size_t>(y) * size + x] = a << 24 | r << 16 | g << 8 | 0x60;
        }
    return px;
}

// The copy: `drawn` px on the canvas, the texture 1.5x smaller when scaled.
struct Setup {
    int texSize;
    SDL_FRect dst;
    double angle;
};

Setup setupFor(int drawn, Mode mode) {
    const int tex = mode == Scaled ? static_cast<int>(drawn / 1.5 + 0.5) : drawn;
    const float x = static_cast<float>((kCanvasW - drawn) / 2), y = 300;
    return Setup{tex, SDL_FRect{x, y, static_cast<float>(drawn), static_cast<float>(drawn)}, mode == Turned ? 10.0 : 0.0};
}

void counters(benchmark::State& state, int drawn, Mode mode) {
    state.SetLabel(kModeNames[mode]);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(drawn) * drawn);  // dst pixels a second
}

void BM_OurCopy(benchmark::State& state) {
    const int drawn = static_cast<int>(state.range(0));
    const Mode mode = static_cast<Mode>(state.range(1));
    const Setup s = setupFor(drawn, mode);
    std::vector<u32> texels = picture(s.texSize, drawn >= 1000);
    std::vector<u32> canvasPixels(static_cast<size_t>(kCanvasW) * kCanvasH, 0xFF203040u);
    platform::soft::PixelView canvas{canvasPixels.data(), kCanvasW, kCanvasH, kCanvasW, false};
    const platform::soft::PixelView texture{texels.data(), s.texSize, s.texSize, s.texSize, false};
    const platform::DrawRect src{0, 0, s.texSize, s.texSize};
    const platform::DrawRectF dst{s.dst.x, s.dst.y, s.dst.w, s.dst.h};
    for (auto _ : state) {
        platform::soft::copyTexture(canvas, texture, src, dst, s.angle, 0, platform::DrawColor{255, 255, 255, 255},
                                    platform::DrawBlend::Blend, platform::soft::Box{0, 0, kCanvasW, kCanvasH});
        benchmark::ClobberMemory();
    }
    counters(state, drawn, mode);
}

void BM_SdlSoftwareCopy(benchmark::State& state) {
    const int drawn = static_cast<int>(state.range(0));
    const Mode mode = static_cast<Mode>(state.range(1));
    const Setup s = setupFor(drawn, mode);
    std::vector<u32> texels = picture(s.texSize, drawn >= 1000);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kCanvasW, kCanvasH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, 0xFF203040u);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, s.texSize, s.texSize);
    SDL_UpdateTexture(texture, nullptr, texels.data(), s.texSize * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    const SDL_Rect src{0, 0, s.texSize, s.texSize};
    for (auto _ : state) {
        SDL_RenderCopyExF(renderer, texture, &src, &s.dst, s.angle, nullptr, SDL_FLIP_NONE);
        SDL_RenderFlush(renderer);
    }
    counters(state, drawn, mode);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void sizesAndModes(benchmark::internal::Benchmark* b) {
    for (int drawn : {256, 1000})
        for (int mode : {Plain, Scaled, Turned}) b->Args({drawn, mode});
    b->ArgNames({"px", "mode"});
    // On a shared machine the quickest of several runs says most: --benchmark_repetitions=N.
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK(BM_OurCopy)->Apply(sizesAndModes);
BENCHMARK(BM_SdlSoftwareCopy)->Apply(sizesAndModes);

}  // namespace

BENCHMARK_MAIN();

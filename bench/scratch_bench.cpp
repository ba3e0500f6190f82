// What rubbing a scratch cover costs: one brush stamp, one frame's stroke, reading the
// erased fraction from the running count against recounting the grid, and a whole
// headless 1080x1920 frame with a cover being rubbed on screen.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/engine_components.h"
#include "platform/render/coverage_grid.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "platform/render/scratch_cover.h"

using namespace platform;

namespace {

// A realistic cover: 5.6 x 6 world units at 48 cells a unit, brush 0.35 units.
constexpr float kCoverW = 5.6f, kCoverH = 6, kCellsPerUnit = 48, kBrush = 0.35f;
const int kGridW = static_cast<int>(kCoverW * kCellsPerUnit + 0.5f);
const int kGridH = static_cast<int>(kCoverH * kCellsPerUnit);
const float kBrushCells = kBrush * kCellsPerUnit;

std::vector<Vec2> brushPoints(int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0, static_cast<float>(kGridW)), y(0, static_cast<float>(kGridH));
    std::vector<Vec2> points(static_cast<size_t>(n));
    for (Vec2& p : points) p = {x(rng), y(rng)};
    return points;
}

void BM_Stamp(benchmark::State& state) {
    CoverageGrid grid(kGridW, kGridH);
    auto points = brushPoints(1024);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(grid.stampCircle(points[i], kBrushCells));
        i = (i + 1) & 1023;
    }
    state.counters["grid_cells"] = static_cast<double>(grid.cellCount());
    state.counters["brush_cells"] = kBrushCells;
}
BENCHMARK(BM_Stamp);

// One frame of a brisk stroke: the brush sweeps 0.25 world units (12 cells).
void BM_StampSegment(benchmark::State& state) {
    CoverageGrid grid(kGridW, kGridH);
    auto points = brushPoints(1024);
    size_t i = 0;
    for (auto _ : state) {
        Vec2 a = points[i];
        benchmark::DoNotOptimize(grid.stampSegment(a, {a.x + 10, a.y + 7}, kBrushCells));
        i = (i + 1) & 1023;
    }
}
BENCHMARK(BM_StampSegment);

CoverageGrid halfRubbedGrid() {
    CoverageGrid grid(kGridW, kGridH);
    for (Vec2 p : brushPoints(60)) grid.stampCircle(p, kBrushCells);  // about half gone
    return grid;
}

void BM_FractionRead(benchmark::State& state) {
    CoverageGrid grid = halfRubbedGrid();
    for (auto _ : state) {
        benchmark::DoNotOptimize(&grid);
        benchmark::DoNotOptimize(grid.erasedFraction());
    }
    state.counters["fraction"] = grid.erasedFraction();
}
BENCHMARK(BM_FractionRead);

void BM_FractionNaive(benchmark::State& state) {
    CoverageGrid grid = halfRubbedGrid();
    for (auto _ : state) {
        benchmark::DoNotOptimize(&grid);
        benchmark::DoNotOptimize(grid.naiveErasedFraction());
    }
    state.counters["fraction"] = grid.naiveErasedFraction();
}
BENCHMARK(BM_FractionNaive);

// What a scratch level shows: a picture, and over it (when asked) the cover, 5.6 x 6 units.
enum class Scene { Empty, Picture, PictureAndCover };

Template sceneObject(const char* json) {
    Template t;
    t.source = "bench";
    t.root = Json::parse(json);
    return t;
}

// A headless frame drawn each iteration. The pointer rubs a zig-zag over the middle of the
// screen, so with a cover every frame stamps and refreshes part of its texture.
void renderFrames(benchmark::State& state, Scene scene) {
    registerEngineComponents(TypeRegistry::global());
    Engine engine;
    RenderSystem& rs = RenderSystem::install(engine, true, "bench");
    if (!rs.graphics().ok()) {
        state.SkipWithError("no renderer");
        return;
    }
    if (scene != Scene::Empty)
        engine.instantiateOrThrow(sceneObject(R"({"name": "Picture", "components": [
            {"type": "SpriteRenderer", "picture": "emoji:🦁", "size": [5.6, 6]}]})"));
    ScratchCover* cover = nullptr;
    if (scene == Scene::PictureAndCover)
        cover = engine.instantiateOrThrow(sceneObject(R"({"name": "Surface", "components": [
            {"type": "ScratchCover", "size": [5.6, 6], "cellsPerUnit": 48, "brushRadius": 0.35,
             "sortingOrder": 1, "hintPicture": "emoji:🦁"}]})"))->getComponent<ScratchCover>();
    engine.requestRender();
    engine.step();  // builds the look and the textures once
    const Camera& cam = engine.camera();
    engine.input().queuePointerDown(cam.worldToScreen({-2.6f, 2.8f, 0}));
    int frame = 0;
    for (auto _ : state) {
        // Across and back in 40 frames, a little lower each pass; covered again when done.
        int k = frame % 40;
        float x = -2.6f + 5.2f * static_cast<float>(k < 20 ? k : 40 - k) / 20;
        float y = 2.8f - 0.25f * static_cast<float>((frame / 20) % 23);
        engine.input().queuePointerMove(cam.worldToScreen({x, y, 0}));
        if (cover && frame % 460 == 459) cover->resetCover();
        engine.requestRender();
        engine.step();
        ++frame;
    }
    state.counters["frames_drawn"] = static_cast<double>(rs.framesDrawn());
    if (cover) state.counters["progress"] = cover->progress();
}

void BM_RenderFrameWithCover(benchmark::State& state) { renderFrames(state, Scene::PictureAndCover); }
BENCHMARK(BM_RenderFrameWithCover)->Unit(benchmark::kMicrosecond);

void BM_RenderFramePictureOnly(benchmark::State& state) { renderFrames(state, Scene::Picture); }
BENCHMARK(BM_RenderFramePictureOnly)->Unit(benchmark::kMicrosecond);

void BM_RenderFrameEmpty(benchmark::State& state) { renderFrames(state, Scene::Empty); }
BENCHMARK(BM_RenderFrameEmpty)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

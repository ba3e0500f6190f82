// The cost of one rendered 1080x1920 frame of the gallery (every visual kind on screen),
// headless on the software renderer, and of one frame step without drawing.
#include <benchmark/benchmark.h>

#include "app/app_components.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"

namespace {

struct Gallery {
    platform::Engine engine;
    platform::RenderSystem* renderer = nullptr;
    Gallery() {
        platform::log::setQuiet(true);
        wobble::registerGameComponents(platform::TypeRegistry::global());
        engine.addSystem<platform::PhysicsSystem>();
        engine.addSystem<platform::TweenSystem>();
        renderer = &platform::RenderSystem::install(engine, true, "bench");
        engine.loadSceneNow("Gallery");
        engine.runFrames(3);
        renderer->drawFrame(engine);  // fills the caches
    }
};

void BM_GalleryFrameRendered(benchmark::State& state) {
    Gallery g;
    for (auto _ : state) {
        g.engine.step();
        g.renderer->drawFrame(g.engine);
    }
}
BENCHMARK(BM_GalleryFrameRendered)->Unit(benchmark::kMillisecond);

void BM_GalleryFrameStepOnly(benchmark::State& state) {
    Gallery g;
    for (auto _ : state) g.engine.step();
}
BENCHMARK(BM_GalleryFrameStepOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

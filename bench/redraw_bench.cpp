// One frame of a level on screen at 1080x1920 on the software renderer: when nothing on
// screen changed (every drawable takes its kept drawing, nothing is redrawn), the same with
// every drawable drawing again, drawn whole, and the frame step alone.
//
// `redraw_bench --frames N` draws N frames in which nothing changed and exits, for counting
// their instructions (valgrind --tool=callgrind, N and a larger N: the difference is theirs
// alone, free of the set-up).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/game_script.h"
#include "app/app_components.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/physics/physics_system.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "platform/storage/data_folder.h"

namespace {

struct LevelOnScreen {
    std::string data = (std::filesystem::temp_directory_path() / "wobble-redraw-bench").string();
    platform::Engine engine;
    platform::RenderSystem* renderer = nullptr;
    LevelOnScreen() {
        platform::log::setQuiet(true);
        wobble::registerGameComponents(platform::TypeRegistry::global());
        std::filesystem::remove_all(data);
        engine.setService(std::make_shared<platform::DataFolder>(platform::DataFolder{data}));
        engine.addSystem<platform::PhysicsSystem>();
        engine.addSystem<platform::TweenSystem>();
        renderer = &platform::RenderSystem::install(engine, true, "bench");
        engine.loadSceneNow("Wobble");
        engine.runUntil([&] { return wobble::GameScript::instanceIn(engine) && wobble::GameScript::instanceIn(engine)->currentObject; }, 600);
        engine.runFrames(240);  // the level has settled
        renderer->drawFrame(engine);
    }
    ~LevelOnScreen() { std::filesystem::remove_all(data); }
};

void BM_FrameNothingChanged(benchmark::State& state) {
    LevelOnScreen s;
    const auto kept = s.renderer->framesKept();
    for (auto _ : state) s.renderer->drawFrame(s.engine);
    state.counters["redrawnPixels"] = static_cast<double>(s.renderer->graphics().lastFrameStats().pixels);
    // Every frame should be kept whole: anything less is a change the level keeps making.
    state.counters["keptShare"] =
        static_cast<double>(s.renderer->framesKept() - kept) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameNothingChanged)->Unit(benchmark::kMicrosecond);

// The same frame with every drawable building its drawing again (as before drawings were
// kept): the draw list then finds by comparing that nothing changed.
void BM_FrameNothingChangedEveryDrawableDrawn(benchmark::State& state) {
    LevelOnScreen s;
    s.renderer->setKeepDrawings(false);
    for (auto _ : state) s.renderer->drawFrame(s.engine);
    state.counters["redrawnPixels"] = static_cast<double>(s.renderer->graphics().lastFrameStats().pixels);
}
BENCHMARK(BM_FrameNothingChangedEveryDrawableDrawn)->Unit(benchmark::kMicrosecond);

void BM_FrameDrawnWhole(benchmark::State& state) {
    LevelOnScreen s;
    s.renderer->graphics().setFullRedraw(true);
    for (auto _ : state) s.renderer->drawFrame(s.engine);
}
BENCHMARK(BM_FrameDrawnWhole)->Unit(benchmark::kMicrosecond);

void BM_FrameStepOnly(benchmark::State& state) {
    LevelOnScreen s;
    for (auto _ : state) s.engine.step();
}
BENCHMARK(BM_FrameStepOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) {
        const long frames = std::strtol(argv[2], nullptr, 10);
        LevelOnScreen s;
        for (long i = 0; i < frames; ++i) s.renderer->drawFrame(s.engine);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

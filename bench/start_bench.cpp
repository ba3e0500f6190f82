// Start-up and the headless frame: the game scene loaded with its level templates read and
// parsed when first played, against the same load parsing every level as it once did; a
// frame step with the pointer at rest, against the same step with the UI raycast every
// frame once made.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/game_script.h"
#include "app/app_components.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/storage/data_folder.h"
#include "platform/ui/event_system.h"

namespace {

const std::string kData = (std::filesystem::temp_directory_path() / "wobble-start-bench").string();

// The data folder is kept across engines: a second load writes nothing to the store, so
// the disk's flushes stay out of the figures.
std::unique_ptr<platform::Engine> gameEngine() {
    platform::log::setQuiet(true);
    static const bool registered = (wobble::registerGameComponents(platform::TypeRegistry::global()), true);
    (void)registered;
    auto engine = std::make_unique<platform::Engine>();
    engine->setService(std::make_shared<platform::DataFolder>(platform::DataFolder{kData}));
    engine->addSystem<platform::PhysicsSystem>();
    engine->addSystem<platform::TweenSystem>();
    platform::RenderSystem::install(*engine, true, "bench");
    return engine;
}

void loadGameScene(benchmark::State& state, bool parseEveryLevel) {
    std::filesystem::remove_all(kData);
    gameEngine()->loadSceneNow("Wobble");
    std::size_t levels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = gameEngine();
        state.ResumeTiming();
        engine->loadSceneNow("Wobble");
        const wobble::GameScript* game = wobble::GameScript::instanceIn(*engine);
        if (!game) {
            state.SkipWithError("the game scene did not load");
            return;
        }
        levels = game->Levels.size();
        if (parseEveryLevel) {
            for (const platform::TemplatePtr& level : game->Levels)
                if (level) benchmark::DoNotOptimize(level->tree().ok());
        }
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["levels"] = static_cast<double>(levels);
    std::filesystem::remove_all(kData);
}

void BM_GameSceneLoad(benchmark::State& state) { loadGameScene(state, false); }
BENCHMARK(BM_GameSceneLoad)->Unit(benchmark::kMillisecond);

void BM_GameSceneLoadParsingEveryLevel(benchmark::State& state) { loadGameScene(state, true); }
BENCHMARK(BM_GameSceneLoadParsingEveryLevel)->Unit(benchmark::kMillisecond);

struct LevelPlaying {
    std::unique_ptr<platform::Engine> engine;
    LevelPlaying() {
        std::filesystem::remove_all(kData);
        engine = gameEngine();
        engine->loadSceneNow("Wobble");
        engine->runUntil([&] { return wobble::GameScript::instanceIn(*engine) && wobble::GameScript::instanceIn(*engine)->currentObject; }, 600);
        engine->runFrames(240);  // the level has settled
    }
    ~LevelPlaying() {
        engine.reset();
        std::filesystem::remove_all(kData);
    }
};

void BM_FrameStepPointerAtRest(benchmark::State& state) {
    LevelPlaying s;
    for (auto _ : state) s.engine->step();
}
BENCHMARK(BM_FrameStepPointerAtRest)->Unit(benchmark::kMicrosecond);

void BM_FrameStepRaycastEveryFrame(benchmark::State& state) {
    LevelPlaying s;
    platform::EventSystem* events = platform::EventSystem::current(*s.engine);
    if (!events) {
        state.SkipWithError("no event system");
        return;
    }
    for (auto _ : state) {
        s.engine->step();
        benchmark::DoNotOptimize(events->raycast(s.engine->input().pointerPosition()));
    }
}
BENCHMARK(BM_FrameStepRaycastEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

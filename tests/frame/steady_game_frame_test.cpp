// A level on screen, nobody touching it: the frame loop of the whole game allocates
// nothing once it has settled (the renderer draws every frame, as when windowed).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "game/game_script.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/storage/data_folder.h"
#include "support/temp_dir.h"

namespace {
// Counts heap allocations by replacing the global operator new and delete for the whole program,
// then steps and draws a loaded level and expects none. Counting happens only while gCounting is
// set, so loading and settling may allocate freely. Both variables are atomic because operator new
// can be called from any thread.
std::atomic<long> gAllocations{0};
std::atomic<bool> gCounting{false};
}  // namespace

void* operator new(std::size_t n) {
    if (gCounting) ++gAllocations;
    // malloc(0) may return null, which would be taken for exhausted memory here, so a request for
    // 0 bytes asks for 1.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(SteadyGameFrame, APlayedLevelAllocatesNothingPerFrame) {
    testsupport::TempDir dir;
    platform::log::setQuiet(true);
    platform::Engine engine;
    engine.setService(std::make_shared<platform::DataFolder>(platform::DataFolder{dir.path()}));
    engine.addSystem<platform::PhysicsSystem>();
    engine.addSystem<platform::TweenSystem>();
    auto& renderer = platform::RenderSystem::install(engine, true, "test");
    ASSERT_TRUE(engine.loadSceneNow("Wobble"));
    ASSERT_TRUE(engine.runUntil([] { return wobble::GameScript::instance && wobble::GameScript::instance->currentObject; }, 600));
    engine.runFrames(240);
    for (int i = 0; i < 5; ++i) {  // every cache filled once
        engine.step();
        renderer.drawFrame(engine);
    }
    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < 30; ++i) {
        engine.step();
        renderer.drawFrame(engine);
    }
    // Switched off before the check, since a failure message would allocate too.
    gCounting = false;
    platform::log::setQuiet(false);
    EXPECT_EQ(gAllocations.load(), 0) << "allocations over 30 steady frames";
}

}  // namespace

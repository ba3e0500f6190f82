// A level on screen with an ad banner under it, nobody touching it: the frame loop of the
// whole game allocates nothing once it has settled (the renderer draws every frame, as
// when windowed).
#include <gtest/gtest.h>

#include "game/game_script.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "sdk/ad_simulation.h"
#include "platform/storage/data_folder.h"
#include "support/allocation_counter.h"
#include "support/temp_dir.h"

namespace {

TEST(SteadyGameFrame, APlayedLevelAllocatesNothingPerFrame) {
    testsupport::TempDir dir;
    platform::log::setQuiet(true);
    platform::Engine engine;
    engine.setService(std::make_shared<platform::DataFolder>(platform::DataFolder{dir.path()}));
    engine.addSystem<platform::PhysicsSystem>();
    engine.addSystem<platform::TweenSystem>();
    auto& renderer = platform::RenderSystem::install(engine, true, "test");
    auto banner = sdk::AdSimulation::install(engine).createAd("Admob", sdk::AdKind::Banner, "banner");
    banner->showBanner(sdk::BannerPosition::Bottom);
    banner->load();
    ASSERT_TRUE(engine.loadSceneNow("Wobble"));
    ASSERT_TRUE(engine.runUntil([&] { return wobble::GameScript::instanceIn(engine) && wobble::GameScript::instanceIn(engine)->currentObject; }, 600));
    engine.runFrames(240);
    ASSERT_TRUE(banner->bannerVisible());
    // Every cache filled once: pictures are rasterised at the size drawn, so a figure
    // that pulses needs a cycle of its animation to see each of its sizes.
    for (int i = 0; i < 120; ++i) {
        engine.step();
        renderer.drawFrame(engine);
    }
    testsupport::startCountingAllocations();
    for (int i = 0; i < 30; ++i) {
        engine.step();
        renderer.drawFrame(engine);
    }
    long allocations = testsupport::stopCountingAllocations();
    platform::log::setQuiet(false);
    EXPECT_EQ(allocations, 0) << "allocations over 30 steady frames";
}

}  // namespace

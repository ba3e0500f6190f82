// The autoplayer closes a full-screen ad the way a player does: it waits for the close
// button and taps it through the normal input path.
#include <gtest/gtest.h>

#include "app/autoplayer.h"
#include "platform/core/engine.h"
#include "platform/sdk/ad_simulation.h"

namespace {

TEST(AutoplayAds, ClosesEachFullScreenAdWithItsCloseButton) {
    platform::Engine engine;
    auto& sim = platform::AdSimulation::install(engine);
    engine.createObject("Run")->addComponent<wobble::Autoplayer>();
    for (platform::AdKind kind : {platform::AdKind::Interstitial, platform::AdKind::Rewarded}) {
        auto ad = sim.createAd("Facebook", kind, "placement");
        int closed = 0;
        ad->events.closed = [&] { ++closed; };
        ad->load();
        engine.runSeconds(1.5);
        ad->show();
        engine.runFrames(2);
        ASSERT_TRUE(ad->isOnScreen());
        const double countdown = sim.settings().network("Facebook").kind(kind).countdownSeconds;
        engine.runSeconds(countdown - 0.1);
        EXPECT_TRUE(ad->isOnScreen()) << "no close button yet";
        engine.runSeconds(1.5);
        EXPECT_FALSE(ad->isOnScreen());
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(sim.counts("Facebook", kind).closes, 1) << "closed by a tap, not from code";
    }
}

}  // namespace

// The autoplayer closes a full-screen ad the way a player does: it waits for the close
// button and taps it through the normal input path.
#include <gtest/gtest.h>

#include "app/autoplayer.h"
#include "platform/core/engine.h"
#include "platform/core/template.h"
#include "platform/json/json_nlohmann.h"
#include "sdk/ad_simulation.h"
#include "support/template_text.h"

namespace {

// Each ad kind gets a fresh ad and its own closed counter, while the Autoplayer added to the
// engine beforehand serves both rounds. The test itself taps nothing, so a close can only come
// from that component.
TEST(AutoplayAds, ClosesEachFullScreenAdWithItsCloseButton) {
    platform::Engine engine;
    auto& sim = sdk::AdSimulation::install(engine);
    engine.createObject("Run")->addComponent<wobble::Autoplayer>();
    for (sdk::AdKind kind : {sdk::AdKind::Interstitial, sdk::AdKind::Rewarded}) {
        auto ad = sim.createAd("Facebook", kind, "placement");
        int closed = 0;
        ad->events.closed = [&] { ++closed; };
        ad->load();
        engine.runSeconds(1.5);
        ad->show();
        engine.runFrames(2);
        ASSERT_TRUE(ad->isOnScreen());
        const double countdown = sim.settings().network("Facebook").kind(kind).countdownSeconds;
        // The two frames run after show already used part of the countdown, so this stops just
        // short of its end and the ad must still be up. The following 1.5 seconds pass the end by
        // about 1.4, which leaves the autoplayer time to tap.
        engine.runSeconds(countdown - 0.1);
        EXPECT_TRUE(ad->isOnScreen()) << "no close button yet";
        engine.runSeconds(1.5);
        EXPECT_FALSE(ad->isOnScreen());
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(sim.counts("Facebook", kind).closes, 1) << "closed by a tap, not from code";
    }
}


TEST(AutoplayAds, TapsThePartOfAButtonThatABannerLeavesFree) {
    platform::Engine engine;
    platform::Template tree = testsupport::templateFromText(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Next", "components": [{"type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
          "pivot": [0.5, 0], "anchoredPosition": [0, 80], "sizeDelta": [500, 130]}]}]})");
    platform::GameObject* canvas = engine.instantiateOrThrow(tree);
    auto* player = engine.createObject("Run")->addComponent<wobble::Autoplayer>();
    platform::GameObject& next = *canvas->find("Next");
    platform::Vec2 point;
    ASSERT_TRUE(player->visiblePoint(next, point));
    // The point counts downwards on a screen 1920 high. The button stands 80 above the bottom and
    // is 130 tall, so it covers 1710 to 1840 with its middle at 1775.
    EXPECT_FLOAT_EQ(point.y, 1920 - 80 - 65) << "the middle while nothing covers it";

    auto& sim = sdk::AdSimulation::install(engine);
    auto banner = sim.createAd("Admob", sdk::AdKind::Banner, "b");
    banner->showBanner(sdk::BannerPosition::Bottom);
    banner->load();
    engine.runSeconds(1.5);
    platform::Rect strip;
    ASSERT_TRUE(sim.bannerRect(strip));
    ASSERT_TRUE(player->visiblePoint(next, point));
    EXPECT_LT(point.y, strip.y) << "above the banner";
    // 1710 is the button's top edge; together with the check above, the point must lie between it
    // and the banner's top.
    EXPECT_GE(point.y, 1920 - 80 - 130);
}

}  // namespace

// The game screen holds the banner's strip from its first frame while banners are wanted,
// so the level does not jump when the first banner arrives; with no banner network in
// the sequence the whole screen is the level's.
#include <gtest/gtest.h>

#include "ads/ads_manager.h"
#include "game/game_screen_layout.h"
#include "platform/core/engine.h"
#include "platform/core/singleton.h"
#include "platform/net/http_system.h"
#include "platform/ui/ui_rect.h"

namespace {

struct Case {
    const char* name;
    bool bannerWanted;
    int dualAds;  // 1: the networks put the banner at the top
    float top, bottom;
};

TEST(GameScreenLayout, HoldsTheBannerStripFromTheFirstFrame) {
    for (const Case& c : {Case{"top banner", true, 1, 150, 0}, Case{"bottom banner", true, 0, 0, 150},
                          Case{"no banner in the sequence", false, 1, 0, 0}}) {
        SCOPED_TRACE(c.name);
        platform::Engine engine;
        platform::HttpSystem::install(engine);
        auto* ads = engine.createObject("AdsManager")->addComponent<wobble::AdsManager>();
        ads->setEnabled(false);
        if (c.bannerWanted) ads->Banner_Sequence = {"Admob"};
        ads->AdsConfig.app_dualAds = c.dualAds;
        platform::setInstanceIn<wobble::AdsManager>(engine, ads);

        const platform::Camera before = engine.camera();
        const platform::Camera expected = wobble::GameScreenLayout::fittedCamera(
            before, {c.top * before.screenSize.y / 1920, c.bottom * before.screenSize.y / 1920}, 274, 1624);

        platform::GameObject* panel = engine.createObject("GamePanel");
        panel->setActive(false);
        panel->addComponent<platform::UiRect>();
        panel->addComponent<wobble::GameScreenLayout>();
        panel->setActive(true);
        // Laid out as it comes up, before any frame has run.
        EXPECT_FLOAT_EQ(engine.camera().centre.y, expected.centre.y);
        EXPECT_FLOAT_EQ(engine.camera().orthographicSize, expected.orthographicSize);
        engine.runFrames(3);
        EXPECT_FLOAT_EQ(engine.camera().centre.y, expected.centre.y) << "no jump on the next frames";
    }
}

}  // namespace

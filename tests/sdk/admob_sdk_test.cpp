// The AdMob-style SDK layer over the ad simulation: initialisation with or without a
// status, load callbacks with an ad, an error or neither, can-show, the six events, the
// reward, destroy, and banner views at the top or bottom.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/json/json_nlohmann.h"
#include "sdk/ad_simulation.h"
#include "sdk/admob_sdk.h"
#include "support/ad_screen.h"

using namespace platform;
using namespace sdk;

namespace {

// Drives the AdMob-style calls against a simulated ad provider and checks what comes back.
// AdmobWorld builds an engine holding an AdSimulation configured from JSON text; the load and
// initialise calls are given no engine, so the tests make them while a world is alive. LoadResult
// supplies the load callback and keeps the ad or error it receives, and listen turns an ad's
// events into lines of a log. Results come while the engine runs, so a test makes its call, runs
// some time or frames, and then looks.
struct AdmobWorld {
    explicit AdmobWorld(const char* adNetworks = "{}") {
        auto settingsRead = AdSimulationSettings::read(nlohmann::json::parse(adNetworks));
        // The streamed message is evaluated only when the check fails, so error() is not asked of
        // a good read.
        EXPECT_TRUE(settingsRead) << settingsRead.error().message;
        // EXPECT_TRUE does not stop the constructor, so a failed read falls back to default
        // settings instead of dereferencing an empty result.
        AdSimulationSettings settings = settingsRead ? *settingsRead : AdSimulationSettings{};
        sim = &engine.addSystem<AdSimulation>(engine, std::move(settings), 5);
    }
    Engine engine;
    // Points at the system created inside engine, so it must not be used once the engine is gone.
    AdSimulation* sim = nullptr;
};

template <class Ad>
struct LoadResult {
    // Tells a callback that brought neither ad nor error from one that has not come yet.
    bool arrived = false;
    std::unique_ptr<Ad> ad;
    std::optional<std::string> error;
    auto callback() {
        // Captures this, so the LoadResult must stay alive and must not move until the load has
        // ended.
        return [this](std::unique_ptr<Ad> a, const admob::AdError* e) {
            arrived = true;
            ad = std::move(a);
            // Copies the text, so nothing here depends on how long the error object lives.
            if (e) error = e->message;
        };
    }
};

// Subscribes to all six events and writes what arrives.
void listen(admob::FullScreenAd& ad, std::vector<std::string>& log) {
    // The handlers hold the log by reference, so the caller's vector has to outlive the events it
    // listens for.
    ad.onAdPaid = [&](const admob::AdValue& v) { log.push_back("paid " + std::to_string(v.value) + " " + v.currencyCode); };
    ad.onAdImpressionRecorded = [&] { log.push_back("impression"); };
    ad.onAdClicked = [&] { log.push_back("clicked"); };
    ad.onAdFullScreenContentOpened = [&] { log.push_back("opened"); };
    ad.onAdFullScreenContentClosed = [&] { log.push_back("closed"); };
    ad.onAdFullScreenContentFailed = [&](const admob::AdError& e) { log.push_back("failed: " + e.message); };
}

}  // namespace

TEST(AdmobSdk, InitialisationCompletesWithAStatusMapOrWithNone) {
    struct Case {
        const char* settings;
        bool withStatus;
    } cases[] = {{"{}", true}, {R"({"Admob": {"initStatus": "none"}})", false}};
    for (const Case& c : cases) {
        AdmobWorld w(c.settings);
        bool done = false;
        std::vector<std::string> adapters;
        admob::MobileAds::initialize([&](const admob::InitializationStatus* status) {
            done = true;
            // A null status is a valid outcome: done is already set and adapters stays empty,
            // which is what the second case expects.
            if (!status) return;
            for (const auto& [name, s] : status->adapterStatusMap.value())
                adapters.push_back(name + " " + admob::adapterStateName(s.initializationState));
        });
        EXPECT_FALSE(done) << "never inside the call";
        w.engine.runSeconds(1);
        EXPECT_TRUE(done) << c.settings;
        EXPECT_EQ(!adapters.empty(), c.withStatus) << c.settings;
        if (c.withStatus) {
            EXPECT_EQ(adapters.front(), "com.google.android.gms.ads.MobileAds Ready");
        }
    }
}

TEST(AdmobSdk, LoadCallbackCarriesAnAdAnErrorOrNeither) {
    struct Case {
        const char* settings;
        bool ad;
        // Compared with LoadResult::error, where nullopt means a null error pointer. The third row
        // expects neither ad nor error, so arrived is its only sign that the load ended.
        std::optional<std::string> error;
    } cases[] = {
        {"{}", true, std::nullopt},
        {R"({"Admob": {"interstitial": {"fill": 0, "loadError": "No fill."}}})", false, "No fill."},
        {R"({"Admob": {"interstitial": {"fill": 0, "loadError": ""}}})", false, std::nullopt},
    };
    for (const Case& c : cases) {
        AdmobWorld w(c.settings);
        LoadResult<admob::InterstitialAd> result;
        admob::InterstitialAd::load("ca-app-pub-3940256099942544/1033173712", {}, result.callback());
        EXPECT_FALSE(result.arrived);
        w.engine.runSeconds(2);
        // Stops here if no callback came; otherwise the untouched result would look just like the
        // row that expects neither.
        ASSERT_TRUE(result.arrived) << c.settings;
        EXPECT_EQ(result.ad != nullptr, c.ad) << c.settings;
        EXPECT_EQ(result.error, c.error) << c.settings;
        if (result.ad) {
            EXPECT_TRUE(result.ad->canShowAd());
            EXPECT_EQ(result.ad->adUnitId(), "ca-app-pub-3940256099942544/1033173712");
            EXPECT_NE(result.ad->responseInfo(), "");
        }
    }
}

TEST(AdmobSdk, ShownAdRaisesItsEventsAndTheRewardBeforeItCloses) {
    AdmobWorld w;
    LoadResult<admob::RewardedAd> result;
    admob::RewardedAd::load("rewarded-unit", {}, result.callback());
    w.engine.runSeconds(2);
    ASSERT_TRUE(result.ad);
    std::vector<std::string> log;
    listen(*result.ad, log);
    // The amount is cut to a whole number so that the line reads "reward 10 coins" rather than
    // carrying decimals.
    result.ad->show([&](const admob::Reward& r) { log.push_back("reward " + std::to_string(static_cast<int>(r.amount)) + " " + r.type); });
    w.engine.runFrames(2);
    ASSERT_NE(w.sim->fullScreenAd(), nullptr);
    EXPECT_FALSE(result.ad->canShowAd()) << "a shown ad cannot be shown again";
    ASSERT_TRUE(testsupport::closeFullScreenAd(w.engine, *w.sim));
    w.engine.runFrames(2);
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "opened");
    EXPECT_EQ(log[1], "impression");
    // rfind with position 0 is a starts-with test. The amount is left open; the prefix and the
    // currency are pinned.
    EXPECT_EQ(log[2].rfind("paid ", 0), 0u);
    EXPECT_NE(log[2].find(" USD"), std::string::npos);
    EXPECT_EQ(log[3], "reward 10 coins");
    EXPECT_EQ(log[4], "closed");

    // Showing it again fails to open, with an error.
    log.clear();
    // Passes no reward handler. The refusal comes through the failure event set by listen, which
    // is still attached.
    result.ad->show({});
    w.engine.runFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"failed: The ad has already been shown."}));
}

TEST(AdmobSdk, DestroyedAdsRaiseNothingAndALoadOutlivesItsCaller) {
    AdmobWorld w;
    LoadResult<admob::AppOpenAd> result;
    admob::AppOpenAd::load("app-open-unit", admob::ScreenOrientation::Portrait, {}, result.callback());
    w.engine.runSeconds(2);
    ASSERT_TRUE(result.ad);
    std::vector<std::string> log;
    listen(*result.ad, log);
    result.ad->show();
    w.engine.runFrames(2);
    ASSERT_NE(w.sim->fullScreenAd(), nullptr);
    // Destroyed while on screen: the simulation must let go of it at once, before another frame
    // runs.
    result.ad->destroy();
    EXPECT_EQ(w.sim->fullScreenAd(), nullptr) << "a destroyed ad leaves the screen";
    EXPECT_FALSE(result.ad->canShowAd());
    w.engine.runSeconds(1);
    // The extra second gives a late closed event time to show up as a fourth line.
    ASSERT_EQ(log.size(), 3u) << "opened, impression, paid; no closed";
    EXPECT_EQ(log[1], "impression");

    // Nobody holds the load's caller any more: its callback still comes, with the ad.
    bool arrived = false;
    // The ad is taken by value and dropped when the lambda returns; just the fact that it came is
    // kept.
    admob::InterstitialAd::load("i", {}, [&](std::unique_ptr<admob::InterstitialAd> ad, const admob::AdError*) {
        arrived = ad != nullptr;
    });
    w.engine.runSeconds(2);
    EXPECT_TRUE(arrived);
}

TEST(AdmobSdk, BannerViewShowsAtItsPositionOnceLoadedAndHides) {
    struct Case {
        admob::AdPosition position;
        bool atTop;
    } cases[] = {{admob::AdPosition::Top, true}, {admob::AdPosition::Bottom, false}};
    for (const Case& c : cases) {
        AdmobWorld w;
        admob::BannerView banner("banner-unit", admob::AdSize::banner(), c.position);
        banner.loadAd({});
        EXPECT_FALSE(banner.isVisible()) << "not before its ad arrives";
        w.engine.runSeconds(2);
        EXPECT_TRUE(banner.isVisible());
        platform::Rect rect;
        ASSERT_TRUE(w.sim->bannerRect(rect));
        // The top edge is at y 0, so a bottom banner must give a non-zero y.
        EXPECT_EQ(rect.y == 0, c.atTop);
        // The rectangle may be scaled to the screen, so the shape is checked and not the size: 320
        // / 50 is 6.4, and 640 by 100 would pass as well.
        EXPECT_NEAR(rect.width / rect.height, 320.0 / 50.0, 0.01);
        banner.hide();
        EXPECT_FALSE(banner.isVisible());
        banner.show();
        EXPECT_TRUE(banner.isVisible());
        banner.destroy();
        EXPECT_FALSE(banner.isVisible());
        // Hiding and destroying differ: after destroy the simulation has no banner rectangle left
        // either.
        EXPECT_FALSE(w.sim->bannerRect(rect));
        banner.show();  // a destroyed view does nothing
        EXPECT_FALSE(banner.isVisible());
    }
}

TEST(AdmobSdk, GlobalOptionsAreKept) {
    admob::MobileAds::setiOSAppPauseOnBackground(true);
    admob::MobileAds::setRaiseAdEventsOnMainThread(true);
    // The outer braces build the configuration and the inner ones its list of test device ids,
    // whose order is kept. No world exists in this test, so options can be set without an engine.
    admob::MobileAds::setRequestConfiguration({{"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"}});
    const auto& options = admob::MobileAds::options();
    EXPECT_TRUE(options.iOSAppPauseOnBackground);
    EXPECT_TRUE(options.raiseAdEventsOnMainThread);
    EXPECT_EQ(options.requestConfiguration.testDeviceIds,
              (std::vector<std::string>{"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"}));
}

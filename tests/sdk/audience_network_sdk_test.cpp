// The Audience-Network-style SDK over the ad simulation: objects that live on until they
// are disposed (and are counted when their handle goes first), callbacks only through a
// living registered object, disposal, shows of ads that are not ready, server validation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/run_report.h"
#include "platform/core/engine.h"
#include "platform/json/json_nlohmann.h"
#include "platform/render/graphics.h"
#include "sdk/ad_simulation.h"
#include "sdk/audience_network_sdk.h"
#include "support/ad_screen.h"

using namespace platform;
using namespace sdk;
namespace audience = sdk::audience;

namespace {

// Checks how long ad objects live and when they may call back, over a simulated ad network.
// SdkWorld holds the engine, the simulation inside it and a game object that ads are registered
// with; its interstitials write what they hear to one shared list, so the order across ads can be
// checked. An ad is loaded, the engine runs until the result arrives, and the ad is then shown,
// closed or disposed. A handle dropped without dispose leaves its object behind, still calling
// back and counted in the run report.
struct SdkWorld {
    explicit SdkWorld(const char* adNetworks = "{}") {
        auto settingsRead = AdSimulationSettings::read(nlohmann::json::parse(adNetworks));
        EXPECT_TRUE(settingsRead) << settingsRead.error().message;
        // The check above does not stop the constructor, so a failed read continues with default
        // settings.
        AdSimulationSettings settings = settingsRead ? *settingsRead : AdSimulationSettings{};
        sim = &engine.addSystem<AdSimulation>(engine, std::move(settings), 3);
        adapter = engine.createObject("FacebookAds");
    }
    // An interstitial registered with the adapter object whose callbacks write to `heard`.
    std::unique_ptr<audience::InterstitialAd> interstitial(const std::string& tag) {
        auto ad = std::make_unique<audience::InterstitialAd>("placement-" + tag);
        ad->registerWith(*adapter);
        // A reference into the ad, so the handlers assigned below take effect on the ad itself.
        audience::InterstitialCallbacks& on = ad->callbacks();
        // The tag is copied because the handler runs long after this function has returned; the
        // world is held by pointer and must outlive the callbacks.
        on.loaded = [this, tag] { heard.push_back(tag + " loaded"); };
        on.failed = [this, tag](const std::string& e) { heard.push_back(tag + " failed: " + e); };
        on.impressionLogged = [this, tag] { heard.push_back(tag + " impression"); };
        on.closed = [this, tag] { heard.push_back(tag + " closed"); };
        return ad;
    }
    // The fallback of -1 keeps a missing report entry apart from a true count of 0.
    int undisposed() { return runReport(engine).get("ads").value("undisposedAdObjects", -1); }

    Engine engine;
    AdSimulation* sim = nullptr;
    // Belongs to the engine. After engine.destroy(adapter) this pointer must not be used again.
    GameObject* adapter = nullptr;
    std::vector<std::string> heard;
};

using Heard = std::vector<std::string>;

}  // namespace

TEST(AudienceNetworkSdk, AReplacedObjectLivesOnCallsBackAndIsCounted) {
    SdkWorld w;
    EXPECT_EQ(w.undisposed(), 0) << "the report carries the count from the start";
    auto ad = w.interstitial("first");
    ad->loadAd();
    // The new object is built before the old handle is released, and the first load is still
    // running at that moment.
    ad = w.interstitial("second");  // the first handle goes, its object does not
    EXPECT_EQ(w.undisposed(), 1);
    EXPECT_EQ(w.sim->undisposedAdObjects(), 1);
    w.engine.runSeconds(1.5);
    // The second object has not been asked to load yet, so a single line is expected.
    EXPECT_EQ(w.heard, Heard{"first loaded"}) << "the SDK still finishes the first load";

    ad->loadAd();
    // Disposed with its load under way, so the time run below would reveal a callback that slipped
    // through.
    ad->dispose();
    ad->dispose();  // again: nothing more happens
    EXPECT_TRUE(ad->isDisposed());
    EXPECT_FALSE(ad->show());
    ad.reset();  // a disposed object is not a leak
    w.engine.runSeconds(1.5);
    EXPECT_EQ(w.heard, Heard{"first loaded"}) << "a disposed object calls nothing";
    // Still 1, from the first object: the second was disposed before its handle went and adds
    // nothing.
    EXPECT_EQ(w.undisposed(), 1);
}

TEST(AudienceNetworkSdk, CallbacksComeOnlyThroughALivingRegisteredObject) {
    SdkWorld w;
    // Has a handler and loads, but registerWith is left out on purpose.
    auto unregistered = std::make_unique<audience::InterstitialAd>("placement");
    bool heardUnregistered = false;
    unregistered->callbacks().loaded = [&] { heardUnregistered = true; };
    unregistered->loadAd();
    auto registered = w.interstitial("kept");
    registered->loadAd();
    w.engine.step();
    EXPECT_TRUE(w.heard.empty()) << "never inside the call";
    // Removed after the load began and before its result, so the callback loses its object midway.
    w.engine.destroy(w.adapter);
    w.engine.runSeconds(1.5);
    EXPECT_FALSE(heardUnregistered);
    EXPECT_TRUE(w.heard.empty()) << "the object it was registered with is gone";
    // Shows that the load succeeded, so the silence is due to the lost object and not to a failed
    // load.
    EXPECT_TRUE(registered->isValid()) << "the ad itself still arrived";
}

TEST(AudienceNetworkSdk, FullScreenShowsOnlyWhenValidAndOncePerLoad) {
    SdkWorld w;
    auto ad = w.interstitial("ad");
    EXPECT_FALSE(ad->show()) << "before any load";
    ad->loadAd();
    EXPECT_FALSE(ad->show()) << "while loading";
    w.engine.runSeconds(1.5);
    ASSERT_TRUE(ad->isValid());
    EXPECT_TRUE(ad->show());
    // The show uses up the load inside the call itself, before any frame runs, so a second show is
    // refused straight away.
    EXPECT_FALSE(ad->isValid());
    EXPECT_FALSE(ad->show()) << "a second show of the same load";
    w.engine.runFrames(2);
    EXPECT_NE(w.sim->fullScreenAd(), nullptr);
    ASSERT_TRUE(testsupport::closeFullScreenAd(w.engine, *w.sim));
    w.engine.runFrames(2);
    // The refused shows returned false and left no line in the list.
    EXPECT_EQ(w.heard, (Heard{"ad loaded", "ad impression", "ad closed"}));
}

TEST(AudienceNetworkSdk, LoadFailuresAndRefusedShowsComeAsErrors) {
    // Each ad kind has its own settings: interstitials fail to load, while rewarded videos load
    // and then fail when shown.
    SdkWorld w(R"({"Facebook": {"interstitial": {"fill": 0, "loadError": "No fill"},
                                "rewarded": {"showFails": true}}})");
    auto ad = w.interstitial("ad");
    ad->loadAd();
    w.engine.runSeconds(1.5);
    EXPECT_EQ(w.heard, Heard{"ad failed: No fill"});
    EXPECT_FALSE(ad->isValid());

    audience::RewardedVideoAd video("reward-placement");
    video.registerWith(*w.adapter);
    std::string error;
    video.callbacks().failed = [&](const std::string& e) { error = e; };
    video.loadAd();
    w.engine.runSeconds(1.5);
    // True because the ad was loaded and the request accepted; the failure follows some frames
    // later through the failed handler.
    EXPECT_TRUE(video.show());
    w.engine.runFrames(2);
    EXPECT_EQ(error, "The ad failed to show.");
    EXPECT_EQ(w.sim->fullScreenAd(), nullptr);
    video.dispose();
}

TEST(AudienceNetworkSdk, ServerValidationOfAWatchedVideoBySetting) {
    for (bool fails : {false, true}) {
        SdkWorld w(fails ? R"({"Facebook": {"rewarded": {"validationFails": true}}})" : "{}");
        audience::RewardedVideoAd video("reward-placement");
        video.registerWith(*w.adapter);
        Heard heard;
        audience::RewardedVideoCallbacks& on = video.callbacks();
        on.serverValidationSucceeded = [&] { heard.push_back("validated"); };
        on.serverValidationFailed = [&] { heard.push_back("not validated"); };
        on.closed = [&] { heard.push_back("closed"); };
        video.loadAd();
        w.engine.runSeconds(1.5);
        // The show is accepted in both runs, since validationFails concerns the result after
        // watching and not the load or the show.
        ASSERT_TRUE(video.show());
        ASSERT_TRUE(testsupport::closeFullScreenAd(w.engine, *w.sim));
        w.engine.runFrames(2);
        // The validation result must come before closed, whichever way it goes.
        EXPECT_EQ(heard, (Heard{fails ? "not validated" : "validated", "closed"}));
        video.dispose();
    }
}

TEST(AudienceNetworkSdk, BannerAtTheChosenEdgeUntilDisposed) {
    for (auto position : {audience::AdPosition::Top, audience::AdPosition::Bottom}) {
        SdkWorld w;
        audience::AdView view("banner-placement", audience::AdSize::BannerHeight50);
        view.registerWith(*w.adapter);
        int impressions = 0;
        // Shown from inside its own loaded handler, so one run of the engine both loads the banner
        // and puts it on screen.
        view.callbacks().loaded = [&] { view.show(position); };
        view.callbacks().impressionLogged = [&] { ++impressions; };
        view.loadAd();
        w.engine.runSeconds(1.5);
        platform::Rect rect{};
        ASSERT_TRUE(view.isVisible());
        ASSERT_TRUE(w.sim->bannerRect(rect));
        const float screenHeight = Graphics::kHeight;
        // A top banner starts at y 0; a bottom one ends exactly at the screen height, whatever its
        // own height is.
        if (position == audience::AdPosition::Top) EXPECT_FLOAT_EQ(rect.y, 0);
        else EXPECT_FLOAT_EQ(rect.y + rect.height, screenHeight);
        EXPECT_FLOAT_EQ(rect.width, Graphics::kWidth) << "the height-50 banner spans the screen";
        EXPECT_EQ(impressions, 1);
        view.dispose();
        EXPECT_FALSE(view.isVisible());
        EXPECT_FALSE(w.sim->bannerRect(rect));
    }
}

TEST(AudienceNetworkSdk, TestDevicesAndInitialisation) {
    SdkWorld w;
    const std::string id = "3f2c9a1e-7b4d-4e8a-9c61-2d5b8f0e4a17";
    audience::AdSettings::addTestDevice(id);
    audience::AdSettings::addTestDevice(id);
    // Repeated ids are kept as given: adding one id twice gives a list of two.
    EXPECT_EQ(audience::AdSettings::testDevices(), (std::vector<std::string>{id, id}));
    EXPECT_FALSE(audience::AudienceNetworkAds::isInitialized());
    audience::AudienceNetworkAds::initialize();
    w.engine.runSeconds(0.5);
    EXPECT_TRUE(audience::AudienceNetworkAds::isInitialized());

    Engine other;  // another run knows nothing of this one
    // The static calls name no engine, yet once another is built they answer for the new one, even
    // though w is still alive.
    EXPECT_TRUE(audience::AdSettings::testDevices().empty());
}

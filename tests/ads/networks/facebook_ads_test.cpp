// The Audience Network adapter over the simulated SDK, created by the real core from its
// real template: the singleton rule and the test device, banners at the configured edge,
// interstitials and rewarded videos with readiness flags that outlive a new load, what
// the adapter tells the core and the shell, every log line, and the fall-through from two
// networks that fail every load.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ad_network_adapter.h"
#include "ad_scene.h"
#include "ads/ads_manager.h"
#include "ads/networks/facebook_ads.h"
#include "platform/core/run_report.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/http_system.h"
#include "platform/render/graphics.h"
#include "sdk/ad_simulation.h"
#include "sdk/audience_network_sdk.h"
#include "shell/ddol_manager.h"
#include "support/ad_screen.h"

using namespace platform;
using namespace sdk;
using wobble::AdsManager;
using wobble::FacebookAds;
using wobble::Root;

namespace {

// Must equal the testDeviceId stored in templates/ads/FacebookAdsPrefab. The first test compares
// the two, so a change in the template needs the same change here.
constexpr const char* kTemplateDevice = "3f2c9a1e-7b4d-4e8a-9c61-2d5b8f0e4a17";

// Builds a configuration in which Facebook is enabled and has a unit for each ad kind the tests
// use. The sequence string sets the order in which the core tries networks; a test that names
// further networks must also fill in and enable their placement records.
Root facebookRecord(const char* sequence = "Facebook") {
    Root r;
    r.app_adShowStatus = 1;
    // With 2 a loaded interstitial waits until it is asked for. Tests that want one shown during
    // start-up override this with 0.
    r.app_splashAd = 2;
    r.app_dialogBeforeAdShow = 1;
    r.app_adPlatformSequence = sequence;
    // Both levels are empty until emplaced, so this has to come before the reference to the
    // Facebook record is taken.
    r.PLACEMENT.emplace();
    r.PLACEMENT->Facebook.emplace();
    wobble::asFacebook& f = *r.PLACEMENT->Facebook;
    f.ad_showAdStatus = 1;
    f.Banner1 = "fb-banner";
    f.Interstitial1 = "fb-interstitial";
    f.Reward1 = "fb-rewarded";
    return r;
}

// A network that fails every load, by the "adNetworks" setting, and says so to the core as
// a real adapter does.
class FailingNetwork : public wobble::AdNetworkAdapter {
public:
    // The engine is held by reference and the core is looked up through it at each call, so a
    // FailingNetwork must not be used after its engine is gone.
    FailingNetwork(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}
    // Banners do nothing and report nothing, so the core hears only of interstitial and rewarded
    // failures from this network.
    void loadBanner() override {}
    void takeBannerDown() override {}
    // The flag passed to the core tells two cases apart: true follows a failed load and moves the
    // core on to the next network, while false comes from the show methods, which have no ad to
    // put up.
    void loadInterstitial() override { load(AdKind::Interstitial, &AdsManager::InterstitialRequest); }
    void showInterstitial() override { AdsManager::instanceIn(engine_)->InterstitialRequest(false); }
    void loadRewarded() override { load(AdKind::Rewarded, &AdsManager::RewardRequest); }
    void showRewarded() override { AdsManager::instanceIn(engine_)->RewardRequest(false); }

private:
    // The member pointer lets one helper serve both kinds: interstitials report to
    // InterstitialRequest and rewarded videos to RewardRequest.
    void load(AdKind kind, void (AdsManager::*request)(bool)) {
        // The list keeps each ad alive after this function returns, since its failure callback can
        // come later. Holding them by unique_ptr keeps an ad at the same address when a further
        // load makes the vector grow.
        auto& ad = ads_.emplace_back(adSimulation().createAd(name_, kind, name_ + "-unit"));
        // Set before load() so that a failure cannot arrive unheard. The callback captures this,
        // which holds because the network owns the ad that calls it.
        ad->events.loadFailed = [this, request](const std::string&) { (AdsManager::instanceIn(engine_)->*request)(true); };
        ad->load();
    }
    Engine& engine_;
    std::string name_;
    std::vector<std::unique_ptr<SimulatedAd>> ads_;
};

// The loading scene in small with the real Audience Network template.
struct FacebookWorld : adtest::AdScene {
    // The core creates the adapter from this template when it starts, so the template has to be in
    // place before start() is called.
    explicit FacebookWorld(const Root& config, const char* adNetworks = "{}") : AdScene(config, adNetworks, 5) {
        core->FacebookAdsPrefab = adapterTemplate("templates/ads/FacebookAdsPrefab");
    }
    // The registry holds plain pointers to the failing networks. They are taken out here because
    // members of this struct are destroyed before its base, and the registry would otherwise be
    // left pointing at freed adapters.
    ~FacebookWorld() {
        for (auto& [name, network] : failing) wobble::ad_networks::leave(engine, name, network.get());
    }
    // Networks that fail every load stand where their adapters would.
    void failingNetworks(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            // The entry owns the network through a unique_ptr, so the raw pointer handed to the
            // registry stays valid even if this vector reallocates while later names are added.
            auto& entry = failing.emplace_back(name, std::make_unique<FailingNetwork>(engine, name));
            // Call this before start(), so that the core finds these networks when its first
            // requests reach their names in the sequence.
            wobble::ad_networks::enter(engine, name, entry.second.get());
        }
    }
    // Starts the core as the start-up exchange does and lets the first loads arrive.
    void start(double seconds = 1.5) {
        // The default 1.5 seconds cover the simulated latency of a first load. Tests that need a
        // load still under way pass 0.5 and set a latency of several seconds.
        startCore();
        engine.runSeconds(seconds);
    }

    FacebookAds* facebook() const { return FacebookAds::instanceIn(engine); }
    // Hides the base function of the same name and fixes the network to Facebook. Counts for other
    // networks have to be read from sim directly.
    const AdCounts& counts(AdKind kind) const { return AdScene::counts("Facebook", kind); }
    // The object the adapter currently holds is not included: the result is 0 with a loaded
    // interstitial in place, and becomes 1 once a new load replaces that interstitial without
    // disposing it.
    int undisposed() const { return sim->undisposedAdObjects(); }
    std::vector<std::pair<std::string, std::unique_ptr<FailingNetwork>>> failing;
};

}  // namespace

// Puts a second adapter from the same template beside the running one. It must go away without
// disturbing the first, yet its test device is still added, which is why the same id is expected
// twice in the list.
TEST(FacebookAds, ALaterAdapterRemovesItselfButStillAddsTheTestDevice) {
    FacebookWorld w(facebookRecord());
    w.start();
    FacebookAds* first = w.facebook();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->testDeviceId, kTemplateDevice) << "the template carries the test device";
    EXPECT_TRUE(audience::AudienceNetworkAds::isInitialized()) << "initialised when first enabled";

    // The Ref turns false once its object is destroyed, so it can be tested after the second
    // adapter has gone, when a raw pointer would dangle.
    Ref<GameObject> second(w.engine.instantiate(*w.core->FacebookAdsPrefab));
    // Gives the second adapter frames in which to wake, add its device and be removed.
    w.engine.runFrames(2);
    EXPECT_FALSE(second);
    EXPECT_EQ(w.facebook(), first);
    EXPECT_EQ(audience::AdSettings::testDevices(), (std::vector<std::string>{kTemplateDevice, kTemplateDevice}));
    // The second adapter carries the same network name, so its departure must not take the first
    // one's registry entry with it.
    EXPECT_EQ(wobble::ad_networks::find(w.engine, "Facebook"), first);
    EXPECT_FALSE(w.log.containsPart("not a UUID"));
}

// Only the value 1 selects the top edge; 2 is included to show that it behaves like 0 rather than
// like any non-zero value.
TEST(FacebookAds, BannerAtTheTopOnlyWithDualAdsOne) {
    struct Case {
        int dualAds;
        bool top;
    } cases[] = {{1, true}, {0, false}, {2, false}};
    for (const Case& c : cases) {
        Root config = facebookRecord();
        config.app_dualAds = c.dualAds;
        FacebookWorld w(config);
        w.start();
        // Called on the adapter itself, so the outcome depends on its own reading of app_dualAds
        // and not on when the core would ask for a banner.
        w.facebook()->LoadBanner();
        w.engine.runSeconds(1.5);
        platform::Rect rect{};
        ASSERT_TRUE(w.sim->bannerRect(rect)) << c.dualAds;
        // Screen y grows downwards: a banner at the top has y equal to 0, and one at the bottom
        // ends exactly at kHeight. Each check is compared with c.top, so a banner at the wrong
        // edge fails both, and one floating between the edges fails one of them.
        EXPECT_EQ(rect.y == 0, c.top) << c.dualAds;
        EXPECT_EQ(rect.y + rect.height == Graphics::kHeight, !c.top) << c.dualAds;
        EXPECT_TRUE(w.log.contains("info: FB - Loading Banner Ad"));
        EXPECT_TRUE(w.log.contains("info: FB - Banner ad loaded"));
        EXPECT_TRUE(w.log.contains("info: FB - Banner logged impression."));

        // Hidden means disposed; the next load disposes the same view again, harmlessly.
        w.facebook()->HideBanner();
        EXPECT_FALSE(w.sim->bannerRect(rect));
        // Hiding disposes the view but the adapter keeps its pointer, and the following load
        // therefore meets a view that is already disposed.
        ASSERT_NE(w.facebook()->banner(), nullptr);
        EXPECT_TRUE(w.facebook()->banner()->isDisposed());
        w.facebook()->LoadBanner();
        w.engine.runSeconds(1.5);
        EXPECT_TRUE(w.sim->bannerRect(rect));
        EXPECT_EQ(w.undisposed(), 0);
    }
}

// A fill of 0 makes each simulated load of that kind fail. Unlike interstitials and rewarded
// videos, a failed banner must not make the core try again or move on.
TEST(FacebookAds, AFailedBannerIsOnlyLogged) {
    FacebookWorld w(facebookRecord(), R"({"Facebook": {"banner": {"fill": 0, "loadError": "No fill"}}})");
    w.start();
    // Taken after start-up, so that the last check can show that the banner failure did not set
    // off an interstitial request.
    const int interstitialRequests = w.counts(AdKind::Interstitial).requests;
    w.core->DestroyAndLoadAgainBanner(true, false);
    w.engine.runSeconds(1.5);
    EXPECT_TRUE(w.log.contains("warning: FB - Banner failed to load with error: ")) << "without the error text";
    EXPECT_EQ(w.counts(AdKind::Banner).requests, 1) << "nothing asks for another banner";
    EXPECT_EQ(w.counts(AdKind::Interstitial).requests, interstitialRequests);
}

TEST(FacebookAds, ShowingBeforeAnyLoadReleasesTheStartAndStartsOver) {
    Root config = facebookRecord();
    config.app_splashAd = 0;  // the loading screen waits for a start-up interstitial
    // Three seconds of latency against half a second of running leaves the first interstitial
    // still loading when it is told to show.
    FacebookWorld w(config, R"({"Facebook": {"interstitial": {"latencySeconds": 3}}})");
    w.start(0.5);
    ASSERT_FALSE(w.shell->isGameStart);
    ASSERT_EQ(w.counts(AdKind::Interstitial).requests, 1);
    // Emptied so that position 0 below means the first line written by the show call itself.
    w.log.clear();
    w.facebook()->ShowInterstitial();
    EXPECT_TRUE(w.shell->isGameStart);
    // The same value is left behind when a start-up interstitial is closed normally, so the start
    // counts as dealt with and no later load shows itself as a start-up ad.
    EXPECT_EQ(w.core->AdsConfig.app_splashAd, 3);
    EXPECT_EQ(w.counts(AdKind::Interstitial).requests, 2) << "the sequence started over";
    EXPECT_EQ(w.undisposed(), 1) << "the first object was replaced, not disposed";
    EXPECT_EQ(w.lineOf("FB - Loading Interstitial ad"), 0) << "nothing else is logged";
    // Four seconds outlast the three of latency, so the second object has loaded by now. It must
    // only become ready and not appear on screen, because the start has already been released.
    w.engine.runSeconds(4);
    EXPECT_EQ(w.counts(AdKind::Interstitial).shows, 0);
    EXPECT_EQ(w.sim->fullScreenAd(), nullptr);
    EXPECT_TRUE(w.facebook()->isLoadedInterstitial);
    EXPECT_FALSE(w.loader->activeSelf());
}

// The readiness flag belongs to the adapter, not to the object it holds. A second load swaps the
// object while the flag still speaks for the first, so the flag alone lets a show request through
// and the object then decides whether anything appears.
TEST(FacebookAds, TheFlagOutlivesANewLoadAndOnlyAShowableObjectIsShown) {
    for (bool secondLoaded : {true, false}) {
        FacebookWorld w(facebookRecord());
        w.start();
        ASSERT_TRUE(w.facebook()->isLoadedInterstitial);
        w.facebook()->LoadInterstitial();
        EXPECT_TRUE(w.facebook()->isLoadedInterstitial) << "a new load leaves the flag";
        EXPECT_EQ(w.undisposed(), 1);
        // Skipping this wait leaves the second object loading while the flag is still true, which
        // is the case where flag and object disagree.
        if (secondLoaded) w.engine.runSeconds(1.5);
        w.core->InterstitialAdsShow(false, 0);
        w.engine.runFrames(2);
        EXPECT_FALSE(w.facebook()->isLoadedInterstitial);
        if (secondLoaded) {
            // The second object is the one on screen: the first one is still showable.
            EXPECT_FALSE(w.facebook()->interstitial()->isValid());
            EXPECT_EQ(w.counts(AdKind::Interstitial).shows, 1);
            EXPECT_TRUE(w.core->isAdShowing);
            EXPECT_TRUE(w.close());
        } else {
            // Still loading: shown as nothing, the sequence starts over with a third object.
            EXPECT_EQ(w.sim->fullScreenAd(), nullptr);
            EXPECT_FALSE(w.core->isAdShowing);
            // One request at start, one from the direct load above and one from starting over make
            // three.
            EXPECT_EQ(w.counts(AdKind::Interstitial).requests, 3);
            // The second object replaced the first and the third replaced the second, neither time
            // with a disposal, so two are left over.
            EXPECT_EQ(w.undisposed(), 2);
        }
    }
}

// Follows one interstitial through request, overlay, impression, close and the reload. The core
// counts an ad as showing from the request until half a second after the close, and that span is
// checked from both sides.
TEST(FacebookAds, AnInterstitialFromImpressionToCloseAndTheNextOne) {
    FacebookWorld w(facebookRecord());
    w.start();
    w.core->InterstitialAdsShow(false, 0);
    EXPECT_TRUE(w.loader->activeSelf()) << "the loader overlay comes first";
    EXPECT_TRUE(w.core->isAdShowing);
    w.engine.runFrames(2);
    ASSERT_NE(w.sim->fullScreenAd(), nullptr);
    EXPECT_FALSE(w.loader->activeSelf()) << "the impression hides the overlay";
    EXPECT_TRUE(w.log.contains("warning: FB - Interstitial ad logged impression."));
    // Longer than the half second after which the core lets go, so isAdShowing would already be
    // false here if that delay ran while the ad was open.
    w.engine.runSeconds(0.6);
    EXPECT_TRUE(w.core->isAdShowing) << "game time stands still while the ad is up";

    ASSERT_TRUE(w.close());
    // Two frames are far less than half a second: the close has been handled but the flag must
    // still be up.
    w.engine.runFrames(2);
    EXPECT_TRUE(w.core->isAdShowing);
    w.engine.runSeconds(0.6);
    EXPECT_FALSE(w.core->isAdShowing) << "half a second after the close";
    // Facebook is first in the sequence, so the next interstitial was created here during
    // the close; it must survive it and load.
    w.engine.runSeconds(1.5);
    EXPECT_EQ(w.counts(AdKind::Interstitial).requests, 2);
    EXPECT_TRUE(w.facebook()->isLoadedInterstitial);
    EXPECT_TRUE(w.facebook()->interstitial()->isValid());
    EXPECT_EQ(w.undisposed(), 0) << "the closed interstitial was disposed";
    w.core->InterstitialAdsShow(false, 0);
    w.engine.runFrames(2);
    EXPECT_EQ(w.counts(AdKind::Interstitial).shows, 2);
}

// Nothing here asks for a show: with app_splashAd at 0 the arrival of the load is what puts the ad
// up, so it is already on screen when start() returns.
TEST(FacebookAds, AStartUpInterstitialShowsFromItsLoadAndItsCloseReleasesTheStart) {
    Root config = facebookRecord();
    config.app_splashAd = 0;
    FacebookWorld w(config);
    w.start();
    EXPECT_TRUE(w.log.contains("info: FB - Interstitial ad loaded"));
    EXPECT_EQ(w.counts(AdKind::Interstitial).shows, 1);
    EXPECT_FALSE(w.shell->isGameStart) << "the loading screen waits while the ad is up";
    ASSERT_TRUE(w.close());
    w.engine.runFrames(2);
    EXPECT_TRUE(w.shell->isGameStart);
    EXPECT_EQ(w.core->AdsConfig.app_splashAd, 3);
}

// The failure callback tells the core first and logs second, so the core's own line about the next
// network must come earlier in the log. The positions returned by lineOf make that order visible.
TEST(FacebookAds, LoadFailuresAskForTheNextNetworkBeforeTheyAreLogged) {
    FacebookWorld w(facebookRecord("Facebook,Admob"),
                    R"({"Facebook": {"interstitial": {"fill": 0, "loadError": "No fill"}, "rewarded": {"fill": 0}}})");
    Root& config = w.core->AdsConfig;
    // Admob has to be present and enabled for the core to turn to it. This edits the core's own
    // configuration, and so must happen before start() begins the first requests.
    config.PLACEMENT->Admob.emplace();
    config.PLACEMENT->Admob->ad_showAdStatus = 1;
    w.start();  // no Admob adapter here: the core says so when it moves on
    const int interstitialMovedOn = w.lineOf("777F no Admob adapter to load the interstitial");
    const int interstitialLogged = w.lineOf("warning: FB - Interstitial ad failed to load with error: No fill");
    // lineOf gives -1 for a line that is missing. Without this check, a core that never moved on
    // would still satisfy the comparison below.
    ASSERT_GE(interstitialMovedOn, 0);
    EXPECT_GT(interstitialLogged, interstitialMovedOn);
    const int rewardedMovedOn = w.lineOf("777F no Admob adapter to load the rewarded");
    const int rewardedLogged = w.lineOf("info: FB - RewardedVideo ad failed to load with error: ");
    ASSERT_GE(rewardedMovedOn, 0);
    EXPECT_GT(rewardedLogged, rewardedMovedOn);
    EXPECT_EQ(w.core->Intersitial_Sequence.front(), "Admob");
    EXPECT_FALSE(w.facebook()->isLoadedInterstitial);
}

// Closing a rewarded video starts the sequence over, and a failed validation starts it over once
// more. Counting from the request made at start, that is 1 + 1 = 2 requests when validated and 1 +
// 1 + 1 = 3 when not.
TEST(FacebookAds, ARewardedVideoWhoseValidationFailsStartsOverTwice) {
    struct Case {
        const char* adNetworks;
        const char* line;
        int requestsAfterClose;
    } cases[] = {
        {"{}", "info: FB - Rewarded video ad validated by server", 2},
        {R"({"Facebook": {"rewarded": {"validationFails": true}}})",
         "info: FB - Rewarded video ad not validated, or no response from server", 3},
    };
    for (const Case& c : cases) {
        FacebookWorld w(facebookRecord(), c.adNetworks);
        w.start();
        EXPECT_TRUE(w.log.contains("info: FB - RewardedVideo ad loaded.")) << c.line;
        ASSERT_TRUE(w.facebook()->isLoadedReward);
        w.core->RewardAdsShow();
        EXPECT_TRUE(w.core->isAdShowing);
        // The flag drops as soon as the video is shown, not at its close, so a second show request
        // meanwhile finds nothing ready.
        EXPECT_FALSE(w.facebook()->isLoadedReward);
        ASSERT_TRUE(w.close()) << c.line;
        w.engine.runFrames(2);
        EXPECT_TRUE(w.log.contains(c.line));
        EXPECT_FALSE(w.loader->activeSelf());
        EXPECT_EQ(w.counts(AdKind::Rewarded).requests, c.requestsAfterClose) << c.line;
        // The extra request in the failed case replaces an object that is still loading; the wait
        // checks that the adapter nevertheless ends up with a usable video.
        w.engine.runSeconds(1.5);
        EXPECT_TRUE(w.facebook()->isLoadedReward) << c.line << ": a rewarded video is ready again";
        EXPECT_TRUE(w.facebook()->rewardedVideo()->isValid()) << c.line;
    }
}

TEST(FacebookAds, ARewardedVideoThatIsNotLoadedStartsOver) {
    // Five seconds of latency against half a second of running keeps the video unloaded when it is
    // asked for.
    FacebookWorld w(facebookRecord(), R"({"Facebook": {"rewarded": {"latencySeconds": 5}}})");
    w.start(0.5);
    w.log.clear();
    w.core->RewardAdsShow();
    // The new request logs its line before the adapter reports that nothing was loaded, hence
    // positions 0 and 1 in the freshly cleared log.
    EXPECT_EQ(w.lineOf("info: FB - Loading Reward ad"), 0) << "started over first";
    EXPECT_EQ(w.lineOf("info: FB - Ad not loaded. Click load to request an ad."), 1);
    EXPECT_FALSE(w.core->isAdShowing);
    EXPECT_FALSE(w.loader->activeSelf());
}

// The SDK answers a show it refuses through the failure callback, as it does a failed load:
// the adapter tells them apart, and a refused show is said as such, lets the overlay and
// the flag go, releases the start, starts the sequence over and ends the refused object.
TEST(FacebookAds, ARefusedShowHasItsOwnPath) {
    for (bool startUp : {false, true}) {
        SCOPED_TRACE(startUp ? "start-up interstitial" : "in play");
        Root config = facebookRecord();
        if (startUp) config.app_splashAd = 0;
        FacebookWorld w(config, R"({"Facebook": {"interstitial": {"showFails": true}, "rewarded": {"showFails": true}}})");
        w.start();
        // In the start-up case the load itself has already triggered the show, so only the case in
        // play has to ask for one.
        if (!startUp) w.core->InterstitialAdsShow(false, 0);
        w.engine.runFrames(3);
        // Compares the position of the full message with that of the first line mentioning a
        // failed show. Two missing lines would both give -1 and compare equal, which is why the
        // next check asks for a real position.
        EXPECT_EQ(w.lineOf("warning: FB - Interstitial ad failed to show with error: The ad failed to show."),
                  w.lineOf("failed to show")) << "said once, as a refused show";
        EXPECT_GE(w.lineOf("warning: FB - Interstitial ad failed to show with error: "), 0);
        EXPECT_EQ(w.lineOf("Interstitial ad failed to load"), -1);
        EXPECT_TRUE(w.shell->isGameStart) << "the loading screen is let go";
        EXPECT_FALSE(w.loader->activeSelf()) << "no ten seconds of overlay for nothing";
        // One request at start and one after the refusal. A refusal taken for a failed load would
        // instead have moved the core along the sequence.
        EXPECT_EQ(w.counts(AdKind::Interstitial).requests, 2) << "the sequence started over at its first network";
        // A refused show must not use up a retry, since the load itself had succeeded.
        EXPECT_EQ(w.core->RetryCount[1], 0);
        w.engine.runSeconds(0.6);
        EXPECT_FALSE(w.core->isAdShowing) << "an app-open ad may come on the next return";
        EXPECT_EQ(w.undisposed(), 0) << "the refused object was ended";
        w.engine.runSeconds(1.5);
        EXPECT_TRUE(w.facebook()->isLoadedInterstitial) << "the next one is ready";
    }
    // The rewarded half runs in its own world with interstitials left at their defaults, so every
    // refusal seen in its log comes from the video.
    FacebookWorld w(facebookRecord(), R"({"Facebook": {"rewarded": {"showFails": true}}})");
    w.start();
    w.core->RewardAdsShow();
    w.engine.runFrames(3);
    EXPECT_GE(w.lineOf("warning: FB - RewardedVideo ad failed to show with error: The ad failed to show."), 0);
    EXPECT_EQ(w.lineOf("RewardedVideo ad failed to load"), -1);
    EXPECT_FALSE(w.loader->activeSelf());
    EXPECT_EQ(w.counts(AdKind::Rewarded).requests, 2);
    w.engine.runSeconds(0.6);
    EXPECT_FALSE(w.core->isAdShowing);
    EXPECT_EQ(w.undisposed(), 0);
}

// Each request has to fall through Admob and Unity before Facebook answers. The second round shows
// that after a show the sequence begins again at its first network rather than staying with the
// one that last served.
TEST(FacebookAds, ServesAfterTwoNetworksThatFailEveryLoad) {
    Root config = facebookRecord("Admob,Unity,Facebook");
    config.PLACEMENT->Admob.emplace();
    config.PLACEMENT->Admob->ad_showAdStatus = 1;
    config.PLACEMENT->Unity.emplace();
    config.PLACEMENT->Unity->ad_showAdStatus = 1;
    FacebookWorld w(config, R"({"Admob": {"interstitial": {"fill": 0}, "rewarded": {"fill": 0}},
                                "Unity": {"interstitial": {"fill": 0}, "rewarded": {"fill": 0}}})");
    w.failingNetworks({"Admob", "Unity"});
    // Longer than the usual wait because three loads run one after another: two that fail and the
    // one that arrives.
    w.start(4);
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(w.facebook()->isLoadedInterstitial) << round;
        ASSERT_TRUE(w.facebook()->isLoadedReward) << round;
        w.core->InterstitialAdsShow(false, 0);
        ASSERT_TRUE(w.close()) << round;
        w.core->RewardAdsShow();
        ASSERT_TRUE(w.close()) << round;
        w.engine.runSeconds(4);  // two failures, then Audience Network again
    }
    EXPECT_EQ(w.counts(AdKind::Interstitial).shows, 2);
    EXPECT_EQ(w.counts(AdKind::Rewarded).shows, 2);
    // One pass at start and one after each of the two rounds make three passes, and each network
    // fails once per pass for each kind.
    EXPECT_EQ(w.sim->counts("Admob", AdKind::Interstitial).loadFailures, 3);
    EXPECT_EQ(w.sim->counts("Unity", AdKind::Rewarded).loadFailures, 3);
    EXPECT_EQ(w.undisposed(), 0);
}

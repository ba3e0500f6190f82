// The Unity Ads adapter over the simulated SDK, driven by the real mediation core: the
// copy that destroys itself but initialises, loads that wait for initialisation, the
// start-up interstitial, show failures, completion states, the banner and fall-through
// from a failing network.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_network_adapter.h"
#include "ad_scene.h"
#include "ads/ads_manager.h"
#include "ads/networks/unity_ads.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/http_system.h"
#include "sdk/ad_simulation.h"
#include "shell/ddol_manager.h"

using namespace platform;
using namespace sdk;
using wobble::AdsManager;
using wobble::Root;
using wobble::UnityAds;

namespace {

// Builds a configuration for one network by default. Only the Unity placement is filled in, so a
// test that names another network in `sequence` must also emplace that network's placement, as the
// last test does for Admob. The start-up interstitial stays out of the way with app_splashAd at 2;
// tests that want one set it to 0.
Root unityRecord(const char* sequence = "Unity") {
    Root r;
    r.app_adShowStatus = 1;
    r.app_splashAd = 2;
    r.app_dialogBeforeAdShow = 1;
    r.app_adPlatformSequence = sequence;
    r.PLACEMENT.emplace();
    r.PLACEMENT->Unity.emplace();
    r.PLACEMENT->Unity->ad_showAdStatus = 1;
    // The initialisation test looks for this id inside an exact log line, so the two must change
    // together.
    r.PLACEMENT->Unity->Unity_App_ID = "1234567";
    return r;
}

// A network that never fills, as a stand-in for the one before Unity Ads in the order.
class FailingAdapter : public wobble::AdNetworkAdapter {
public:
    // Keeps a reference only, so the engine must outlive the adapter. The core is looked up at
    // each call, not stored, because the adapter is built before the core has been started.
    explicit FailingAdapter(Engine& engine) : engine_(engine) {}
    int interstitialLoads = 0;
    void loadBanner() override {}
    void takeBannerDown() override {}
    // Fails synchronously: the true passed to InterstitialRequest reports a failed load before
    // this call returns, and that sends the core on to the next network in the sequence. The
    // attempt is counted first, so it is on record whatever the core does inside the report.
    void loadInterstitial() override {
        ++interstitialLoads;
        AdsManager::instanceIn(engine_)->InterstitialRequest(true);
    }
    void showInterstitial() override {}
    void loadRewarded() override { AdsManager::instanceIn(engine_)->RewardRequest(true); }
    void showRewarded() override {}

private:
    Engine& engine_;
};

// The loading scene in small: the shell with its loader overlay, the core with the
// shipped Unity Ads template, and the simulated networks.
struct UnityAdsWorld : adtest::AdScene {
    // The base class sets up the engine and core before `admob` is constructed, and this body runs
    // after both. The templates and the registry entry are therefore in place before any test
    // calls start().
    explicit UnityAdsWorld(const Root& config, const char* adNetworks = "{}")
        : AdScene(config, adNetworks, 11, seeded()) {
        core->UnityAdsPrefab = adapterTemplate("templates/ads/UnityAdsPrefab");
        // A bare object with a name and no adapter on it, so whatever is created from it cannot
        // compete with the failing adapter registered under "Admob" below.
        core->AdmobAdsPrefab = empty("AdmobStandIn");
        wobble::ad_networks::enter(engine, "Admob", &admob);
    }
    // The registry holds a pointer to the `admob` member, which is destroyed right after this body
    // while the base part still exists. Without the leave, the entry would dangle during the rest
    // of the teardown.
    ~UnityAdsWorld() { wobble::ad_networks::leave(engine, "Admob", &admob); }

    // Static because it is called while the base class is being initialised, before the members of
    // this struct exist. A fixed seed keeps runs repeatable.
    static EngineOptions seeded() {
        EngineOptions o;
        o.seed = 11;
        return o;
    }
    static TemplatePtr empty(const char* name) {
        auto t = std::make_shared<Template>();
        t->source = "test";
        t->root = {{"name", name}};
        return t;
    }
    // The core's start, as the start-up exchange runs it; the adapter comes from the template.
    void start() { startCore(); }
    // Dereferences without a check, so call it only once start() has brought the adapter into the
    // scene.
    UnityAds& adapter() { return *UnityAds::instanceIn(engine); }
    // This overload hides the base one of the same name, hence the explicit AdScene:: in the call.
    const AdCounts& counts(AdKind kind) const { return AdScene::counts("Unity", kind); }
    // Closes the ad on screen and lets its completion reach the adapter.
    bool closeAd() {
        // The result is what close() said before the two frames run; the frames run even when
        // nothing was closed.
        bool closed = close();
        engine.runFrames(2);
        return closed;
    }
    FailingAdapter admob{engine};
};

TEST(UnityAds, ALaterCopyDestroysItselfButStillInitialises) {
    UnityAdsWorld world(unityRecord());
    world.start();
    UnityAds* first = UnityAds::instanceIn(world.engine);
    ASSERT_NE(first, nullptr);
    // A Ref turns false once its object is destroyed, which is the check below. A raw pointer
    // would be left dangling after the copy removes itself.
    Ref<GameObject> copy(world.engine.instantiate(*world.core->UnityAdsPrefab));
    world.engine.runSeconds(1);
    EXPECT_FALSE(copy) << "the copy removed itself";
    EXPECT_EQ(UnityAds::instanceIn(world.engine), first);
    // The copy's departure must not take the first adapter's registry entry with it.
    EXPECT_EQ(wobble::ad_networks::find(world.engine, "Unity"), first);
    int initialisations = 0;
    // The whole line is compared, so an initialisation with another id would not be counted. One
    // match comes from start() and one from the copy, which makes 2.
    for (const std::string& line : world.log.lines())
        if (line == "info: Unity Ads: initializing game id \"1234567\", test mode on") ++initialisations;
    EXPECT_EQ(initialisations, 2) << "the copy initialised as well, with the configured game id";
    EXPECT_TRUE(first->isInitialized);
    EXPECT_EQ(first->_gameId, "1234567");
    EXPECT_EQ(first->_adUnitIdInterstitial, "Interstitial_Android");
    EXPECT_EQ(first->_adUnitIdReward, "Rewarded_Android");
    EXPECT_EQ(first->_adUnitIdBanner, "Banner_Android");
}

// Only the value 1 puts the banner at the top. The case with 2 catches a test for "not zero",
// which would wrongly send it there.
TEST(UnityAds, BannerPositionFollowsDualAds) {
    struct Case {
        int dualAds;
        bool top;
    } cases[] = {{1, true}, {0, false}, {2, false}};
    for (const Case& c : cases) {
        Root config = unityRecord();
        config.app_dualAds = c.dualAds;
        UnityAdsWorld world(config);
        world.start();
        world.core->DestroyAndLoadAgainBanner(true, false);
        world.engine.runSeconds(2);
        platform::Rect strip;
        ASSERT_TRUE(world.sim->bannerRect(strip)) << c.dualAds;
        EXPECT_EQ(strip.y == 0, c.top) << c.dualAds;
        EXPECT_EQ(world.counts(AdKind::Banner).shows, 1);
        // With false as its first argument the call only removes the banner. No frame runs before
        // the next check, so the removal has to be immediate.
        world.core->DestroyAndLoadAgainBanner(false, false);
        EXPECT_FALSE(world.sim->bannerRect(strip)) << "taken down";
    }
}

TEST(UnityAds, BannerErrorIsOnlyLogged) {
    UnityAdsWorld world(unityRecord(), R"({"Unity": {"banner": {"fill": 0}}})");
    world.start();
    world.core->DestroyAndLoadAgainBanner(true, false);
    // Long enough for a retry to show up in the request count if there were one.
    world.engine.runSeconds(5);
    EXPECT_TRUE(world.log.contains("warning: Unity Banner Error"));
    EXPECT_EQ(world.counts(AdKind::Banner).requests, 1) << "no retry";
    // The adapter does not report the failure, so the network keeps its place in the banner list.
    // A failed interstitial is reported, and there the list ends up empty.
    EXPECT_EQ(world.core->BannerAdsLoaded, std::vector<std::string>{"Unity"}) << "the core hears nothing";
}

TEST(UnityAds, LoadsWaitForTheEndOfInitialisationEvenAFailedOne) {
    struct Case {
        const char* adNetworks;
        bool fails;
    } cases[] = {{"{}", false}, {R"({"Unity": {"initStatus": "none"}})", true}};
    for (const Case& c : cases) {
        UnityAdsWorld world(unityRecord(), c.adNetworks);
        world.start();  // asks for the first interstitial and rewarded ad at once
        ASSERT_FALSE(world.adapter().isInitialized);
        world.engine.runFrames(3);
        EXPECT_FALSE(world.adapter().isInitialized);
        // The core has already asked for its ads, but the adapter holds the requests back, so the
        // SDK has seen none.
        EXPECT_EQ(world.counts(AdKind::Interstitial).requests, 0) << "waiting, frame by frame";
        world.engine.runSeconds(3);
        // The flag means that initialisation has ended, not that it succeeded. If it stayed false
        // after a failure, the held loads would go on waiting and the core would never learn that
        // they failed.
        EXPECT_TRUE(world.adapter().isInitialized);
        EXPECT_EQ(world.log.contains("warning: Unity Ads Failed to Initialize"), c.fails);
        if (!c.fails) {
            EXPECT_EQ(world.counts(AdKind::Interstitial).loads, 1);
            EXPECT_EQ(world.counts(AdKind::Rewarded).loads, 1);
            continue;
        }
        // Sent all the same: the SDK refuses, and the core hears of it as a failed load.
        EXPECT_TRUE(world.log.contains("warning: Unity Interstitial Failed to Load"));
        EXPECT_TRUE(world.log.contains("warning: Unity Reward Failed to Load"));
        EXPECT_TRUE(world.core->InterstitialAdsLoaded.empty()) << "a sequence of one network gives up";
    }
}

TEST(UnityAds, InterstitialShowFailureLogsAndStartsTheSequenceOver) {
    Root config = unityRecord();
    config.app_splashAd = 0;  // the start-up interstitial holds the loading screen
    UnityAdsWorld world(config, R"({"Unity": {"interstitial": {"showFails": true}}})");
    world.start();
    world.engine.runSeconds(3);
    EXPECT_TRUE(world.log.contains(
        "warning: Unity Interstitial Failed to Show - VIDEO_PLAYER_ERROR , The ad failed to show."));
    EXPECT_FALSE(world.loader->activeSelf());
    EXPECT_TRUE(world.shell->isGameStart) << "a start-up interstitial that cannot show lets the game open";
    EXPECT_EQ(world.core->AdsConfig.app_splashAd, 3);
    // One request comes from the start and one from the restart after the failed show. The count
    // stops at 2 because app_splashAd has moved to 3 and the second ad is kept, not shown; showing
    // it would fail again and cause a third request.
    EXPECT_EQ(world.counts(AdKind::Interstitial).requests, 2) << "asked again from the first network";
    EXPECT_EQ(world.core->InterstitialAdsLoaded, std::vector<std::string>{"Unity"});
    EXPECT_FALSE(world.core->isAdShowing);
}

TEST(UnityAds, StartUpInterstitialIsShownOnceThoughItsOverlayIsUp) {
    Root config = unityRecord();
    config.app_splashAd = 0;
    UnityAdsWorld world(config);
    world.start();
    ASSERT_TRUE(world.engine.runUntil([&] { return world.sim->fullScreenAd() != nullptr; }, 600));
    EXPECT_TRUE(world.loader->activeSelf());
    EXPECT_TRUE(world.core->isAdShowing);
    EXPECT_FALSE(world.shell->isGameStart) << "the loading screen waits behind the ad";
    world.engine.runSeconds(2);
    // The second ask in the same callback would start another interstitial behind this one.
    EXPECT_EQ(world.counts(AdKind::Interstitial).requests, 1);
    ASSERT_TRUE(world.closeAd());
    EXPECT_TRUE(world.shell->isGameStart);
    EXPECT_FALSE(world.loader->activeSelf());
    EXPECT_TRUE(world.log.contains("info: 777F OnUnityAdsShowComplete - COMPLETED"));
    world.engine.runSeconds(3);
    EXPECT_EQ(world.counts(AdKind::Interstitial).shows, 1);
    // The start-up ad is the first load, and its completion asks for the second. Shows stays at 1
    // because the overlay is already down when that one arrives.
    EXPECT_EQ(world.counts(AdKind::Interstitial).loads, 2) << "the next one is ready, not shown";
    EXPECT_EQ(world.sim->fullScreenAd(), nullptr);
    EXPECT_FALSE(world.core->isAdShowing);
}

// The start accounts for one request in each case, and a COMPLETED or SKIPPED report adds the
// second. With no completion report the count stays at 1, yet the overlay, the start-up hold and
// the showing flag must still be released.
TEST(UnityAds, CompletionStateDecidesWhetherTheNextInterstitialIsAskedFor) {
    struct Case {
        const char* adNetworks;
        bool skip;
        const char* line;  // null: none
        int requestsAfter;
    } cases[] = {
        {"{}", false, "info: 777F OnUnityAdsShowComplete - COMPLETED", 2},
        {R"({"Unity": {"interstitial": {"skipSeconds": 1}}})", true, "info: 777F OnUnityAdsShowComplete - SKIPPED", 2},
        {R"({"Unity": {"interstitial": {"reportsCompletion": false}}})", false, nullptr, 1},
    };
    for (const Case& c : cases) {
        UnityAdsWorld world(unityRecord(), c.adNetworks);
        world.start();
        world.engine.runSeconds(3);
        world.shell->isGameStart = false;  // a start-up hold, for the release to end
        world.core->InterstitialAdsShow(false, 0);
        ASSERT_TRUE(world.engine.runUntil([&] { return world.sim->fullScreenAd() != nullptr; }, 60)) << c.adNetworks;
        EXPECT_TRUE(world.loader->activeSelf());
        Vec2 button;
        if (c.skip) {
            // The button is not there from the beginning, as skipping opens after one second. The
            // call fills in `button` when it returns true.
            ASSERT_TRUE(world.engine.runUntil([&] { return world.sim->skipButtonCenter(button); }, 600));
            world.engine.input().queuePointerDown(button);
            // Press and release go into separate frames, so that the press is processed before the
            // release arrives.
            world.engine.step();
            world.engine.input().queuePointerUp(button);
            world.engine.runFrames(3);
        } else {
            ASSERT_TRUE(world.closeAd());
        }
        world.engine.runSeconds(1);
        EXPECT_FALSE(world.loader->activeSelf()) << c.adNetworks;
        EXPECT_TRUE(world.shell->isGameStart) << c.adNetworks;
        EXPECT_FALSE(world.core->isAdShowing) << c.adNetworks;
        EXPECT_EQ(world.counts(AdKind::Interstitial).requests, c.requestsAfter) << c.adNetworks;
        // Matches on the callback's name alone, so the case without a report proves that no state
        // at all was logged.
        EXPECT_EQ(world.log.containsPart("OnUnityAdsShowComplete"), c.line != nullptr) << c.adNetworks;
        if (c.line) {
            EXPECT_TRUE(world.log.contains(c.line)) << c.adNetworks;
        }
    }
}

TEST(UnityAds, RewardedAdLoadedWhileTheOverlayShowsIsShownAtOnce) {
    // The two-second latency leaves time to raise the overlay before the rewarded ad loads.
    // Interstitials never fill here, so the full-screen ad that appears can only be the rewarded
    // one. The test makes no show call itself.
    UnityAdsWorld world(unityRecord(), R"({"Unity": {"rewarded": {"latencySeconds": 2}, "interstitial": {"fill": 0}}})");
    world.start();
    world.loader->setActive(true);  // the player waits for the ad behind the overlay
    ASSERT_TRUE(world.engine.runUntil([&] { return world.sim->fullScreenAd() != nullptr; }, 600));
    EXPECT_EQ(world.sim->fullScreenAd()->kind(), AdKind::Rewarded);
    EXPECT_EQ(world.sim->fullScreenAd()->placementId(), "Rewarded_Android");
    EXPECT_TRUE(world.core->isAdShowing);
    ASSERT_TRUE(world.closeAd());
    EXPECT_FALSE(world.loader->activeSelf());
    world.engine.runSeconds(3);
    EXPECT_EQ(world.counts(AdKind::Rewarded).requests, 2) << "the next rewarded ad from the first network";
    EXPECT_EQ(world.counts(AdKind::Rewarded).shows, 1);
}

TEST(UnityAds, NothingIsPushedOverAnotherNetworksAdBehindTheOverlay) {
    UnityAdsWorld world(unityRecord(), R"({"Unity": {"rewarded": {"latencySeconds": 2}, "interstitial": {"fill": 0}}})");
    world.start();
    // Another network's full-screen ad is on its way behind the overlay.
    world.loader->setActive(true);
    // The one difference from the setup of the previous test: with this flag already set, the
    // loaded ad must not be shown although the overlay is up.
    world.core->isAdShowing = true;
    world.engine.runSeconds(3);
    // Proves that the ad did arrive. Without this check, the two below would also pass if nothing
    // had loaded.
    EXPECT_GE(world.counts(AdKind::Rewarded).loads, 1) << "Unity's rewarded ad has loaded";
    EXPECT_EQ(world.sim->fullScreenAd(), nullptr) << "and waits for its own show";
    EXPECT_EQ(world.counts(AdKind::Rewarded).shows, 0);
}

TEST(UnityAds, ServesTheInterstitialsThatTheNetworkBeforeItCannot) {
    Root config = unityRecord("Admob,Unity");
    config.PLACEMENT->Admob.emplace();
    config.PLACEMENT->Admob->ad_showAdStatus = 1;
    UnityAdsWorld world(config);
    world.start();
    world.engine.runSeconds(2);
    EXPECT_EQ(world.admob.interstitialLoads, 1);
    EXPECT_EQ(world.core->InterstitialAdsLoaded, std::vector<std::string>{"Unity"});
    // The start has already cost Admob one failed load. Each closed ad starts the sequence over,
    // so the count is 2 after the first show and 3 after the second, while Unity fills both times.
    for (int shown = 1; shown <= 2; ++shown) {
        world.core->InterstitialAdsShow(true, 0);
        ASSERT_TRUE(world.engine.runUntil([&] { return world.sim->fullScreenAd() != nullptr; }, 60));
        EXPECT_EQ(world.sim->fullScreenAd()->network(), "Unity");
        ASSERT_TRUE(world.closeAd());
        world.engine.runSeconds(2);
        EXPECT_EQ(world.counts(AdKind::Interstitial).shows, shown);
        EXPECT_EQ(world.admob.interstitialLoads, shown + 1) << "every attempt starts with the first network";
    }
}

}  // namespace

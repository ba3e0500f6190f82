// The AdMob adapter over the simulated AdMob SDK, created by the real core from its real
// template: the singleton rule, initialisation with and without a status, start-up
// app-open and interstitial ads and the start-up release, app-open ads on return to the
// foreground, banners, and what failed loads and shows tell the core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_network_adapter.h"
#include "ad_scene.h"
#include "ads/ads_manager.h"
#include "ads/networks/admob_ads.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/http_system.h"
#include "sdk/ad_simulation.h"
#include "shell/ddol_manager.h"
#include "support/ad_screen.h"

using namespace platform;
using namespace sdk;
using wobble::AdmobAds;
using wobble::AdsManager;
using wobble::Root;

namespace {

// Smallest record that lets the core run AdMob on its own, with one ad unit per kind. `splash`
// picks the start-up ad the tests expect: 1 shows an app-open ad, 0 an interstitial, and 2 is for
// tests that want a settled core with no ad on the screen. Tests change single fields of the
// returned copy before building a world from it.
Root admobRecord(int splash) {
    Root r;
    r.app_adShowStatus = 1;
    r.app_splashAd = splash;
    r.app_adPlatformSequence = "Admob";
    r.PLACEMENT.emplace();
    r.PLACEMENT->Admob.emplace();
    wobble::Admob& a = *r.PLACEMENT->Admob;
    a.ad_showAdStatus = 1;
    a.Banner1 = "banner-unit";
    a.Interstitial1 = "interstitial-unit";
    a.RewardedVideo1 = "rewarded-unit";
    a.AppOpen1 = "app-open-unit";
    return r;
}

// The loading scene in small with the real AdMob adapter template.
struct AdmobWorld : adtest::AdScene {
    // The fixed seed 9 gives every world the same simulation seed. The template has to be on the
    // core before start() runs, so a test that needs a second network must add that template
    // itself, also before start().
    explicit AdmobWorld(const Root& config, const char* adNetworks = "{}") : AdScene(config, adNetworks, 9) {
        // The flag is static and outlives the engine of the previous world. Without the reset, a
        // case that follows a successful initialisation would begin with true left over.
        AdmobAds::_isInitialized = false;  // a new process, as far as the SDK knows
        core->AdmobAdsPrefab = adapterTemplate("templates/ads/AdmobAdsPrefab");
    }

    AdmobAds* admob() const { return AdmobAds::instanceIn(engine); }
    // Hides the two-argument counts() of the base, so the call must be qualified: an unqualified
    // one would find only this overload and not compile.
    const AdCounts& counts(AdKind kind) const { return AdScene::counts("Admob", kind); }
    const SimulatedAd* onScreen() const { return sim->fullScreenAd(); }
    // Takes simulated seconds and turns them into a frame limit at 60 frames a second: the default
    // 5 allows 300 frames. The cast drops fractions of a frame.
    bool until(const std::function<bool()>& done, double seconds = 5) {
        return engine.runUntil(done, static_cast<int>(seconds * 60));
    }
    void start() { startCore(); }
    // Starts the core and waits until the adapter holds its first app-open ad (if any comes).
    void startAndSettle(double seconds = 2) {
        start();
        engine.runSeconds(seconds);
    }
    // The player leaves the game and comes back.
    void leaveAndReturn() {
        // Pause and resume happen with no frame between them, so no game time passes while away.
        // The two frames afterwards let an ad that was shown on the resume reach the screen before
        // the caller checks.
        engine.setApplicationPaused(true);
        engine.setApplicationPaused(false);
        engine.runFrames(2);
    }
};

}  // namespace

TEST(AdmobAds, ALaterAdapterRemovesItselfAndLeavesTheFirstAlone) {
    AdmobWorld w(admobRecord(2));
    w.startAndSettle();
    AdmobAds* first = w.admob();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->appOpenAd(), nullptr);
    // Taken before the copy exists, so that the comparison at the end counts only what the copy
    // adds.
    const int appOpenRequests = w.counts(AdKind::AppOpen).requests;

    // Instantiated straight from the core's template, past the core, because the rule under test
    // belongs to the adapter itself. The two seconds that follow are as long as the first adapter
    // had to initialise and load, so a copy doing the same would show in the counts.
    GameObject* second = w.engine.instantiate(*w.core->AdmobAdsPrefab);
    ASSERT_NE(second, nullptr);
    w.engine.runSeconds(2);
    EXPECT_EQ(w.admob(), first);
    EXPECT_EQ(wobble::ad_networks::find(w.engine, "Admob"), static_cast<wobble::AdNetworkAdapter*>(first));
    // The lookups above would still return the first adapter if the copy merely failed to
    // register. Listing the live objects shows that the copy is really gone.
    std::vector<AdmobAds*> live;
    w.engine.findObjectsOfType(live, true);
    EXPECT_EQ(live, std::vector<AdmobAds*>{first});
    EXPECT_NE(first->appOpenAd(), nullptr);
    EXPECT_EQ(w.counts(AdKind::AppOpen).requests, appOpenRequests) << "the copy initialised nothing";
}

TEST(AdmobAds, InitialisationWithoutAStatusLoadsNoAppOpenAdAndNeverShowsOneOnReturn) {
    struct Case {
        const char* adNetworks;
        bool initialised;
    } cases[] = {{"{}", true}, {R"({"Admob": {"initStatus": "none"}})", false}};
    // `initialised` drives every app-open expectation: with a status there is one request, and its
    // ad is shown on the first return; without one there is no request, so the return has nothing
    // to show.
    for (const Case& c : cases) {
        AdmobWorld w(admobRecord(2), c.adNetworks);
        w.startAndSettle();
        EXPECT_EQ(AdmobAds::_isInitialized, c.initialised) << c.adNetworks;
        EXPECT_EQ(w.admob()->isFirstTimeAppOpen, c.initialised);
        EXPECT_EQ(w.counts(AdKind::AppOpen).requests, c.initialised ? 1 : 0);
        EXPECT_EQ(w.log.contains("warning: 777F Admob - Google Mobile Ads initialization failed."), !c.initialised);
        EXPECT_EQ(w.log.contains("info: Adapter com.google.android.gms.ads.MobileAds is Ready"), c.initialised);
        // Interstitials and rewarded ads are asked for all the same.
        EXPECT_EQ(w.counts(AdKind::Interstitial).loads, 1);
        EXPECT_EQ(w.counts(AdKind::Rewarded).loads, 1);

        w.leaveAndReturn();
        EXPECT_EQ(w.onScreen() != nullptr, c.initialised) << c.adNetworks;
        EXPECT_EQ(w.counts(AdKind::AppOpen).shows, c.initialised ? 1 : 0);
    }
}

TEST(AdmobAds, StartUpAppOpenShowsAtOnceOrItsFailedFirstLoadReleasesTheStart) {
    struct Case {
        const char* name;
        const char* adNetworks;
        bool shown;
        const char* warning;  // empty: none
    } cases[] = {
        {"loaded", "{}", true, ""},
        {"load error", R"({"Admob": {"appOpen": {"fill": 0, "loadError": "No fill."}}})", false,
         "warning: 777F Admob - App open ad failed to load an ad with error : No fill."},
        {"neither ad nor error", R"({"Admob": {"appOpen": {"fill": 0, "loadError": ""}}})", false,
         "warning: 777F Admob - Unexpected error: App open ad load event fired with  null ad and null error."},
    };
    // Mode 1 throughout. The start must be released on each path: by closing the ad when one is
    // shown, or by the failed load itself when none is.
    for (const Case& c : cases) {
        AdmobWorld w(admobRecord(1), c.adNetworks);
        w.start();
        EXPECT_FALSE(w.shell->isGameStart) << c.name << ": the loading screen waits for the start-up ad";
        // This flag turns true whether the first load brings an ad or fails, so it serves all
        // three cases as the sign that the load has been answered.
        ASSERT_TRUE(w.until([&] { return w.admob()->isFirstTimeAppOpen; })) << c.name;
        w.engine.runFrames(2);
        EXPECT_EQ(w.onScreen() != nullptr, c.shown) << c.name;
        // The two must be opposites: with the ad on the screen the game is still held back, and
        // with a failed load it has already started.
        EXPECT_NE(w.shell->isGameStart, c.shown) << c.name;
        if (*c.warning) {
            EXPECT_TRUE(w.log.contains(c.warning)) << c.name;
        }
        EXPECT_EQ(w.counts(AdKind::AppOpen).requests, 1) << c.name << ": a failed load is not retried";
        EXPECT_EQ(w.counts(AdKind::Interstitial).shows, 0) << c.name << ": no start-up interstitial";
        // The failed cases end here, since the rest reads the ad on the screen and closes it.
        if (!c.shown) continue;
        EXPECT_EQ(w.onScreen()->kind(), AdKind::AppOpen);
        EXPECT_EQ(w.onScreen()->placementId(), "app-open-unit");
        ASSERT_TRUE(w.close());
        w.engine.runFrames(2);
        EXPECT_TRUE(w.shell->isGameStart);
        EXPECT_EQ(w.core->AdsConfig.app_splashAd, 1) << "the app-open path leaves the mode as it is";
        w.engine.runSeconds(2);
        ASSERT_NE(w.admob()->appOpenAd(), nullptr);
        EXPECT_TRUE(w.admob()->appOpenAd()->canShowAd()) << "a fresh app-open ad waits for the next return";
    }
}

TEST(AdmobAds, StartUpInterstitialShowsAndItsEndReleasesTheStart) {
    struct Case {
        const char* name;
        const char* adNetworks;
        bool opens;
    } cases[] = {
        {"closed", "{}", true},
        {"failed to open", R"({"Admob": {"interstitial": {"showFails": true}}})", false},
    };
    for (const Case& c : cases) {
        // Mode 0 asks for the interstitial at start-up. With app_dialogBeforeAdShow set, the
        // loader overlay is expected to be up while the ad is being shown and down again once it
        // has ended, even if the ad never opened.
        Root config = admobRecord(0);
        config.app_dialogBeforeAdShow = 1;
        AdmobWorld w(config, c.adNetworks);
        w.start();
        EXPECT_FALSE(w.shell->isGameStart);
        // Waiting stops as soon as the adapter holds the ad, and no frame runs before the next
        // checks. That isAdShowing is already true therefore means the show came with the load and
        // not from a later update.
        ASSERT_TRUE(w.until([&] { return w.admob()->interstitialAd() != nullptr; })) << c.name;
        EXPECT_TRUE(w.core->isAdShowing) << c.name << ": shown from the load callback";
        EXPECT_TRUE(w.loader->activeSelf()) << c.name;
        w.engine.runFrames(2);
        EXPECT_EQ(w.onScreen() != nullptr, c.opens) << c.name;
        // An ad that fails to open leaves nothing to close, so the failure alone has to release
        // the start. The checks after this branch are the same for both endings.
        if (c.opens) {
            EXPECT_FALSE(w.shell->isGameStart);
            ASSERT_TRUE(w.close());
            w.engine.runFrames(2);
            EXPECT_TRUE(w.log.contains("info: 777F Admob - Interstitial ad full screen content closed."));
        } else {
            EXPECT_TRUE(w.log.contains("warning: 777F Admob - Interstitial ad failed to open full screen content "
                                       "with error : The ad failed to show."));
        }
        EXPECT_TRUE(w.shell->isGameStart) << c.name;
        // The mode moves from 0 to 3, unlike on the app-open path. This goes with the replacement
        // staying off the screen: two requests in all, the start-up one and the next, but no
        // second show.
        EXPECT_EQ(w.core->AdsConfig.app_splashAd, 3) << c.name;
        EXPECT_FALSE(w.loader->activeSelf()) << c.name;
        // The core asks for the next one at once; it is not shown by itself any more.
        w.engine.runSeconds(2);
        EXPECT_EQ(w.counts(AdKind::Interstitial).requests, 2) << c.name;
        EXPECT_EQ(w.onScreen(), nullptr) << c.name;
        EXPECT_FALSE(w.core->isAdShowing) << c.name;
    }
}

TEST(AdmobAds, NoAppOpenAdWithinHalfASecondAfterAnInterstitialOrRewardedAdClosed) {
    struct Case {
        AdKind kind;
        void (*show)(AdsManager&);
    } cases[] = {
        {AdKind::Interstitial, [](AdsManager& core) { core.InterstitialAdsShow(false, 0); }},
        {AdKind::Rewarded, [](AdsManager& core) { core.RewardAdsShow(); }},
    };
    // The first return comes 0.3 s after closing, inside the half second. Its two frames and
    // another 0.3 s bring the second return to a little over 0.6 s, outside it. Changing either
    // wait can move a return across the limit.
    for (const Case& c : cases) {
        AdmobWorld w(admobRecord(2));
        w.startAndSettle();
        ASSERT_TRUE(w.admob()->isFirstTimeAppOpen);
        c.show(*w.core);
        w.engine.runFrames(2);
        ASSERT_NE(w.onScreen(), nullptr);
        EXPECT_EQ(w.onScreen()->kind(), c.kind);
        ASSERT_TRUE(w.close());  // the game resumes here: no app-open ad
        EXPECT_EQ(w.onScreen(), nullptr) << adKindName(c.kind);
        w.engine.runSeconds(0.3);
        w.leaveAndReturn();
        EXPECT_EQ(w.onScreen(), nullptr) << adKindName(c.kind) << ": within half a second";
        w.engine.runSeconds(0.3);
        // Checked before the second return, so that the app-open ad there depends on the elapsed
        // time alone and not on a show still marked as running.
        EXPECT_FALSE(w.core->isAdShowing);
        w.leaveAndReturn();
        ASSERT_NE(w.onScreen(), nullptr) << adKindName(c.kind) << ": afterwards";
        EXPECT_EQ(w.onScreen()->kind(), AdKind::AppOpen);
        EXPECT_EQ(w.counts(AdKind::AppOpen).shows, 1);
    }
}

TEST(AdmobAds, ReturningFromTheUpdateLinkShowsNoAppOpenAdOnce) {
    AdmobWorld w(admobRecord(2));
    w.startAndSettle();
    // Stands in for the player having followed the link. The first return uses the mark up and
    // leaves the loaded ad unspent, so the second return can show it without waiting for a load.
    w.core->isClicked = true;
    w.leaveAndReturn();
    EXPECT_EQ(w.onScreen(), nullptr);
    EXPECT_FALSE(w.core->isClicked);
    w.leaveAndReturn();
    ASSERT_NE(w.onScreen(), nullptr);
    EXPECT_EQ(w.onScreen()->kind(), AdKind::AppOpen);
    EXPECT_TRUE(w.log.contains("info: 777F Admob - Showing app open ad."));

    // Closing it brings a new one for the next return; a return before it arrives reloads.
    ASSERT_TRUE(w.close());
    // Two frames are too few for the replacement to load, so this return finds none ready. Of the
    // four returns in the test, only the second and the last show an ad, which gives the final
    // count of 2.
    w.engine.runFrames(2);
    w.leaveAndReturn();
    EXPECT_TRUE(w.log.contains("info: 777F Admob - App open ad is not ready yet."));
    w.engine.runSeconds(2);
    w.leaveAndReturn();
    EXPECT_NE(w.onScreen(), nullptr);
    EXPECT_EQ(w.counts(AdKind::AppOpen).shows, 2);
}

TEST(AdmobAds, LoadBannerTwiceDestroysTheFirstViewAndPlacesByDualAds) {
    struct Case {
        int dualAds;
        admob::AdPosition position;
    } cases[] = {{1, admob::AdPosition::Top}, {0, admob::AdPosition::Bottom}, {2, admob::AdPosition::Bottom}};
    // Of the values tried, only 1 puts the banner at the top; 0 and 2 both go to the bottom.
    for (const Case& c : cases) {
        Root config = admobRecord(2);
        config.app_dualAds = c.dualAds;
        AdmobWorld w(config);
        w.startAndSettle();
        w.admob()->LoadBanner();
        // Valid only until the next LoadBanner call, which destroys this view, so it must not be
        // read after that.
        const admob::BannerView* first = w.admob()->bannerView();
        w.engine.runSeconds(2);
        ASSERT_TRUE(first && first->isVisible()) << c.dualAds;
        // lineOf finds the first match in the whole log. Its absence here proves that the line
        // found further down was written by the second call.
        EXPECT_EQ(w.lineOf("Destroying banner view."), -1);

        w.admob()->LoadBanner();
        EXPECT_NE(w.lineOf("info: 777F Admob - Destroying banner view."), -1);
        // Passes only if something was logged after the message: in a log of 40 lines, the last
        // index is 39 and the message must stand at 38 or earlier.
        EXPECT_LT(w.lineOf("Destroying banner view."), static_cast<int>(w.log.lines().size()) - 1)
            << "destroyed before the second one loads";
        const admob::BannerView* second = w.admob()->bannerView();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->position(), c.position) << c.dualAds;
        EXPECT_EQ(second->size().width, 320);
        EXPECT_EQ(second->size().height, 50);
        EXPECT_EQ(second->adUnitId(), "banner-unit");
        w.engine.runSeconds(2);
        platform::Rect rect;
        ASSERT_TRUE(w.sim->bannerRect(rect));
        // A top edge at 0 must go with the Top position, and any other value with Bottom, so one
        // comparison covers all the cases.
        EXPECT_EQ(rect.y == 0, c.position == admob::AdPosition::Top) << c.dualAds;
        EXPECT_EQ(w.counts(AdKind::Banner).requests, 2);
        EXPECT_EQ(w.counts(AdKind::Banner).shows, 2);

        // Neither call is followed by a frame or a new load, so hiding and showing must take
        // effect at once on the view already held.
        w.admob()->HideBanner();
        EXPECT_FALSE(w.sim->bannerRect(rect));
        w.admob()->ShowBanner();
        EXPECT_TRUE(w.sim->bannerRect(rect));
    }
}

TEST(AdmobAds, FailedLoadsAskTheCoreForTheNextNetworkBeforeTheWarning) {
    struct Case {
        const char* adNetworks;
        const char* warning;
        const char* absent;  // the error's text is not written
    } cases[] = {
        {R"({"Admob": {"interstitial": {"fill": 0, "loadError": "No fill."}}})",
         "warning: 777F Admob - Unexpected error: Interstitial load event fired with null ad and null error.",
         "No fill."},
        {R"({"Admob": {"rewarded": {"fill": 0, "loadError": "Network error."}}})",
         "warning: 777F Admob - Rewarded ad failed to load an ad with error", "Network error."},
    };
    for (const Case& c : cases) {
        AdmobWorld w(admobRecord(2), c.adNetworks);
        w.startAndSettle();
        // Log order stands for call order here: the adapter tells the core first, the core reports
        // giving up during that call, and the adapter writes its own warning afterwards.
        const int warning = w.lineOf(c.warning);
        ASSERT_NE(warning, -1) << c.warning;
        EXPECT_EQ(w.lineOf(c.absent), -1);
        // AdMob alone in the sequence: the core gives up, and says so first.
        const int giveUp = w.lineOf("777F every network failed to load the");
        ASSERT_NE(giveUp, -1);
        EXPECT_LT(giveUp, warning);
    }
}

TEST(AdmobAds, ShowsThatCannotHappenStartTheSequenceOver) {
    AdmobWorld w(admobRecord(2), R"({"Admob": {"interstitial": {"expirySeconds": 1}, "rewarded": {"expirySeconds": 1}}})");
    // Three seconds let both ads load and then outlive their one-second expiry. The adapter still
    // holds the objects, so a null check alone would not tell that they cannot be shown.
    w.startAndSettle(3);
    ASSERT_NE(w.admob()->interstitialAd(), nullptr);
    EXPECT_FALSE(w.admob()->interstitialAd()->canShowAd()) << "expired";
    // Read just before the show, with no frame in between, so the extra request can come only from
    // the refused show itself.
    const int requests = w.counts(AdKind::Interstitial).requests;
    w.admob()->ShowInterstitial();
    EXPECT_TRUE(w.log.contains("info: 777F Admob - Interstitial ad is not ready yet."));
    EXPECT_FALSE(w.core->isAdShowing);
    EXPECT_EQ(w.counts(AdKind::Interstitial).requests, requests + 1) << "asked anew";

    w.admob()->ShowReward();
    EXPECT_TRUE(w.log.contains("info: 777F Admob - Rewarded ad is not ready yet."));
    // The replacement expires after one second too, so this wait has a limit on both sides: too
    // short and the ad has not arrived, too long and it has expired again. An ad that loads after
    // 0.5 s, for example, lasts until 1.5 s and can be shown at 1.2 s.
    w.engine.runSeconds(1.2);
    ASSERT_TRUE(w.admob()->rewardedAd() && w.admob()->rewardedAd()->canShowAd());
    w.admob()->ShowReward();
    EXPECT_TRUE(w.core->isAdShowing);
    w.engine.runFrames(2);
    ASSERT_TRUE(w.close());
    w.engine.runFrames(2);
    EXPECT_TRUE(w.log.contains("info: 777F Admob - Rewarded ad granted a reward: 10 coins"));
    EXPECT_TRUE(w.log.contains("info: 777F Admob - Rewarded ad full screen content closed."));
    EXPECT_TRUE(w.log.containsPart("info: 777F Admob - Rewarded ad paid "));
}

namespace {

// A network whose loads never answer no longer holds the interstitials and rewarded ads of
// the run: after the time-out the next network serves, and the answer that comes at last
// is ignored (it neither moves the attempt on nor replaces what the next network holds).
TEST(AdmobAds, ALoadThatNeverAnswersGivesWayToTheNextNetwork) {
    Root config = admobRecord(2);
    // The order matters: AdMob is asked first and stays silent, which leaves Unity as the next to
    // try.
    config.app_adPlatformSequence = "Admob,Unity";
    config.PLACEMENT->Unity.emplace();
    config.PLACEMENT->Unity->ad_showAdStatus = 1;
    config.PLACEMENT->Unity->Unity_App_ID = "1234567";
    AdmobWorld w(config, R"({"Admob": {"interstitial": {"latencySeconds": 45}, "rewarded": {"latencySeconds": 45}}})");
    w.core->UnityAdsPrefab = w.adapterTemplate("templates/ads/UnityAdsPrefab");
    w.start();
    // The limit is 30 s, so this stops at 32 s: past the time-out, with two seconds for Unity to
    // load, and well before AdMob's answers, which take 45 s.
    w.engine.runSeconds(AdsManager::kDefaultLoadTimeoutSeconds + 2);
    EXPECT_EQ(w.core->InterstitialAdsLoaded, std::vector<std::string>{"Unity"});
    EXPECT_EQ(w.core->RewardAdsLoaded, std::vector<std::string>{"Unity"});
    EXPECT_GE(w.lineOf("warning: 777F The Admob interstitial load gave no answer within 30 s; trying the next network"), 0);

    // Brings the run to 47 s, just past the 45 s latency, so both late answers have arrived when
    // the checks below run.
    w.engine.runSeconds(15);  // AdMob's answers come at last
    EXPECT_GE(w.lineOf("info: 777F A late Admob interstitial load answer"), 0);
    EXPECT_GE(w.lineOf("info: 777F A late Admob rewarded load answer"), 0);
    EXPECT_EQ(w.admob()->interstitialAd(), nullptr) << "ignored, not kept";
    EXPECT_EQ(w.core->InterstitialAdsLoaded, std::vector<std::string>{"Unity"});
    EXPECT_EQ(w.core->RetryCount[1], 1);

    // Showing through the core proves that the late answers did not disturb its choice: the ad on
    // the screen has to be Unity's.
    w.core->InterstitialAdsShow(false, 0);
    ASSERT_TRUE(w.until([&] { return w.onScreen() != nullptr; }));
    EXPECT_EQ(w.onScreen()->network(), "Unity");
}

}  // namespace

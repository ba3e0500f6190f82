// The mediation core over stand-in adapters: sequences from the record, fall-through and
// give-up, pacing slots, the start with its update popup and adapter creation, banners,
// native ads and the start-up release.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/ad_network_adapter.h"
#include "ads/ads_manager.h"
#include "ads/networks/admob_ads.h"
#include "ads/networks/facebook_ads.h"
#include "ads/networks/native_ads_manager.h"
#include "ads/networks/unity_ads.h"
#include "platform/app/application.h"
#include "platform/core/run_report.h"
#include "platform/app/settings_store.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json_nlohmann.h"
#include "platform/net/http_system.h"
#include "shell/ddol_manager.h"

#include "support/failure_of.h"

using namespace platform;
using wobble::AdsManager;
using wobble::Root;

namespace {

using Names = std::vector<std::string>;

// Stands in for a network's adapter: writes down what the core asks of it.
class StandInAdapter : public wobble::AdNetworkAdapter {
public:
    // The list is shared by reference between the adapters of one world, so it keeps the order of
    // calls across networks as well as within one.
    StandInAdapter(std::string name, Names& calls) : name_(std::move(name)), calls_(calls) {}
    void loadBanner() override { note("loadBanner"); }
    void takeBannerDown() override { note("takeBannerDown"); }
    void loadInterstitial() override { note("loadInterstitial"); }
    void showInterstitial() override { note("showInterstitial"); }
    void loadRewarded() override { note("loadRewarded"); }
    void showRewarded() override { note("showRewarded"); }

private:
    // A call is noted as "Admob.loadBanner" and never answered. A load therefore stays pending
    // until the test itself reports a failure, accepts an answer or lets the time-out pass.
    void note(const char* what) { calls_.push_back(name_ + "." + what); }
    std::string name_;
    Names& calls_;
};

class StandInNative : public wobble::NativeAdSource {
public:
    int loads = 0;
    void loadNativeAd() override { ++loads; }
};

// The three numbers switch the networks: 1 is on, 0 is off. The nested records are optional and
// must be created before their fields are set; a plain Root{} has none of them, which is its own
// case in DerivedModes.
Root record(const char* sequence, int admob = 1, int unity = 1, int facebook = 1) {
    Root r;
    r.app_adShowStatus = 1;
    r.app_splashAd = 2;  // no start-up ad unless a test asks for one
    r.app_adPlatformSequence = sequence;
    r.PLACEMENT.emplace();
    r.PLACEMENT->Admob.emplace();
    r.PLACEMENT->Admob->ad_showAdStatus = admob;
    r.PLACEMENT->Unity.emplace();
    r.PLACEMENT->Unity->ad_showAdStatus = unity;
    r.PLACEMENT->Facebook.emplace();
    r.PLACEMENT->Facebook->ad_showAdStatus = facebook;
    return r;
}

TemplatePtr standInTemplate(const std::string& name) {
    auto t = std::make_shared<Template>();
    t->source = "test";
    t->root = {{"name", name}};
    return t;
}

// A loading scene in small: the shell with an update popup, the core, stand-in adapters.
struct CoreWorld {
    explicit CoreWorld(const Root& config) {
        http(engine).settings().offline = false;
        GameObject* shellObject = engine.createObject("Shell");
        popup = engine.createObject("UpdatePopup", shellObject);
        popup->setActive(false);
        shell = shellObject->addComponent<wobble::DDOL_Manager>();
        shell->UpdatePopup = popup;
        core = engine.createObject("Ads")->addComponent<AdsManager>();
        core->AdsConfig = config;
        core->AdmobAdsPrefab = standInTemplate("AdmobAdsStandIn");
        core->UnityAdsPrefab = standInTemplate("UnityAdsStandIn");
        core->FacebookAdsPrefab = standInTemplate("FacebookAdsStandIn");
        for (auto* a : {&admob, &unity, &facebook}) wobble::ad_networks::enter(engine, names[a - &admob], a);
        wobble::ad_networks::enterNative(engine, &native);
    }
    ~CoreWorld() {
        for (auto* a : {&admob, &unity, &facebook}) wobble::ad_networks::leave(engine, names[a - &admob], a);
        wobble::ad_networks::leaveNative(engine, &native);
    }
    // Starts the core as the start-up exchange does, and lets the start run.
    void start() {
        // One step is enough for the start to build the sequences, create the adapters and ask for
        // the first ads, unless the update popup holds it.
        core->startRoutine(core->AfterRemoteConfig());
        engine.step();
    }
    bool adapterCreated(const char* name) const { return engine.findByPath(name) != nullptr; }
    // Reading the calls also empties the list, so each check sees only what happened since the one
    // before.
    Names takeCalls() { return std::exchange(calls, {}); }

    // Declared first and so destroyed last: the capture covers the engine's whole life.
    platform::log::Capture log;
    const char* names[3] = {"Admob", "Unity", "Facebook"};
    Names calls;
    StandInAdapter admob{"Admob", calls}, unity{"Unity", calls}, facebook{"Facebook", calls};
    StandInNative native;
    Engine engine;
    GameObject* popup = nullptr;
    wobble::DDOL_Manager* shell = nullptr;
    AdsManager* core = nullptr;
};

// In these cases an app-open start needs app_splashAd 1 and AdMob on, an interstitial start needs
// app_splashAd 0 and an enabled network, and native ads need app_dualAds 1 and AdMob on. A master
// switch other than 1 turns all three off. App-open with AdMob off does not become an
// interstitial, although Unity is on.
TEST(AdsManager, DerivedModes) {
    struct Case {
        const char* name;
        Root config;
        int master, splash, dual;
        bool appOpen, openInt, native;
    } cases[] = {
        {"AdMob on, app-open", record("", 1, 0, 0), 1, 1, 1, true, false, true},
        {"AdMob off, app-open asked", record("", 0, 1, 0), 1, 1, 1, false, false, false},
        {"Unity on, interstitial", record("", 0, 1, 0), 1, 0, 0, false, true, false},
        {"master switch 2 enables nothing", record("", 1, 1, 1), 2, 0, 1, false, false, false},
        {"every network off", record("", 0, 0, 0), 1, 0, 1, false, false, false},
        {"splash 2: no start-up ad", record("", 1, 1, 1), 1, 2, 0, false, false, false},
        {"no placements at all", Root{}, 1, 0, 1, false, false, false},
    };
    Engine engine;
    auto* core = engine.createObject("Ads")->addComponent<AdsManager>();
    for (auto& c : cases) {
        // One core serves all cases, which works because the modes follow the current record and
        // are not remembered from an earlier one.
        core->AdsConfig = c.config;
        // The case's own columns replace what record() set, including its default app_splashAd of
        // 2.
        core->AdsConfig.app_adShowStatus = c.master;
        core->AdsConfig.app_splashAd = c.splash;
        core->AdsConfig.app_dualAds = c.dual;
        EXPECT_EQ(core->isAppOpen(), c.appOpen) << c.name;
        EXPECT_EQ(core->isOpenInt(), c.openInt) << c.name;
        EXPECT_EQ(core->isNative(), c.native) << c.name;
    }
}

TEST(AdsManager, SecondCoreRemovesItselfAndNeverStarts) {
    Engine engine;
    auto* shell = engine.createObject("Shell")->addComponent<wobble::DDOL_Manager>();
    auto* first = engine.createObject("Ads")->addComponent<AdsManager>();
    // A start-up interstitial is expected, but no network can load one here.
    first->AdsConfig = record("Admob");
    first->AdsConfig.app_splashAd = 0;
    // A marker: the second core's record lacks it, so the check below shows whose record survived.
    first->AdsConfig.app_exitAds = 1;
    GameObject* secondObject = engine.createObject("Ads2");
    auto* second = secondObject->addComponent<AdsManager>();  // its record expects no start-up ad
    // The Ref turns false once its object is destroyed. The raw pointer `second` is only compared
    // afterwards, never followed.
    Ref<GameObject> secondRef(secondObject);
    // Started through instanceIn(), so the routine runs on whichever core holds the place, as it
    // would for any other caller.
    AdsManager::instanceIn(engine)->startRoutine(AdsManager::instanceIn(engine)->AfterRemoteConfig());
    engine.runFrames(3);
    EXPECT_FALSE(secondRef);
    EXPECT_NE(AdsManager::instanceIn(engine), second);
    EXPECT_EQ(AdsManager::instanceIn(engine), first);
    EXPECT_EQ(AdsManager::instanceIn(engine)->AdsConfig.app_exitAds, 1);
    // The copy's default record expects no start-up ad, so a start of its own would have set
    // isGameStart at once.
    EXPECT_FALSE(shell->isGameStart) << "the copy must not end the start-up phase";
    EXPECT_EQ(first->Intersitial_Sequence, Names{"Admob"});
    // A second start changes nothing: the sequences are built once per run.
    first->startRoutine(first->AfterRemoteConfig());
    engine.step();
    EXPECT_EQ(first->Intersitial_Sequence, Names{"Admob"});
    // One entry per pacing slot. A start that appended again would leave 8 entries here and
    // "Admob" twice in the sequence.
    EXPECT_EQ(first->AdSkip.size(), 4u);
}

// The text is split at commas and each piece is compared exactly: "Admob, Unity" gives "Admob" and
// " Unity", and the second matches no network. A non-zero app_howShowAd selects the alternate text
// even when that is empty; it does not fall back to the first one.
TEST(AdsManager, SequencesFromTheSelectedText) {
    struct Case {
        const char* name;
        int howShowAd;
        const char* sequence;
        const char* alternate;
        int admob, unity, facebook;
        Names expected;
    } cases[] = {
        {"all enabled, in text order", 0, "Unity,Admob,Facebook", "Admob", 1, 1, 1, {"Unity", "Admob", "Facebook"}},
        {"disabled names left out", 0, "Unity,Admob,Facebook", "", 1, 0, 1, {"Admob", "Facebook"}},
        {"a blank before a name matches nothing", 0, "Admob, Unity", "", 1, 1, 1, {"Admob"}},
        {"letter case matters", 0, "admob,Unity", "", 1, 1, 1, {"Unity"}},
        {"repeated names stay repeated", 0, "Facebook,Admob,Facebook", "", 1, 1, 1, {"Facebook", "Admob", "Facebook"}},
        {"app_howShowAd 2 takes the alternate text", 2, "Admob", "Unity,Facebook", 1, 1, 1, {"Unity", "Facebook"}},
        {"app_howShowAd 1 with an empty alternate text", 1, "Admob,Unity", "", 1, 1, 1, {}},
    };
    for (const Case& c : cases) {
        Root config = record(c.sequence, c.admob, c.unity, c.facebook);
        config.app_howShowAd = c.howShowAd;
        config.app_alernateAdShow = c.alternate;
        config.app_versionCode = "1.0.0,2.0";
        // Four different values, so that a mixed-up slot order shows: slot 0 is the main count, 1
        // the inner, 2 the guide and 3 the native one.
        config.app_mainClickCntSwAd = 4;
        config.app_innerClickCntSwAd = 3;
        config.app_guideClickCount = 2;
        config.app_nativeBannerAlter = 1;
        CoreWorld world(config);
        world.start();
        // All three kinds are built from the same text and start out equal; later each rotates on
        // its own.
        EXPECT_EQ(world.core->Banner_Sequence, c.expected) << c.name;
        EXPECT_EQ(world.core->Intersitial_Sequence, c.expected) << c.name;
        EXPECT_EQ(world.core->Reward_Sequence, c.expected) << c.name;
        EXPECT_EQ(world.core->Versions, (Names{"1.0.0", "2.0"})) << c.name;
        EXPECT_EQ(world.core->AdSkip, (std::vector<int>{4, 3, 2, 1})) << c.name;
        // The counters start at their full skip values, so the first paced request is due only
        // after that many have been passed over.
        EXPECT_EQ(world.core->SkipNumber, world.core->AdSkip) << c.name;
        // The adapters of the enabled networks exist whatever the sequences hold.
        EXPECT_EQ(world.adapterCreated("AdmobAdsStandIn"), c.admob == 1) << c.name;
        EXPECT_EQ(world.adapterCreated("UnityAdsStandIn"), c.unity == 1) << c.name;
        EXPECT_EQ(world.adapterCreated("FacebookAdsStandIn"), c.facebook == 1) << c.name;
        // The start asks for the first interstitial and rewarded ad, in that order.
        Names firstLoads;
        // An empty sequence asks nobody. Banners are missing here because the start does not load
        // one by itself.
        if (!c.expected.empty())
            firstLoads = {c.expected[0] + ".loadInterstitial", c.expected[0] + ".loadRewarded"};
        EXPECT_EQ(world.takeCalls(), firstLoads) << c.name;
    }
}

// Both networks are on, so a start-up interstitial is expected, but the empty alternate text
// leaves nobody to ask. With no attempt there is no failure and no giving up, and so nothing in
// the core that would set isGameStart.
TEST(AdsManager, EmptySequencesWithAStartUpInterstitialLeaveTheLoadingScreenWaiting) {
    Root config = record("Admob,Unity");
    config.app_howShowAd = 1;
    config.app_alernateAdShow = "";
    config.app_splashAd = 0;
    CoreWorld world(config);
    world.start();
    world.engine.runFrames(30);
    EXPECT_FALSE(world.shell->isGameStart) << "only the loading screen's time-out ends this start";
    EXPECT_TRUE(world.calls.empty());
}

// Pointers to members let one table of steps run against each kind's own request method, sequence,
// pending list and retry counter.
TEST(AdsManager, FallThroughRotatesAndGivesUp) {
    // The same algorithm for the three kinds: the worked example of the mediation core.
    struct Kind {
        const char* name;
        void (AdsManager::*request)(bool);
        std::vector<std::string> AdsManager::*sequence;
        std::vector<std::string> AdsManager::*loaded;
        // The kind's place in RetryCount: 0 for banners, 1 for interstitials, 2 for rewarded ads.
        size_t counter;
        const char* load;
    } kinds[] = {
        {"interstitial", &AdsManager::InterstitialRequest, &AdsManager::Intersitial_Sequence,
         &AdsManager::InterstitialAdsLoaded, 1, "loadInterstitial"},
        {"rewarded", &AdsManager::RewardRequest, &AdsManager::Reward_Sequence, &AdsManager::RewardAdsLoaded, 2,
         "loadRewarded"},
        {"banner", &AdsManager::LoadBannerAd, &AdsManager::Banner_Sequence, &AdsManager::BannerAdsLoaded, 0,
         "loadBanner"},
    };
    // A request with true means the last network failed. It moves the front name to the back,
    // raises the counter and asks the new front. With three names the counter stops at 2: the next
    // failure empties the pending list and leaves counter and order alone. A request with false
    // sets the counter to 0 and brings back the original order.
    struct Step {
        bool alter;
        const char* asked;  // null: nobody
        int counter;
        Names sequence;
    } steps[] = {
        {false, "Admob", 0, {"Admob", "Unity", "Facebook"}},
        {true, "Unity", 1, {"Unity", "Facebook", "Admob"}},
        {true, "Facebook", 2, {"Facebook", "Admob", "Unity"}},
        {true, nullptr, 2, {"Facebook", "Admob", "Unity"}},  // every network failed: give up
        {true, nullptr, 2, {"Facebook", "Admob", "Unity"}},
        {false, "Admob", 0, {"Admob", "Unity", "Facebook"}},  // the next attempt starts over
    };
    for (const Kind& k : kinds) {
        // A fresh world per kind, with the start's own loads dropped, so that step 1 begins from
        // an unrotated sequence.
        CoreWorld world(record("Admob,Unity,Facebook"));
        world.start();
        world.takeCalls();
        int n = 0;
        for (const Step& s : steps) {
            ++n;
            (world.core->*k.request)(s.alter);
            Names asked = s.asked ? Names{std::string(s.asked) + "." + k.load} : Names{};
            EXPECT_EQ(world.takeCalls(), asked) << k.name << " step " << n;
            // At most one network is pending per kind; after giving up the list is empty, which is
            // what lets a later show start a new load.
            EXPECT_EQ(world.core->*k.loaded, s.asked ? Names{s.asked} : Names{}) << k.name << " step " << n;
            EXPECT_EQ(world.core->RetryCount[k.counter], s.counter) << k.name << " step " << n;
            EXPECT_EQ(world.core->*k.sequence, s.sequence) << k.name << " step " << n;
        }
    }
}

// Giving up goes by the number of entries, not of different names. "Facebook,Admob,Facebook"
// therefore asks Facebook twice before it ends, and a single "Unity" gives up on its first
// failure.
TEST(AdsManager, RepeatedAndSingleNamesInTheFallThrough) {
    struct Case {
        const char* sequence;
        Names asked;  // one request, then failures until the core gives up
    } cases[] = {
        {"Facebook,Admob,Facebook", {"Facebook", "Admob", "Facebook"}},
        {"Unity", {"Unity"}},
    };
    for (const Case& c : cases) {
        CoreWorld world(record(c.sequence));
        world.start();
        world.takeCalls();
        world.core->InterstitialRequest(false);
        // Four failures are more than either sequence can use; the surplus ones must ask nobody.
        for (int i = 0; i < 4; ++i) world.core->InterstitialRequest(true);
        Names expected;
        for (const auto& name : c.asked) expected.push_back(name + ".loadInterstitial");
        EXPECT_EQ(world.takeCalls(), expected) << c.sequence;
        EXPECT_TRUE(world.core->InterstitialAdsLoaded.empty()) << c.sequence;
    }
}

TEST(AdsManager, GiveUpEndsTheStartUpPhaseOnlyForAStartUpInterstitial) {
    struct Case {
        const char* name;
        int splash;
        bool released;
    } cases[] = {
        {"start-up interstitial", 0, true},
        {"start-up app-open ad", 1, false},
    };
    for (const Case& c : cases) {
        // The start already asks AdMob for an interstitial, so the two failures below use up both
        // names.
        Root config = record("Admob,Unity");
        config.app_splashAd = c.splash;
        CoreWorld world(config);
        world.start();
        world.engine.runFrames(5);
        EXPECT_FALSE(world.shell->isGameStart) << c.name << ": the loading screen waits for the start-up ad";
        world.core->InterstitialRequest(true);  // AdMob failed
        world.core->InterstitialRequest(true);  // Unity Ads failed: every network has
        // With app_splashAd 1 the loading screen waits for an app-open ad, so running out of
        // interstitials must not end that wait.
        EXPECT_EQ(world.shell->isGameStart, c.released) << c.name;
        // The release writes 3 into the record, after which isOpenInt() is false and no later
        // interstitial counts as the start-up one.
        EXPECT_EQ(world.core->AdsConfig.app_splashAd, c.released ? 3 : c.splash) << c.name;
        // Taken before more frames run, so the report has to hold the moment of the release and
        // not the time at which it was made.
        const double releasedAt = world.engine.time();
        world.engine.runFrames(3);
        platform::JsonView reported = runReport(world.engine).get("ads")["startupReleasedAtSeconds"];
        if (c.released) {
            EXPECT_FALSE(world.core->isOpenInt()) << c.name;
            EXPECT_DOUBLE_EQ(reported.get<double>(), releasedAt) << c.name;
        } else {
            EXPECT_TRUE(reported.is_null()) << c.name;
        }
    }
}

// When no start-up ad can come, the start itself sets isGameStart. Each case rules the ad out
// differently: nobody to ask, a setting that wants none, and an app-open ad without AdMob.
TEST(AdsManager, NoStartUpAdLetsTheGameStartAtOnce) {
    struct Case {
        const char* name;
        Root config;
        int splash;
    } cases[] = {
        {"no network enabled", record("Admob", 0, 0, 0), 0},
        {"app_splashAd 2", record("Admob"), 2},
        {"app-open asked, AdMob off", record("Unity", 0, 1, 0), 1},
    };
    for (Case& c : cases) {
        c.config.app_splashAd = c.splash;
        CoreWorld world(c.config);
        world.start();
        EXPECT_TRUE(world.shell->isGameStart) << c.name;
        // Unlike the release after giving up, this path does not write 3 into app_splashAd.
        EXPECT_EQ(world.core->AdsConfig.app_splashAd, c.splash) << c.name << ": the record is left alone";
        world.engine.step();
        // The start runs in the engine's first step, at time 0. The default of -1 makes a missing
        // field fail instead of passing for 0.
        EXPECT_DOUBLE_EQ(runReport(world.engine).get("ads").value("startupReleasedAtSeconds", -1.0), 0.0) << c.name;
    }
}

// The popup holds the start only if the dialog is on and the running version equals one of the
// listed pieces exactly. As with the ad sequences, a blank after the comma spoils the match.
TEST(AdsManager, UpdatePopupHoldsAdapterCreationUntilHidden) {
    const std::string running = Application::versionText();
    struct Case {
        const char* name;
        int dialogStatus;
        std::string versions;
        bool holds;
    } cases[] = {
        {"running version listed", 1, "0.1," + running, true},
        {"listed with a blank", 1, "0.1, " + running, false},
        {"version not listed", 1, "0.1,0.2", false},
        {"dialog off", 0, running, false},
    };
    for (const Case& c : cases) {
        Root config = record("Admob", 1, 0, 0);
        config.app_updateAppDialogStatus = c.dialogStatus;
        config.app_versionCode = c.versions;
        CoreWorld world(config);
        world.start();
        world.engine.runFrames(10);
        EXPECT_EQ(world.popup->activeSelf(), c.holds) << c.name;
        EXPECT_EQ(world.adapterCreated("AdmobAdsStandIn"), !c.holds) << c.name;
        // The first loads come after the adapters are created, so a held start must have made no
        // calls either.
        EXPECT_EQ(world.calls.empty(), c.holds) << c.name;
        if (!c.holds) continue;
        // Hiding the popup is all it takes: the waiting start goes on by itself and makes the
        // usual first loads in their usual order.
        world.popup->setActive(false);
        world.engine.runFrames(2);
        EXPECT_TRUE(world.adapterCreated("AdmobAdsStandIn")) << c.name;
        EXPECT_EQ(world.takeCalls(), (Names{"Admob.loadInterstitial", "Admob.loadRewarded"})) << c.name;
    }
}

// A skip value of n lets n requests pass before each show, so 2 gives "--x--x". A due request made
// offline still resets the counter. With skip 2 and request 3 offline, the counter goes 2, 1, 0,
// is reset to 2 by the lost request, counts down over requests 4 and 5, and request 6 shows.
TEST(AdsManager, PacedInterstitialsShowWherePacingSays) {
    // Each paced request; the adapter asks for the next ad after each show, as on close.
    struct Case {
        int slot;
        int skip;
        int offlineAt;  // request number made while offline (0: none)
        std::string shown;  // per request: x shown, - not
    } cases[] = {
        {0, 0, 0, "xxxxxx"},
        {0, 1, 0, "-x-x-x"},
        {0, 2, 0, "--x--x"},
        {2, 1, 2, "---x-x"},  // the due second request is used up offline
        {2, 2, 3, "-----x"},
        {2, 0, 1, "-xxxxx"},
    };
    for (const Case& c : cases) {
        Root config = record("Admob");
        (c.slot == 0 ? config.app_mainClickCntSwAd : config.app_guideClickCount) = c.skip;
        CoreWorld world(config);
        world.start();
        world.takeCalls();
        std::string shown;
        for (int n = 1; n <= static_cast<int>(c.shown.size()); ++n) {
            // Offline for this single request only; the line after the show brings the network
            // back for the reload.
            http(world.engine).settings().offline = n == c.offlineAt;
            world.core->InterstitialAdsShow(true, c.slot);
            http(world.engine).settings().offline = false;
            Names calls = world.takeCalls();
            bool showed = !calls.empty() && calls.front() == "Admob.showInterstitial";
            shown += showed ? 'x' : '-';
            if (showed) {
                // A show uses up the pending entry. Without this reload the next due request would
                // find nothing to show and would only start a load.
                world.core->InterstitialRequest(false);
                world.takeCalls();
            }
            EXPECT_LE(world.core->SkipNumber[static_cast<size_t>(c.slot)], c.skip);
        }
        EXPECT_EQ(shown, c.shown) << "slot " << c.slot << ", skip " << c.skip << ", offline at " << c.offlineAt;
        world.takeCalls();
    }
}

TEST(AdsManager, PendingAndOfflineShows) {
    CoreWorld world(record("Unity,Admob"));
    world.start();
    world.takeCalls();
    // Every slot gets a non-zero counter, so that an unpaced show which touched one would be
    // noticed.
    world.core->SkipNumber = {1, 1, 1, 1};
    const std::vector<int> slots = world.core->SkipNumber;

    // Unpaced with an out-of-range slot: no slot is read or changed.
    world.core->InterstitialAdsShow(false, 5);
    EXPECT_EQ(world.takeCalls(), Names{"Unity.showInterstitial"});
    EXPECT_EQ(world.core->SkipNumber, slots);
    // The show takes its entry off the list at once, without waiting for the ad to close.
    EXPECT_TRUE(world.core->InterstitialAdsLoaded.empty());

    // Nothing pending: the show starts a load from the first network and shows nothing.
    world.core->InterstitialAdsShow(false, 0);
    world.core->RewardAdsShow();  // the start's rewarded ad is still pending
    // The two kinds do not share pending entries: the interstitial has to load again while the
    // rewarded ad is ready to show.
    EXPECT_EQ(world.takeCalls(), (Names{"Unity.loadInterstitial", "Unity.showRewarded"}));
    // The call above used up the rewarded entry, so this one loads instead of showing.
    world.core->RewardAdsShow();
    EXPECT_EQ(world.takeCalls(), Names{"Unity.loadRewarded"});

    // Offline: nothing is loaded or shown, and what is pending stays pending.
    http(world.engine).settings().offline = true;
    world.core->InterstitialAdsShow(false, 0);
    world.core->RewardAdsShow();
    world.core->InterstitialRequest(false);
    world.core->DestroyAndLoadAgainBanner(true, false);
    http(world.engine).settings().offline = false;
    EXPECT_TRUE(world.takeCalls().empty());
    // This is the entry loaded before going offline. Neither the refused show nor the refused
    // request may drop it, or the next show would have to load again.
    EXPECT_EQ(world.core->InterstitialAdsLoaded, Names{"Unity"});
    EXPECT_TRUE(world.core->CheckOffline() == false);
}

// The pending banner is taken down on its own network, while the new one is asked from the front
// of the sequence. With Unity pending, Unity takes its banner down and AdMob loads the next.
TEST(AdsManager, DestroyAndLoadAgainBanner) {
    struct Case {
        const char* name;
        const char* pending;  // banner network asked before (null: none)
        bool showAgain;
        Names calls;
    } cases[] = {
        {"nothing loaded", nullptr, true, {"Admob.loadBanner"}},
        {"a pending banner comes down first", "Unity", true, {"Unity.takeBannerDown", "Admob.loadBanner"}},
        {"down without a new one", "Facebook", false, {"Facebook.takeBannerDown"}},
        {"nothing loaded, nothing asked", nullptr, false, {}},
    };
    for (const Case& c : cases) {
        CoreWorld world(record("Admob,Unity,Facebook"));
        world.start();
        world.takeCalls();
        // Written directly because a normal request would ask AdMob, the first name, and the case
        // needs a different network to be up.
        if (c.pending) world.core->BannerAdsLoaded = {c.pending};
        world.core->DestroyAndLoadAgainBanner(c.showAgain, false);
        EXPECT_EQ(world.takeCalls(), c.calls) << c.name;
        EXPECT_EQ(world.core->BannerAdsLoaded, c.showAgain ? Names{"Admob"} : Names{}) << c.name;
    }
}

// With skip 2 and the counter at 0, the first level asks and sets the counter back to 2; the next
// two levels count it down to 0 and the fourth asks again. With app_dualAds 0 native ads are off
// and the counter does not matter.
TEST(AdsManager, NativeAdsArePacedOnSlotThree) {
    struct Case {
        int skip;
        int dualAds;
        std::string asked;  // per level shown
    } cases[] = {
        {2, 1, "x--x--x"},  // each third level, from the first
        {0, 1, "xxxx"},
        {1, 0, "----"},  // native ads off
    };
    for (const Case& c : cases) {
        Root config = record("Admob");
        config.app_nativeBannerAlter = c.skip;
        config.app_dualAds = c.dualAds;
        CoreWorld world(config);
        // Before the start there are no slots: nothing is asked.
        world.core->LoadNative();
        EXPECT_EQ(world.native.loads, 0);
        world.start();
        // The start copies the skip value into the counter, which would make the first levels pass
        // without an ad.
        world.core->SkipNumber[3] = 0;  // the first level shown after the start is due
        std::string asked;
        for (size_t n = 0; n < c.asked.size(); ++n) {
            // The source only counts its loads, so comparing before and after tells whether this
            // level asked.
            int before = world.native.loads;
            world.core->LoadNative();
            asked += world.native.loads > before ? 'x' : '-';
        }
        EXPECT_EQ(asked, c.asked) << "skip " << c.skip << ", dual " << c.dualAds;
    }
}

TEST(AdsManager, BeforeTheStartNothingIsAsked) {
    CoreWorld world(record("Admob,Unity"));
    world.core->setEnabled(false);  // nobody starts it
    world.engine.runFrames(2);
    world.core->InterstitialAdsShow(true, 0);
    // Slot 5 does not exist, and before the start no slot does; an unpaced show must not look one
    // up.
    world.core->InterstitialAdsShow(false, 5);
    world.core->RewardAdsShow();
    world.core->DestroyAndLoadAgainBanner(true, false);
    world.core->LoadNative();
    EXPECT_TRUE(world.calls.empty());
    EXPECT_EQ(world.native.loads, 0);
    // The pacing slots come into being with the start, whereas the three retry counters are there
    // from the beginning.
    EXPECT_TRUE(world.core->SkipNumber.empty());
    EXPECT_EQ(world.core->RetryCount, (std::vector<int>{0, 0, 0}));
    // The count is of shows asked for, so both calls are in it although neither reached an
    // adapter.
    EXPECT_EQ(world.core->requestCounts().interstitialShows, 2);
}

TEST(AdsManager, StartUpReleaseRunsOnce) {
    Engine engine;
    auto* shell = engine.createObject("Shell")->addComponent<wobble::DDOL_Manager>();
    auto* core = engine.createObject("Ads")->addComponent<AdsManager>();
    core->AdsConfig.app_splashAd = 0;
    wobble::StartUpRelease(engine);
    EXPECT_TRUE(shell->isGameStart);
    EXPECT_EQ(core->AdsConfig.app_splashAd, 3);
    // A marker value: a second release that did anything would turn it into 3 again.
    core->AdsConfig.app_splashAd = 1;
    wobble::StartUpRelease(engine);
    EXPECT_EQ(core->AdsConfig.app_splashAd, 1) << "a second release changes nothing";
}

// The two checks fall at about 0.45 and 0.55 seconds, far enough on either side of the half second
// that the length of a frame does not decide the result.
TEST(AdsManager, AllowAppOpenClearsTheFlagAfterHalfASecond) {
    CoreWorld world(record("Admob"));
    world.core->isAdShowing = true;
    world.core->startRoutine(world.core->AllowAppOpen());
    world.engine.runSeconds(0.45);
    EXPECT_TRUE(world.core->isAdShowing);
    world.engine.runSeconds(0.1);
    EXPECT_FALSE(world.core->isAdShowing);
}


TEST(AdsManager, ShippedAdapterTemplatesMakeOneAdapterPerNetwork) {
    Engine engine;
    struct Case {
        const char* name;
        const char* templateName;
        // A function and not a value, since it is asked twice: once while the adapter lives and
        // again after its object is destroyed.
        std::function<bool()> live;
    } cases[] = {
        {"Admob", "templates/ads/AdmobAdsPrefab", [&engine] { return static_cast<bool>(wobble::AdmobAds::instanceIn(engine)); }},
        {"Unity", "templates/ads/UnityAdsPrefab", [&engine] { return static_cast<bool>(wobble::UnityAds::instanceIn(engine)); }},
        {"Facebook", "templates/ads/FacebookAdsPrefab", [&engine] { return static_cast<bool>(wobble::FacebookAds::instanceIn(engine)); }},
    };
    for (const Case& c : cases) {
        platform::Result<TemplatePtr> loaded = engine.loadTemplate(c.templateName);
        ASSERT_TRUE(loaded) << loaded.error().message;
        TemplatePtr prefab = *loaded;
        GameObject* first = engine.instantiate(*prefab);
        // Held by Ref because the copy is expected to be gone after the next step, when a plain
        // pointer could no longer be checked.
        Ref<GameObject> second(engine.instantiate(*prefab));
        engine.step();
        EXPECT_TRUE(c.live()) << c.name;
        EXPECT_FALSE(second) << c.name << ": a later copy removes itself";
        ASSERT_NE(wobble::ad_networks::find(engine, c.name), nullptr) << c.name;
        engine.destroy(first);
        engine.step();
        EXPECT_FALSE(c.live()) << c.name;
        // Destroying the object must also take the adapter out of the registry, or the core would
        // later call into a component that no longer exists.
        EXPECT_EQ(wobble::ad_networks::find(engine, c.name), nullptr) << c.name << ": never a dangling adapter";
    }
    // The native source follows the same rule: it enters itself when created and leaves when its
    // object is destroyed.
    auto* native = engine.createObject("NativeAds")->addComponent<wobble::NativeAdsManager>();
    EXPECT_EQ(wobble::ad_networks::native(engine), native);
    engine.destroy(&native->gameObject());
    engine.step();
    EXPECT_EQ(wobble::ad_networks::native(engine), nullptr);
}

}  // namespace

namespace {

TEST(AdsManager, ALoadWithoutAnswerFallsThroughAfterTheTimeOutAndALateAnswerIsIgnored) {
    CoreWorld world(record("Admob,Unity,Facebook"));
    world.start();
    world.takeCalls();
    // Each attempt has its own number. It is kept here so that the test can later deliver an
    // answer that belongs to an attempt already abandoned.
    const int admobLoad = world.core->currentLoad(AdsManager::Kind::Interstitial);
    world.engine.runSeconds(AdsManager::kDefaultLoadTimeoutSeconds - 1);
    EXPECT_EQ(world.takeCalls(), Names{}) << "still waiting for AdMob";

    // Together with the wait above this passes the limit by a tenth of a second, too little for
    // Unity's new attempts to time out as well.
    world.engine.runSeconds(1.1);
    // Both full-screen kinds asked AdMob at the start, and both moved on at once.
    EXPECT_EQ(world.takeCalls(), (Names{"Unity.loadInterstitial", "Unity.loadRewarded"}));
    EXPECT_EQ(world.core->InterstitialAdsLoaded, Names{"Unity"});
    EXPECT_NE(world.core->currentLoad(AdsManager::Kind::Interstitial), admobLoad);

    // AdMob's failure comes after all: it must not push Unity's attempt on to the next network.
    EXPECT_FALSE(world.core->acceptLoadAnswer(AdsManager::Kind::Interstitial, admobLoad, "Admob"));
    EXPECT_EQ(world.core->InterstitialAdsLoaded, Names{"Unity"});
    // One step on so far, caused by the time-out. Had the late failure counted too, this would be
    // 2 and Facebook would be pending.
    EXPECT_EQ(world.core->RetryCount[1], 1);
    bool said = false;
    for (const std::string& line : world.log.lines())
        said = said || line.rfind("info: 777F A late Admob interstitial load answer", 0) == 0;
    EXPECT_TRUE(said);

    // Unity answers: no time-out for it any more, the entry waits for a show.
    EXPECT_TRUE(world.core->acceptLoadAnswer(AdsManager::Kind::Interstitial,
                                             world.core->currentLoad(AdsManager::Kind::Interstitial), "Unity"));
    // Long enough for one more time-out but not two. The answered interstitial stays with Unity,
    // while the unanswered rewarded attempt moves from Unity to Facebook and is still waiting
    // there.
    world.engine.runSeconds(AdsManager::kDefaultLoadTimeoutSeconds + 1);
    EXPECT_EQ(world.core->InterstitialAdsLoaded, Names{"Unity"});
    EXPECT_EQ(world.takeCalls(), (Names{"Facebook.loadRewarded"})) << "only the rewarded attempt went on";
}

TEST(AdsManager, TheLoadTimeOutIsASetting) {
    auto settings = std::make_shared<Settings>();
    // An empty text means that merge() reported no failure.
    ASSERT_EQ(testsupport::failureOf(settings->merge(nlohmann::json{{"adLoadTimeoutSeconds", 4}}, "test")), "");
    CoreWorld world(record("Admob,Unity"));
    // Must come before awake(), which reads the limit; set afterwards, the new value would go
    // unnoticed and the default would apply.
    world.engine.setService(settings);
    world.core->awake();  // reads the settings again, as a core made after them does
    world.start();
    world.takeCalls();
    world.engine.runSeconds(4.1);
    EXPECT_EQ(world.takeCalls(), (Names{"Unity.loadInterstitial", "Unity.loadRewarded"}));
    // A time-out counts as a failure: AdMob's passes the attempt to Unity, and Unity's, the last
    // of two, ends it.
    world.engine.runSeconds(4.1);
    EXPECT_EQ(world.takeCalls(), Names{}) << "the last network gave no answer either: given up";
    EXPECT_TRUE(world.core->InterstitialAdsLoaded.empty());
}

TEST(AdsManager, NoInterstitialRightAfterAnAppOpenAd) {
    CoreWorld world(record("Admob"));
    world.start();
    world.takeCalls();
    world.core->noteAppOpenShown(true);
    world.core->InterstitialAdsShow(false, 0);
    EXPECT_EQ(world.takeCalls(), Names{}) << "not over an app-open ad";
    // The quiet period is measured from the end of the app-open ad, so the first wait of one
    // second falls inside it and the second wait goes past its end.
    world.core->noteAppOpenShown(false);
    world.engine.runSeconds(1);
    world.core->InterstitialAdsShow(false, 0);
    EXPECT_EQ(world.takeCalls(), Names{}) << "nor a second after it";
    EXPECT_EQ(world.core->InterstitialAdsLoaded, Names{"Admob"}) << "the pending entry stays";
    world.engine.runSeconds(AdsManager::kSecondsAfterAppOpen);
    world.core->InterstitialAdsShow(false, 0);
    EXPECT_EQ(world.takeCalls(), Names{"Admob.showInterstitial"});
}

// Misspelt or differently cased names and a disabled network lead to the same warning, which
// quotes the sequence text as written. Ads switched off by the record are a deliberate choice and
// are logged as info only.
TEST(AdsManager, AStartWithNoAdsAtAllSaysSoOnce) {
    struct Case {
        Root config;
        const char* line;
    } cases[] = {
        {record("AdMob,Facebok"), "warning: 777F No ads this run: the ad sequence \"AdMob,Facebok\" names no enabled network"},
        {record("Admob", 0, 1, 1), "warning: 777F No ads this run: the ad sequence \"Admob\" names no enabled network"},
        {[] {
             // Built in place because record() sets the master switch to 1 and has no parameter
             // for it.
             Root r = record("Admob");
             r.app_adShowStatus = 0;
             return r;
         }(),
         "info: 777F No ads this run: the record switches ads off (app_adShowStatus 0)"},
    };
    for (const Case& c : cases) {
        CoreWorld world(c.config);
        world.start();
        // Extra frames, so that a message repeated from frame to frame would be counted more than
        // once.
        world.engine.runFrames(3);
        int lines = 0;
        for (const std::string& line : world.log.lines()) lines += line.find("No ads this run") != std::string::npos;
        EXPECT_EQ(lines, 1) << c.line;
        EXPECT_TRUE(world.log.contains(c.line)) << c.line;
    }
    CoreWorld served(record("Admob"));
    served.start();
    // The counter-check: a start that finds one enabled network must not log the message at all.
    EXPECT_FALSE(served.log.containsPart("No ads this run"));
}

}  // namespace

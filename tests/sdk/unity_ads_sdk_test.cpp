// The Unity-Ads-style SDK over the ad simulation: initialisation results, loads and
// shows by placement name with their listeners, error enumerations, completion states
// and the banner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json_nlohmann.h"
#include "sdk/ad_simulation.h"
#include "sdk/unity_ads_sdk.h"

using namespace platform;
using namespace sdk;
using namespace sdk::unity_ads;

namespace {

// Writes down every listener call as one line: "loaded Interstitial_Android".
class Recorder : public InitializationListener, public LoadListener, public ShowListener {
public:
    // One list for all three listener roles, so initialisation, load and show results stand in the
    // order they arrived.
    std::vector<std::string> heard;
    void OnInitializationComplete() override { heard.push_back("init complete"); }
    void OnInitializationFailed(InitializationError e, const std::string& m) override {
        // Gives lines such as "init failed INVALID_ARGUMENT Game id is empty", with the enumerator
        // written out by name().
        heard.push_back(std::string("init failed ") + name(e) + " " + m);
    }
    void OnUnityAdsAdLoaded(const std::string& p) override { heard.push_back("loaded " + p); }
    void OnUnityAdsFailedToLoad(const std::string& p, unity_ads::LoadError e, const std::string& m) override {
        heard.push_back("load failed " + p + " " + name(e) + " " + m);
    }
    void OnUnityAdsShowFailure(const std::string& p, ShowError e, const std::string& m) override {
        heard.push_back("show failed " + p + " " + name(e) + " " + m);
    }
    void OnUnityAdsShowStart(const std::string& p) override { heard.push_back("start " + p); }
    void OnUnityAdsShowClick(const std::string& p) override { heard.push_back("click " + p); }
    void OnUnityAdsShowComplete(const std::string& p, ShowCompletionState s) override {
        heard.push_back("complete " + p + " " + name(s));
    }
    // Hands over the lines and leaves the list empty, so the next check sees only what came since.
    std::vector<std::string> take() { return std::exchange(heard, {}); }
};

AdSimulationSettings settingsFrom(const char* text) {
    auto read = AdSimulationSettings::read(nlohmann::json::parse(text));
    EXPECT_TRUE(read) << read.error().message;
    // The check above does not return on failure, so a failed read gives default settings rather
    // than a dereferenced error.
    AdSimulationSettings s = read ? *read : AdSimulationSettings{};
    return s;
}

// One run of the SDK: the engine, the simulation in it, and a recorder to pass to the static
// Advertisement calls. Members go in reverse order, so the listener is destroyed before the
// engine.
struct UnityWorld {
    explicit UnityWorld(const char* adNetworks = "{}") {
        sim = &engine.addSystem<AdSimulation>(engine, settingsFrom(adNetworks), 5);
    }
    // Half a second is enough for initialisation to end, whether it succeeds or fails. The result
    // line stays in the listener, so a test that does not want it calls take() afterwards.
    void initialize(const std::string& gameId = "1234567") {
        Advertisement::Initialize(gameId, true, &listener);
        engine.runSeconds(0.5);
    }
    // The step between press and release puts them in different frames; the two frames after it
    // let the tap take effect before a test looks.
    void tap(Vec2 p) {
        engine.input().queuePointerDown(p);
        engine.step();
        engine.input().queuePointerUp(p);
        engine.runFrames(2);
    }
    Engine engine;
    AdSimulation* sim = nullptr;
    Recorder listener;
};

using Lines = std::vector<std::string>;

TEST(UnityAdsSdk, InitialisationEndsWithExactlyOneResult) {
    struct Case {
        const char* adNetworks;
        const char* gameId;
        const char* result;
    } cases[] = {
        {"{}", "1234567", "init complete"},
        {R"({"Unity": {"initStatus": "none"}})", "1234567", "init failed INTERNAL_ERROR Unity Ads could not reach its servers"},
        {"{}", "", "init failed INVALID_ARGUMENT Game id is empty"},
    };
    for (const Case& c : cases) {
        UnityWorld world(c.adNetworks);
        // Starts capturing before Initialize so that the line logged by the call is caught.
        log::Capture logs;
        // Called directly because the world's helper runs the engine, which would hide whether a
        // listener was called inside the call.
        Advertisement::Initialize(c.gameId, true, &world.listener);
        EXPECT_TRUE(world.listener.heard.empty()) << "never inside the call";
        world.engine.runSeconds(2);
        // Two seconds is well past the half second initialisation takes, so a second result would
        // appear here as an extra line.
        EXPECT_EQ(world.listener.take(), Lines{c.result}) << c.gameId;
        EXPECT_TRUE(logs.contains(std::string("info: Unity Ads: initializing game id \"") + c.gameId + "\", test mode on"));
    }
}

TEST(UnityAdsSdk, LoadsNeedAFinishedInitialisation) {
    // Before any initialisation, after a failed one, and while one runs.
    {
        UnityWorld world;
        Advertisement::Load("Interstitial_Android", &world.listener);
        world.engine.runSeconds(0.5);
        EXPECT_EQ(world.listener.take(),
                  Lines{"load failed Interstitial_Android INITIALIZE_FAILED Unity Ads is not initialized"});
        // The refused load never reached the simulation: the SDK answered it without making a
        // request.
        EXPECT_EQ(world.sim->counts("Unity", AdKind::Interstitial).requests, 0);
    }
    {
        UnityWorld world(R"({"Unity": {"initStatus": "none"}})");
        world.initialize();
        // Drops the "init failed" line, so the next check holds just the load's answer.
        world.listener.take();
        Advertisement::Load("Rewarded_Android", &world.listener);
        world.engine.runSeconds(0.5);
        EXPECT_EQ(world.listener.take(),
                  Lines{"load failed Rewarded_Android INITIALIZE_FAILED Unity Ads is not initialized"});
    }
    {
        // The third situation: a load made while initialisation is still running is neither
        // refused nor sent, but waits.
        UnityWorld world(R"({"Unity": {"interstitial": {"latencySeconds": 0.5}}})");
        Advertisement::Initialize("1234567", true, &world.listener);
        Advertisement::Load("Interstitial_Android", &world.listener);
        // Too short for initialisation to finish, so a request counted now would have been sent
        // too early.
        world.engine.runSeconds(0.1);
        EXPECT_EQ(world.sim->counts("Unity", AdKind::Interstitial).requests, 0) << "held until initialised";
        world.engine.runSeconds(1);
        // The further second covers the rest of initialisation and then the 0.5 seconds of load
        // latency, in that order.
        EXPECT_EQ(world.listener.take(), (Lines{"init complete", "loaded Interstitial_Android"}));
    }
}

TEST(UnityAdsSdk, PlacementNamesChooseTheAdAndComeBackWithEveryResult) {
    // The failure is set for interstitials alone, so the rewarded load succeeding shows that the
    // two names led to different ad kinds.
    UnityWorld world(R"({"Unity": {"interstitial": {"fill": 0, "loadError": "No fill for this placement"}}})");
    world.initialize();
    world.listener.take();
    Advertisement::Load("Rewarded_Android", &world.listener);
    Advertisement::Load("Interstitial_Android", &world.listener);
    world.engine.runSeconds(1.5);
    EXPECT_EQ(world.listener.take(), (Lines{"loaded Rewarded_Android",
                                            "load failed Interstitial_Android NO_FILL No fill for this placement"}));
    // Counted by kind, which confirms that "Rewarded_Android" was treated as a rewarded ad and
    // "Interstitial_Android" as an interstitial.
    EXPECT_EQ(world.sim->counts("Unity", AdKind::Rewarded).loads, 1);
    EXPECT_EQ(world.sim->counts("Unity", AdKind::Interstitial).loadFailures, 1);
}

TEST(UnityAdsSdk, ShowFailuresCarryTheErrorName) {
    UnityWorld world(R"({"Unity": {"rewarded": {"showFails": true}}})");
    // The first of four refusals, each a step further along: not initialised, not loaded, failing
    // in the show itself, and blocked by another ad.
    Advertisement::Show("Interstitial_Android", &world.listener);
    world.engine.runFrames(2);
    EXPECT_EQ(world.listener.take(),
              Lines{"show failed Interstitial_Android NOT_INITIALIZED Unity Ads is not initialized"});

    world.initialize();
    world.listener.take();
    // Initialised now, but nothing has been loaded for this placement.
    Advertisement::Show("Interstitial_Android", &world.listener);
    world.engine.runFrames(2);
    EXPECT_EQ(world.listener.take(), Lines{"show failed Interstitial_Android NOT_READY The ad is not ready yet."});

    Advertisement::Load("Rewarded_Android", &world.listener);
    Advertisement::Load("Interstitial_Android", &world.listener);
    world.engine.runSeconds(1.5);
    world.listener.take();
    // This one did load; showFails makes the show itself go wrong, which gives a different error
    // from an ad that is not ready.
    Advertisement::Show("Rewarded_Android", &world.listener);
    world.engine.runFrames(2);
    EXPECT_EQ(world.listener.take(), Lines{"show failed Rewarded_Android VIDEO_PLAYER_ERROR The ad failed to show."});

    // Starts and is left open, so it still holds the screen when the second interstitial is shown
    // below.
    Advertisement::Show("Interstitial_Android", &world.listener);
    world.engine.runFrames(2);
    // Loading is allowed while another ad is on screen; it is the show that is refused.
    Advertisement::Load("Interstitial_2", &world.listener);
    world.engine.runSeconds(1.5);
    EXPECT_EQ(world.listener.take(), (Lines{"start Interstitial_Android", "loaded Interstitial_2"}));
    Advertisement::Show("Interstitial_2", &world.listener);
    world.engine.runFrames(2);
    EXPECT_EQ(world.listener.take(),
              Lines{"show failed Interstitial_2 ALREADY_SHOWING Another ad is on screen."});
    // The refused show of Interstitial_2 is not counted.
    EXPECT_EQ(world.sim->counts("Unity", AdKind::Interstitial).shows, 1) << "one ad on screen at a time";
}

TEST(UnityAdsSdk, CompletionStateTellsHowTheAdEnded) {
    struct Case {
        const char* adNetworks;
        const char* placement;
        // Chooses the button that ends the ad: the skip button early on, or the close button after
        // waiting.
        bool skip;
        const char* state;
    } cases[] = {
        {"{}", "Interstitial_Android", false, "COMPLETED"},
        {R"({"Unity": {"rewarded": {"skipSeconds": 1}}})", "Rewarded_Android", true, "SKIPPED"},
        {R"({"Unity": {"interstitial": {"skipSeconds": 0}}})", "Interstitial_Android", true, "SKIPPED"},
        {R"({"Unity": {"interstitial": {"reportsCompletion": false}}})", "Interstitial_Android", false, "UNKNOWN"},
    };
    for (const Case& c : cases) {
        UnityWorld world(c.adNetworks);
        world.initialize();
        Advertisement::Load(c.placement, &world.listener);
        world.engine.runSeconds(1.5);
        Advertisement::Show(c.placement, &world.listener);
        // Past the 1 second of skipSeconds in the second case, so the skip button is up while the
        // close button is not.
        world.engine.runSeconds(1.2);
        Vec2 button;
        if (c.skip) {
            ASSERT_TRUE(world.sim->skipButtonCenter(button)) << c.adNetworks;
            // The tap below reuses button, so this refused lookup must leave the skip position in
            // it.
            EXPECT_FALSE(world.sim->closeButtonCenter(button));
        } else {
            // With the 1.2 seconds above, the ad has been open for about 6.2 seconds, long enough
            // for the close button to appear.
            world.engine.runSeconds(5);
            ASSERT_TRUE(world.sim->closeButtonCenter(button)) << c.adNetworks;
        }
        world.tap(button);
        EXPECT_EQ(world.sim->fullScreenAd(), nullptr);
        // Nothing was taken along the way, so the whole history is compared, from initialisation
        // to the completion state.
        EXPECT_EQ(world.listener.take(), (Lines{"init complete", "loaded " + std::string(c.placement),
                                                "start " + std::string(c.placement),
                                                "complete " + std::string(c.placement) + " " + c.state}))
            << c.adNetworks;
    }
}

TEST(UnityAdsSdk, AListenerThatIsGoneHearsNothing) {
    UnityWorld world;
    // On the heap so that it can be destroyed while the SDK still has results to deliver to it.
    auto gone = std::make_unique<Recorder>();
    Advertisement::Initialize("1234567", true, gone.get());
    // Made while initialisation is running, so both an initialisation result and a load result are
    // pending when the listener goes.
    Advertisement::Load("Interstitial_Android", gone.get());
    gone.reset();
    world.engine.runSeconds(2);  // nothing to crash into, under the sanitizers
    EXPECT_EQ(world.sim->counts("Unity", AdKind::Interstitial).loads, 1) << "the load itself went on";
}

TEST(UnityAdsSdk, BannerAtItsPositionUntilHidden) {
    UnityWorld world(R"({"Unity": {"banner": {"latencySeconds": 0.3}}})");
    world.initialize();
    Lines heard;
    // Set before loading, and used when the banner is shown.
    Advertisement::Banner::SetPosition(unity_ads::BannerPosition::TOP_CENTER);
    Advertisement::Banner::Load("Banner_Android", {[&] { heard.push_back("loaded"); },
                                                   [&](const std::string& m) { heard.push_back("error " + m); }});
    world.engine.runSeconds(0.5);
    ASSERT_EQ(heard, Lines{"loaded"});
    platform::Rect strip;
    // Loading alone puts nothing on screen; the banner needs a Show of its own.
    EXPECT_FALSE(world.sim->bannerRect(strip)) << "loaded, not yet shown";
    // The handlers are given in the order click, hidden, shown, which is not the order in which
    // they are heard.
    Advertisement::Banner::Show("Banner_Android", {[&] { heard.push_back("click"); }, [&] { heard.push_back("hidden"); },
                                                   [&] { heard.push_back("shown"); }});
    world.engine.runFrames(2);
    ASSERT_TRUE(world.sim->bannerRect(strip));
    EXPECT_EQ(strip.y, 0) << "top centre";
    // Taps the middle of the strip, which must give exactly one click line.
    world.tap({strip.x + strip.width / 2, strip.y + strip.height / 2});
    // False keeps the loaded banner, which the second Show below depends on.
    Advertisement::Banner::Hide(false);
    world.engine.runFrames(2);
    EXPECT_FALSE(world.sim->bannerRect(strip));
    EXPECT_EQ(heard, (Lines{"loaded", "shown", "click", "hidden"}));

    // Kept, not destroyed: shown again without a new request.
    Advertisement::Banner::SetPosition(unity_ads::BannerPosition::BOTTOM_CENTER);
    // No handlers this time, and the position changed above must apply to the banner that was
    // kept.
    Advertisement::Banner::Show("Banner_Android", {});
    world.engine.runFrames(2);
    ASSERT_TRUE(world.sim->bannerRect(strip));
    // The strip must end at the lower edge of the screen, at y 1920, whatever its height.
    EXPECT_EQ(strip.y + strip.height, 1920) << "bottom centre";
    // Still one request after two shows, so the second used the banner already loaded.
    EXPECT_EQ(world.sim->counts("Unity", AdKind::Banner).requests, 1);
}

TEST(UnityAdsSdk, BannerErrorsReachTheErrorCallback) {
    UnityWorld world(R"({"Unity": {"banner": {"fill": 0, "loadError": "No banner fill"}}})");
    Lines heard;
    // Builds a fresh set of handlers for each load, both writing to the same list.
    auto options = [&] {
        return Advertisement::Banner::LoadOptions{[&] { heard.push_back("loaded"); },
                                                  [&](const std::string& m) { heard.push_back("error " + m); }};
    };
    // Made before initialisation, so the error comes from the SDK's own refusal and not from the
    // fill setting.
    Advertisement::Banner::Load("Banner_Android", options());
    world.engine.runFrames(2);
    world.initialize();
    Advertisement::Banner::Load("Banner_Android", options());
    world.engine.runSeconds(1.5);
    // One error per load, in order, and no loaded line for either.
    EXPECT_EQ(heard, (Lines{"error Unity Ads is not initialized", "error No banner fill"}));
}

}  // namespace

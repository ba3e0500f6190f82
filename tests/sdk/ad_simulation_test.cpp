// The simulated ad networks: outcomes by seed, latency, expiry, events that never arrive
// inside a call or after their ad is gone, and full-screen ads that pause the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/run_report.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/json/json_nlohmann.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "sdk/ad_simulation.h"
#include "support/test_components.h"

using namespace platform;
using namespace sdk;

namespace {

// Hears what the engine tells every object, and what input the game sees.
class GameWatcher : public Component {
public:
    // Kept in order and compared as a whole list, so a doubled or missing pause fails a test as
    // surely as a wrong one.
    std::vector<std::string> heard;
    int pressesSeen = 0;
    static void describe(TypeBuilder<GameWatcher>&) {}
    void update() override {
        // Polled once per update, so this counts the frames on which the game sees a press, not
        // the queued events.
        if (engine().input().pointerPressed()) ++pressesSeen;
    }
    void onApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
};
WOBBLE_TEST_COMPONENT(GameWatcher)

EngineOptions seeded(std::uint32_t seed) {
    EngineOptions options;
    options.seed = seed;
    return options;
}

// A failed read marks the test as failed but does not stop it: default settings stand in, so the
// caller always gets a usable value. The error text is read only when the check fails.
AdSimulationSettings settingsFrom(const char* text) {
    auto read = AdSimulationSettings::read(nlohmann::json::parse(text));
    EXPECT_TRUE(read) << read.error().message;
    AdSimulationSettings s = read ? *read : AdSimulationSettings{};
    return s;
}

// A world without a renderer, in which one seed feeds both the engine and the simulation. `sim`
// and `watcher` are plain pointers to what the engine handed out, so they are good only while this
// world lives. The tests declare their ads after the world, which means the ads are destroyed
// before it.
struct AdWorld {
    explicit AdWorld(AdSimulationSettings settings = {}, std::uint32_t seed = 7) : engine(seeded(seed)) {
        sim = &engine.addSystem<AdSimulation>(engine, std::move(settings), seed);
        watcher = engine.createObject("Game")->addComponent<GameWatcher>();
    }
    // Press and release each get a frame of their own, so an update runs between them and can see
    // the press.
    void tap(Vec2 p) {
        engine.input().queuePointerDown(p);
        engine.step();
        engine.input().queuePointerUp(p);
        engine.step();
    }
    // Loads a full-screen ad and puts it on screen.
    std::unique_ptr<SimulatedAd> showOne(AdKind kind, std::vector<std::string>& log) {
        // The handlers keep a reference to `log`, so the caller's vector has to outlive the
        // returned ad.
        auto ad = sim->createAd("Admob", kind, "unit-1");
        ad->events.loaded = [&] { log.push_back("loaded"); };
        ad->events.opened = [&] { log.push_back("opened"); };
        ad->events.rewarded = [&](double, const std::string&) { log.push_back("rewarded"); };
        ad->events.closed = [&] { log.push_back("closed"); };
        ad->load();
        // The load's result comes on a later frame, and showing an ad that is not ready would end
        // in showFailed instead.
        engine.runUntil([&] { return ad->isReady(); }, 600);
        ad->show();
        // Reaching the limit is not reported here; callers that need the ad on screen assert
        // isOnScreen() themselves.
        engine.runUntil([&] { return sim->fullScreenAd() != nullptr; }, 10);
        return ad;
    }
    Engine engine;
    AdSimulation* sim = nullptr;
    GameWatcher* watcher = nullptr;
};

// Which of `n` interstitial requests fill, one load after the other.
std::vector<bool> fills(AdWorld& world, const std::string& network, int n) {
    // A single ad object is loaded again and again, so its requests add up under one network and
    // kind. A load that gives no answer within the limit is entered as not filled.
    std::vector<bool> out;
    auto ad = world.sim->createAd(network, AdKind::Interstitial, "x");
    bool done = false, filled = false;
    ad->events.loaded = [&] { done = filled = true; };
    ad->events.loadFailed = [&](const std::string&) { done = true; };
    for (int i = 0; i < n; ++i) {
        // Cleared before load(), since the flags would otherwise still hold the previous round's
        // answer and runUntil would stop at once.
        done = filled = false;
        ad->load();
        world.engine.runUntil([&] { return done; }, 600);
        out.push_back(filled);
    }
    return out;
}

TEST(AdSimulation, FillComesFromTheSeedAndTheSetting) {
    const char* half = R"({"Admob": {"interstitial": {"fill": 0.5, "latencySeconds": 0.1}},
                           "Unity": {"interstitial": {"fill": 0.0, "latencySeconds": 0.1, "loadError": "No ads here"}}})";
    // Worlds a and b differ in nothing, c only in its seed, so a difference between the fill lists
    // can come only from the seed.
    AdWorld a(settingsFrom(half), 11), b(settingsFrom(half), 11), c(settingsFrom(half), 12);
    std::vector<bool> first = fills(a, "Admob", 24);
    EXPECT_EQ(first, fills(b, "Admob", 24)) << "same seed, same fills";
    EXPECT_NE(first, fills(c, "Admob", 24)) << "another seed, other fills";
    int filled = static_cast<int>(std::count(first.begin(), first.end(), true));
    // Allows 5 to 19 fills out of 24 around the expected 12. The seed is fixed, so the outcome
    // does not vary from run to run.
    EXPECT_GT(filled, 4);
    EXPECT_LT(filled, 20);
    // Unity's fill of 0.0 must fail each time, while Facebook is absent from the settings and so
    // runs on defaults.
    EXPECT_EQ(fills(a, "Unity", 3), std::vector<bool>(3, false));
    EXPECT_EQ(fills(a, "Facebook", 3), std::vector<bool>(3, true)) << "defaults: every ad fills";

    // Counts are kept per network and kind: the three Unity and three Facebook loads made in the
    // same world must not show up in Admob's 24.
    const AdCounts& admob = a.sim->counts("Admob", AdKind::Interstitial);
    EXPECT_EQ(admob.requests, 24);
    EXPECT_EQ(admob.loads, filled);
    EXPECT_EQ(admob.loadFailures, 24 - filled);
    platform::JsonView report = runReport(a.engine).get("ads");
    EXPECT_EQ(report["Admob"]["interstitial"]["loads"], filled);
    EXPECT_EQ(report["Unity"]["interstitial"]["loadFailures"], 3);
    // The entry is there with a zero although no ad was shown.
    EXPECT_EQ(report["Unity"]["interstitial"]["shows"], 0);
}

TEST(AdSimulation, ResultsArriveAfterTheLatencyAndNeverInsideTheCall) {
    struct Case {
        double latency;
        // A latency of 0 still costs one frame, hence 1/60 rather than 0 in the first case.
        double earliest;  // device seconds after the call
    } cases[] = {{0.0, 1.0 / 60}, {0.8, 0.8}, {2.5, 2.5}};
    for (const Case& c : cases) {
        AdSimulationSettings settings;
        // `kinds` is indexed by the enum's integer value; the other kinds keep their defaults.
        settings.networks["Admob"].kinds[static_cast<int>(AdKind::Rewarded)].latencySeconds = c.latency;
        AdWorld world(settings);
        // Moves the clock off its start, so a latency counted from the engine's start instead of
        // from the call would come out too short.
        world.engine.runFrames(3);
        auto ad = world.sim->createAd("Admob", AdKind::Rewarded, "r");
        // Negative means no result yet, as the engine's time does not go below zero here.
        double arrivedAt = -1;
        ad->events.loaded = [&] { arrivedAt = world.engine.unscaledTime(); };
        const double askedAt = world.engine.unscaledTime();
        ad->load();
        ad->load();  // a second load while one is in flight changes nothing
        EXPECT_LT(arrivedAt, 0) << "not inside load()";
        world.engine.runUntil([&] { return arrivedAt >= 0; }, 600);
        EXPECT_GE(arrivedAt - askedAt, c.earliest - 1e-9) << c.latency;
        // The result may be late by less than one and a half frames: for a latency of 0.8 it must
        // arrive from 0.8 up to just under 0.825 seconds after the call.
        EXPECT_LT(arrivedAt - askedAt, c.earliest + 1.5 / 60) << c.latency;
        EXPECT_EQ(world.sim->counts("Admob", AdKind::Rewarded).requests, 1);
    }
}

TEST(AdSimulation, DestroyedAdsNeverCallBack) {
    AdWorld world;
    int calls = 0;
    {
        auto loading = world.sim->createAd("Unity", AdKind::Interstitial, "i");
        loading->events.loaded = [&] { ++calls; };
        loading->events.loadFailed = [&](const std::string&) { ++calls; };
        // The ad is destroyed at the end of this block with its request still open. The default
        // latency must be longer than these 10 frames, or `calls` would already be 1.
        loading->load();
        world.engine.runFrames(10);
    }
    // An ad destroyed by a handler of another ad, in the same frame its own result is due.
    std::unique_ptr<SimulatedAd> second = world.sim->createAd("Unity", AdKind::Rewarded, "r");
    auto first = world.sim->createAd("Unity", AdKind::Interstitial, "i");
    first->events.loaded = [&] { second.reset(); };
    second->events.loaded = [&] { ++calls; };
    // The order of the two loads matters: `first` has to get its result before `second`, because
    // its handler is what destroys `second`. Otherwise `calls` would reach 1.
    first->load();
    second->load();
    world.engine.runSeconds(3);
    EXPECT_EQ(calls, 0);

    // A full-screen ad destroyed on screen leaves it and the game resumes.
    std::vector<std::string> log;
    auto shown = world.showOne(AdKind::Interstitial, log);
    ASSERT_TRUE(shown->isOnScreen());
    // No frame runs between the reset and the next three checks, so clearing the screen, releasing
    // game time and telling the objects must all happen while the ad is destroyed.
    shown.reset();
    EXPECT_EQ(world.sim->fullScreenAd(), nullptr);
    EXPECT_FALSE(world.engine.gameTimeFrozen());
    EXPECT_EQ(world.watcher->heard, (std::vector<std::string>{"pause", "resume"}));
    world.engine.runSeconds(1);
    // Destroying the ad is not a close by the player, so no "closed" is logged even a second
    // later.
    EXPECT_EQ(log, (std::vector<std::string>{"loaded", "opened"}));
}

TEST(AdSimulation, ALoadedAdExpires) {
    AdWorld world(settingsFrom(R"({"Facebook": {"interstitial": {"expirySeconds": 5, "latencySeconds": 0.5}}})"));
    auto ad = world.sim->createAd("Facebook", AdKind::Interstitial, "f");
    std::string failure;
    ad->events.showFailed = [&](const std::string& e) { failure = e; };
    ad->load();
    world.engine.runSeconds(1);
    EXPECT_TRUE(ad->isReady());
    // Expiry counts from the ad's arrival, not from load(): it arrives at about 0.5 and lasts 5
    // seconds, so it is still ready at 5.4 and gone at 5.6. Counted from load() it would already
    // have failed at 5.4.
    world.engine.runSeconds(4.4);
    EXPECT_TRUE(ad->isReady());
    world.engine.runSeconds(0.2);
    EXPECT_FALSE(ad->isReady());
    // Showing an expired ad is reported through showFailed and counted, and nothing reaches the
    // screen.
    ad->show();
    world.engine.runFrames(2);
    EXPECT_EQ(failure, "The ad has expired.");
    EXPECT_EQ(world.sim->fullScreenAd(), nullptr);
    EXPECT_EQ(world.sim->counts("Facebook", AdKind::Interstitial).showFailures, 1);
}

TEST(AdSimulation, FullScreenAdPausesTheGameUntilThePlayerClosesIt) {
    struct Case {
        AdKind kind;
        std::vector<std::string> events;
    } cases[] = {
        {AdKind::Interstitial, {"loaded", "opened", "closed"}},
        {AdKind::Rewarded, {"loaded", "opened", "rewarded", "closed"}},
    };
    for (const Case& c : cases) {
        AdWorld world;
        std::vector<std::string> log;
        auto ad = world.showOne(c.kind, log);
        ASSERT_TRUE(ad->isOnScreen()) << adKindName(c.kind);
        EXPECT_EQ(world.watcher->heard, std::vector<std::string>{"pause"});
        const double gameTime = world.engine.time();
        const double countdown = world.sim->settings().network("Admob").kind(c.kind).countdownSeconds;
        ASSERT_GT(countdown, 0);

        // Before its countdown ends the ad has no close button: a tap there does nothing.
        Vec2 close;
        EXPECT_FALSE(world.sim->closeButtonCenter(close));
        // The place is written out because closeButtonCenter gives none yet; the drawing test
        // below checks that the button does appear at this point.
        world.tap({980, 120});
        // The back key must not close the ad during the countdown either.
        world.engine.input().queueBack();
        // Stops about half a second short of the countdown's end; the 0.6 seconds run further down
        // then carry the ad just past it.
        world.engine.runSeconds(countdown - 0.5);
        EXPECT_TRUE(ad->isOnScreen());
        // Compared for exact equality, since frozen time must not move by even one frame's step.
        EXPECT_EQ(world.engine.time(), gameTime) << "game time stands still";
        EXPECT_EQ(world.watcher->pressesSeen, 0) << "the ad takes the pointer";

        world.engine.runSeconds(0.6);
        ASSERT_TRUE(world.sim->closeButtonCenter(close));
        world.tap(close);
        EXPECT_EQ(world.sim->fullScreenAd(), nullptr);
        EXPECT_EQ(world.watcher->heard, (std::vector<std::string>{"pause", "resume"}));
        EXPECT_EQ(world.watcher->pressesSeen, 0) << "the closing tap is the ad's";
        world.engine.runFrames(2);
        EXPECT_GT(world.engine.time(), gameTime) << "game time runs again";
        // The whole order counts: a rewarded ad gives its reward before it reports the close, and
        // an interstitial gives none.
        EXPECT_EQ(log, c.events);
        const AdCounts& counts = world.sim->counts("Admob", c.kind);
        EXPECT_EQ(counts.shows, 1);
        EXPECT_EQ(counts.closes, 1);
        EXPECT_FALSE(ad->isReady()) << "a shown ad is used up";
    }
}

TEST(AdSimulation, ShowFailuresAreReportedOnALaterFrame) {
    // showFails is set for Unity's interstitial only, so the rewarded ad fails for the other
    // reason: it was never loaded.
    AdWorld world(settingsFrom(R"({"Unity": {"interstitial": {"showFails": true, "latencySeconds": 0.2}}})"));
    auto notLoaded = world.sim->createAd("Unity", AdKind::Rewarded, "r");
    auto failing = world.sim->createAd("Unity", AdKind::Interstitial, "i");
    std::vector<std::string> failures;
    notLoaded->events.showFailed = [&](const std::string& e) { failures.push_back(e); };
    failing->events.showFailed = [&](const std::string& e) { failures.push_back(e); };
    notLoaded->show();
    failing->load();
    EXPECT_TRUE(failures.empty());
    // Half a second covers the 0.2 seconds of latency, so the interstitial is ready when shown.
    // The first failure arrives in the meantime, which fixes the order of the two messages.
    world.engine.runSeconds(0.5);
    failing->show();
    world.engine.runFrames(2);
    EXPECT_EQ(failures, (std::vector<std::string>{"The ad is not ready yet.", "The ad failed to show."}));
    EXPECT_EQ(world.sim->fullScreenAd(), nullptr);
    // A show that fails must not pause the game, not even briefly.
    EXPECT_TRUE(world.watcher->heard.empty());
}

TEST(AdSimulation, BannerStripTakesTapsOnItselfOnly) {
    Engine engine(seeded(3));
    RenderSystem& rs = RenderSystem::install(engine, true, "ads");
    ASSERT_TRUE(rs.graphics().ok());
    AdSimulation& sim = engine.addSystem<AdSimulation>(engine, AdSimulationSettings{}, 3);
    auto* watcher = engine.createObject("Game")->addComponent<GameWatcher>();
    auto banner = sim.createAd("Admob", AdKind::Banner, "ca-banner");
    int clicks = 0;
    banner->events.clicked = [&] { ++clicks; };
    // The wish to be shown is kept until the load delivers; until then there is no rectangle and
    // the strip takes no space.
    banner->showBanner(BannerPosition::Top);  // asked before its ad has come
    banner->load();
    platform::Rect r;
    EXPECT_FALSE(sim.bannerRect(r));
    engine.runSeconds(1.2);
    ASSERT_TRUE(sim.bannerRect(r));
    EXPECT_EQ(r.y, 0);
    // 50 units giving 150 pixels means 3 pixels per unit, so the width of 960 below stands for 320
    // units.
    EXPECT_EQ(r.height, 150) << "50 units at the reference screen's density";
    EXPECT_EQ(r.width, 960);

    auto tap = [&](Vec2 p) {
        engine.input().queuePointerDown(p);
        engine.step();
        engine.input().queuePointerUp(p);
        engine.runFrames(2);
    };
    // Half way down the strip, which covers y from 0 to 150. The tap at y 900 is far below it and
    // belongs to the game.
    tap({540, 75});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(watcher->pressesSeen, 0);
    tap({540, 900});
    EXPECT_EQ(watcher->pressesSeen, 1);
    EXPECT_EQ(clicks, 1);

    // Drawn over everything on the top of the screen; bottom when asked.
    engine.requestRender();
    engine.step();
    SDL_Color top = rs.graphics().pixelAt(540, 140);
    // The three channels are packed as 0xRRGGBB to compare them in one go.
    EXPECT_NE((top.r << 16) | (top.g << 8) | top.b, 0x1F2938) << "not the background";
    // Takes effect at once: the rectangle is read again without a frame in between. The strip's
    // top edge is then at 1920 - 150 = 1770.
    banner->showBanner(BannerPosition::Bottom, {0, 50});
    ASSERT_TRUE(sim.bannerRect(r));
    EXPECT_EQ(r.y, 1920 - 150);
    EXPECT_EQ(r.width, 1080) << "width 0 spans the screen";
    banner->hideBanner();
    EXPECT_FALSE(sim.bannerRect(r));
    EXPECT_EQ(sim.counts("Admob", AdKind::Banner).shows, 1) << "moving a shown banner is no new show";
}

TEST(AdSimulation, InitialisationStatusAndNativeContent) {
    AdWorld world(settingsFrom(R"({"Admob": {"initStatus": "none"}})"));
    std::vector<std::string> results;
    world.sim->initialize("Admob", [&](bool ok) { results.push_back(ok ? "Admob ok" : "Admob none"); });
    // Unity has no entry in the settings and reports success by default, while "none" makes
    // Admob's callback receive false. Neither callback runs inside initialize().
    world.sim->initialize("Unity", [&](bool ok) { results.push_back(ok ? "Unity ok" : "Unity none"); });
    EXPECT_TRUE(results.empty());
    world.engine.runSeconds(0.5);
    EXPECT_EQ(results, (std::vector<std::string>{"Admob none", "Unity ok"}));

    auto native = world.sim->createAd("Admob", AdKind::Native, "n");
    native->load();
    world.engine.runSeconds(1.2);
    ASSERT_TRUE(native->isReady());
    EXPECT_FALSE(native->native().headline.empty());
    // rfind with start 0 can match only at the very beginning, so this tests for a prefix.
    EXPECT_EQ(native->native().iconPicture.rfind("emoji:", 0), 0u);
    // Counts a click directly, with no tap and no rectangle on screen.
    native->recordClick();
    EXPECT_EQ(world.sim->counts("Admob", AdKind::Native).clicks, 1);
}

TEST(AdSimulation, SettingsThatDoNotReadAreRefused) {
    struct Case {
        const char* json;
        // Part of the message that must name the offending setting, mostly as its full path. Names
        // are case-sensitive: "AdMob" is refused where "Admob" is known.
        const char* mentions;
    } cases[] = {
        {R"({"AdMob": {}})", "adNetworks.AdMob"},
        {R"({"Admob": {"video": {}}})", "adNetworks.Admob.video"},
        {R"({"Admob": {"banner": {"fill": 1.5}}})", "adNetworks.Admob.banner.fill"},
        {R"({"Unity": {"rewarded": {"fill": "all"}}})", "adNetworks.Unity.rewarded.fill"},
        {R"({"Unity": {"rewarded": {"showFails": 1}}})", "showFails"},
        {R"({"Facebook": {"initStatus": "maybe"}})", "initStatus"},
        {R"({"Facebook": {"native": {"latency": 1}}})", "adNetworks.Facebook.native.latency"},
        {R"([1, 2])", "adNetworks"},
    };
    for (const Case& c : cases) {
        const auto read = AdSimulationSettings::read(nlohmann::json::parse(c.json));
        // Stops the test here, because the checks below read error(), which needs a failed result.
        ASSERT_FALSE(read) << c.json;
        EXPECT_EQ(read.error().kind, platform::ErrorKind::BadData);
        EXPECT_NE(read.error().message.find(c.mentions), std::string::npos) << read.error().message;
    }
}


TEST(AdSimulation, FullScreenAdIsDrawnOverEverything) {
    Engine engine(seeded(3));
    RenderSystem& rs = RenderSystem::install(engine, true, "ads");
    ASSERT_TRUE(rs.graphics().ok());
    // With a black background, a pixel value of 0 means that nothing was drawn at that place.
    rs.setBackgroundColor(Color::black());
    AdSimulation& sim = engine.addSystem<AdSimulation>(engine, AdSimulationSettings{}, 3);
    auto banner = sim.createAd("Unity", AdKind::Banner, "Banner_Android");
    banner->showBanner(BannerPosition::Bottom);
    banner->load();
    auto ad = sim.createAd("Admob", AdKind::Rewarded, "ca-app-pub-3940256099942544/5224354917");
    ad->load();
    engine.runSeconds(1.2);
    // Each call runs one more frame, so the ad's clock moves on a little with every pixel read.
    auto pixel = [&](int x, int y) {
        engine.requestRender();
        engine.step();
        SDL_Color c = rs.graphics().pixelAt(x, y);
        return (c.r << 16) | (c.g << 8) | c.b;
    };
    EXPECT_NE(pixel(540, 1850), 0) << "the banner strip at the bottom";
    EXPECT_EQ(pixel(540, 960), 0) << "the game shows above it";

    ad->show();
    engine.runSeconds(2);
    const Vec2 close{980, 120};
    const int badge = pixel(100, 90);
    // Yellow is checked by channel: the top byte, red, must be high and the lowest, blue, low.
    EXPECT_GT(badge >> 16, 0xE0) << "the yellow test-ad label";
    EXPECT_LT(badge & 0xFF, 0x80);
    EXPECT_GT(pixel(120, 800) & 0xFF, 0xE0) << "the ad's card covers the game";
    // The strip starts at y 1770, so 1850 lies inside it and 1700 above it. The two can match only
    // if the ad hides the strip.
    EXPECT_EQ(pixel(540, 1850), pixel(540, 1700)) << "the banner lies under the ad";
    const int beforeClose = pixel(static_cast<int>(close.x) - 30, static_cast<int>(close.y));
    // Together with the 2 seconds above, the ad has been up for about 6, which must be past the
    // countdown.
    engine.runSeconds(4);
    Vec2 shown;
    ASSERT_TRUE(sim.closeButtonCenter(shown));
    EXPECT_EQ(shown, close);
    const int afterClose = pixel(static_cast<int>(close.x) - 30, static_cast<int>(close.y));
    EXPECT_NE(beforeClose, afterClose) << "the close button appears after the countdown";
    EXPECT_EQ(afterClose, 0xFFFFFF);
}

}  // namespace

// Native ads of the AdMob-style SDK layer: loaders that outlive their caller, creatives
// by seed with an icon drawn into a texture, load failures from the setting, and taps on
// registered objects that become clicks on the ad and never reach the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/run_report.h"
#include "platform/core/engine.h"
#include "platform/json/json_nlohmann.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "sdk/ad_simulation.h"
#include "sdk/admob_native.h"
#include "platform/ui/event_system.h"
#include "support/ad_screen.h"

using namespace platform;
using namespace sdk;

namespace {

// Runs native ads from loader to click on top of the simulated networks. NativeWorld holds an
// engine, the simulation and a press counter that plays the game's part. load() asks through a
// loader and waits for the delivered ad, and element() builds UI objects that a test registers
// with that ad. A tap then either becomes a click, seen in the click list and the run report, or
// reaches the press counter, so the tests check both sides. Ads are declared after their world and
// go before it.
struct NativeWorld {
    explicit NativeWorld(const char* adNetworks = "{}", std::uint32_t seed = 5) : engine(options(seed)) {
        auto settingsRead = AdSimulationSettings::read(nlohmann::json::parse(adNetworks));
        EXPECT_TRUE(settingsRead) << settingsRead.error().message;
        AdSimulationSettings settings = settingsRead ? *settingsRead : AdSimulationSettings{};
        sim = &engine.addSystem<AdSimulation>(engine, std::move(settings), seed);
        game = engine.createObject("Level")->addComponent<testsupport::PressCounter>();
    }
    static EngineOptions options(std::uint32_t seed) {
        EngineOptions o;
        o.seed = seed;
        return o;
    }
    // One load; the loader is let go at once, as the game does.
    std::shared_ptr<admob::NativeAd> load(std::vector<std::string>* clicks = nullptr, std::string* error = nullptr) {
        // The load handlers write to these locals by reference, which holds because the wait below
        // runs before the function returns.
        std::shared_ptr<admob::NativeAd> delivered;
        bool failed = false;
        {
            auto loader = admob::AdLoader::Builder("native-unit").forNativeAd().build();
            loader->onNativeAdLoaded = [&](admob::AdLoader&, const admob::NativeAdEventArgs& a) { delivered = a.nativeAd; };
            loader->onAdFailedToLoad = [&, error](admob::AdLoader&, const admob::AdFailedToLoadEventArgs& a) {
                failed = true;
                if (error) *error = a.loadAdError.message;
            };
            if (clicks) {
                // The name comes from the clicks already in the list, not from the number of ads:
                // an ad loaded with an empty list is "ad0", one loaded after two clicks is "ad2".
                const std::string name = "ad" + std::to_string(clicks->size());
                // Captures by value, since clicks come long after this function has returned. The
                // caller's list must still be alive then.
                loader->onNativeAdClicked = [clicks, name](admob::AdLoader&, const admob::EventArgs&) {
                    clicks->push_back(name);
                };
            }
            loader->loadAd(admob::AdRequest{});
        }
        // A failure and a reached limit both end in a null ad; callers check for it.
        engine.runUntil([&] { return delivered || failed; }, 600);
        return delivered;
    }
    // A UI element of `size` pixels centred at `center`, on a canvas of its own.
    GameObject* element(const std::string& name, Vec2 center, Vec2 size) {
        // Anchored to the canvas's top left corner, where the UI's y axis points up, so a screen y
        // is negated: the centre {540, 1500} becomes the position {540, -1500}.
        Template t;
        t.source = "test";
        t.root = {{"name", name + "Canvas"},
                  {"components", {{{"type", "Canvas"}}}},
                  {"children",
                   {{{"name", name},
                     {"components",
                      {{{"type", "UiRect"},
                        {"anchorMin", {0, 1}},
                        {"anchorMax", {0, 1}},
                        {"pivot", {0.5, 0.5}},
                        {"anchoredPosition", {center.x, -center.y}},
                        {"sizeDelta", {size.x, size.y}}},
                       {{"type", "UiImage"}}}}}}}};
        return engine.instantiateOrThrow(t)->find(name);
    }
    void tap(Vec2 p) { testsupport::tap(engine, p); }
    // Gives -1 when the report has no such entry, which keeps that apart from a true count of 0.
    int reportedClicks() { return runReport(engine).get("ads").value("nativeClicks", -1); }

    Engine engine;
    AdSimulation* sim = nullptr;
    testsupport::PressCounter* game = nullptr;
};

}  // namespace

TEST(AdmobNative, CreativesFollowTheSeedAndALoaderOutlivesItsCaller) {
    auto headlines = [](std::uint32_t seed) {
        NativeWorld world("{}", seed);
        std::vector<std::string> out;
        for (int i = 0; i < 3; ++i) {
            auto ad = world.load();
            // An empty list makes the size check in the test fail instead of reading a null ad.
            if (!ad) return std::vector<std::string>{};
            out.push_back(ad->getHeadlineText());
            EXPECT_FALSE(ad->getBodyText().empty());
            EXPECT_FALSE(ad->getStore().empty());
        }
        return out;
    };
    const std::vector<std::string> first = headlines(5);
    ASSERT_EQ(first.size(), 3u) << "each load delivers although its loader was let go";
    EXPECT_EQ(headlines(5), first) << "the same seed, the same creatives";
    EXPECT_NE(first[0], first[1]) << "consecutive loads advertise different things";
    bool anotherStart = false;
    // Tries seeds 1 to 11 and stops at the first whose opening headline differs. One is enough, as
    // several seeds may well start at the same creative.
    for (std::uint32_t seed = 1; seed < 12 && !anotherStart; ++seed) anotherStart = headlines(seed)[0] != first[0];
    EXPECT_TRUE(anotherStart) << "another seed starts elsewhere in the set";
}

TEST(AdmobNative, FailedLoadsComeFromTheSetting) {
    NativeWorld world(R"({"Admob": {"native": {"fill": 0, "loadError": "No fill."}}})");
    std::string error;
    // With a fill of 0 the load ends through the failure handler, which copies out the configured
    // message.
    EXPECT_EQ(world.load(nullptr, &error), nullptr);
    EXPECT_EQ(error, "No fill.");
    EXPECT_EQ(world.sim->counts("Admob", AdKind::Native).loadFailures, 1);
}

TEST(AdmobNative, IconIsDrawnIntoATextureTheAdOwns) {
    NativeWorld world;
    // The renderer is installed before the icon is asked for, since the texture is made with it.
    RenderSystem& render = RenderSystem::install(world.engine, true, "native");
    ASSERT_TRUE(render.graphics().ok());
    auto ad = world.load();
    ASSERT_NE(ad, nullptr);
    platform::Texture* icon = ad->getIconTexture();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(ad->getIconTexture(), icon) << "drawn once";
    int w = 0, h = 0;
    render.graphics().textureSize(icon, w, h);
    EXPECT_EQ(w, 192);
    EXPECT_EQ(h, 192);

    // The tile is composed once a frame is drawn (a run that draws none never pays for it):
    // then the middle of the icon is the creative's opaque tile with its emoji.
    auto middleAlpha = [&] {
        // Gives -1 when the texel cannot be read, so a failed read is not taken for a transparent
        // pixel. 96 is the middle of the 192 pixel side.
        SDL_Color c;
        return render.graphics().texelAt(icon, 96, 96, c) ? int{c.a} : -1;
    };
    EXPECT_EQ(middleAlpha(), 0);
    render.drawFrame(world.engine);
    EXPECT_EQ(middleAlpha(), 255);

    NativeWorld plain;  // no renderer: nothing to draw into
    auto other = plain.load();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getIconTexture(), nullptr);
}

TEST(AdmobNative, TapsOnRegisteredObjectsAreClicksThatTheGameNeverSees) {
    NativeWorld world;
    std::vector<std::string> clicks;
    auto first = world.load(&clicks);
    ASSERT_NE(first, nullptr);
    GameObject* headline = world.element("Headline", {540, 1500}, {600, 100});
    GameObject* body = world.element("Body", {540, 1650}, {600, 100});
    // Registering nothing is refused with false, and the ad can still take the real objects
    // afterwards.
    EXPECT_FALSE(first->registerHeadlineTextGameObject(nullptr));
    EXPECT_TRUE(first->registerHeadlineTextGameObject(headline));
    EXPECT_TRUE(first->registerBodyTextGameObject(body));

    world.tap({540, 1500});
    // The body spans x 240 to 840 and y 1600 to 1700, so this tap is off its centre but inside.
    world.tap({300, 1660});
    EXPECT_EQ(clicks, (std::vector<std::string>{"ad0", "ad0"}));
    EXPECT_EQ(world.game->presses, 0) << "the taps stay with the ad";
    EXPECT_EQ(world.reportedClicks(), 2);
    EXPECT_TRUE(world.sim->covers({540, 1500}));

    world.tap({540, 900});
    EXPECT_EQ(world.game->presses, 1) << "a tap beside the panel is the game's";
    EXPECT_EQ(clicks.size(), 2u);

    // A hidden object takes no taps.
    body->setActive(false);
    world.tap({540, 1650});
    EXPECT_EQ(world.game->presses, 2);

    // Registered with a later ad, the object belongs to that one.
    auto second = world.load(&clicks);
    ASSERT_NE(second, nullptr);
    second->registerHeadlineTextGameObject(headline);
    world.tap({540, 1500});
    EXPECT_EQ(clicks, (std::vector<std::string>{"ad0", "ad0", "ad2"}));

    // Once the ad is gone, so are its taps.
    second.reset();
    world.tap({540, 1500});
    EXPECT_EQ(clicks.size(), 3u);
    EXPECT_EQ(world.game->presses, 3);
    EXPECT_EQ(world.reportedClicks(), 3);
}

TEST(AdmobNative, UiDrawnOverARegisteredObjectKeepsTheTap) {
    NativeWorld world;
    world.engine.createObject("EventSystem")->addComponent<EventSystem>();
    std::vector<std::string> clicks;
    auto ad = world.load(&clicks);
    ASSERT_NE(ad, nullptr);
    GameObject* icon = world.element("Icon", {200, 1500}, {150, 150});
    ad->registerIconImageGameObject(icon);
    world.tap({200, 1500});
    EXPECT_EQ(clicks.size(), 1u);

    // Covers the whole 1080 by 1920 screen, the icon included.
    GameObject* dim = world.element("Dim", {540, 960}, {1080, 1920});  // a later canvas, drawn on top
    world.tap({200, 1500});
    EXPECT_EQ(clicks.size(), 1u) << "the panel over the ad has the tap";
    // Hiding the panel gives the taps back to the ad without registering the icon again.
    dim->setActive(false);
    world.tap({200, 1500});
    EXPECT_EQ(clicks.size(), 2u);
}

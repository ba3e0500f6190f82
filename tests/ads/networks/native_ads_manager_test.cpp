// The native ad panel over the real core, the AdMob SDK layer and the ad simulation:
// requests paced on slot 3, the panel filled from a loaded ad in the configured colour,
// failed loads that leave it alone, and taps on its elements that become ad clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/networks/native_ads_manager.h"
#include "game/game_script.h"
#include "platform/core/run_report.h"
#include "platform/core/engine.h"
#include "platform/core/singleton.h"
#include "platform/core/log.h"
#include "platform/json/json_nlohmann.h"
#include "platform/net/http_system.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "sdk/ad_simulation.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "support/ad_screen.h"

using namespace platform;
using namespace sdk;
using wobble::AdsManager;
using wobble::GameScript;
using wobble::NativeAdsManager;

namespace {

// skip is the number of levels passed over between two native requests. color is optional so that
// a test can leave the setting out altogether, which is a different case from a text that cannot
// be read.
wobble::Root nativeRecord(int skip, std::optional<std::string> color = "#FFF4D6") {
    wobble::Root r;
    r.app_adShowStatus = 1;
    r.app_adPlatformSequence = "Admob";
    r.app_splashAd = 2;
    r.app_dualAds = 1;
    r.app_nativeBannerAlter = skip;
    r.app_nativeColor = std::move(color);
    r.PLACEMENT.emplace();
    r.PLACEMENT->Admob.emplace();
    r.PLACEMENT->Admob->ad_showAdStatus = 1;
    r.PLACEMENT->Admob->Native1 = "native-unit";
    return r;
}

// Describes one text line of the panel. Callers place the lines at y 55, 0 and -55 with a height
// of 50, which leaves gaps of 5 between them, so a tap on the centre of one line cannot land on
// another.
nlohmann::json element(const char* name, const char* component, float y) {
    // nlohmann::json turns a braced list into an object when every item is a pair that starts with
    // a string, and into an array otherwise. The depth of the braces therefore decides the shape
    // and has to be kept when editing.
    return {{"name", name},
            {"components",
             {{{"type", "UiRect"}, {"anchorMin", {0, 0.5}}, {"anchorMax", {1, 0.5}}, {"anchoredPosition", {90, y}},
               {"sizeDelta", {-220, 50}}},
              {{"type", component}}}}};
}

// The loading scene's core and native ad manager, and a game screen with the panel.
struct PanelWorld {
    // Builds everything by hand in the order the parts depend on each other: the simulation before
    // the core, the core with its configuration and template, then the screen, and last the game
    // controller that points at the screen's widgets.
    explicit PanelWorld(const wobble::Root& config, bool withRenderer = false, const char* adNetworks = "{}") {
        http(engine).settings().offline = false;
        // Needed only where the ad's icon texture is checked; the other tests look at texts,
        // colours and clicks and run without a renderer.
        if (withRenderer) {
            EXPECT_TRUE(RenderSystem::install(engine, true, "native").graphics().ok());
        }
        auto settingsRead = AdSimulationSettings::read(nlohmann::json::parse(adNetworks));
        EXPECT_TRUE(settingsRead) << settingsRead.error().message;
        // Unreadable settings are recorded as a test failure but construction goes on with the
        // defaults, because the fatal gtest assertions cannot be used in a constructor.
        AdSimulationSettings settings = settingsRead ? *settingsRead : AdSimulationSettings{};
        sim = &engine.addSystem<AdSimulation>(engine, std::move(settings), 11);
        core = engine.createObject("AdsManager")->addComponent<AdsManager>();
        core->AdsConfig = config;
        platform::Result<platform::TemplatePtr> prefab = engine.loadTemplate("templates/ads/AdmobAdsPrefab");
        EXPECT_TRUE(prefab) << prefab.error().message;
        if (prefab) core->AdmobAdsPrefab = *prefab;
        manager = engine.createObject("NativeAds")->addComponent<NativeAdsManager>();

        Template screen;
        screen.source = "test:Wobble";
        screen.root = {
            {"name", "Canvas"},
            {"components", {{{"type", "Canvas"}}}},
            {"children",
             {{{"name", "NativeAd"},
               {"active", false},
               {"components",
                {{{"type", "UiRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 0}}, {"pivot", {0.5, 0}},
                  {"anchoredPosition", {0, 260}}, {"sizeDelta", {-48, 190}}},
                 {{"type", "UiImage"}, {"color", "#12345678"}}}},
               {"children",
                {{{"name", "Picture"},
                  {"components",
                   {{{"type", "UiRect"}, {"anchorMin", {0, 0.5}}, {"anchorMax", {0, 0.5}},
                     {"anchoredPosition", {100, 0}}, {"sizeDelta", {150, 150}}},
                    {{"type", "RawImage"}}}}},
                 element("Head", "TextLabel", 55), element("Body", "TextLabel", 0), element("Store", "TextLabel", -55)}}}}}};
        canvas = engine.instantiateOrThrow(screen);
        // Stands in for the level underneath the panel: it counts the presses that the panel does
        // not take.
        level = engine.createObject("Level")->addComponent<testsupport::PressCounter>();

        // The game controller only carries the panel's widgets here.
        GameObject* main = engine.createObject("Main");
        // Switched off before the component is added, so that the controller does not wake and
        // start a real game. The instance and the hooks that waking would have set up are provided
        // by hand below.
        main->setActive(false);
        game = main->addComponent<GameScript>();
        // Found through the canvas although the panel is inactive; the widgets have to be linked
        // before the first ad arrives to fill them.
        game->AdsImage = canvas->find("NativeAd/Picture")->getComponent<RawImage>();
        game->HeadText = label("Head");
        game->BodyText = label("Body");
        game->StoreText = label("Store");
        platform::setInstanceIn<wobble::GameScript>(engine, game);
        // What the controller does for its engine when it wakes.
        wobble::fillGameHooks(engine);
    }

    TextLabel* label(const char* name) const { return canvas->find(std::string("NativeAd/") + name)->getComponent<TextLabel>(); }
    GameObject* panel() const { return canvas->find("NativeAd"); }
    // The template gives the panel the colour #12345678, which no test expects. A clear result
    // therefore means that the manager wrote it, not that the colour was left alone.
    Color panelColor() const { return panel()->getComponent<UiImage>()->color(); }
    std::vector<std::string> texts() const {
        return {label("Head")->text(), label("Body")->text(), label("Store")->text()};
    }
    // Starts the core as the start-up exchange does.
    void start() {
        // Has to run before levelShown(), as it is the routine in which the core acts on its
        // configuration and creates its adapters.
        core->startRoutine(core->AfterRemoteConfig());
        engine.runSeconds(0.5);
    }
    // A level is shown: the game controller asks for a native ad; the answer has time to come.
    void levelShown() {
        // Goes through the core, which counts levels and may decide not to ask. Calling
        // LoadNativeAd on the manager instead requests an ad directly.
        core->LoadNative();
        engine.runSeconds(1.5);
    }
    int nativeRequests() const { return sim->counts("Admob", AdKind::Native).requests; }
    void tap(Vec2 p) { testsupport::tap(engine, p); }
    Vec2 centreOf(const char* path) const { return canvas->find(path)->getComponent<UiRect>()->screenRect().center(); }
    // Read from the run report, with 0 when no click has been recorded yet, so tests can compare
    // it before the first tap too.
    int reportedClicks() { return runReport(engine).get("ads").value("nativeClicks", 0); }

    // Declared before the engine, so it is destroyed after it and still captures what is logged
    // while the engine shuts down.
    log::Capture log;
    Engine engine;
    // These pointers refer to objects that the engine creates and owns; they are valid only as
    // long as it is.
    AdSimulation* sim = nullptr;
    AdsManager* core = nullptr;
    NativeAdsManager* manager = nullptr;
    GameObject* canvas = nullptr;
    testsupport::PressCounter* level = nullptr;
    GameScript* game = nullptr;
};

}  // namespace

// With a skip of 2 the first two levels shown make no request and the third does, after which the
// count begins again: levels 3 and 6 ask. With 0 each level asks.
TEST(NativeAdsManager, RequestsArePacedOnSlotThree) {
    struct Case {
        int skip;
        std::string asked;  // per level shown
    } cases[] = {
        {0, "xxxxxx"},
        {2, "--x--x"},  // the third and sixth level shown
    };
    for (const Case& c : cases) {
        PanelWorld w(nativeRecord(c.skip));
        w.start();
        std::string asked;
        for (size_t n = 0; n < c.asked.size(); ++n) {
            // Comparing the count before and after each level tells which level asked, where a
            // final total would only tell how many did.
            const int before = w.nativeRequests();
            w.levelShown();
            asked += w.nativeRequests() > before ? 'x' : '-';
        }
        EXPECT_EQ(asked, c.asked) << "app_nativeBannerAlter " << c.skip;
        EXPECT_TRUE(w.panel()->activeSelf()) << "app_nativeBannerAlter " << c.skip;
    }
}

TEST(NativeAdsManager, PanelIsFilledFromTheLoadedAd) {
    PanelWorld w(nativeRecord(0), true);
    w.start();
    // Start-up alone must not reveal the panel; it stays hidden until an ad has been requested and
    // has arrived.
    EXPECT_FALSE(w.panel()->activeSelf());
    w.levelShown();
    ASSERT_NE(w.manager->currentAd(), nullptr);
    auto* ad = const_cast<admob::NativeAd*>(w.manager->currentAd());
    EXPECT_TRUE(w.panel()->activeSelf());
    EXPECT_EQ(w.texts(), (std::vector<std::string>{ad->getHeadlineText(), ad->getBodyText(), ad->getStore()}));
    EXPECT_FALSE(ad->getHeadlineText().empty());
    ASSERT_NE(ad->getIconTexture(), nullptr);
    EXPECT_EQ(w.game->AdsImage->texture(), ad->getIconTexture());

    // Two requests in quick succession: each arrives, the panel ends with the last one.
    const std::string first = ad->getHeadlineText();
    w.manager->LoadNativeAd();
    w.manager->LoadNativeAd();
    w.engine.runSeconds(1.5);
    // One load from the level shown and two from the direct calls. The second call must not cancel
    // the first, or only two would be counted.
    EXPECT_EQ(w.sim->counts("Admob", AdKind::Native).loads, 3);
    EXPECT_EQ(w.texts()[0], w.manager->currentAd()->getHeadlineText());
    EXPECT_NE(w.texts()[0], first);
}

// In the eight-digit form alpha comes last: #FF000080 is full red with an alpha of 0x80 / 255,
// about 0.5. Text that cannot be read and an absent setting both give a clear panel instead of
// keeping the template's colour.
TEST(NativeAdsManager, PanelColourInEachNotation) {
    struct Case {
        std::optional<std::string> text;
        Color expected;
    } cases[] = {
        {"#336699", {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}},
        {"#FF000080", {1, 0, 0, 0x80 / 255.0f}},
        {"navy", {0, 0, 128 / 255.0f, 1}},
        {"#33669", Color::clear()},  // five digits
        {"not a colour", Color::clear()},
        {std::nullopt, Color::clear()},
    };
    for (const Case& c : cases) {
        const std::string name = c.text.value_or("(absent)");
        // A new world for each colour, so that no panel keeps the colour set by the previous case.
        PanelWorld w(nativeRecord(0, c.text));
        w.start();
        w.levelShown();
        const Color got = w.panelColor();
        // One step of an 8-bit channel is 1 / 255, about 0.0039. The tolerance of 0.0001 allows
        // for float rounding but not for a channel that is one step off.
        EXPECT_NEAR(got.r, c.expected.r, 1e-4) << name;
        EXPECT_NEAR(got.g, c.expected.g, 1e-4) << name;
        EXPECT_NEAR(got.b, c.expected.b, 1e-4) << name;
        EXPECT_NEAR(got.a, c.expected.a, 1e-4) << name;
        EXPECT_FALSE(w.texts()[0].empty()) << name << ": the ad shows whatever the colour";
    }
}

// Loads one ad normally, then makes the next load fail. The texts, the ad held by the manager, the
// panel's visibility and the click handling must all still belong to the first ad.
TEST(NativeAdsManager, AFailedLoadLeavesThePanelAsItWas) {
    PanelWorld w(nativeRecord(0));
    w.start();
    w.levelShown();
    // A copy of the texts, so the comparison after the failure is against what was shown before it
    // and not against the labels themselves.
    const std::vector<std::string> shown = w.texts();
    const admob::NativeAd* ad = w.manager->currentAd();
    ASSERT_NE(ad, nullptr);

    auto failing = AdSimulationSettings::read(nlohmann::json::parse(R"({"Admob": {"native": {"fill": 0}}})"));
    ASSERT_TRUE(failing) << failing.error().message;
    // Changed only now, so the ad already on the panel is unaffected and just the following
    // request fails.
    w.sim->setSettings(*failing);
    w.levelShown();
    EXPECT_EQ(w.sim->counts("Admob", AdKind::Native).loadFailures, 1);
    EXPECT_TRUE(w.log.contains("warning: Native Ad Failed to load"));
    EXPECT_EQ(w.texts(), shown);
    EXPECT_EQ(w.manager->currentAd(), ad);
    EXPECT_TRUE(w.panel()->activeSelf());
    w.tap(w.centreOf("NativeAd/Head"));
    EXPECT_EQ(w.reportedClicks(), 1) << "the earlier ad still takes its clicks";
}

// Each tap must count once in the run report and once in the simulation, and must not pass through
// to the level below. Checking after every tap names the element that fails.
TEST(NativeAdsManager, ATapOnEachElementIsAClickThatTheLevelNeverSees) {
    PanelWorld w(nativeRecord(0));
    w.start();
    w.levelShown();
    int clicks = 0;
    for (const char* element : {"NativeAd/Picture", "NativeAd/Head", "NativeAd/Body", "NativeAd/Store"}) {
        w.tap(w.centreOf(element));
        EXPECT_EQ(w.reportedClicks(), ++clicks) << element;
        EXPECT_EQ(w.sim->counts("Admob", AdKind::Native).clicks, clicks) << element;
    }
    EXPECT_EQ(w.level->presses, 0);
    // A press that does reach the level shows that its counter works; without it, the zero above
    // could also mean that presses never arrive there at all.
    w.tap({540, 900});
    EXPECT_EQ(w.level->presses, 1) << "the play area is the level's";
    EXPECT_EQ(w.reportedClicks(), clicks);
}

// An ad may arrive when there is no game screen to put it on. The manager then holds it without
// touching the widgets or registering them for clicks.
TEST(NativeAdsManager, AnAdOutsideTheGameScreenIsKeptButNotShown) {
    PanelWorld w(nativeRecord(0));
    // Cleared before start(), so that no request can find the controller that the constructor
    // installed.
    platform::setInstanceIn<wobble::GameScript>(w.engine, nullptr);  // still in the loading scene
    w.start();
    w.levelShown();
    EXPECT_NE(w.manager->currentAd(), nullptr);
    EXPECT_FALSE(w.panel()->activeSelf());
    // The panel's rectangle still has a position while it is inactive, so the tap is aimed at
    // where the headline would be.
    w.tap(w.centreOf("NativeAd/Head"));
    EXPECT_EQ(w.reportedClicks(), 0) << "nothing was registered";
}

// The persistent shell: one kept instance, the network popup and back key each frame,
// the exit confirmation's buttons and the timed operations offered to the ad code.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "platform/app/application.h"
#include "platform/app/settings_store.h"
#include "platform/core/type_registry.h"
#include "platform/json/json_nlohmann.h"
#include "platform/storage/key_value_store.h"
#include "shell/shell_fixture.h"

#include "support/failure_of.h"

using namespace platform;
using shelltest::ShellTest;
using wobble::DDOL_Manager;

namespace {

// The rows share one shell and each sets the popup, the reachability and the flag itself, so their
// order does not matter. Only offline with exactly 1 shows the popup and online hides it for
// either flag value; offline with 0 or 2 leaves it as it was.
TEST_F(ShellTest, NetworkPopupFollowsReachabilityAndConfiguration) {
    struct Case {
        const char* name;
        bool offline;
        int needInternet;
        bool shownBefore;
        bool shownAfter;
    } cases[] = {
        {"offline, network needed: shown", true, 1, false, true},
        {"offline, not needed: stays hidden", true, 0, false, false},
        {"offline, not needed: an open popup stays", true, 0, true, true},
        {"offline, other value than 1: unchanged", true, 2, false, false},
        {"online, needed: hidden", false, 1, true, false},
        {"online, not needed: hidden", false, 0, true, false},
    };
    for (const Case& c : cases) {
        // Forcing the starting state separates "left alone" from "hidden": with flag 0 and no
        // network, one row starts closed and stays closed, the next starts open and stays open.
        network->setActive(c.shownBefore);
        setOffline(c.offline);
        core->AdsConfig.app_needInternet = c.needInternet;
        engine.step();
        EXPECT_EQ(network->activeSelf(), c.shownAfter) << c.name;
    }
}

TEST_F(ShellTest, BackKeyOpensExitConfirmationOnlyOnceTheGameMayStart) {
    engine.input().queueBack();
    engine.step();
    EXPECT_FALSE(exitPopup->activeSelf()) << "ignored during the start-up phase";

    // The press queued above was used up by its own frame. Raising the flag afterwards must not
    // bring it back, so the next step leaves the popup closed until a new press is queued.
    shell->isGameStart = true;
    engine.step();
    EXPECT_FALSE(exitPopup->activeSelf()) << "only a press in this frame counts";
    engine.input().queueBack();
    engine.step();
    EXPECT_TRUE(exitPopup->activeSelf());

    shell->ExitBtns(1);  // stay
    EXPECT_FALSE(exitPopup->activeSelf());
    engine.input().queueBack();
    engine.step();
    EXPECT_TRUE(exitPopup->activeSelf()) << "shown again on the next press";
}

TEST_F(ShellTest, StayButtonClosesAndAsksForAnUnpacedInterstitialWhenConfigured) {
    // The handler is found by its registered name, as scene data does it, so renaming ExitBtns or
    // dropping its registration fails here even if direct calls still compile.
    const ComponentType* type = shell->type();
    ASSERT_NE(type, nullptr);
    const MethodInfo* exitBtns = type->method("ExitBtns");
    ASSERT_NE(exitBtns, nullptr) << "the buttons are wired to it by name";

    struct Case {
        int exitAds;
        int stayArgument;
        int interstitials;
    } cases[] = {{1, 1, 1}, {1, 7, 1}, {0, 1, 0}, {2, 1, 0}};
    // The arguments 1 and 7 both mean stay; 0 is the quit button of the next test. The
    // interstitial depends on app_exitAds being exactly 1, so the row with 2 expects none, just
    // like the row with 0.
    for (const Case& c : cases) {
        core->AdsConfig.app_exitAds = c.exitAds;
        exitPopup->setActive(true);
        // The core and its counts are shared by the rows, so each row is judged by the difference
        // around its own call and not by the total.
        int before = core->requestCounts().interstitialShows;
        exitBtns->call(*shell, platform::Json(c.stayArgument));
        EXPECT_FALSE(exitPopup->activeSelf()) << "app_exitAds " << c.exitAds;
        EXPECT_EQ(core->requestCounts().interstitialShows - before, c.interstitials) << "app_exitAds " << c.exitAds;
        EXPECT_FALSE(engine.quitRequested());
    }
}

TEST_F(ShellTest, QuitButtonEndsTheApplication) {
    // With 1 configured, the stay button would ask for an interstitial. The zero count below
    // therefore comes from the argument 0, not from ads being switched off.
    core->AdsConfig.app_exitAds = 1;
    exitPopup->setActive(true);
    shell->type()->method("ExitBtns")->call(*shell, platform::Json(0));
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(engine.exitCode(), 0);
    EXPECT_EQ(core->requestCounts().interstitialShows, 0);
}

TEST_F(ShellTest, UpdateButtonOpensTheOwnStorePageUnlessRedirected) {
    // The table keeps raw pointers from c_str(), so this string has to outlive the cases and must
    // not be changed after they are built.
    const std::string storePage = "https://play.google.com/store/apps/details?id=com.kavro.wobble";
    shell->storePageURL = storePage;
    struct Case {
        const char* name;
        int redirect;
        std::optional<std::string> newPackage;
        const char* opened;  // null: the opener refused it
    } cases[] = {
        {"own page even with another app configured", 0, "https://example.com/other", storePage.c_str()},
        {"own page without another app", 0, std::nullopt, storePage.c_str()},
        {"redirected: the configured text as it stands", 1, "https://example.com/other?x=1", "https://example.com/other?x=1"},
        {"redirected to a bare package name: refused", 2, "com.other.app", nullptr},
    };
    for (const Case& c : cases) {
        // The rows share the core. Without this reset the flag left by the first row would satisfy
        // the check in every later one.
        core->isClicked = false;
        core->AdsConfig.app_redirectOtherAppStatus = c.redirect;
        core->AdsConfig.app_newPackageName = c.newPackage;
        // Opened pages pile up over the rows, so the size before the click tells whether this
        // click added one. The refused row expects no new entry, yet still expects isClicked to be
        // set: the click is recorded whether or not a page opens.
        size_t before = application(engine).openedUrls().size();
        shell->type()->method("UpdateClick")->call(*shell, platform::JsonView());
        EXPECT_TRUE(core->isClicked) << c.name;
        const auto& opened = application(engine).openedUrls();
        if (c.opened) {
            ASSERT_EQ(opened.size(), before + 1) << c.name;
            EXPECT_EQ(opened.back(), c.opened) << c.name;
        } else {
            EXPECT_EQ(opened.size(), before) << c.name;
        }
    }
}

TEST_F(ShellTest, StartLoaderShowsTheOverlayForTenSecondsWhenConfigured) {
    core->AdsConfig.app_dialogBeforeAdShow = 0;
    caller->startRoutine(shell->StartLoader(), platform::alsoEndWhenDead(*shell));
    // At 60 frames a second this is 12 seconds, longer than the ten the overlay would last, and it
    // is checked on every frame so that a brief flash is caught too.
    for (int frame = 0; frame < 12 * 60; ++frame) {
        engine.step();
        ASSERT_FALSE(loader->activeSelf()) << "frame " << frame;
    }

    core->AdsConfig.app_dialogBeforeAdShow = 1;
    // No engine step lies between this call and the check below, so the routine has to run up to
    // its first wait inside startRoutine. The overlay must not come up a frame later.
    caller->startRoutine(shell->StartLoader(), platform::alsoEndWhenDead(*shell));
    EXPECT_TRUE(loader->activeSelf()) << "shown at once, with the ad request";
    // The two runs end at 9.9 and 10.1 seconds, on either side of the ten-second limit, which
    // leaves room for frame rounding.
    engine.runSeconds(9.9);
    EXPECT_TRUE(loader->activeSelf());
    engine.runSeconds(0.2);
    EXPECT_FALSE(loader->activeSelf());
}

TEST_F(ShellTest, StartLoaderEndsWithItsCallerAndLeavesTheOverlayAsItWas) {
    core->AdsConfig.app_dialogBeforeAdShow = 1;
    caller->startRoutine(shell->StartLoader(), platform::alsoEndWhenDead(*shell));
    engine.runSeconds(5);
    // The routine belongs to the caller's object. Destroying it after 5 of the 10 seconds drops
    // the routine before the part that hides the overlay, so at 15 seconds the overlay is still
    // up. Whoever starts StartLoader has to live long enough for it to finish.
    engine.destroy(&caller->gameObject());
    engine.runSeconds(10);
    EXPECT_TRUE(loader->activeSelf());
}

TEST_F(ShellTest, StartLoaderOnAnotherObjectEndsWithTheShell) {
    core->AdsConfig.app_dialogBeforeAdShow = 1;
    caller->startRoutine(shell->StartLoader(), platform::alsoEndWhenDead(*shell));
    engine.runSeconds(5);
    // Now the owner survives and the shell goes. The routine ends only because alsoEndWhenDead
    // ties it to the shell as well; the routine count of zero shows that it was dropped and is not
    // still waiting.
    engine.destroy(&shell->gameObject());
    engine.runSeconds(10);  // a resumption into the deleted shell would be a use-after-free
    EXPECT_FALSE(wobble::DDOL_Manager::instanceIn(engine));
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(ShellTest, AllowAppOpenClearsTheAdFlagAfterTheGivenTime) {
    core->isAdShowing = true;
    caller->startRoutine(shell->AllowAppOpen(1.5f));
    // The checks fall at 1.4 and 1.6 seconds, on either side of the 1.5 passed in.
    engine.runSeconds(1.4);
    EXPECT_TRUE(core->isAdShowing);
    engine.runSeconds(0.2);
    EXPECT_FALSE(core->isAdShowing);
}

TEST_F(ShellTest, OneShellIsKeptAcrossSceneLoads) {
    GameObject* duplicate = engine.createObject("DDOL_Manager (2)");
    duplicate->addComponent<DDOL_Manager>();
    // A Ref turns false once its object is destroyed, which a raw pointer could not show. The
    // check comes after a step, so the removal may take until the end of the frame.
    Ref<GameObject> duplicateRef(duplicate);
    engine.step();
    EXPECT_FALSE(duplicateRef) << "a later shell removes its own object";
    EXPECT_EQ(DDOL_Manager::instanceIn(engine), shell);

    // Both Refs are taken before the load, so they prove that the same objects survived and not
    // that equal ones were created again.
    Ref<DDOL_Manager> kept(shell);
    Ref<GameObject> keptPopup(exitPopup);
    engine.loadScene("Wobble");
    engine.step();
    ASSERT_EQ(engine.activeSceneName(), "Wobble");
    EXPECT_TRUE(kept);
    EXPECT_TRUE(keptPopup) << "the popups come along with the shell";
    EXPECT_EQ(DDOL_Manager::instanceIn(engine), shell);
}

TEST(ShellSettings, SettingsWithValuesReplaceTheSceneValues) {
    testsupport::TempDir dir;
    Engine engine;
    engine.setService(std::make_shared<DataFolder>(DataFolder{dir.path()}));
    platform::http(engine).settings().offline = true;
    auto settings = std::make_shared<Settings>();
    ASSERT_EQ(testsupport::failureOf(settings->merge(platform::Json{{"levelsURL", "http://127.0.0.1:9/levels.json"},
                                 {"URL", nlohmann::json::array({"http://127.0.0.1:9/p0", "http://127.0.0.1:9/p1"})},
                                 {"storePageURL", ""}},
                                "test")), "");
    // The settings have to be registered before the shell wakes, because the values are checked
    // right after activation without a step in between.
    engine.setService(settings);

    GameObject* object = engine.createObject("DDOL_Manager");
    object->setActive(false);  // scene values are in place before the shell wakes
    auto* shell = object->addComponent<DDOL_Manager>();
    shell->levelsURL = "http://scene/levels.json";
    shell->storePageURL = "https://scene/store";
    object->setActive(true);

    EXPECT_EQ(shell->levelsURL, "http://127.0.0.1:9/levels.json");
    EXPECT_EQ(shell->URL, (std::vector<std::string>{"http://127.0.0.1:9/p0", "http://127.0.0.1:9/p1"}));
    EXPECT_EQ(shell->storePageURL, "https://scene/store") << "an empty setting keeps the scene's page";
}

// For a stored level of zero or more the index is the level divided by 5, rounded down: 4 gives 0,
// 5 gives 1, 12 gives 2. Negative levels give 0, where plain integer division would turn -12 into
// -2; the two int limits check that nothing overflows.
TEST(ShellStartIndex, FirstPackFollowsTheStoredLevel) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        std::optional<int> storedLevel;  // none: no key
        int startIndex;
    } cases[] = {{std::nullopt, 0}, {0, 0}, {4, 0}, {5, 1}, {12, 2}, {kMax, kMax / 5}, {-1, 0}, {-12, 0}, {kMin, 0}};
    for (const Case& c : cases) {
        // A new folder and engine for each row keep a stored level from reaching the next one, and
        // make the first row a real case of a missing key.
        testsupport::TempDir dir;
        Engine engine;
        engine.setService(std::make_shared<DataFolder>(DataFolder{dir.path()}));
        platform::http(engine).settings().offline = true;
        // The level is stored before the shell is added, since StartIndex is read straight after
        // addComponent, with no step.
        if (c.storedLevel) prefs(engine).setInt("Level", *c.storedLevel);
        auto* shell = engine.createObject("DDOL_Manager")->addComponent<DDOL_Manager>();
        EXPECT_EQ(shell->StartIndex, c.startIndex) << "Level " << c.storedLevel.value_or(-1);
    }
}

}  // namespace

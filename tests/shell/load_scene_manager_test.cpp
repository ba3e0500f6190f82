// The loading scene's screen on the fixed clock: the 100-step bar and its text, the switch
// once the start-up phase has ended, the fallback after 90 percent, and the hold while the
// shell shows its network popup or update dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "shell/load_scene_manager.h"
#include "shell/shell_fixture.h"

using namespace platform;
using wobble::LoadSceneManager;

namespace {

// Adds the loading screen to the shell fixture. The screen belongs to the scene that the switch
// unloads, so manager dangles afterwards; managerRef turns false at that point and is what tests
// check before they touch manager.
class LoadSceneManagerTest : public shelltest::ShellTest {
protected:
    LoadSceneManagerTest() {
        GameObject* screen = engine.createObject("LoadingScreen");
        // The new bar starts hidden and the old one visible, so the first step has to swap them
        // for the first test to pass.
        barFrame = engine.createObject("BarFrame", screen);
        barFrame->setActive(false);
        fill = engine.createObject("Fill", barFrame)->addComponent<UiImage>();
        oldBar = engine.createObject("OldBar", screen);
        progress = engine.createObject("Bar", oldBar)->addComponent<UiImage>();
        text = engine.createObject("Percent", screen)->addComponent<TextLabel>();
        manager = screen->addComponent<LoadSceneManager>();
        manager->FillImage = fill;
        manager->ProgressBar = progress;
        manager->FillText = text;
        managerRef = manager;
    }

    bool switched() const { return engine.activeSceneName() == "Wobble"; }
    // Rounds because the float steps fall slightly short: a bar just below 0.9 reads 90, where a
    // plain cast would give 89. Reads through manager, so it must not be called after the switch.
    int percent() const { return static_cast<int>(std::lround(manager->FillAmount * 100.0f)); }

    // Steps until the game scene is in; returns the game time of the frame that loaded it.
    double runUntilSwitch(double maxSeconds) {
        // The percentage is saved before each step because the step that switches also destroys
        // the manager. The loop also ends when time runs out, so callers check switched() before
        // they use the result.
        while (!switched() && engine.time() < maxSeconds) {
            lastPercent = percent();
            engine.step();
        }
        // The clock has already moved past the frame that did the loading, so one step is taken
        // off.
        return engine.time() - Engine::kFixedStep;
    }

    GameObject* barFrame = nullptr;
    GameObject* oldBar = nullptr;
    UiImage* fill = nullptr;
    UiImage* progress = nullptr;
    TextLabel* text = nullptr;
    LoadSceneManager* manager = nullptr;
    Ref<LoadSceneManager> managerRef;
    int lastPercent = 0;
};

TEST_F(LoadSceneManagerTest, BarFillsInAHundredStepsWithItsPercentage) {
    engine.step();
    EXPECT_TRUE(barFrame->activeSelf());
    EXPECT_FALSE(oldBar->activeSelf());
    EXPECT_EQ(fill->fillAmount(), 0.0f);

    std::vector<std::string> shown{text->text()};
    // Nine seconds fit between two limits: 100 steps of 0.08 s fill the bar at about 8 s, while
    // the fallback armed at step 91 switches at about 9.28 s and would take the manager away.
    for (int frame = 0; frame < 9 * 60 && managerRef; ++frame) {
        engine.step();
        // Only changes are recorded, so a text that stands for several frames counts once. A
        // skipped or repeated percentage makes the list differ from the 101 expected lines.
        if (managerRef && text->text() != shown.back()) shown.push_back(text->text());
    }
    ASSERT_TRUE(managerRef) << "nothing ends the start-up phase before the bar is full";
    std::vector<std::string> expected;
    for (int i = 0; i <= 100; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "Loading.... %02d %%", i);
        expected.push_back(line);
    }
    EXPECT_EQ(shown, expected) << "rounded, two digits at least: 00, 05, ..., 100";
    EXPECT_LT(manager->FillAmount, 1.0f) << "32-bit steps stay just below 1";
    EXPECT_EQ(fill->fillAmount(), manager->FillAmount);
}

TEST_F(LoadSceneManagerTest, GameSceneFollowsHalfASecondAfterTheStartUpPhase) {
    // Set before the first step, so the half second counts from time zero. At 0.08 s a step the
    // bar manages about 6 steps in that time, hence the bound of 7 below.
    shell->isGameStart = true;
    double at = runUntilSwitch(5);
    ASSERT_TRUE(switched());
    EXPECT_GE(at, 0.5);
    EXPECT_LE(at, 0.5 + 2 * Engine::kFixedStep);
    EXPECT_LE(lastPercent, 7) << "only the first few steps";
    EXPECT_FALSE(managerRef) << "the loading screen went with its scene";
    EXPECT_EQ(wobble::DDOL_Manager::instanceIn(engine), shell) << "the shell stays";
}

TEST_F(LoadSceneManagerTest, FallbackArmsAtStepNinetyOneAndSwitchesTwoSecondsLater) {
    double armedAt = -1;
    int percentWhenArmed = -1;
    while (managerRef && engine.time() < 20) {
        engine.step();
        // The pending call is looked up by its name, and the test on armedAt keeps the first frame
        // in which it is seen.
        if (armedAt < 0 && managerRef && manager->isInvoking("LoadSceneAnyway")) {
            armedAt = engine.time();
            percentWhenArmed = percent();
        }
    }
    ASSERT_GE(armedAt, 0);
    EXPECT_EQ(percentWhenArmed, 91) << "step 90 leaves the bar just below 0.9";
    ASSERT_TRUE(switched());
    double switchedAt = engine.time();
    EXPECT_NEAR(switchedAt - armedAt, 2.0, 2.5 * Engine::kFixedStep);
    EXPECT_NEAR(switchedAt, 9.3, 0.5) << "91 steps of 0.08 s plus 2 s, plus frame rounding";
    // Nothing in this test sets the flag, so the fallback itself must have raised it.
    EXPECT_TRUE(shell->isGameStart) << "the back key works in the game scene";
}

enum class Popup { Update, Network };

class LoadSceneManagerPopupTest : public LoadSceneManagerTest, public testing::WithParamInterface<Popup> {
protected:
    void show() {
        // The fixture is already offline, so the flag alone is enough. The shell shows its popup
        // during the next step, not at once, unlike the update dialog.
        if (GetParam() == Popup::Update) update->setActive(true);
        else core->AdsConfig.app_needInternet = 1;  // offline: the shell shows its popup
    }
    void hide() {
        if (GetParam() == Popup::Update) update->setActive(false);
        else setOffline(false);  // reachable again: the shell hides it
    }
};

TEST_P(LoadSceneManagerPopupTest, PopupHoldsTheBarAndTheSwitchUntilHidden) {
    // Half way is well before step 91. Once the fallback is armed a popup no longer stops it, and
    // the hold could not be tested.
    ASSERT_TRUE(engine.runUntil([&] { return percent() >= 50; }, 10 * 60));
    show();
    engine.runSeconds(0.1);  // a step already under way when the popup came up still lands
    int held = percent();
    EXPECT_LE(held, 51);
    shell->isGameStart = true;  // the start-up phase ends while the popup is up
    // Far longer than the half-second switch and the 9.3 s fallback need, so either would have
    // fired if the popup did not hold them.
    engine.runSeconds(30);
    EXPECT_EQ(percent(), held);
    EXPECT_FALSE(switched()) << "no switch is scheduled while the popup is shown";
    EXPECT_FALSE(manager->isInvoking("LoadSceneAnyway"));

    hide();
    double hiddenAt = engine.time();
    double at = runUntilSwitch(hiddenAt + 5);
    ASSERT_TRUE(switched());
    EXPECT_GT(lastPercent, held) << "the bar went on";
    // The flag was raised 30 seconds earlier, yet the half second is counted from the moment the
    // popup goes, within three frames.
    EXPECT_NEAR(at - hiddenAt, 0.5, 3 * Engine::kFixedStep);
}

INSTANTIATE_TEST_SUITE_P(Popups, LoadSceneManagerPopupTest, testing::Values(Popup::Update, Popup::Network),
                         [](const testing::TestParamInfo<Popup>& info) {
                             // These names become the suffix of the test names, so a failure tells
                             // which popup was up.
                             return info.param == Popup::Update ? "UpdateDialog" : "NetworkPopup";
                         });

TEST_F(LoadSceneManagerTest, ArmedFallbackIsNotCancelledByAPopup) {
    ASSERT_TRUE(engine.runUntil([&] { return manager->isInvoking("LoadSceneAnyway"); }, 12 * 60));
    double armedAt = engine.time();
    // The dialog comes up right after arming. Unlike in the test above, the call is already
    // pending, so the switch still follows 2 seconds after arming: a popup prevents scheduling but
    // does not cancel.
    update->setActive(true);
    runUntilSwitch(armedAt + 5);
    ASSERT_TRUE(switched());
    EXPECT_NEAR(engine.time() - armedAt, 2.0, 2.5 * Engine::kFixedStep);
}

}  // namespace

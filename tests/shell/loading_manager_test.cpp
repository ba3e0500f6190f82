// The simpler loading screen: a five-second fill, then one background load of the game scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "shell/loading_manager.h"
#include "shell/shell_fixture.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {

TEST(LoadingManager, FillsOverFiveSecondsThenLoadsTheGameSceneOnce) {
    // `frameSeconds` is used only when `headless` is false. In the second case 57 frames make
    // 4.9875 s, or 0.9975 of the five seconds, and the 58th makes 5.075 s, or 1.015, so the text
    // passes 100.
    struct Case {
        const char* name;
        bool headless;
        float frameSeconds;
        const char* lastText;
    } cases[] = {
        {"fixed 1/60 s clock", true, 0, "Loading... 100%"},
        // 0.0875 s frames: t goes 0.9975 -> 1.015, computed after the step.
        {"long frames pass 100 by one step", false, 0.0875f, "Loading... 101%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        EngineOptions options;
        options.headless = c.headless;
        options.assetsRoot = shelltest::makeAssets(dir);
        Engine engine(options);
        if (!c.headless) engine.setRealFrameTime(c.frameSeconds);
        GameObject* screen = engine.createObject("LoadingScreen");
        auto* image = engine.createObject("Bar", screen)->addComponent<UiImage>();
        image->setFillAmount(0);
        auto* label = engine.createObject("Percent", screen)->addComponent<TextLabel>();
        auto* manager = screen->addComponent<wobble::LoadingManager>();
        manager->LoadingImage = image;
        manager->LoadingText = label;
        Ref<wobble::LoadingManager> alive(manager);

        std::string lastText;
        float lastFill = 0;
        int lastPercent = -1;
        bool rising = true;
        // The 10 s limit, twice the fill time, ends the loop if the scene never changes.
        while (alive && engine.time() < 10) {
            engine.step();
            // The step can unload the loading scene, and the label and image go with it, so
            // neither may be read after that.
            if (!alive) break;
            // `stoi` stops at the percent sign: "Loading... 37%" without its prefix gives 37.
            int percent = std::stoi(label->text().substr(std::string("Loading... ").size()));
            rising = rising && percent >= lastPercent;
            lastPercent = percent;
            lastText = label->text();
            lastFill = image->fillAmount();
        }
        EXPECT_EQ(engine.activeSceneName(), "Wobble") << "a repeated request would keep restarting the load";
        EXPECT_TRUE(rising);
        EXPECT_EQ(lastText, c.lastText);
        // Holds in both cases: the image stays at full even where the text says 101%.
        EXPECT_EQ(lastFill, 1.0f);
        EXPECT_GE(engine.time(), 5.0);
        // Five frames of slack: 5 * 0.0875 s allows up to 5.4375 s for long frames. `max` falls
        // back to the fixed step where the case gives 0.
        EXPECT_LE(engine.time(), 5.0 + 5 * std::max(c.frameSeconds, static_cast<float>(Engine::kFixedStep)));
    }
}

}  // namespace

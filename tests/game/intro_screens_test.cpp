// The intro screens before play: card choice, shine, jigsaw panel and the typed tutorial
// pages, by the screen setting, with the guide interstitials they ask for.
#include <gtest/gtest.h>

#include <string>

#include "game_world.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/core/run_report.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"

using gametest::GameWorld;
using gametest::RunSetup;

namespace {

// Drives a GameWorld through the screens before play by calling the game's own handlers
// (CardClick, Tutorial, ContinueBtn), letting engine time pass between them and then reading which
// objects are shown. The screenShow value given at the start picks the route: 1 goes from the
// shine straight to play, 2 stops at the jigsaw, 3 adds one tutorial page and 4 a second. The
// effects run over engine frames, so a check made before its wait still sees the earlier screen.
class IntroScreens : public testing::Test {
protected:
    // The tween system goes in before the scene loads, and two frames run before the card panel is
    // checked, so a test gets a world that already waits for a card.
    std::unique_ptr<GameWorld> startIntro(RunSetup setup) {
        auto world = std::make_unique<GameWorld>(dir.file("data"), setup);
        world->engine.addSystem<platform::TweenSystem>();
        world->loadGameScene();
        world->engine.runFrames(2);
        EXPECT_TRUE(world->shown("Panels/Cards"));
        return world;
    }
    // A running total of show requests at the core, not of ads seen. The tests therefore expect 1,
    // 2, 3 as the screens go by.
    static int guideAds(const GameWorld& world) { return world.core->requestCounts().interstitialShows; }

    testsupport::TempDir dir;
};

TEST_F(IntroScreens, CardChoiceShineThenPlayWithScreenSettingOne) {
    auto world = startIntro(RunSetup{.screenShow = 1});
    world->game->CardClick(1);
    EXPECT_TRUE(world->object("Panels/Cards/Card1")->getComponent<platform::Animator>()->enabled());
    EXPECT_FALSE(world->object("Panels/Cards/Card0")->getComponent<platform::Animator>()->enabled());
    // One choice locks all three cards, the chosen one too, so a second tap cannot start the
    // sequence again.
    for (const char* card : {"Panels/Cards/Card0", "Panels/Cards/Card1", "Panels/Cards/Card2"})
        EXPECT_FALSE(world->object(card)->getComponent<platform::Button>()->interactable) << card;
    for (const char* girl : {"Panels/Jigsaw/Girl0", "Panels/Jigsaw/Girl1"})
        EXPECT_EQ(world->object(girl)->getComponent<platform::UiImage>()->sprite().name(), "emoji:🐶");

    world->engine.runSeconds(1.05);
    ASSERT_TRUE(world->shown("Panels/Cards/Shine"));
    // The shine is one shared object that is moved to the chosen card, so its x must match
    // Card1's.
    EXPECT_EQ(world->object("Panels/Cards/Shine")->transform().position().x,
              world->object("Panels/Cards/Card1")->transform().position().x);
    world->engine.runSeconds(1.05);
    EXPECT_FALSE(world->shown("Panels/Jigsaw"));
    EXPECT_TRUE(world->shown("Panels/Game"));
    EXPECT_NE(world->game->currentObject.get(), nullptr);
    EXPECT_EQ(guideAds(*world), 0);
    // Panel 2, the jigsaw, is in the record although it is not on show at the end: with setting 1
    // the game passes through it on the way to panel 0.
    EXPECT_EQ(platform::runReport(world->engine).get("panels"), nlohmann::json::array({1, 2, 0}));
}

TEST_F(IntroScreens, JigsawAndTutorialPagesBySetting) {
    struct Case {
        int screenShow;
        bool tutorial, secondPage;
    } cases[] = {{2, false, false}, {3, true, false}, {4, true, true}};
    // Each case gets its own folder and world, so nothing stored by one setting reaches the next.
    for (const Case& c : cases) {
        SCOPED_TRACE("app_screenShow " + std::to_string(c.screenShow));
        testsupport::TempDir run;
        GameWorld world(run.file("data"), RunSetup{.screenShow = c.screenShow});
        world.loadGameScene();
        world.engine.runFrames(2);
        world.game->CardClick(0);
        // Covers both stages after a card choice, each of which the test above gives 1.05 s.
        world.engine.runSeconds(2.1);
        ASSERT_TRUE(world.shown("Panels/Jigsaw"));
        EXPECT_TRUE(world.shown("Panels/Jigsaw/Puzzle0")) << "card 0 keeps its puzzle on show";
        EXPECT_EQ(guideAds(world), 1);

        world.game->Tutorial();  // the jigsaw's button
        world.engine.step();
        EXPECT_EQ(world.shown("Panels/Tutorial"), c.tutorial);
        EXPECT_EQ(world.shown("Panels/Tutorial/Page1"), c.tutorial);
        if (!c.tutorial) {
            EXPECT_EQ(guideAds(world), 1);
            // With setting 2 there is no page to show, so play is up one frame later and no
            // further ad was asked for.
            world.engine.step();
            EXPECT_TRUE(world.shown("Panels/Game"));
            continue;
        }
        EXPECT_EQ(guideAds(world), 2);
        world.engine.runSeconds(1.0);
        world.game->ContinueBtn();  // page 1's button
        world.engine.runFrames(2);
        // Leaving page 1 asks for the third ad in both cases, whether page 2 or play comes next.
        EXPECT_EQ(guideAds(world), 3);
        EXPECT_EQ(world.shown("Panels/Tutorial/Page2"), c.secondPage);
        EXPECT_EQ(world.shown("Panels/Tutorial/Page1"), !c.secondPage);
        EXPECT_EQ(world.shown("Panels/Game"), !c.secondPage);
        if (c.secondPage) {
            // "page two" has 8 characters, so at 0.05 s each it is typed after about 0.4 s, well
            // within the wait.
            world.engine.runSeconds(1.0);
            EXPECT_EQ(world.labelText("Panels/Tutorial/Page2/Box/Text"), "page two");
        }
    }
}

TEST_F(IntroScreens, TypingRevealsTheButtonHalfway) {
    struct Case {
        std::string text;
        // The button shows at the first count above half the text: 6 of 10, 1 of 1, and 6 of 11
        // for "héllo wörld". That last text is 13 bytes long, so counting bytes would go wrong
        // there.
        int buttonAt;  // characters typed when the button shows; -1: never
    } cases[] = {{"0123456789", 6}, {"x", 1}, {"", -1}, {"héllo wörld", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE("text '" + c.text + "'");
        testsupport::TempDir run;
        RunSetup setup{.screenShow = 3};
        setup.tutorialText1 = c.text;
        GameWorld world(run.file("data"), setup);
        world.engine.addSystem<platform::TweenSystem>();
        world.loadGameScene();
        world.engine.runFrames(2);
        // Called straight from the card panel, which leaves out the card and jigsaw waits.
        world.game->Tutorial();
        platform::GameObject* graphic = world.object("Panels/Tutorial/Page1/Box/Graphic");
        EXPECT_TRUE(world.shown("Panels/Tutorial/Page1/Box"));
        EXPECT_EQ(graphic->transform().localScale().x, 0.0f);
        EXPECT_EQ(world.labelText("Panels/Tutorial/Page1/Box/Text"), "");

        auto characters = [](const std::string& text) {  // whole characters, not bytes
            int n = 0;
            // In UTF-8 each byte after a character's first has the form 10xxxxxx. Leaving those
            // out counts "é" (two bytes) once.
            for (unsigned char byte : text) n += (byte & 0xC0) != 0x80;
            return n;
        };
        // 0.05 s a character: the whole text is typed after n x 3 frames (one more for
        // the frame the typing began in).
        int shownAt = -1;
        // Ten characters give 31 frames, and the empty text still gets one.
        for (int frame = 0; frame < characters(c.text) * 3 + 1; ++frame) {
            world.engine.step();
            // Keeps only the first frame with the button on show; later frames leave shownAt
            // alone.
            if (shownAt < 0 && world.shown("Panels/Tutorial/Page1/Button"))
                shownAt = characters(world.labelText("Panels/Tutorial/Page1/Box/Text"));
        }
        EXPECT_EQ(world.labelText("Panels/Tutorial/Page1/Box/Text"), c.text);
        // Time for the graphic to grow from 0 to full size. For the empty text it also shows that
        // the button does not turn up late.
        world.engine.runSeconds(1.0);
        EXPECT_EQ(shownAt, c.buttonAt);
        EXPECT_EQ(world.shown("Panels/Tutorial/Page1/Button"), c.buttonAt >= 0);
        EXPECT_FLOAT_EQ(graphic->transform().localScale().x, 1.0f);
    }
}

}  // namespace

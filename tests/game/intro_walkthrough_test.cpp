// The shipped intro played by touch from the card choice to play, with a picture of
// every screen on the way when $WOBBLE_KEEP_SCREENSHOTS names a folder.
#include "intro_scene.h"

#include "platform/core/run_report.h"
#include "platform/json/json_nlohmann.h"
#include "support/temp_dir.h"

namespace introtest {
namespace {

// Plays the shipped scene from the card choice to play with setting 4, the route with both
// tutorial pages, using only pointer input. Each step waits out an animation, checks the panel or
// its parts, takes a picture and taps on. The order is fixed, since every tap needs the screen
// that the step before it opened.
TEST(IntroWalkthrough, EveryScreenPlaysThroughByTouch) {
    testsupport::TempDir dir;
    IntroScene s(dir.file("data"), 4);
    ASSERT_NE(s.game, nullptr);
    ASSERT_EQ(s.panelShown(), 1);
    s.engine.runSeconds(0.3);
    s.shot("intro_1_cards");

    s.tap(*s.object("Canvas/CardPanel/Cards/Card2"));
    s.engine.runSeconds(1.2);
    EXPECT_TRUE(s.shown("Canvas/CardPanel/Shine"));
    s.shot("intro_2_shine");
    s.engine.runSeconds(1.0);
    ASSERT_EQ(s.panelShown(), 2);
    EXPECT_TRUE(s.shown("Canvas/JigsawPanel/Puzzles/Puzzle2"));
    EXPECT_FALSE(s.shown("Canvas/JigsawPanel/Puzzles/Puzzle0"));

    s.engine.runSeconds(0.3);
    s.shot("intro_3_jigsaw_countdown");
    s.engine.runSeconds(3.0 + 1.2);  // the countdown's end and the scatter
    s.shot("intro_4_jigsaw_scattered");
    auto* puzzle = s.object("Canvas/JigsawPanel/Puzzles/Puzzle2")->getComponent<wobble::PuzzleScript>();
    // solve() reads the first piece to find the panel of loose ones, so an empty list must stop
    // the test here.
    ASSERT_GE(puzzle->Pieces.size(), 6u);
    ASSERT_TRUE(s.solve(*puzzle));
    EXPECT_TRUE(s.shown("Canvas/JigsawPanel/Next"));
    EXPECT_TRUE(s.shown("Canvas/JigsawPanel/Confetti"));
    EXPECT_FALSE(s.shown("Canvas/JigsawPanel/Top/Skip"));
    s.engine.runSeconds(0.7);
    s.shot("intro_5_jigsaw_solved");

    s.tap(*s.object("Canvas/JigsawPanel/Next"));
    ASSERT_EQ(s.panelShown(), 3);
    s.engine.runSeconds(0.2);
    s.shot("intro_6_tutorial_typing");
    // The wait follows the length of the text, at 0.05 s a unit, so a longer text needs no new
    // number here.
    s.engine.runSeconds(static_cast<double>(s.game->Tut1.size()) * 0.05);
    s.shot("intro_7_tutorial_page1");
    s.tap(*s.game->Btn1);
    s.engine.runSeconds(static_cast<double>(s.game->Tut2.size()) * 0.05 + 1.0);
    EXPECT_TRUE(s.shown("Canvas/TutorialPanel/Page2"));
    s.shot("intro_8_tutorial_page2");
    s.tap(*s.game->Btn2);
    s.engine.runFrames(2);
    EXPECT_EQ(s.panelShown(), 0);
    EXPECT_NE(s.game->currentObject.get(), nullptr);
    // The panels in the order they were opened, each just once: cards, jigsaw, tutorial, play.
    EXPECT_EQ(platform::runReport(s.engine).get("panels"), nlohmann::json::array({1, 2, 3, 0}));
}

}  // namespace
}  // namespace introtest

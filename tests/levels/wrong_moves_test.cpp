// What the drag levels add around their pieces: the reaction of a wrong move, a
// part that must be fitted before the piece can work, the bulb taken from the
// Hint button, and the player's line kept as the picture's bridge.
#include <gtest/gtest.h>

#include "drag_world.h"
#include "levels/line_levels.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace dragtest {
namespace {

// The three spots lie well apart, so a drop at one is a clear miss of the others: kElsewhere is
// 2.5 units from kTargetAt (1.5 across, 2.0 up) and more than 4 from kPieceStart.
constexpr Vec2 kPieceStart{1.5f, -2.0f};
constexpr Vec2 kTargetAt{-1.5f, 0.0f};
constexpr Vec2 kElsewhere{0.0f, 2.0f};

// The picture starts inactive, so a later `shown` is true because a reaction switched it on.
// Callers hang it under the object that reacts, which gives it the path the reaction names, such
// as `Decoy/Raspberry`.
json reactionOf(const std::string &name) {
  return {{"name", name},
          {"active", false},
          {"components", json::array({{{"type", "SpriteRenderer"},
                                       {"picture", "shape:circle"}}})}};
}

// A decoy and the real piece, each with a reaction of its own.
json decoyLevel() {
  json decoy = piece("Decoy", {-1.5f, -2.0f}, "BoxCollider2D",
                     {{"type", "Level_25_Dummny_Object"}});
  // `seconds` is 1.0 here, while the key's Shrug leaves it out and gets the default. The first
  // test expects Shrug gone after 2.0 s, so that default has to stay below 2.0.
  decoy["components"].push_back({{"type", "SnapBackReaction"},
                                 {"Reaction", "Decoy/Raspberry"},
                                 {"seconds", 1.0}});
  decoy["children"] = json::array({reactionOf("Raspberry")});
  // `P1` ties the key to the decoy, which then goes away with the solve. The test of a reaction
  // cut short needs the decoy to stay and erases this entry.
  json key = piece("Key", kPieceStart, "BoxCollider2D",
                   {{"type", "Level_25"},
                    {"Women", "Before"},
                    {"L_25_Girl", "After"},
                    {"P1", "Decoy"}});
  key["components"].push_back(
      {{"type", "SnapBackReaction"}, {"Reaction", "Key/Shrug"}});
  key["children"] = json::array({reactionOf("Shrug")});
  return levelTemplate({target("Door", kTargetAt),
                        {{"name", "Before"}},
                        {{"name", "After"}},
                        decoy,
                        key});
}

TEST(WrongMoves, ALetGoDecoyReactsForItsSecondsAndAPieceThatArrivedDoesNot) {
  DragWorld world;
  world.play(decoyLevel());
  EXPECT_FALSE(world.shown("Decoy/Raspberry"));

  world.dragPiece("Decoy", kTargetAt);
  EXPECT_FALSE(world.shown("Decoy/Raspberry"))
      << "it answers when let go, not while carried";
  // Even on the door itself the decoy counts as a wrong move: it goes back to its own start
  // instead of staying or solving.
  world.release(kTargetAt);
  EXPECT_TRUE(world.isAt("Decoy", {-1.5f, -2.0f}));
  EXPECT_TRUE(world.shown("Decoy/Raspberry"));
  // 0.8 s is inside Raspberry's 1.0 s and 0.8 + 0.4 = 1.2 s is past it, so the two checks bracket
  // the end with 0.2 s to spare on either side.
  world.engine.runSeconds(0.8);
  EXPECT_TRUE(world.shown("Decoy/Raspberry"));
  world.engine.runSeconds(0.4);
  EXPECT_FALSE(world.shown("Decoy/Raspberry"));

  // The real piece let go short of the door is a wrong move too; on the door it
  // is not.
  world.dragPiece("Key", kElsewhere);
  world.release(kElsewhere);
  EXPECT_TRUE(world.shown("Key/Shrug"));
  world.engine.runSeconds(2.0);
  EXPECT_FALSE(world.shown("Key/Shrug"));
  world.dragPiece("Key", kTargetAt);
  world.release(kTargetAt);
  // This has to be checked straight after the release: once the 2.0 s below have run, a Shrug
  // shown by mistake would have timed out and gone unnoticed.
  EXPECT_FALSE(world.shown("Key/Shrug"));
  world.engine.runSeconds(2.0);
  EXPECT_TRUE(world.panelShown());
}

TEST(WrongMoves, ASolvedLevelEndsAReactionStillShowingAtOnce) {
  DragWorld world;
  // The decoy stays in the solved picture (the key no longer hides it).
  json level = decoyLevel();
  // The loop takes children by reference so the erase changes `level` itself. Index 2 is the
  // Level_25 entry, because `piece` puts the sprite and the collider before it and the
  // SnapBackReaction was pushed after it. Should that order change, the erase could find no `P1`
  // and leave the decoy hidden by the solve, so the test would no longer show what it is for.
  for (json &child : level["children"])
    if (child["name"] == "Key") child["components"][2].erase("P1");
  world.play(level);
  world.dragPiece("Decoy", kElsewhere);
  world.release(kElsewhere);
  ASSERT_TRUE(world.shown("Decoy/Raspberry"));
  world.dragPiece("Key", kTargetAt);
  world.release(kTargetAt);
  // A single step is enough for the solve to clear the reaction. Running longer would let
  // Raspberry's own 1.0 s expire, and the check could not tell the two apart.
  world.engine.step();
  EXPECT_FALSE(world.shown("Decoy/Raspberry"))
      << "nothing of the wrong move covers the payoff";
  // Let go again after the solve, the decoy keeps quiet.
  world.dragPiece("Decoy", kElsewhere);
  world.release(kElsewhere);
  EXPECT_FALSE(world.shown("Decoy/Raspberry"));
}

// A line level with a wrong end: the stroke drawn to `Wrong` is refused.
json wrongEndLevel() {
  // The colour gives no alpha, so the line starts opaque. The test relies on this when it reads an
  // alpha below 1.0 as fading and exactly 1.0 as restored.
  json stroke = {{"name", "Stroke"},
                 {"components", json::array({{{"type", "LineRenderer"},
                                              {"color", "#FF0000"}}})}};
  // With 1 by 1 boxes, Goal covers x 1 to 2 and Wrong x -2 to -1, both at y 1 to 2. A stroke from
  // (0, -2) can run straight to either one without touching the other.
  json goal = {{"name", "Goal"},
               {"position", {1.5, 1.5}},
               {"components", json::array({{{"type", "BoxCollider2D"}, {"size", {1, 1}}},
                                           {{"type", "Level_18"},
                                            {"line", "Stroke"},
                                            {"distance", 0.1},
                                            {"Level_18_Girl", "After"},
                                            {"Before_Girl", "Before"}}})}};
  json wrong = {{"name", "Wrong"},
                {"position", {-1.5, 1.5}},
                {"components", json::array({{{"type", "BoxCollider2D"}, {"size", {1, 1}}},
                                            {{"type", "WrongLineReaction"},
                                             {"level", "Goal"},
                                             {"Reaction", "Wrong/TooSlow"},
                                             {"seconds", 1.0}}})},
                {"children", json::array({reactionOf("TooSlow")})}};
  // `After` is set inactive here, so the test can take its appearance as the sign that the line
  // was accepted.
  return levelTemplate({{{"name", "Before"}}, {{"name", "After"}, {"active", false}}, goal, wrong, stroke});
}

TEST(WrongMoves, ALineToTheWrongEndFadesReactsAndCannotGoOnToTheGoal) {
  DragWorld world;
  world.play(wrongEndLevel());
  auto *stroke = world.component<platform::LineRenderer>("Stroke");

  // A finger put straight down on the wrong end has drawn nothing: no answer.
  world.press({-1.5f, 1.5f});
  world.engine.step();
  EXPECT_FALSE(world.shown("Wrong/TooSlow"));
  world.release({-1.5f, 1.5f});

  world.press({0.0f, -2.0f});
  // The path starts outside both boxes and enters Wrong about six sevenths of the way along, where
  // y reaches 1, so there is a real line to refuse by then.
  world.moveAlong({0.0f, -2.0f}, {-1.5f, 1.5f}, 8);
  world.engine.step();
  EXPECT_TRUE(world.shown("Wrong/TooSlow"));
  const int drawn = stroke->positionCount();
  // The fade checks below need a line on screen; with no points they would pass or fail without
  // saying anything about the refusal.
  ASSERT_GT(drawn, 2);
  // The fade has to last longer than 0.2 s, as alpha must still be strictly between 0 and 1 here,
  // and be over by the check after the next 0.5 s.
  world.engine.runSeconds(0.2);
  EXPECT_LT(stroke->color().a, 1.0f) << "the refused line fades";
  EXPECT_GT(stroke->color().a, 0.0f);

  // Carried on to the goal with the same touch: nothing more is drawn, nothing solves.
  world.moveAlong({-1.5f, 1.5f}, {1.5f, 1.5f}, 8);
  world.engine.runSeconds(0.5);
  // Zero points covers two things: the refused line was cleared when its fade ended, and the eight
  // moves made towards Goal under the same touch added none. The renderer is reused for the next
  // line, so its alpha must be back at 1.0 too.
  EXPECT_EQ(stroke->positionCount(), 0);
  EXPECT_EQ(stroke->color().a, 1.0f) << "the next line is drawn in full colour";
  EXPECT_FALSE(world.shown("After"));
  // 0.2 + 0.5 + 0.5 = 1.2 s have now run since the refusal, past the reaction's 1.0 s.
  world.engine.runSeconds(0.5);
  EXPECT_FALSE(world.shown("Wrong/TooSlow"));
  world.release({1.5f, 1.5f});

  // A new touch draws the right way and solves.
  world.press({0.0f, -2.0f});
  world.moveAlong({0.0f, -2.0f}, {1.5f, 1.5f}, 8);
  world.engine.step();
  EXPECT_TRUE(world.shown("After"));
  EXPECT_GT(stroke->positionCount(), 2);
  world.release({1.5f, 1.5f});
  world.engine.runSeconds(2.0);
  EXPECT_TRUE(world.panelShown());
}

// A pump whose target only exists once the hose is on the valve.
json hoseLevel() {
  json nozzle = piece("Nozzle", kPieceStart, "BoxCollider2D",
                      {{"type", "FittedPart"},
                       {"Socket", "Valve"},
                       {"Fitted", "HoseOn"},
                       {"Loose", "HoseLoose"}});
  json valve = {{"name", "Valve"},
                {"position", {0.0, 2.0}},
                {"components", json::array({{{"type", "BoxCollider2D"},
                                             {"size", {0.5, 0.5}},
                                             {"isTrigger", true}}})}};
  // The target is a child of `HoseOn`, so it comes and goes with it. Nothing here sets `HoseOn`
  // inactive, yet the test expects it hidden from the start: the FittedPart has to hide it when
  // the level begins.
  json on = {{"name", "HoseOn"},
             {"children", json::array({target("PumpStop", kTargetAt)})}};
  json handle = piece(
      "Handle", {1.5f, 0.0f}, "BoxCollider2D",
      {{"type", "Level_25"}, {"Women", "Before"}, {"L_25_Girl", "After"}});
  return levelTemplate({valve,
                        on,
                        {{"name", "HoseLoose"}},
                        {{"name", "Before"}},
                        {{"name", "After"}},
                        nozzle,
                        handle});
}

TEST(WrongMoves,
     AFittedPartSnapsBackUntilItReachesItsSocketThenStaysAndUnlocksTheTarget) {
  DragWorld world;
  world.play(hoseLevel());
  EXPECT_FALSE(world.shown("HoseOn"));
  EXPECT_TRUE(world.shown("HoseLoose"));

  // Pumping with the hose loose: no target to reach.
  world.dragPiece("Handle", kTargetAt);
  world.release(kTargetAt);
  // The wait matters: the panel comes up some time after a solve, so a check made at once would
  // pass even if the pump had worked.
  world.engine.runSeconds(2.0);
  EXPECT_FALSE(world.panelShown());

  // (1, 1) is about 1.4 units from the valve at (0, 2), whose box reaches just 0.25 to each side,
  // so this drop is a miss.
  world.dragPiece("Nozzle", {1.0f, 1.0f});
  world.release({1.0f, 1.0f});
  EXPECT_TRUE(world.isAt("Nozzle", kPieceStart));
  EXPECT_FALSE(world.shown("HoseOn"));

  world.dragPiece("Nozzle", {0.0f, 2.0f});
  world.release({0.0f, 2.0f});
  EXPECT_TRUE(world.isAt("Nozzle", {0.0f, 2.0f}))
      << "fitted, it stays on the valve";
  EXPECT_TRUE(world.shown("HoseOn"));
  EXPECT_FALSE(world.shown("HoseLoose"));
  // Just the renderer is switched off. The nozzle object stays active on the valve, and its
  // component can still be looked up.
  EXPECT_FALSE(world.component<platform::SpriteRenderer>("Nozzle")->enabled())
      << "the fitted hose draws it now";

  // This is the same drag that failed before the hose was fitted. What differs is `HoseOn`, which
  // now brings `PumpStop` with it.
  world.dragPiece("Handle", kTargetAt);
  world.release(kTargetAt);
  world.engine.runSeconds(2.0);
  EXPECT_TRUE(world.panelShown());
}

// The game screen's Hint button: an icon 100 pixels across centred at `centre`
// on a canvas.
json hintButton(Vec2 centre) {
  // `centre` is in screen pixels counted down from the top left, while the anchor sits at the top
  // left with y pointing up, hence the minus sign: (700, 1700) becomes an anchoredPosition of
  // (700, -1700). The middle pivot makes that point the icon's centre, and with both anchors equal
  // sizeDelta is its full size.
  return {
      {"name", "Canvas"},
      {"components", json::array({{{"type", "Canvas"}}})},
      {"children",
       json::array({{{"name", "HintIcon"},
                     {"components",
                      json::array({{{"type", "UiRect"},
                                    {"anchorMin", {0, 1}},
                                    {"anchorMax", {0, 1}},
                                    {"pivot", {0.5, 0.5}},
                                    {"anchoredPosition", {centre.x, -centre.y}},
                                    {"sizeDelta", {100, 100}}},
                                   {{"type", "UiImage"}}})}}})}};
}

TEST(WrongMoves, TheHintButtonsBulbIsTakenFromTheButtonAndScrewedIntoTheLamp) {
  DragWorld world;
  json bulb = piece(
      "Bulb", {0.0f, 0.0f}, "BoxCollider2D",
      {{"type", "Level_31"}, {"After_BG", "Light"}, {"Before_BG", "Dark"}});
  bulb["components"].push_back({{"type", "TakenFromHintButton"}});
  const Vec2 iconCentre{700, 1700};
  world.play(levelTemplate({target("Lamp", kTargetAt),
                            {{"name", "Dark"}},
                            {{"name", "Light"}},
                            bulb}),
             json::array({hintButton(iconCentre)}),
             {{"HintIcon", "Canvas/HintIcon"}});
  // The home position is read after a step and from the running world, because the bulb does not
  // stay at the (0, 0) given in the level: it is moved onto the icon.
  world.engine.step();
  auto *icon = world.engine.findByPath("Game/Canvas/HintIcon")
                   ->getComponent<platform::UiImage>();
  auto *sprite = world.component<platform::SpriteRenderer>("Bulb");
  const Vec2 home = world.at("Bulb").xy();
  EXPECT_LT((world.screen(home) - iconCentre).length(), 1.0f)
      << "at rest it sits on the button";
  // One sprite width to the right of home, turned into pixels, must span the icon's 100. This
  // checks the size through the camera rather than in world units.
  EXPECT_NEAR(world.screen(home + Vec2{sprite->size.x, 0}).x - iconCentre.x,
              100, 2)
      << "as large as the icon";
  EXPECT_TRUE(icon->enabled());
  // Icon and sprite take turns: while one is drawn the other is not, otherwise two bulbs would
  // overlap on the button. The resting sprite is hidden by its tint and can still be dragged.
  EXPECT_EQ(sprite->tint.a, 0.0f) << "the button draws it while it rests there";

  world.dragPiece("Bulb", kElsewhere);
  EXPECT_FALSE(icon->enabled()) << "taken, the button has no bulb";
  EXPECT_EQ(sprite->tint.a, 1.0f);
  world.release(kElsewhere);
  world.engine.step();
  // A miss returns the bulb to the place on the button, not to the level's (0, 0), and the icon
  // takes over drawing again.
  EXPECT_LT((world.at("Bulb").xy() - home).length(), 1e-3f);
  EXPECT_TRUE(icon->enabled()) << "back on the button";

  world.dragPiece("Bulb", kTargetAt);
  world.release(kTargetAt);
  world.engine.step();
  EXPECT_TRUE(world.shown("Light"));
  EXPECT_FALSE(icon->enabled())
      << "screwed into the lamp, it is gone from the button";
  world.engine.runSeconds(2.0);
  EXPECT_TRUE(world.panelShown());
}

TEST(WrongMoves, WithoutAHintButtonTheBulbIsDrawnWhereTheLevelPutIt) {
  DragWorld world;
  json bulb =
      piece("Bulb", {0.5f, -1.0f}, "BoxCollider2D", {{"type", "Level_31"}});
  // Component 0 is the sprite, here fully transparent in the level data. With no button to draw
  // the bulb in its place, the alpha must come out as 1.0 or the player would have nothing to see.
  bulb["components"][0]["color"] = "#FFFFFF00";
  bulb["components"].push_back({{"type", "TakenFromHintButton"}});
  world.play(levelTemplate({target("Lamp", kTargetAt), bulb}));
  world.engine.step();
  EXPECT_TRUE(world.isAt("Bulb", {0.5f, -1.0f}));
  EXPECT_EQ(world.component<platform::SpriteRenderer>("Bulb")->tint.a, 1.0f);
}

TEST(WrongMoves, TheKeptStrokeCopiesThePlayersLineAndCarriesItsRiderToTheEnd) {
  DragWorld world;
  json stroke = {{"name", "Stroke"},
                 {"components", json::array({{{"type", "LineRenderer"}}})}};
  json village = {
      {"name", "Village"},
      {"position", {1.5, 1.5}},
      {"components", json::array({{{"type", "BoxCollider2D"}, {"size", {1, 1}}},
                                  {{"type", "Level_26"},
                                   {"line", "Stroke"},
                                   {"distance", 0.1},
                                   {"Bg1", "Dusk"},
                                   {"Bg2", "Night"},
                                   {"animGirl", "Home"}}})}};
  // The bridge has a LineRenderer of its own, without points, under the `Home` object that
  // Level_26 names. Being separate from `Stroke`, it can outlive the player's line.
  json bridge = {{"name", "Bridge"},
                 {"components", json::array({{{"type", "LineRenderer"}},
                                             {{"type", "KeptStroke"},
                                              {"stroke", "Stroke"},
                                              {"rider", "Car"},
                                              {"seconds", 1.0}}})}};
  world.play(levelTemplate({{{"name", "Dusk"}},
                            {{"name", "Night"}},
                            {{"name", "Home"}, {"children", {bridge}}},
                            {{"name", "Car"}, {"position", {-1.5, -1.5}}},
                            village,
                            stroke}));
  world.press({-1.5f, -1.5f});
  // The path enters the village box at (1, 1), five sixths of the way, and moves on to its centre.
  // The player's line may therefore gain points after arrival, which is why it is compared as at
  // least as long as the bridge.
  world.moveAlong({-1.5f, -1.5f}, {1.5f, 1.5f}, 10);
  world.engine.step();
  auto *kept = world.component<platform::LineRenderer>("Home/Bridge");
  auto *drawn = world.component<platform::LineRenderer>("Stroke");
  // The bridge is the line as it was when it reached the village; drawing on
  // adds nothing to it.
  const int onArrival = kept->positionCount();
  ASSERT_GT(onArrival, 5);
  ASSERT_GE(drawn->positionCount(), onArrival);
  // This comparison has to come before the release, which empties the player's line and leaves
  // nothing to compare with.
  for (int i = 0; i < onArrival; ++i)
    EXPECT_EQ(kept->position(i), drawn->position(i)) << "point " << i;
  world.release({1.5f, 1.5f});
  EXPECT_EQ(drawn->positionCount(), 0);
  EXPECT_EQ(kept->positionCount(), onArrival)
      << "the bridge stays when the finger lifts";
  world.engine.runSeconds(0.5);
  Vec3 halfway = world.at("Car");
  // Half of the 1.0 s ride should put the car near x = 0 on a line from -1.5 to about 1.5. The
  // window is wide because the ride began on arrival, a little before the 0.5 s were counted.
  EXPECT_GT(halfway.x, -1.2f);
  EXPECT_LT(halfway.x, 1.2f);
  world.engine.runSeconds(1.0);
  // After 1.5 s the ride is over. The car rests on the last kept point, which can lie short of the
  // village's centre, as the copy stops on arrival.
  EXPECT_TRUE(world.isAt("Car", kept->position(onArrival - 1).xy()));
}

} // namespace
} // namespace dragtest

// A level made by a pack author who forgot to set its references: every controller, with
// none of its objects, animations, line or cover given, goes through everything a player
// can do to it (a press on it, a drag onto a target, a release, its buttons, the panel
// wait) and only shows less; nothing crashes.
#include <gtest/gtest.h>

#include <string>

#include "level_world.h"
#include "platform/core/type_registry.h"

namespace {

using leveltest::at;
using leveltest::box;
using leveltest::json;
using leveltest::node;
using platform::Vec2;

class MissingReferences : public leveltest::LevelWorld, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingReferences, EverythingAPlayerDoesOnlyShowsLess) {
    const std::string controllerName = GetParam();
    json controller = {{"type", controllerName}};
    json trigger = box({1, 1});
    trigger["isTrigger"] = true;
    json target = at(node("Target", json::array({trigger})), {1.5f, 0});
    target["tag"] = "Player";
    json onPiece = json::array({{{"type", "SpriteRenderer"}, {"picture", "shape:circle"}, {"size", {0.6, 0.6}}},
                                box({0.6f, 0.6f}), controller});
    load(node("level", json::array(), json::array({node("Piece", onPiece), target})));
    platform::Component* level = object("Piece")->getComponentByTypeName(controllerName);
    ASSERT_NE(level, nullptr);
    const platform::ComponentType* type = level->type();
    ASSERT_NE(type, nullptr);

    press({0, 0});
    slideTo({1.5f, 0});
    slideTo({-1.5f, 0});
    release();
    for (const auto& [name, method] : type->methods) method.call(*level, json(1));
    // Long enough for any panel wait that was started; the sanitizers watch every step.
    engine.runFrames(240);
    EXPECT_EQ(object("Piece")->getComponentByTypeName(controllerName), level);
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, MissingReferences,
    ::testing::Values("Scratch", "Scratch_Level_2", "Scratch_Level_4", "Scratch_Level_6", "Scratch_Level_7",
                      "Scratch_Level_9", "Scratch_Level_12", "Scratch_Level_14", "Level_19", "Level_20", "Level_21",
                      "Level_22", "Level_27", "Level_35", "RubAwayArt", "Moveobject_Level_5", "Level_23", "Level_24",
                      "Level_25", "Level_25_Dummny_Object", "Level_29", "Level_30", "Level_31", "Level_32", "Level_33",
                      "Level_34", "Level_36", "Moveobject", "Level_17", "Level_18", "Level_26", "Level_28", "Level_16",
                      "Level_8", "Level_10", "Level_11", "Level_13", "Level_3", "Level_15", "SnapBackReaction", "FittedPart",
                      "TetherLine", "TakenFromHintButton", "KeptStroke"),
    [](const auto& info) { return std::string(info.param); });

}  // namespace

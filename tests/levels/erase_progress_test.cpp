// The erase-progress levels: each reads its cover every frame and completes once at its
// own threshold, switches its after-state, and shows the panel after its wait.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "levels/scratch_levels.h"
#include "platform/anim/animator.h"
#include "platform/render/sprite_renderer.h"
#include "scratch_world.h"

using namespace scratchtest;
using namespace wobble;

namespace {

// What a test reads from any of the controllers.
const ErasedCoverLevel& cover(GameObject& level) { return *level.getComponent<ErasedCoverLevel>(); }
float progressOf(GameObject& level) { return cover(level).CurrentProgress; }
bool completeOf(GameObject& level) { return cover(level).isLevelComplete; }

// A level whose controller reads the ten-cell cover "Cover".
json singleCoverLevel(const std::string& controller, const json& extraChildren = json::array()) {
    json children = json::array({tenCellCover("Cover", 0)});
    for (const json& c : extraChildren) children.push_back(c);
    return {{"name", "Level"},
            {"components", json::array({{{"type", controller}, {"Scratch_Object", "Cover"}}})},
            {"children", children}};
}

// --- thresholds -------------------------------------------------------------------------

struct Threshold {
    const char* controller;
    int lastCellsInPlay;  // tenths erased that still leave the level in play
    float panelDelay;     // seconds from completion to the level-complete panel
};

void PrintTo(const Threshold& t, std::ostream* os) { *os << t.controller; }

class ThresholdTest : public ScratchWorld, public ::testing::WithParamInterface<Threshold> {};

// Rubbing one tenth at a time: the level stays in play up to its limit, completes on the
// next tenth (0.9 and 0.7 complete exactly at the value, Level_35 needs more than 0.8),
// and the panel follows after the level's wait.
TEST_P(ThresholdTest, CompletesOnTheTenthPastItsLimit) {
    const Threshold& row = GetParam();
    GameObject* level = makeLevel(singleCoverLevel(row.controller));
    engine.step();

    for (int cells = 1; cells <= row.lastCellsInPlay; ++cells) {
        tapCell(cells - 1);
        ASSERT_EQ(progressOf(*level), static_cast<float>(cells) / 10.0f);
        ASSERT_FALSE(completeOf(*level)) << cells << " tenths";
    }
    tapCell(row.lastCellsInPlay);
    EXPECT_TRUE(completeOf(*level));

    runSeconds(row.panelDelay - 0.1);
    EXPECT_FALSE(panelShown());
    runSeconds(0.2);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(panel->shows, 1);
}

INSTANTIATE_TEST_SUITE_P(Members, ThresholdTest,
                         ::testing::Values(Threshold{"Scratch", 8, 2.0f}, Threshold{"Scratch_Level_4", 8, 1.5f},
                                           Threshold{"Scratch_Level_6", 8, 1.5f}, Threshold{"Scratch_Level_9", 8, 1.5f},
                                           Threshold{"Scratch_Level_12", 8, 1.5f},
                                           Threshold{"Scratch_Level_14", 8, 1.5f}, Threshold{"Level_19", 8, 1.5f},
                                           Threshold{"Level_20", 6, 1.5f}, Threshold{"Level_21", 8, 1.5f},
                                           Threshold{"Level_22", 8, 1.5f}, Threshold{"Level_27", 6, 1.5f},
                                           Threshold{"Level_35", 8, 1.5f}),
                         [](const auto& info) { return std::string(info.param.controller); });

// --- a value that is not a number -----------------------------------------------------------

class NotANumberTest : public ScratchWorld, public ::testing::WithParamInterface<const char*> {};

// A surface reporting NaN never completes a level, whatever its threshold, and the value
// read is still stored every frame; a readable value afterwards completes as usual.
TEST_P(NotANumberTest, NeverCompletes) {
    const std::string controllerName = GetParam();
    json controller = {{"type", controllerName}, {"Scratch_Object", "Surface"}};
    if (controllerName == "Scratch_Level_7") controller["Scratch_ObjectA"] = controller["Scratch_ObjectB"] = "Surface";
    GameObject* level =
        makeLevel({{"name", "Level"}, {"components", json::array({controller})}, {"children", json::array({{{"name", "Surface"}}})}});
    auto* surface = level->find("Surface")->addComponent<FixedSurface>();
    surface->value = std::numeric_limits<float>::quiet_NaN();

    engine.runFrames(30);
    EXPECT_FALSE(completeOf(*level));
    EXPECT_TRUE(std::isnan(progressOf(*level)));
    runSeconds(3);
    EXPECT_FALSE(panelShown());

    surface->value = 1;
    engine.step();
    EXPECT_EQ(progressOf(*level), 1.0f);
    EXPECT_TRUE(completeOf(*level));
}

INSTANTIATE_TEST_SUITE_P(Members, NotANumberTest,
                         ::testing::Values("Scratch", "Level_20", "Level_35", "Scratch_Level_7"),
                         [](const auto& info) { return std::string(info.param); });

// The three windows: each may be clean long before the others, but only a frame in which
// all three read 0.8 or more completes the level.
TEST_F(ScratchWorld, ThreeWindowsMustAllBeCleanInTheSameFrame) {
    json root = {{"name", "Level"},
                 {"components", json::array({{{"type", "Scratch_Level_7"},
                                              {"Scratch_Object", "Cover"},
                                              {"Scratch_ObjectA", "CoverA"},
                                              {"Scratch_ObjectB", "CoverB"}}})},
                 {"children", json::array({tenCellCover("Cover", 1.5f), tenCellCover("CoverA", 0),
                                           tenCellCover("CoverB", -1.5f)})}};
    GameObject* level = makeLevel(root);
    auto* controller = level->getComponent<Scratch_Level_7>();
    engine.step();

    tapCells(0, 10, 1.5f);
    tapCells(0, 10, 0);
    tapCells(0, 7, -1.5f);
    EXPECT_EQ(controller->CurrentProgress, 1.0f);
    EXPECT_EQ(controller->CurrentProgressA, 1.0f);
    EXPECT_EQ(controller->CurrentProgressB, 0.7f);
    EXPECT_FALSE(controller->isLevelComplete);

    // The first window fogs up again before the third is clean: no frame has all three.
    level->find("Cover")->getComponent<platform::ScratchCover>()->resetCover();
    tapCell(7, -1.5f);
    EXPECT_EQ(controller->CurrentProgressB, 0.8f);
    EXPECT_FALSE(controller->isLevelComplete);

    tapCells(0, 7, 1.5f);
    EXPECT_FALSE(controller->isLevelComplete);
    tapCell(7, 1.5f);
    EXPECT_TRUE(controller->isLevelComplete);
    runSeconds(1.6);
    EXPECT_EQ(panel->shows, 1);
}

// --- what switches ----------------------------------------------------------------------

// An object's state: 'S' shown or 'h' hidden, then 'A' animating or 'p' paused.
struct Switch {
    const char* object;
    const char* inTemplate;
    const char* afterStart;
    const char* afterCompletion;
};

struct Member {
    const char* controller;
    std::vector<Switch> switches;
    std::vector<const char*> girlList = {};  // Scratch_Level_7's ordered list
};

void PrintTo(const Member& m, std::ostream* os) { *os << m.controller; }

std::string stateOf(GameObject& o) {
    auto* animator = o.getComponent<platform::Animator>();
    return std::string(o.activeSelf() ? "S" : "h") + (animator && animator->enabled() ? "A" : "p");
}

class AfterStateTest : public ScratchWorld, public ::testing::WithParamInterface<Member> {};

// The controller sets its before-state when first enabled and its after-state at
// completion; everything else in the picture is left alone.
TEST_P(AfterStateTest, SwitchesItsObjects) {
    const Member& row = GetParam();
    const bool threeCovers = std::string(row.controller) == "Scratch_Level_7";
    json controller = {{"type", row.controller}, {"Scratch_Object", "Cover"}};
    json children = json::array({tenCellCover("Cover", 0)});
    if (threeCovers) {
        controller["Scratch_ObjectA"] = "CoverA";
        controller["Scratch_ObjectB"] = "CoverB";
        children.push_back(tenCellCover("CoverA", 1));
        children.push_back(tenCellCover("CoverB", -1));
    }
    for (const Switch& s : row.switches) {
        bool listed = std::find(row.girlList.begin(), row.girlList.end(), std::string(s.object)) != row.girlList.end();
        if (!listed) controller[s.object] = s.object;
        children.push_back(switchable(s.object, s.inTemplate[0] == 'S', s.inTemplate[1] == 'A'));
    }
    if (!row.girlList.empty()) controller["Girl"] = row.girlList;
    children.push_back(switchable("Bystander", true, true));
    GameObject* level = makeLevel({{"name", "Level"}, {"components", json::array({controller})}, {"children", children}});
    engine.step();

    for (const Switch& s : row.switches) EXPECT_EQ(stateOf(*level->find(s.object)), s.afterStart) << s.object;

    tapCells(0, 10, 0);
    if (threeCovers) {
        tapCells(0, 10, 1);
        tapCells(0, 10, -1);
    }
    ASSERT_TRUE(completeOf(*level));
    for (const Switch& s : row.switches) EXPECT_EQ(stateOf(*level->find(s.object)), s.afterCompletion) << s.object;
    EXPECT_EQ(stateOf(*level->find("Bystander")), "SA");
}

INSTANTIATE_TEST_SUITE_P(
    Members, AfterStateTest,
    ::testing::Values(
        Member{"Scratch",
               {{"Woman", "SA", "Sp", "SA"},
                {"Choti_Bachi", "SA", "Sp", "SA"},
                {"Third", "hA", "hp", "SA"},
                {"ItemGameObject", "SA", "SA", "hA"}}},
        Member{"Scratch_Level_4",
               {{"First_Boy", "hA", "SA", "hA"},
                {"Girl", "hA", "Sp", "SA"},
                {"Second_Boy", "SA", "hp", "SA"},
                {"ItemGameObject", "SA", "SA", "hA"}}},
        Member{"Scratch_Level_6",
               {{"TreeObject", "hA", "SA", "hA"},
                {"Girl_Face", "hA", "SA", "hA"},
                {"Boy_Face", "hA", "SA", "hA"},
                {"Girl", "SA", "Sp", "SA"},
                {"Boy", "SA", "Sp", "SA"}}},
        Member{"Scratch_Level_7",
               {{"Outter", "SA", "SA", "hA"},
                {"Inner", "SA", "SA", "hA"},
                {"FriendA", "hp", "hp", "SA"},
                {"FriendB", "hp", "hp", "SA"},
                {"FriendC", "hp", "hp", "SA"}},
               {"FriendA", "FriendB", "FriendC"}},
        Member{"Scratch_Level_9", {{"Level_9_Girl", "SA", "Sp", "SA"}, {"ItemObject", "SA", "SA", "hA"}}},
        Member{"Scratch_Level_12", {{"Orignal", "SA", "Sp", "SA"}, {"Overlap", "SA", "SA", "hA"}}},
        Member{"Scratch_Level_14",
               {{"Toy", "SA", "SA", "hA"},
                {"cupbord", "SA", "SA", "hA"},
                {"Mirror", "SA", "SA", "hA"},
                {"Girl", "SA", "SA", "hA"},
                {"GirlA", "hp", "hp", "SA"},
                {"ToyA", "hp", "hp", "SA"}}},
        Member{"Level_19",
               {{"Parent", "hA", "SA", "hA"},
                {"Girl", "SA", "hA", "SA"},
                {"Man", "SA", "hA", "SA"},
                {"Tuwal", "SA", "hA", "SA"}}},
        Member{"Level_20", {{"Before_Girl", "hA", "SA", "hA"}, {"Level_20_Girl", "SA", "hA", "SA"}}},
        Member{"Level_21", {{"Girls", "SA", "hA", "SA"}, {"Second_BG", "SA", "hA", "SA"}, {"Sun", "hA", "SA", "hA"}}},
        Member{"Level_22",
               {{"Girl", "hA", "SA", "hA"},
                {"Man", "hA", "SA", "hA"},
                {"Anim_Girl", "SA", "hA", "SA"},
                {"MoneyAnim", "SA", "hA", "SA"}}},
        Member{"Level_27",
               {{"Girl", "hA", "SA", "hA"},
                {"BG", "SA", "hA", "SA"},
                {"Man", "hA", "SA", "hA"},
                {"Anim_Girl", "SA", "hA", "SA"},
                {"CloudAnim", "SA", "hA", "SA"},
                {"Padado", "hA", "SA", "hA"}}},
        Member{"Level_35",
               {{"Before_BG", "hA", "SA", "hA"},
                {"After_L_35_Girl_Man", "SA", "hA", "SA"},
                {"Brush_Image", "hA", "SA", "hA"}}}),
    [](const auto& info) { return std::string(info.param.controller); });

// The laundry level draws its toys whole at completion: children 0 to 10 of Third lose
// their mask interaction, later children keep theirs.
TEST_F(ScratchWorld, LaundryUnmasksElevenToys) {
    json toys = json::array();
    for (int i = 0; i < 12; ++i)
        toys.push_back({{"name", "Toy" + std::to_string(i)},
                        {"components", json::array({{{"type", "SpriteRenderer"},
                                                     {"picture", "shape:circle"},
                                                     {"maskInteraction", "visibleInsideMask"}}})}});
    json third = switchable("Third", false, false);
    third["children"] = toys;
    json root = singleCoverLevel("Scratch", json::array({third}));
    root["components"][0]["Third"] = "Third";
    GameObject* level = makeLevel(root);
    engine.step();
    tapCells(0, 9);
    ASSERT_TRUE(level->getComponent<Scratch>()->isLevelComplete);
    GameObject* thirdObject = level->find("Third");
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(thirdObject->child(i)->getComponent<platform::SpriteRenderer>()->maskInteractionMode(),
                  i < 11 ? platform::MaskInteraction::None : platform::MaskInteraction::VisibleInsideMask)
            << "child " << i;
}

// --- once only ---------------------------------------------------------------------------

// After completion the progress keeps following the cover, rubbed again from scratch,
// but no second routine or panel ever comes.
TEST_F(ScratchWorld, CompletesOnceAndKeepsReading) {
    GameObject* level = makeLevel(singleCoverLevel("Level_21"));
    auto* controller = level->getComponent<Level_21>();
    auto* cover = level->find("Cover")->getComponent<platform::ScratchCover>();
    engine.step();
    tapCells(0, 9);
    ASSERT_TRUE(controller->isLevelComplete);
    EXPECT_EQ(engine.routineCount(), 1u);

    cover->resetCover();
    engine.step();
    EXPECT_EQ(controller->CurrentProgress, 0.0f);
    EXPECT_TRUE(controller->isLevelComplete);
    tapCells(0, 10);
    EXPECT_EQ(controller->CurrentProgress, 1.0f);
    EXPECT_EQ(engine.routineCount(), 1u);

    runSeconds(2);
    EXPECT_EQ(panel->shows, 1);
    panel->gameObject().setActive(false);
    cover->resetCover();
    tapCells(0, 10);
    runSeconds(3);
    EXPECT_EQ(panel->shows, 1);
    EXPECT_EQ(engine.routineCount(), 0u);
}

// --- the wait belongs to the level ---------------------------------------------------------

struct Removal {
    const char* controller;
    bool destroy;  // otherwise the level copy is deactivated
};

class RemovedDuringWaitTest : public ScratchWorld, public ::testing::WithParamInterface<Removal> {};

// Removing the level copy while its routine waits means the panel never shows, whether
// the routine is the level's own or the game controller's.
TEST_P(RemovedDuringWaitTest, PanelNeverShows) {
    const Removal& row = GetParam();
    GameObject* level = makeLevel(singleCoverLevel(row.controller));
    engine.step();
    tapCells(0, 10);
    ASSERT_TRUE(completeOf(*level));
    runSeconds(1.0);
    if (row.destroy) engine.destroy(level);
    else level->setActive(false);
    runSeconds(3);
    EXPECT_EQ(panel->shows, 0);
    EXPECT_FALSE(panelShown());
}

INSTANTIATE_TEST_SUITE_P(Members, RemovedDuringWaitTest,
                         ::testing::Values(Removal{"Scratch", true}, Removal{"Scratch_Level_9", true},
                                           Removal{"Level_22", true}, Removal{"Level_35", false}),
                         [](const auto& info) {
                             return std::string(info.param.controller) + (info.param.destroy ? "_Destroyed" : "_Hidden");
                         });

}  // namespace

// The drag-to-target levels through pointer input and physics contacts: what each member
// switches at start and at the contact, the snap back at every release, the two contact
// orders, and the members with a rule of their own (the slide, the pump, the basket,
// the solid-contact piece, the decoy).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drag_world.h"
#include "levels/drag_levels.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/physics/collider2d.h"
#include "platform/render/sprite_renderer.h"

namespace dragtest {
namespace {

using platform::Animator;
using platform::BoxCollider2D;
using platform::Collider2D;
using platform::PolygonCollider2D;
using platform::SpriteRenderer;

// A drag to kTargetAt takes six moves of (-0.5, 1/3). The piece is 0.6 across and the target 1, so
// they overlap once both distances fall below 0.8: not at move 4 (-0.5, -0.67), but at move 5
// (-1.0, -0.33), before the pointer arrives.
constexpr Vec2 kPieceStart{1.5f, -2.0f};
constexpr Vec2 kTargetAt{-1.5f, 0.0f};  // on the floor line, so the slide reaches it too

// What a second contact does once the level is complete: A applies the after-state again, B leaves
// the picture as it finds it.
enum class Order { A, B };

// An object the controller shows or hides: at start (when start sets it) and after the contact.
struct Switch {
    // Looked up from the root of the level copy; a slash goes down to a child, as in "Other/C0".
    const char* path;
    bool atStart;
    bool afterContact;
    // False when the start step is not expected to touch the object. It is then authored in its
    // atStart state already, because nothing would put it there.
    bool startSets = true;
};

// One table row describes one controller: how to build its level and what the picture must be
// before and after the contact. The shared tests loop over the rows, so a new row is covered by
// them without further code.
struct Member {
    const char* controller;
    const char* collider;  // the piece's own collider
    // Controller field to object name. memberLevel adds the "type" entry, and the names must match
    // objects in the level, from either the switches or extraObjects.
    json fields;
    std::vector<Switch> switches;
    Order order;
    // False for Level_23, where the sprite and collider of Other/C1 go off instead and the piece
    // stays visible.
    bool ownSwitchedOff;     // own sprite and collider go off at the contact
    bool fixedAfterContact;  // dragging is ignored once the target was touched
    // Objects that need components or children of their own. A switch that names one of them, or a
    // path inside one, gets no plain object from memberLevel.
    json extraObjects = json::array();
};

// Each switched object starts in the other state, so the start step visibly sets it.
json memberLevel(const Member& m) {
    json children = json::array();
    for (const Switch& s : m.switches) {
        // A path with a slash belongs to a child of an extra object, and a plain name may be an
        // extra object itself. Before_Object of Level_29 is one: without the skip the level would
        // hold two objects of that name.
        bool inExtra = std::string(s.path).find('/') != std::string::npos;
        for (const json& extra : m.extraObjects) inExtra = inExtra || extra["name"] == s.path;
        if (inExtra) continue;  // authored in full among the extra objects
        // Women (shown at start, set by the start step) is authored hidden, so seeing it shown
        // proves the step ran. Red (hidden at start, not set) is authored hidden as it should
        // stay.
        children.push_back({{"name", s.path}, {"active", s.startSets ? !s.atStart : s.atStart}});
    }
    for (const json& extra : m.extraObjects) children.push_back(extra);
    // The target must stay second to last and the piece last: the release test removes the target
    // by erasing the entry at size() - 2.
    children.push_back(target("Target", kTargetAt));
    json controller = m.fields;
    controller["type"] = m.controller;
    children.push_back(piece("Piece", kPieceStart, m.collider, controller));
    return levelTemplate(children);
}

const std::vector<Member>& members() {
    // Built on the first call and kept for the whole run, so the tests can hold references to the
    // rows.
    static const std::vector<Member> table = {
        {"Moveobject_Level_5", "BoxCollider2D",
         {{"ItemGameObject", "Piece"}, {"Level_5_Girl", "Girl"}, {"Blue", "Blue"}, {"Red", "Red"}, {"Flag", "Flag"}},
         {{"Blue", true, false, false}, {"Red", false, true, false}, {"Flag", false, true, false}},
         Order::A, true, true,
         json::array({{{"name", "Girl"}, {"components", json::array({{{"type", "Animator"}}})}}})},
        {"Level_23", "BoxCollider2D",
         {{"Other_Object", "Other"}, {"BG_2", "BG_2"}, {"Girls", "Girls"}},
         {{"Other/C0", true, false}, {"Other/C2", true, false}, {"Other/C3", true, false},
          {"BG_2", false, true}, {"Girls", false, true}},
         Order::A, false, true,
         json::array({{{"name", "Other"},
                       {"children", json::array({{{"name", "C0"}, {"active", false}},
                                                 {{"name", "C1"},
                                                  {"components", json::array({{{"type", "SpriteRenderer"}, {"enabled", false}},
                                                                              {{"type", "BoxCollider2D"}, {"enabled", false}}})}},
                                                 {{"name", "C2"}, {"active", false}},
                                                 {{"name", "C3"}, {"active", false}}})}}})},
        {"Level_24", "BoxCollider2D",
         {{"Girl_Image", "Girl_Image"}, {"Man_Image", "Man_Image"}, {"Girl", "Girl"}, {"Man", "Man"},
          {"Move_Pato_After", "Move_Pato_After"}},
         {{"Girl_Image", true, false}, {"Man_Image", true, false}, {"Girl", false, true}, {"Man", false, true},
          {"Move_Pato_After", false, true}},
         Order::A, true, true},
        {"Level_25", "BoxCollider2D",
         {{"Women", "Women"}, {"L_25_Girl", "L_25_Girl"}, {"P1", "P1"}, {"P2", "P2"}, {"P4", "P4"}},
         {{"Women", true, false}, {"L_25_Girl", false, true}, {"P1", true, false}, {"P2", true, false}, {"P4", true, false}},
         Order::A, true, true},
        {"Level_29", "PolygonCollider2D",
         {{"Before_Object", "Before_Object"}, {"After_Obejct", "After_Obejct"}},
         {{"Before_Object", true, false}, {"After_Obejct", false, true}},
         Order::B, true, false,
         json::array({{{"name", "Before_Object"}, {"active", false}, {"children", json::array({{{"name", "Rain"}}})}}})},
        {"Level_30", "PolygonCollider2D",
         {{"Before_Object", "Before_Object"}, {"L_30_Girl", "L_30_Girl"}, {"L_30_Man", "L_30_Man"}},
         {{"Before_Object", true, false}, {"L_30_Girl", false, true}, {"L_30_Man", false, true}},
         Order::B, true, false},
        {"Level_31", "BoxCollider2D",
         {{"After_BG", "After_BG"}, {"Before_BG", "Before_BG"}, {"L_31_Girl", "L_31_Girl"}, {"P2", "P2"}, {"P3", "P3"}, {"P4", "P4"}},
         {{"After_BG", false, true}, {"Before_BG", true, false}, {"L_31_Girl", false, true},
          {"P2", true, false}, {"P3", true, false}, {"P4", true, false}},
         Order::A, true, true},
        {"Level_32", "PolygonCollider2D",
         {{"Kitchen", "Kitchen"}, {"L_32_Girl", "L_32_Girl"}, {"Before_Girl", "Before_Girl"}},
         {{"Kitchen", false, true}, {"L_32_Girl", false, true}, {"Before_Girl", true, false}},
         Order::B, true, false},
        {"Level_34", "PolygonCollider2D",
         {{"Before_Girl", "Before_Girl"}, {"L_34_Girl", "L_34_Girl"}, {"L_34_Boy", "L_34_Boy"}},
         {{"Before_Girl", true, false}, {"L_34_Girl", false, true}, {"L_34_Boy", false, true}},
         Order::B, true, false},
    };
    return table;
}

// The result is the base type, since callers just switch the collider or ask whether it is on. A
// collider name other than PolygonCollider2D is taken as a box, and the result is null if the
// piece has no such component.
Collider2D* ownCollider(const DragWorld& world, const Member& m) {
    if (std::string(m.collider) == "PolygonCollider2D") return world.component<PolygonCollider2D>("Piece");
    return world.component<BoxCollider2D>("Piece");
}

// Asks for the shared base type, so one helper serves all the rows of the table whatever their
// concrete controller.
bool isComplete(const DragWorld& world) {
    return world.object("Piece")->getComponent<wobble::DragToTarget>()->isLevelComplete;
}

// Compares each object's own active flag, not that of its parents, and adds the path to a failure
// so the wrong object can be told from the row.
void expectSwitches(const DragWorld& world, const Member& m, bool afterContact) {
    for (const Switch& s : m.switches) EXPECT_EQ(world.shown(s.path), afterContact ? s.afterContact : s.atStart) << s.path;
}

// The conversion to std::string matters: comparing the two char pointers directly would compare
// addresses, not text.
bool is(const Member& m, const char* controller) { return std::string(m.controller) == controller; }

// The phases build on each other within one world: start, contact, still held, release, wait. Each
// row gets a new world, so no state passes from one controller to the next.
TEST(DragLevels, EachMemberSwitchesItsPictureAtStartAndAtTheTarget) {
    for (const Member& m : members()) {
        SCOPED_TRACE(m.controller);
        DragWorld world;
        world.play(memberLevel(m));
        expectSwitches(world, m, false);
        EXPECT_TRUE(world.component<SpriteRenderer>("Piece")->enabled());
        EXPECT_TRUE(ownCollider(world, m)->enabled());
        // The girl object itself is not switched, just her Animator, so the table of active flags
        // cannot cover it and the row needs its own check here and after the contact.
        if (is(m, "Moveobject_Level_5")) {
            EXPECT_FALSE(world.component<Animator>("Girl")->enabled());
        }
        // C1 is authored with its sprite and collider disabled, so finding both enabled here shows
        // that the start step turned them on.
        if (is(m, "Level_23")) {
            EXPECT_TRUE(world.component<SpriteRenderer>("Other/C1")->enabled());
            EXPECT_TRUE(world.component<BoxCollider2D>("Other/C1")->enabled());
        }

        world.dragPiece("Piece", kTargetAt);
        // Read from the world instead of assumed to be kTargetAt: a piece that stops following at
        // the contact can come to rest short of it, where the overlap began.
        const Vec2 touchedAt = world.at("Piece").xy();
        expectSwitches(world, m, true);
        EXPECT_TRUE(isComplete(world));
        EXPECT_EQ(world.component<SpriteRenderer>("Piece")->enabled(), !m.ownSwitchedOff);
        EXPECT_EQ(ownCollider(world, m)->enabled(), !m.ownSwitchedOff);
        if (is(m, "Moveobject_Level_5")) {
            EXPECT_TRUE(world.component<Animator>("Girl")->enabled());
        }
        if (is(m, "Level_23")) {
            EXPECT_FALSE(world.component<SpriteRenderer>("Other/C1")->enabled());
            EXPECT_FALSE(world.component<BoxCollider2D>("Other/C1")->enabled());
        }

        // Still held: pieces with a guard stay on the target, the others keep following.
        world.moveTo({1.0f, 1.0f});
        // The pointer has moved to (1, 1) while still pressed. A guarded piece must ignore that
        // and keep touchedAt; an unguarded one must be under the pointer.
        Vec2 held = m.fixedAfterContact ? touchedAt : Vec2{1.0f, 1.0f};
        EXPECT_TRUE(world.isAt("Piece", held));

        // Completion does not stop the snap back.
        world.release({1.0f, 1.0f});
        EXPECT_TRUE(world.isAt("Piece", kPieceStart));

        // The two checks bracket the wait: no panel 1.3 s after the release, a panel by 1.6 s. The
        // contact came a few frames before the release, and the gap between the bounds leaves room
        // for that.
        world.engine.runSeconds(1.3);
        EXPECT_FALSE(world.panelShown());
        world.engine.runSeconds(0.3);
        EXPECT_TRUE(world.panelShown());
    }
}

TEST(DragLevels, SecondContactReappliesInOrderAAndIsIgnoredInOrderB) {
    for (const Member& m : members()) {
        SCOPED_TRACE(m.controller);
        DragWorld world;
        world.play(memberLevel(m));
        world.dragPiece("Piece", kTargetAt);
        world.release(kTargetAt);
        // The release has sent the piece home. This frame lets physics see it apart from the
        // target; otherwise putting it back would continue the old contact and not begin a second
        // one.
        world.engine.step();

        // Undo the after-state by hand and bring the piece onto the target once more.
        for (const Switch& s : m.switches) world.object(s.path)->setActive(s.atStart);
        // Most rows switched their own collider off at the first contact, and without a collider
        // there would be no second one. For Level_23 it is still on and this changes nothing.
        ownCollider(world, m)->setEnabled(true);
        // Placed directly and not dragged, because rows with fixedAfterContact no longer follow
        // the pointer.
        world.object("Piece")->transform().setPosition(Vec3(kTargetAt));
        world.engine.step();
        world.engine.step();

        // In order A the contact has overwritten the states just restored by hand; in order B they
        // are still there, so the picture looks as it did at the start.
        expectSwitches(world, m, m.order == Order::A);
        // Just a few frames have passed since the first contact, so its wait is still running. A
        // count of 2 would mean that the second contact started another.
        EXPECT_EQ(world.engine.routineCount(), 1u) << "one completion wait, whatever the order";
        world.engine.runSeconds(1.6);
        EXPECT_TRUE(world.panelShown());
    }
}

// Releasing anywhere sends the piece back, whether or not it moved; only Moveobject stays.
TEST(DragLevels, EveryReleaseSendsThePieceBackButMoveobjectStays) {
    struct Case {
        const char* name;
        json level;
        Vec2 dragTo;
        // Where the piece must be at the end of the drag, which differs from dragTo for
        // controllers that fix one coordinate.
        Vec2 heldAt;
        bool returns;
    };
    // The Level_36 fields need these objects and their children, but they carry no collider, so
    // the drag touches nothing and the case is about movement alone.
    const json pump = {{"name", "Pump"},
                       {"position", {-2.0, 2.5}},
                       {"children", json::array({{{"name", "Rod"}}, {{"name", "Hose"}}})}};
    const json cloud = {{"name", "Cloud"}, {"children", json::array({{{"name", "Sun"}}})}};
    std::vector<Case> cases;
    for (const Member& m : members()) {
        json level = memberLevel(m);
        // Relies on the order memberLevel builds: target second to last, piece last.
        level["children"].erase(level["children"].size() - 2);  // no target: just moving
        bool slides = is(m, "Level_24");
        // Level_24 takes x from the pointer and holds y at 0, so a pointer at (-1, 2) leaves the
        // piece at (-1, 0).
        cases.push_back({m.controller, level, {-1.0f, 2.0f}, slides ? Vec2{-1.0f, 0.0f} : Vec2{-1.0f, 2.0f}, true});
    }
    cases.push_back({"Level_25_Dummny_Object",
                     levelTemplate({piece("Piece", kPieceStart, "BoxCollider2D", {{"type", "Level_25_Dummny_Object"}})}),
                     {-1.0f, 2.0f}, {-1.0f, 2.0f}, true});
    cases.push_back({"Level_33",
                     levelTemplate({piece("Piece", kPieceStart, "BoxCollider2D", {{"type", "Level_33"}})}),
                     {-1.0f, 2.0f}, {-1.0f, 2.0f}, true});
    // ChangeValueY is the height the handle keeps. It equals the piece's starting y of -2 here, so
    // dragging to (-1, 2) holds it at (-1, -2).
    cases.push_back({"Level_36",
                     levelTemplate({pump, cloud, {{"name", "Girl"}},
                                    piece("Piece", kPieceStart, "BoxCollider2D",
                                          {{"type", "Level_36"}, {"ChangeValueY", -2.0}, {"Pump", "Pump"},
                                           {"Cloud", "Cloud"}, {"L_35_Girl", "Girl"}})}),
                     {-1.0f, 2.0f}, {-1.0f, -2.0f}, true});
    cases.push_back({"Moveobject",
                     levelTemplate({piece("Piece", kPieceStart, "BoxCollider2D", {{"type", "Moveobject"}})}),
                     {-1.0f, 2.0f}, {-1.0f, 2.0f}, false});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DragWorld world;
        world.play(c.level);
        world.dragPiece("Piece", c.dragTo);
        EXPECT_TRUE(world.isAt("Piece", c.heldAt));
        // Let go at a point away from the end of the drag, so a piece that jumped to the release
        // position would be caught, whether it should return or stay.
        world.release({2.0f, 3.0f});
        EXPECT_TRUE(world.isAt("Piece", c.returns ? kPieceStart : c.heldAt));

        EXPECT_FALSE(world.panelShown());
    }
}

TEST(DragLevels, SlideFollowsOnlyLeftOfTheMiddleAndStaysOnTheFloorLine) {
    DragWorld world;
    platform::log::Capture log;
    world.play(levelTemplate({piece("Piece", kPieceStart, "BoxCollider2D", {{"type", "Level_24"}})}));
    world.press(kPieceStart);
    // The steps run in order within one drag, and a row may depend on the one before: the third
    // and fourth expect the x of -0.5 that the second left behind.
    struct Step {
        Vec2 pointer;
        Vec2 piece;
    } steps[] = {
        {{1.0f, 1.0f}, kPieceStart},     // right of the middle: not yet
        {{-0.5f, 2.0f}, {-0.5f, 0.0f}},  // left: onto the floor line
        {{0.0f, -1.0f}, {-0.5f, 0.0f}},  // x 0 counts as the right side
        {{0.5f, -1.0f}, {-0.5f, 0.0f}},  // back right: stays where it was
        {{-2.25f, -3.0f}, {-2.25f, 0.0f}},
    };
    for (const Step& s : steps) {
        log.clear();
        world.moveTo(s.pointer);
        EXPECT_TRUE(world.isAt("Piece", s.piece));
        std::vector<std::string> expected;
        // A move is logged just when the slide follows it. The logged vector is the pointer, not
        // the piece: the second step logs (-0.50, 2.00, 0.00) while the piece sits at y 0.
        if (s.pointer.x < 0) {
            char vector[64];
            std::snprintf(vector, sizeof vector, "info: (%.2f, %.2f, 0.00)", static_cast<double>(s.pointer.x),
                          static_cast<double>(s.pointer.y));
            expected = {vector, "info: MOuse"};
        }
        EXPECT_EQ(log.lines(), expected) << s.pointer.x << ", " << s.pointer.y;
    }
    log.clear();
    world.release({-2.25f, -3.0f});
    EXPECT_TRUE(world.isAt("Piece", kPieceStart));
    // The pointer is left of the middle here too, yet the release logs no position, just the one
    // line.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"info: UP"});
}

TEST(DragLevels, DecoyFollowsLogsAndNeverCompletes) {
    DragWorld world;
    platform::log::Capture log;
    world.play(levelTemplate({target("Door", kTargetAt),
                              piece("Piece", kPieceStart, "BoxCollider2D", {{"type", "Level_25_Dummny_Object"}})}));
    world.press(kPieceStart);
    log.clear();
    world.moveTo(kTargetAt);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"info: (-1.50, 0.00, 0.00)"});
    // Gives the overlap with the door a frame to be reported before the log is cleared, so the
    // release line is checked by itself.
    world.engine.step();
    log.clear();
    world.release(kTargetAt);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"info: UP"});
    EXPECT_TRUE(world.isAt("Piece", kPieceStart));
    // Longer than the 1.6 s by which the completing levels show their panel, so a delayed
    // completion would be seen.
    world.engine.runSeconds(2.0);
    EXPECT_FALSE(world.panelShown());
}

// The pump: a box target with two drawn children, the cloud with its first child, the girl's two states.
json pumpLevel() {
    json sprite = {{"type", "SpriteRenderer"}, {"picture", "shape:rect"}};
    // Both states have no tracks, so they move nothing; they exist so that the test can read which
    // one is current.
    json girlStates = {{"L_36_Girl", {{"length", 1.0}, {"tracks", json::array()}}},
                       {"L_36_Girl_After", {{"loop", true}, {"length", 1.0}, {"tracks", json::array()}}}};
    // Pump and handle share the height 1.25, which is also ChangeValueY, so moving the pointer in
    // x alone is enough to bring them together. The girl is authored active so that hiding her is
    // visibly the work of the start step.
    return levelTemplate({
        {{"name", "Pump"},
         {"tag", "Player"},
         {"position", {-1.5, 1.25}},
         {"components", json::array({sprite, {{"type", "BoxCollider2D"}, {"isTrigger", true}}, {{"type", "Animator"}}})},
         {"children", json::array({{{"name", "Rod"}, {"components", json::array({sprite})}},
                                   {{"name", "Hose"}, {"components", json::array({sprite})}}})}},
        {{"name", "Cloud"},
         {"components", json::array({{{"type", "Animator"}}})},
         {"children", json::array({{{"name", "Sun"}}, {{"name", "Puff"}}})}},
        {{"name", "Girl"}, {"active", true}, {"components", json::array({{{"type", "Animator"}, {"states", girlStates}}})}},
        piece("Handle", {1.5f, 1.25f}, "BoxCollider2D",
              {{"type", "Level_36"}, {"ChangeValueY", 1.25}, {"Pump", "Pump"}, {"Cloud", "Cloud"}, {"L_35_Girl", "Girl"}}),
    });
}

TEST(DragLevels, PumpHandleKeepsItsHeightWhereverThePointerGoes) {
    DragWorld world;
    world.play(pumpLevel());
    EXPECT_TRUE(world.shown("Pump"));
    EXPECT_FALSE(world.component<Animator>("Pump")->enabled());
    EXPECT_FALSE(world.component<Animator>("Cloud")->enabled());
    EXPECT_FALSE(world.shown("Girl"));
    world.press({1.5f, 1.25f});
    // Points below, above and to both sides of the handle, all well to the right of the pump at x
    // -1.5, so x follows and no contact disturbs the check.
    for (Vec2 p : {Vec2{1.0f, -3.0f}, Vec2{2.5f, 3.0f}, Vec2{0.25f, 0.0f}}) {
        world.moveTo(p);
        EXPECT_TRUE(world.isAt("Handle", {p.x, 1.25f}));
    }
    world.release({0.25f, 0.0f});
    EXPECT_TRUE(world.isAt("Handle", {1.5f, 1.25f}));
}

TEST(DragLevels, PumpShowsItsAfterStateHalfASecondOnAndThePanelAboutTwoSecondsAfterTheContact) {
    DragWorld world;
    world.play(pumpLevel());
    // Despite the variable's name this is the controller on the handle; the object called Pump is
    // looked up by path.
    auto* pump = world.object("Handle")->getComponent<wobble::Level_36>();
    world.press({1.5f, 1.25f});
    world.moveTo({-1.5f, -2.0f});  // the pointer's y does not matter
    world.engine.step();           // the contact
    ASSERT_TRUE(world.shown("Girl"));
    // Taken after the contact frame has run, so the times below can be off by a frame or so; their
    // tolerances are given in frames of 1/60 s for that reason.
    const double contactAt = world.engine.time();
    world.release({-1.5f, -2.0f});  // let go at once: the pump goes on by itself
    EXPECT_TRUE(world.isAt("Handle", {1.5f, 1.25f}));

    EXPECT_TRUE(world.component<Animator>("Pump")->enabled());
    EXPECT_TRUE(world.component<Animator>("Cloud")->enabled());
    EXPECT_FALSE(world.shown("Cloud/Sun"));
    EXPECT_TRUE(world.component<Animator>("Girl")->enabled());
    EXPECT_EQ(world.component<Animator>("Girl")->currentState(), "L_36_Girl");
    // The contact alone does not complete this level. The flag is set together with IsStop, half a
    // second later.
    EXPECT_FALSE(pump->isLevelComplete);

    ASSERT_TRUE(world.engine.runUntil([&] { return pump->IsStop; }, 120));
    EXPECT_NEAR(world.engine.time() - contactAt, 0.5, 2.5 / 60);
    EXPECT_TRUE(pump->isLevelComplete);
    EXPECT_FALSE(world.component<BoxCollider2D>("Pump")->enabled());
    EXPECT_FALSE(world.component<SpriteRenderer>("Pump")->enabled());
    EXPECT_FALSE(world.component<SpriteRenderer>("Pump/Rod")->enabled());
    EXPECT_FALSE(world.component<SpriteRenderer>("Pump/Hose")->enabled());
    EXPECT_FALSE(world.shown("Cloud"));
    EXPECT_EQ(world.component<Animator>("Girl")->currentState(), "L_36_Girl_After");

    ASSERT_TRUE(world.engine.runUntil([&] { return world.panelShown(); }, 300));
    // Measured from the contact, not from the after-state: about 0.5 s to the after-state and 1.5
    // s more to the panel.
    EXPECT_NEAR(world.engine.time() - contactAt, 2.0, 3.0 / 60);
}

json basketLevel() {
    // Reuses the trigger box tagged "Player" and replaces its picture. Component 0 must therefore
    // remain the SpriteRenderer in target().
    auto apple = [](const char* name, Vec2 at, const char* picture) {
        json a = target(name, at, {0.6f, 0.6f});
        a["components"][0]["picture"] = picture;
        return a;
    };
    // Has no picture, so a slot's sprite is empty until an item is put into it; the test uses that
    // to tell free slots from filled ones.
    json slot = {{"type", "SpriteRenderer"}, {"size", {0.5, 0.5}}};
    return levelTemplate({
        {{"name", "Before_Girls"}, {"active", false}},
        {{"name", "After_Girls"}},
        {{"name", "Slot0"}, {"position", {-2.0, -3.0}}, {"components", json::array({slot})}},
        {{"name", "Slot1"}, {"position", {-1.4, -3.0}}, {"components", json::array({slot})}},
        apple("RedApple", {-1.5f, 2.0f}, "emoji:🍎"),
        apple("GreenApple", {1.5f, 2.0f}, "emoji:🍏"),
        piece("Basket", kPieceStart, "BoxCollider2D",
              {{"type", "Level_33"}, {"Object", {"Slot0", "Slot1"}}, {"Before_Girls", "Before_Girls"},
               {"After_Girls", "After_Girls"}}),
    });
}

TEST(DragLevels, BasketCollectsTwoDifferentItemsInOneDragOrTwo) {
    for (bool oneDrag : {false, true}) {
        SCOPED_TRACE(oneDrag ? "one drag" : "two drags");
        DragWorld world;
        world.play(basketLevel());
        auto* basket = world.object("Basket")->getComponent<wobble::Level_33>();
        EXPECT_TRUE(world.shown("Before_Girls"));
        EXPECT_FALSE(world.shown("After_Girls"));

        // The path runs from (1.5, -2) to (-1.5, 2) and stays clear of the green apple at (1.5,
        // 2), so exactly one item is collected.
        world.dragPiece("Basket", {-1.5f, 2.0f});
        EXPECT_EQ(basket->Counter, 1);
        EXPECT_EQ(world.component<SpriteRenderer>("Slot0")->sprite().name(), "emoji:🍎");
        EXPECT_TRUE(world.component<SpriteRenderer>("Slot1")->sprite().empty());
        EXPECT_EQ(world.component<SpriteRenderer>("RedApple")->color(), platform::Color::clear());
        // A collected apple turns transparent and loses its collider, which is why the second drag
        // onto it below finds nothing to touch.
        EXPECT_FALSE(world.component<BoxCollider2D>("RedApple")->enabled());
        EXPECT_FALSE(basket->isLevelComplete);

        if (!oneDrag) {
            world.release({-1.5f, 2.0f});
            EXPECT_TRUE(world.isAt("Basket", kPieceStart));
            // The same apple again counts for nothing.
            world.dragPiece("Basket", {-1.5f, 2.0f});
            EXPECT_EQ(basket->Counter, 1);
            EXPECT_TRUE(world.component<SpriteRenderer>("Slot1")->sprite().empty());
        }
        // The basket is held at the red apple in both variants, so no new press is needed and the
        // rest of the test is shared.
        world.moveAlong({-1.5f, 2.0f}, {1.5f, 2.0f});
        world.engine.step();
        EXPECT_TRUE(basket->isLevelComplete);
        // The count goes back to 0 with the second item, so it cannot be used to tell a finished
        // basket from an untouched one; isLevelComplete does that.
        EXPECT_EQ(basket->Counter, 0);
        EXPECT_EQ(world.component<SpriteRenderer>("Slot0")->sprite().name(), "emoji:🍎");
        EXPECT_EQ(world.component<SpriteRenderer>("Slot1")->sprite().name(), "emoji:🍏");
        EXPECT_EQ(world.component<SpriteRenderer>("GreenApple")->color(), platform::Color::clear());
        EXPECT_FALSE(world.component<SpriteRenderer>("GreenApple")->enabled());
        EXPECT_FALSE(world.shown("Before_Girls"));
        EXPECT_TRUE(world.shown("After_Girls"));
        EXPECT_FALSE(world.component<SpriteRenderer>("Basket")->enabled());
        EXPECT_FALSE(world.component<BoxCollider2D>("Basket")->enabled());

        world.release({1.5f, 2.0f});
        EXPECT_TRUE(world.isAt("Basket", kPieceStart));
        world.engine.runSeconds(1.6);
        EXPECT_TRUE(world.panelShown());
    }
}

TEST(DragLevels, MoveobjectCompletesAtOnceOnASolidContactOnlyWhenTaggedCloud) {
    struct Case {
        const char* tag;
        bool wallIsTrigger;
        bool completes;
    } cases[] = {
        {"cloud", false, true},
        {"Player", false, false},
        {"", false, false},
        {"cloud", true, false},  // a trigger contact is not a solid one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.wallIsTrigger ? " / trigger wall" : " / solid wall"));
        DragWorld world;
        json wall = target("Wall", kTargetAt);
        wall["tag"] = "";  // what it touches does not matter, only its own tag
        // Component 1 is the BoxCollider2D in target(), which is a trigger unless changed here.
        wall["components"][1]["isTrigger"] = c.wallIsTrigger;
        world.play(levelTemplate({wall, piece("Piece", kPieceStart, "BoxCollider2D", {{"type", "Moveobject"}}, c.tag)}));
        auto* mover = world.object("Piece")->getComponent<wobble::Moveobject>();

        world.dragPiece("Piece", kTargetAt);
        const Vec2 touchedAt = world.at("Piece").xy();
        EXPECT_EQ(mover->isLevelComplete, c.completes);
        EXPECT_EQ(mover->flag, c.completes);
        // Checked straight after the drag with no time run in between, unlike the other levels,
        // whose panel comes after a wait.
        EXPECT_EQ(world.panelShown(), c.completes) << "no wait before the panel";

        world.moveTo({1.0f, 1.0f});
        // A completed piece stays where it touched, through both the move and the release. The
        // others follow to (1, 1) and remain there, as Moveobject has no snap back.
        EXPECT_TRUE(world.isAt("Piece", c.completes ? touchedAt : Vec2{1.0f, 1.0f}));
        world.release({1.0f, 1.0f});
        EXPECT_TRUE(world.isAt("Piece", c.completes ? touchedAt : Vec2{1.0f, 1.0f}));
    }
}

// Removing the level copy during the wait takes the wait with it: shared, private and pump.
TEST(DragLevels, RemovingTheLevelDuringTheWaitMeansNoPanel) {
    std::vector<std::pair<const char*, json>> cases;
    for (const Member& m : members())
        if (is(m, "Level_25") || is(m, "Moveobject_Level_5"))
            cases.emplace_back(m.controller, memberLevel(m));
    cases.emplace_back("Level_36", pumpLevel());
    for (const auto& [name, level] : cases) {
        SCOPED_TRACE(name);
        DragWorld world;
        GameObject* copy = world.play(level);
        const std::string dragged = std::string(name) == "Level_36" ? "Handle" : "Piece";
        world.dragPiece(dragged, std::string(name) == "Level_36" ? Vec2{-1.5f, 1.25f} : kTargetAt);
        world.release({0, 0});
        // One second falls inside both waits: before the 1.3 s at which the common levels still
        // show no panel, and for the pump between its after-state at 0.5 s and its panel at 2 s.
        world.engine.runSeconds(1.0);
        // Without this check the test would also pass if the drag had missed the target and no
        // wait had ever begun.
        EXPECT_GT(world.engine.routineCount(), 0u) << "the completion wait is running";
        world.engine.destroy(copy);
        world.engine.runSeconds(2.0);
        EXPECT_FALSE(world.panelShown());
        // Shows that the wait was removed with the level and is not merely still pending or
        // finished without effect on the panel.
        EXPECT_EQ(world.engine.routineCount(), 0u);
    }
}

}  // namespace
}  // namespace dragtest

// World pointer events through injected input: down, drag and up for the pressed object,
// enter, over and exit for the one under the pointer.
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace physicstest {
namespace {

// Moves its object to the pointer while dragged, as the drag-to-target levels do.
class FollowPointer : public Component {
public:
    void onPointerDrag() override {
        Vec3 p = engine().camera().screenToWorld(engine().input().pointerPosition());
        transform().setPosition({p.x, p.y, 0});
    }
};

// Switches its own collider off the first time the pointer is over it, as a line level does.
class OffWhenReached : public Component {
public:
    void onPointerOver() override { gameObject().getComponent<Collider2D>()->setEnabled(false); }
};

class PointerTest : public PhysicsTest {
protected:
    void down(Vec2 world) { engine.input().queuePointerDown(screenOf(world)); }
    void move(Vec2 world) { engine.input().queuePointerMove(screenOf(world)); }
    void up(Vec2 world) { engine.input().queuePointerUp(screenOf(world)); }
    // The pointer events of one frame (contacts between the test's boxes left out).
    Lines frame() {
        engine.step();
        Lines pointer;
        for (std::string& line : take())
            if (line.find("collision") == std::string::npos && line.find("trigger") == std::string::npos)
                pointer.push_back(std::move(line));
        return pointer;
    }
    Vec2 at(Collider2D* c) { return c->transform().position().xy(); }
};

TEST_F(PointerTest, DragFollowsWhileHeldAndEndsOnRelease) {
    BoxCollider2D* piece = box("Piece", {-2, 2});
    piece->gameObject().addComponent<FollowPointer>();
    EXPECT_TRUE(frame().empty());  // the pointer rests on empty space

    down({-2, 2});
    EXPECT_EQ(frame(), (Lines{"Piece down", "Piece enter", "Piece over"}));
    EXPECT_EQ(physics.pointerEvents().pressed(), &piece->gameObject());
    EXPECT_EQ(at(piece), Vec2(-2, 2));  // no drag in the press frame

    move({0, -1});
    // The object is picked before it moves: for one frame the pointer is off it.
    EXPECT_EQ(frame(), (Lines{"Piece drag", "Piece exit"}));
    EXPECT_EQ(at(piece), Vec2(0, -1));
    EXPECT_EQ(frame(), (Lines{"Piece drag", "Piece enter", "Piece over"}));

    move({3, -4});
    EXPECT_EQ(frame(), (Lines{"Piece drag", "Piece exit"}));
    EXPECT_EQ(at(piece), Vec2(3, -4));

    up({3, -4});
    // A lifted finger is over nothing, even though the piece now lies under it.
    EXPECT_EQ(frame(), (Lines{"Piece up"}));
    EXPECT_EQ(physics.pointerEvents().pressed(), nullptr);
    EXPECT_TRUE(frame().empty());
    move({1, 1});
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(at(piece), Vec2(3, -4));
}

TEST_F(PointerTest, OnlyAPressOnTheObjectStartsADrag) {
    BoxCollider2D* piece = box("Piece", {0, 2});
    piece->gameObject().addComponent<FollowPointer>();
    down({3, 3});
    EXPECT_TRUE(frame().empty());
    move({0, 2});
    EXPECT_EQ(frame(), (Lines{"Piece enter", "Piece over"}));
    move({0.2f, 2});
    EXPECT_EQ(frame(), (Lines{"Piece over"}));
    up({0.2f, 2});
    EXPECT_EQ(frame(), (Lines{"Piece exit"}));
    EXPECT_EQ(at(piece), Vec2(0, 2));
}

TEST_F(PointerTest, OverFiresEveryFrameWhileTouchingAndNeverOnHover) {
    box("Goal", {1, 1});
    // A mouse passing over with its button up is no finger: nothing happens.
    move({1.3f, 1.3f});
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(frame().empty());
    EXPECT_EQ(physics.pointerEvents().hovered(), nullptr);

    down({0, -3});
    frame();
    move({1.3f, 1.3f});
    EXPECT_EQ(frame(), (Lines{"Goal enter", "Goal over"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(), (Lines{"Goal over"}));
    EXPECT_EQ(physics.pointerEvents().hovered()->name, "Goal");
    move({1.7f, 1.3f});
    EXPECT_EQ(frame(), (Lines{"Goal exit"}));
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(physics.pointerEvents().hovered(), nullptr);

    move({1.3f, 1.3f});
    EXPECT_EQ(frame(), (Lines{"Goal enter", "Goal over"}));
    up({1.3f, 1.3f});
    EXPECT_EQ(frame(), (Lines{"Goal exit"}));  // lifting the finger leaves it
    move({1.2f, 1.2f});
    EXPECT_TRUE(frame().empty());
}

TEST_F(PointerTest, PressesAndReleasesWithinOneFrame) {
    box("Left", {-1, 0});
    box("Right", {1, 0});
    down({-1, 0});
    up({-1, 0});
    // A quick tap touched the spot for that one frame.
    EXPECT_EQ(frame(), (Lines{"Left down", "Left up", "Left enter", "Left over"}));
    EXPECT_EQ(frame(), (Lines{"Left exit"}));

    down({-1, 0});
    frame();
    up({-1, 0});
    down({1, 0});  // lifted and pressed elsewhere before the frame ran
    EXPECT_EQ(frame(), (Lines{"Left up", "Right down", "Left exit", "Right enter", "Right over"}));
    EXPECT_EQ(frame(), (Lines{"Right drag", "Right over"}));
}

TEST_F(PointerTest, TheObjectNearestTheCameraGetsThePointer) {
    box("Back", {0, 3, 1}, {2, 2});
    box("Front", {0, 3, -1}, {1, 1});
    down({0.2f, 3});
    EXPECT_EQ(frame(), (Lines{"Front down", "Front enter", "Front over"}));
    move({0.8f, 3});  // off the small front box, still on the back one
    EXPECT_EQ(frame(), (Lines{"Front drag", "Front exit", "Back enter", "Back over"}));
}

TEST_F(PointerTest, ColliderSwitchedOffUnderThePointerEndsTheHover) {
    BoxCollider2D* goal = box("Goal", {2, 2});
    goal->gameObject().addComponent<OffWhenReached>();
    down({-3, -3});
    frame();
    move({2, 2});
    EXPECT_EQ(frame(), (Lines{"Goal enter", "Goal over"}));
    EXPECT_FALSE(goal->isInWorld());
    EXPECT_EQ(frame(), (Lines{"Goal exit"}));
    EXPECT_TRUE(frame().empty());
}

TEST_F(PointerTest, DestroyedOrHiddenObjectsGetNothingMore) {
    BoxCollider2D* held = box("Held", {-2, -2});
    down({-2, -2});
    frame();
    engine.destroy(&held->gameObject());
    EXPECT_EQ(frame(), (Lines{"Held drag", "Held over"}));  // destruction waits for the frame's end
    EXPECT_TRUE(frame().empty());
    up({-2, -2});
    EXPECT_TRUE(frame().empty());

    BoxCollider2D* shy = box("Shy", {2, -2});
    down({2, -2});
    frame();
    shy->gameObject().setActive(false);
    move({2.1f, -2});
    EXPECT_TRUE(frame().empty());
    up({2.1f, -2});
    EXPECT_TRUE(frame().empty());
}

}  // namespace
}  // namespace physicstest

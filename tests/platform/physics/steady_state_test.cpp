// A frame of physics in steady state allocates nothing: the step, contact events,
// pointer events while dragging and hovering, and the queries game code makes.
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics/physics2d.h"
#include "support/allocation_counter.h"

namespace physicstest {
namespace {

// Counts what it hears without allocating.
class Counter : public Component {
public:
    int contacts = 0, pointer = 0;
    void onTriggerEnter(Collider2D&) override { ++contacts; }
    void onTriggerExit(Collider2D&) override { ++contacts; }
    void onCollisionEnter(Collider2D&) override { ++contacts; }
    void onCollisionExit(Collider2D&) override { ++contacts; }
    void onPointerEnter() override { ++pointer; }
    void onPointerOver() override { ++pointer; }
    void onPointerExit() override { ++pointer; }
    void onPointerDrag() override {
        ++pointer;
        Vec3 p = engine().camera().screenToWorld(engine().input().pointerPosition());
        transform().setPosition({p.x, p.y, 0});
    }
};

class SteadyStateTest : public PhysicsTest {};

TEST_F(SteadyStateTest, FramesAllocateNothing) {
    auto make = [&](const char* name, Vec3 at) {
        GameObject* g = engine.createObject(name);
        g->transform().setPosition(at);
        return g;
    };
    GameObject* piece = make("Piece", {0, 0});
    piece->addComponent<BoxCollider2D>();
    Counter* counter = piece->addComponent<Counter>();
    make("Target", {1.5f, 0})->addComponent<BoxCollider2D>()->setIsTrigger(true);
    GameObject* ball = make("Ball", {-2, 0});
    ball->addComponent<CircleCollider2D>();
    ball->addComponent<Counter>();
    auto* ell = make("Ell", {0, -3})->addComponent<PolygonCollider2D>();
    ell->setPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    engine.input().queuePointerDown(screenOf({0, 0}));
    std::vector<Collider2D*> found;
    found.reserve(8);

    // The pointer sweeps right and back while held: the piece enters and leaves the
    // target, and the ball swings through the ell, again and again.
    auto frame = [&](int i) {
        float x = 2.0f * static_cast<float>(i % 20 < 10 ? i % 20 : 20 - i % 20) / 10.0f;
        engine.input().queuePointerMove(screenOf({x, 0}));
        ball->transform().setPosition({x, -2.5f});
        engine.step();
        Physics2D::raycast(engine, {x, 3}, {0, -1});
        Physics2D::overlapPointAll(engine, {0.5f, -2.5f}, found);
    };
    for (int i = 0; i < 40; ++i) frame(i);  // warm up: containers reach their working size
    int contactsBefore = counter->contacts, pointerBefore = counter->pointer;

    testsupport::startCountingAllocations();
    for (int i = 40; i < 100; ++i) frame(i);
    EXPECT_EQ(testsupport::stopCountingAllocations(), 0);
    // The frames did deliver contact and pointer events.
    EXPECT_GE(counter->contacts - contactsBefore, 6);
    EXPECT_GE(counter->pointer - pointerBefore, 60);
    EXPECT_EQ(physics.pointerEvents().pressed(), piece);
}

}  // namespace
}  // namespace physicstest

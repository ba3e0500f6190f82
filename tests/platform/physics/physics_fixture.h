#pragma once
// A headless engine with the physics system, and helpers that place colliders and record
// the contact and pointer callbacks their objects receive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics_system.h"

namespace physicstest {

using namespace platform;

// Appends "<object> <event> <other>" (contacts) or "<object> <event>" (pointer) to a log.
class EventLog : public Component {
public:
    std::vector<std::string>* log = nullptr;

    void onTriggerEnter(Collider2D& o) override { add("trigger+", &o); }
    void onTriggerExit(Collider2D& o) override { add("trigger-", &o); }
    void onCollisionEnter(Collider2D& o) override { add("collision+", &o); }
    void onCollisionExit(Collider2D& o) override { add("collision-", &o); }
    void onPointerEnter() override { add("enter"); }
    void onPointerOver() override { add("over"); }
    void onPointerExit() override { add("exit"); }
    void onPointerDown() override { add("down"); }
    void onPointerDrag() override { add("drag"); }
    void onPointerUp() override { add("up"); }

private:
    void add(const char* what, Collider2D* other = nullptr) {
        if (!log) return;
        std::string line = gameObject().name + " " + what;
        if (other) line += " " + other->gameObject().name;
        log->push_back(line);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    std::vector<std::string> log;  // first: the engine's teardown still writes to it
    Engine engine;
    PhysicsSystem& physics = engine.addSystem<PhysicsSystem>();

    // The pointer rests far off the picture unless a test moves it.
    PhysicsTest() { engine.input().queuePointerMove({-10000, -10000}); }

    // An object at `position` with a collider of type C and an event log.
    template <class C = BoxCollider2D>
    C* place(const std::string& name, Vec3 position, GameObject* parent = nullptr) {
        GameObject* g = engine.createObject(name, parent);
        g->transform().setPosition(position);
        C* c = g->addComponent<C>();
        g->addComponent<EventLog>()->log = &log;
        return c;
    }
    BoxCollider2D* box(const std::string& name, Vec3 position, Vec2 size = {1, 1}, GameObject* parent = nullptr) {
        BoxCollider2D* c = place<BoxCollider2D>(name, position, parent);
        c->setSize(size);
        return c;
    }
    static void moveTo(Collider2D* c, Vec3 p) { c->transform().setPosition(p); }
    // The log since the last call.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    // The same, sorted: for events whose order between two sides does not matter here.
    std::vector<std::string> takeSorted() {
        std::vector<std::string> out = take();
        std::sort(out.begin(), out.end());
        return out;
    }
    Vec2 screenOf(Vec2 world) { return engine.camera().worldToScreen(Vec3(world)); }
};

using Lines = std::vector<std::string>;

}  // namespace physicstest

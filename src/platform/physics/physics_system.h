#pragma once
// 2D physics on Box2D, used for contacts and queries only. Every enabled collider has its
// own dynamic body (Box2D reports contacts only when a body is dynamic) that follows its
// object: before each step and before each query the body takes the object's world
// position and z rotation, and its fixtures are rebuilt when the lossy scale or the
// outline changed. Every fixture is a Box2D sensor, so nothing is ever pushed; whether a
// contact is a trigger or a solid contact is decided from the colliders' isTrigger flags.
//
// Once a frame, in beforeUpdate: one step with the frame's deltaTime, then the contact
// events of the step are delivered (never from inside Box2D), then the world pointer
// events (see pointer_events.h).
//
// Contact events go to every component (enabled or not) of each collider's object, the
// other collider as argument: onTriggerEnter/Exit when either collider is a trigger, else
// onCollisionEnter/Exit; the side whose collider entered the world first hears first.
// Every enter is followed by exactly one exit. Switching a
// collider off (component disabled, object deactivated) ends its contacts: the exits are
// delivered with the next batch of events, to both sides. Destroying a collider delivers
// its exits at once, while it still exists, to the sides that are not being destroyed
// themselves. Switching a collider on again begins new contacts at the next step.
// Two colliders on the same object never touch each other.
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/pointer_events.h"

namespace platform {

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;          // where the ray meets the outline (the origin when it starts inside)
    float distance = 0;  // from the origin along the ray
    explicit operator bool() const { return collider != nullptr; }
};

class PhysicsSystem : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    void onAdded(Engine& engine) override { engine_ = &engine; }
    void beforeUpdate(Engine& engine) override;

    // --- queries (triggers included, switched-off colliders never seen) -----------------
    // The nearest collider along the ray within `maxDistance`. A collider that contains
    // the origin is hit at distance 0 (when several do, the one the pointer would pick).
    // An unbounded ray reaches kUnboundedRayLength units.
    RaycastHit2D raycast(Vec2 origin, Vec2 direction, float maxDistance = std::numeric_limits<float>::infinity());
    // The collider containing `point` that the pointer would pick: the one closest to the
    // camera (smallest world z of its object), on a tie the one later in tree order (drawn
    // on top). Null when none does.
    Collider2D* overlapPoint(Vec2 point);
    // Every collider containing `point`, in that same order (best first). `out` is cleared.
    void overlapPointAll(Vec2 point, std::vector<Collider2D*>& out);

    // Whether `a` is picked before `b` when both lie under the pointer.
    bool pickedBefore(const Collider2D& a, const Collider2D& b) const;

    PointerEvents& pointerEvents() { return pointer_; }
    std::size_t colliderCount() const { return colliders_.size(); }
    std::size_t touchingPairCount() const;

    static constexpr float kUnboundedRayLength = 10000.0f;

    // --- used by Collider2D ----------------------------------------------------------------
    void attach(Collider2D& collider);
    // Removes the collider's body; with `notify`, its contacts end with exit events.
    void detach(Collider2D& collider, bool notify);
    // Delivers the contact events waiting to be delivered.
    void dispatchContactEvents();
    bool contains(const Collider2D& collider, Vec2 worldPoint);

private:
    struct World;

    void attachExisting(Engine& engine);
    void syncBodies();
    void syncBody(Collider2D& collider);
    void rebuildFixtures(Collider2D& collider, Vec2 scale);
    void collectOverlaps(Vec2 point, std::vector<Collider2D*>& out);
    void sortByPick(std::vector<Collider2D*>& list) const;

    std::unique_ptr<World> world_;
    std::vector<Collider2D*> colliders_;
    std::vector<Collider2D*> scratch_;
    bool scannedExisting_ = false;
    unsigned long long joined_ = 0;
    Engine* engine_ = nullptr;
    PointerEvents pointer_;
};

}  // namespace platform

/*
 * Forwards each query to the physics system of the given engine, looked up anew on every call.
 * Without one, a ray gives an empty hit and a point query gives null.
 */
#include "platform/physics/physics2d.h"

namespace platform {

PhysicsSystem* Physics2D::system(const Engine& engine) { return engine.system<PhysicsSystem>(); }

RaycastHit2D Physics2D::raycast(const Engine& engine, Vec2 origin, Vec2 direction, float maxDistance) {
    PhysicsSystem* physics = system(engine);
    return physics ? physics->raycast(origin, direction, maxDistance) : RaycastHit2D{};
}

Collider2D* Physics2D::overlapPoint(const Engine& engine, Vec2 point) {
    PhysicsSystem* physics = system(engine);
    return physics ? physics->overlapPoint(point) : nullptr;
}

void Physics2D::overlapPointAll(const Engine& engine, Vec2 point, std::vector<Collider2D*>& out) {
    // Cleared here too, so that old results do not survive when there is no physics system.
    out.clear();
    if (PhysicsSystem* physics = system(engine)) physics->overlapPointAll(point, out);
}

}  // namespace platform

#include "platform/physics/physics2d.h"

namespace platform {

PhysicsSystem* Physics2D::system() {
    Engine* engine = Engine::currentOrNull();
    return engine ? engine->system<PhysicsSystem>() : nullptr;
}

RaycastHit2D Physics2D::raycast(Vec2 origin, Vec2 direction, float maxDistance) {
    PhysicsSystem* physics = system();
    return physics ? physics->raycast(origin, direction, maxDistance) : RaycastHit2D{};
}

Collider2D* Physics2D::overlapPoint(Vec2 point) {
    PhysicsSystem* physics = system();
    return physics ? physics->overlapPoint(point) : nullptr;
}

void Physics2D::overlapPointAll(Vec2 point, std::vector<Collider2D*>& out) {
    out.clear();
    if (PhysicsSystem* physics = system()) physics->overlapPointAll(point, out);
}

}  // namespace platform

#pragma once
// Physics queries for game code, on its engine's physics system. Without a physics
// system they find nothing.
#include <limits>
#include <vector>

#include "platform/physics/physics_system.h"

namespace platform {

struct Physics2D {
    static PhysicsSystem* system(const Engine& engine);  // null when it has no physics
    static RaycastHit2D raycast(const Engine& engine, Vec2 origin, Vec2 direction,
                                float maxDistance = std::numeric_limits<float>::infinity());
    static Collider2D* overlapPoint(const Engine& engine, Vec2 point);
    static void overlapPointAll(const Engine& engine, Vec2 point, std::vector<Collider2D*>& out);
};

}  // namespace platform

#pragma once
// Physics queries for game code, on the running engine's physics system. Without a
// physics system they find nothing.
#include <limits>
#include <vector>

#include "platform/physics/physics_system.h"

namespace platform {

struct Physics2D {
    static PhysicsSystem* system();  // null when no engine runs or it has no physics
    static RaycastHit2D raycast(Vec2 origin, Vec2 direction,
                                float maxDistance = std::numeric_limits<float>::infinity());
    static Collider2D* overlapPoint(Vec2 point);
    static void overlapPointAll(Vec2 point, std::vector<Collider2D*>& out);
};

}  // namespace platform

#pragma once
// Delivery of engine callbacks to every component of an object, in component order.
// Callbacks may add components or switch objects on and off; delivery stops when the
// object itself goes away.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace platform {

template <class Call>
void callComponents(GameObject& object, Call&& call) {
    std::shared_ptr<LifeToken> alive = object.lifeToken();
    for (size_t i = 0; alive->object && i < object.components().size(); ++i) call(*object.components()[i]);
}

// Destroyed at the end of this frame, itself or through a parent.
inline bool isBeingDestroyed(const GameObject& object) {
    for (const GameObject* g = &object; g; g = g->parent())
        if (g->isDestroyPending()) return true;
    return false;
}

}  // namespace platform

/*
 * Decides when a linked routine must end with another object, and turns an exception escaping a
 * routine into a log entry.
 */
#include "platform/core/routine.h"

#include <exception>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace platform {

bool RoutineLink::dead() const {
    if (!token_) return false;
    // Must come before the pointers below are followed: once the token is emptied, the target is
    // gone and they dangle.
    if (!token_->object) return true;
    if (component_) return component_->isDestroyed() || component_->gameObject().isDestroyPending();
    return object_->isDestroyPending();
}

RoutineLink alsoEndWhenDead(const Component& other) {
    RoutineLink link;
    link.token_ = other.lifeToken();
    link.component_ = &other;
    return link;
}

RoutineLink alsoEndWhenDead(const GameObject& other) {
    RoutineLink link;
    link.token_ = other.lifeToken();
    link.object_ = &other;
    return link;
}

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends; the game goes on.
    try {
        // Rethrown only to learn its type; this works because the coroutine calls this function
        // while handling the exception.
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("routine failed: ") + e.what());
    } catch (...) {
        log::error("routine failed");
    }
}

}  // namespace platform

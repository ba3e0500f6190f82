#include "platform/core/routine.h"

#include <exception>
#include <string>

#include "platform/core/log.h"

namespace platform {

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends; the game goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("routine failed: ") + e.what());
    } catch (...) {
        log::error("routine failed");
    }
}

}  // namespace platform

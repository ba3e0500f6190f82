#pragma once
// Calling an SDK callback that may destroy the object holding it (a closed ad whose
// handler loads the next one): the call runs on a copy, so the handler outlives itself.
#include <utility>

namespace sdk {

template <class F, class... Args>
void fire(const F& handler, Args&&... args) {
    if (!handler) return;
    F call = handler;
    call(std::forward<Args>(args)...);
}

}  // namespace sdk

#pragma once
// The rule of the objects that live for the whole run (shell, ad core, ad adapters): the
// first live one becomes the class-wide instance and is kept across scene loads; a later
// copy destroys its own object at creation.
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace platform {

// True for the one that stays.
template <class T>
bool keepFirstInstance(T& self, Ref<T>& instance) {
    if (instance && instance.get() != &self) {
        self.engine().destroy(&self.gameObject());
        return false;
    }
    instance = &self;
    self.engine().dontDestroyOnLoad(&self.gameObject());
    return true;
}

}  // namespace platform

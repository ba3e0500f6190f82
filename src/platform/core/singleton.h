#pragma once
// The objects an engine has one of (the shell, the ad core and its adapters, the game and
// level controllers) sit in a slot per type that their engine keeps: two engines in one
// process never see each other's. A slot reads empty once its object is gone.
//
// The rule of those that live for the whole run: the first live one fills its engine's
// slot and is kept across scene loads; a later copy destroys its own object at creation.
#include <type_traits>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace platform {

template <class T>
struct InstanceSlot {
    Ref<T> object;
};

// The engine's live T; null when none was set or it is gone.
template <class T>
T* instanceIn(const Engine& engine) {
    const InstanceSlot<T>* slot = engine.service<InstanceSlot<T>>();
    return slot ? slot->object.get() : nullptr;
}

// T is named, never deduced: a derived object still fills the slot of the type asked for.
template <class T>
void setInstanceIn(Engine& engine, std::type_identity_t<T>* object) {
    engine.serviceOrMake<InstanceSlot<T>>().object = object;
}

// True for the one that stays.
template <class T>
bool keepFirstInstance(T& self) {
    Engine& engine = self.engine();
    T* kept = instanceIn<T>(engine);
    if (kept && kept != &self) {
        engine.destroy(&self.gameObject());
        return false;
    }
    setInstanceIn<T>(engine, &self);
    engine.dontDestroyOnLoad(&self.gameObject());
    return true;
}

}  // namespace platform

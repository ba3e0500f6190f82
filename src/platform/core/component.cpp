/*
 * Passes a component's requests on to the engine its object is in. Routines and delayed calls
 * therefore need an owner already in a scene, while setEnabled() and isActiveAndEnabled() also
 * work without one.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/type_registry.h"

namespace platform {

Component::~Component() = default;

Engine& Component::engine() const {
    WOBBLE_ASSERT(owner_ && owner_->engine_, "a component asked for its engine before its object is in a scene");
    return *owner_->engine_;
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // The flag changes before the engine hears of it, because onComponentEnabledChanged() reads it
    // to choose between enabling and disabling.
    enabled_ = enabled;
    if (owner_ && owner_->engine_) owner_->engine_->onComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy(); }

std::string Component::typeName() const {
    // Until type_ is set the registry is searched; an unregistered class gives an empty string.
    if (type_) return type_->name;
    if (const ComponentType* t = TypeRegistry::global().findFor(*this)) return t->name;
    return {};
}

RoutineId Component::startRoutine(Routine routine, RoutineLink link) {
    return engine().startRoutine(*this, std::move(routine), std::move(link));
}
void Component::stopRoutine(RoutineId id) { engine().stopRoutine(id); }
void Component::invoke(const std::string& method, float seconds) { engine().invoke(*this, method, seconds); }
void Component::cancelInvoke(const std::string& method) { engine().cancelInvoke(*this, method); }
bool Component::isInvoking(const std::string& method) const { return engine().isInvoking(*this, method); }

}  // namespace platform

/*
 * Activates its set targets whenever the component is enabled, skipping unset ones; nothing here
 * hides them again.
 */
#include "shell/show_on_enable.h"

#include "platform/core/type_registry.h"

namespace wobble {

void ShowOnEnable::describe(platform::TypeBuilder<ShowOnEnable>& t) { t.field("Targets", &ShowOnEnable::Targets); }

void ShowOnEnable::onEnable() {
    for (auto& target : Targets)
        if (target) target->setActive(true);
}

}  // namespace wobble

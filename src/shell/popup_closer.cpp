/*
 * Deactivates a wired object on request; Close is registered by name, and an unset target is
 * ignored.
 */
#include "shell/popup_closer.h"

#include "platform/core/type_registry.h"

namespace wobble {

void PopupCloser::describe(platform::TypeBuilder<PopupCloser>& t) {
    t.field("Target", &PopupCloser::Target).method("Close", &PopupCloser::Close);
}

void PopupCloser::Close() {
    if (platform::GameObject* target = Target.get()) target->setActive(false);
}

}  // namespace wobble

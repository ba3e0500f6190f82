#include "shell/itween_manager.h"

#include "platform/anim/tween.h"
#include "platform/core/type_registry.h"
#include "platform/ui/button.h"

namespace wobble {

void ItweenManager::describe(platform::TypeBuilder<ItweenManager>&) {}

void ItweenManager::start() {
    platform::Button* button = gameObject().getComponent<platform::Button>();
    if (!button) return;
    // The button may outlive this component; the handler then does nothing.
    button->addListener([self = platform::Ref<ItweenManager>(this)] {
        if (self) self->punch();
    });
}

void ItweenManager::punch() { platform::tween::punchScale(gameObject(), {-0.3f, -0.3f, -0.3f}, 0.7f); }

}  // namespace wobble

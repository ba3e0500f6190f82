/*
 * Turns solid contacts with "Player" objects into a single flag; `awake` registers the component
 * as the engine's instance, so other code can reach that flag through `instanceIn`.
 */
#include "levels/eraser_script.h"

#include "platform/core/singleton.h"
#include "platform/core/type_registry.h"
#include "platform/physics/collider2d.h"

namespace wobble {

void EraserScript::describe(platform::TypeBuilder<EraserScript>& t) { t.field("flag", &EraserScript::flag); }

EraserScript* EraserScript::instanceIn(const platform::Engine& engine) { return platform::instanceIn<EraserScript>(engine); }

void EraserScript::awake() { platform::setInstanceIn<EraserScript>(engine(), this); }

void EraserScript::onCollisionEnter(platform::Collider2D& other) {
    if (other.gameObject().tag == "Player") flag = true;
}

// Losing contact with an object of another tag leaves the flag as it was.
void EraserScript::onCollisionExit(platform::Collider2D& other) {
    if (other.gameObject().tag == "Player") flag = false;
}

}  // namespace wobble

/*
 * Names the level's fields for the type system, lets the level that woke last be found through
 * instance, and opens its hint overlay on request.
 */
#include "game/level_script.h"

#include "platform/core/type_registry.h"

namespace wobble {

void LevelScript::describe(platform::TypeBuilder<LevelScript>& t) {
    t.field("HintObject", &LevelScript::HintObject)
        .field("OptionNo", &LevelScript::OptionNo)
        .field("firstStartString", &LevelScript::firstStartString)
        .field("lastCompleteString", &LevelScript::lastCompleteString)
        .method("HintOpen", &LevelScript::HintOpen);
}

void LevelScript::awake() { instance = this; }

void LevelScript::HintOpen() {
    // Without an overlay the request does nothing.
    if (platform::GameObject* hint = HintObject.get()) hint->setActive(true);
}

}  // namespace wobble

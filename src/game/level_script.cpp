/*
 * Sets up a level's button sounds when it starts and controls its hint. The object registers
 * itself on waking, so other code can find the current level through the engine. Being solved is a
 * one-way state here: it hides the hint and the listed props, and later requests to open the hint
 * are ignored.
 */
#include "game/level_script.h"

#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/singleton.h"
#include "platform/core/type_registry.h"
#include "platform/ui/button.h"

namespace wobble {

void LevelScript::describe(platform::TypeBuilder<LevelScript>& t) {
    t.field("HintObject", &LevelScript::HintObject)
        .field("OptionNo", &LevelScript::OptionNo)
        .field("firstStartString", &LevelScript::firstStartString)
        .field("lastCompleteString", &LevelScript::lastCompleteString)
        .field("DoneProps", &LevelScript::DoneProps)
        .method("HintOpen", &LevelScript::HintOpen);
}

LevelScript* LevelScript::instanceIn(const platform::Engine& engine) { return platform::instanceIn<LevelScript>(engine); }

void LevelScript::awake() { platform::setInstanceIn<LevelScript>(engine(), this); }

void LevelScript::start() {
    std::vector<platform::Button*> buttons;
    gameObject().getComponentsInChildren(buttons, true);
    for (platform::Button* button : buttons) {
        bool right = std::any_of(button->onClick.begin(), button->onClick.end(),
                                 [](const platform::ButtonCall& call) { return call.method == "RightButton"; });
        // A button counts as right if at least one of its click calls is "RightButton". Wrong ones
        // change sound only from "tap", so a sound chosen specially for a button survives.
        if (!right && button->sound == "tap") button->sound = "wrong";
    }
}

void LevelScript::HintOpen() {
    // A solved level's payoff stays clear, even if the hint button is pressed during the wait.
    if (solved_) return;
    if (platform::GameObject* hint = HintObject.get()) hint->setActive(true);
}

void LevelScript::solved() {
    solved_ = true;
    if (platform::GameObject* hint = HintObject.get()) hint->setActive(false);
    // Entries whose object is gone or was not set are skipped.
    for (const auto& prop : DoneProps)
        if (platform::GameObject* p = prop.get()) p->setActive(false);
}

}  // namespace wobble

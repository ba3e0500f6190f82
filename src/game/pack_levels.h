#pragma once
// What a level from a pack must be before it joins the game's list: a tree within the
// pack budget (template_budget.h) made only of the parts a level is made of, whose UI
// stays under the game's own screen, with one LevelScript at its root, and that builds.
#include <string>
#include <string_view>

#include "platform/core/template.h"
#include "platform/core/template_budget.h"

namespace platform {
class Engine;
}

namespace wobble {

// The component types a pack level may carry: the engine's drawing, physics, animation
// and UI parts, the level descriptor, and what the level layer registers (its scripts).
// Never the game's own controllers (GameScript, StartingAds, the ad and shell parts).
void allowInPackLevels(std::string_view typeName);
bool allowedInPackLevels(std::string_view typeName);

// The budget every pack level is held to.
const platform::TemplateBudget& packLevelBudget();

// Empty when `level` may join the list, else why not ("<source>: ..."). Its canvases must
// sort below `gameCanvasOrder`, the game screen's own canvas (the complete panel and its
// Next button are on it). The level is built once off-scene, so a wrong field shows now
// and not when play reaches it.
std::string packLevelProblem(platform::Engine& engine, const platform::Template& level, int gameCanvasOrder);

}  // namespace wobble

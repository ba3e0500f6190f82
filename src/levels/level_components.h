#pragma once
// The level controllers' component types, and the game's whole set.
namespace platform {
class TypeRegistry;
}

namespace wobble {

void registerLevelComponents(platform::TypeRegistry& registry);
// Every game-side type: the engine's, then configuration, ads, shell, game screen and
// levels. The app calls it once before the first scene loads; test fixtures too.
void registerGameComponents(platform::TypeRegistry& registry);

}  // namespace wobble

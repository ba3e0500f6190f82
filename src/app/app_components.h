#pragma once
// Every component type the program knows: the game's and the run's own (director,
// autoplayer), with every layer's settings keys, report sections and seams. Safe to repeat.
namespace platform {
class TypeRegistry;
}

namespace wobble {

// Every game-side type: the engine's, then configuration, ads, shell, game screen and
// levels, each layer with its settings keys, report sections and the seams it fills.
// Test fixtures and benchmarks that play no run call it alone.
void registerGameComponents(platform::TypeRegistry& registry);
void registerAppComponents(platform::TypeRegistry& registry);

}  // namespace wobble

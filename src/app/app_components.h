#pragma once
// Every component type the program knows: the game's and the run's own (director,
// autoplayer), with every layer's settings keys, report sections and seams. Safe to repeat.
namespace platform {
class TypeRegistry;
}

namespace wobble {

void registerAppComponents(platform::TypeRegistry& registry);

}  // namespace wobble

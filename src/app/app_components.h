#pragma once
// Every component type the program knows: the game's and the run's own (director, autoplayer).
namespace platform {
class TypeRegistry;
}

namespace wobble {

void registerAppComponents(platform::TypeRegistry& registry);

}  // namespace wobble

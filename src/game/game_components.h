#pragma once
// The game screen's component types (level flow, complete panel, jigsaw).
namespace platform {
class TypeRegistry;
}

namespace wobble {

void registerGameScreenComponents(platform::TypeRegistry& registry);

}  // namespace wobble

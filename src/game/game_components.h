#pragma once
// The game screen's component types (level flow, complete panel, jigsaw), the report's
// play fields, and the seams the shell and the native ad panel reach the game through.
namespace platform {
class TypeRegistry;
}

namespace wobble {

void registerGameScreenComponents(platform::TypeRegistry& registry);

}  // namespace wobble

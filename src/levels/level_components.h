#pragma once
// The level controllers' component types.
namespace platform {
class TypeRegistry;
}

namespace wobble {

void registerLevelComponents(platform::TypeRegistry& registry);

}  // namespace wobble

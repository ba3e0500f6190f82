#pragma once
// The configuration's component types and settings keys.
namespace platform {
class TypeRegistry;
}

namespace wobble {

void registerConfigComponents(platform::TypeRegistry& registry);

}  // namespace wobble

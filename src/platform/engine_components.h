#pragma once
// The engine's component types, registered by name for scenes and templates.
namespace platform {
class TypeRegistry;
}

namespace platform {

void registerEngineComponents(platform::TypeRegistry& registry);

}  // namespace platform
